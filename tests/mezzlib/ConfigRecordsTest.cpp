/*
 * Tests the binary record files for module, chip and channel configurations: byte sizes, the
 * little-endian word layout of nested records, version and length checks on reading, and failures
 * on bad paths and resources. It then runs the exported save and load calls against a fake module.
 * The fixture gives each test its own temporary directory, plus helpers that read and write raw
 * files and pick out single words. The export tests check the fake module's access log to show
 * that a refused read or script load writes nothing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "mezzlib/ConfigRecords.h"
#include "mezzlib/vornex.h"
#include "tests/mezzlib/FakeModule.h"
#include "tests/support/Wr216Script.h"

namespace {

namespace fs = std::filesystem;

class ConfigRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid plus the test name keeps each test's files apart, and TearDown removes the whole
    // directory.
    dir_ = fs::temp_directory_path() / ("vornex_records_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  static std::vector<unsigned char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Put(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  static uint32_t Word(const std::vector<unsigned char>& b, size_t i) {
    // Word i is built from bytes 4i to 4i+3, lowest byte first. The top byte is widened before the
    // shift so that a byte of 0x80 or more is not shifted into the sign bit of int.
    return b[4 * i] | (b[4 * i + 1] << 8) | (b[4 * i + 2] << 16) | (static_cast<uint32_t>(b[4 * i + 3]) << 24);
  }

  fs::path dir_;
};

std::unique_ptr<ModuleConfig> Pattern() {
  auto m = std::make_unique<ModuleConfig>();
  // Each word of the whole struct gets its index times a fixed multiplier, so neighbouring words
  // differ and a misplaced word shows up in the comparisons.
  auto* words = reinterpret_cast<uint32_t*>(m.get());
  for (size_t i = 0; i < sizeof(ModuleConfig) / 4; ++i) words[i] = static_cast<uint32_t>(i * 2654435761u);
  m->size = 24468;
  return m;
}

TEST_F(ConfigRecords, RecordsHaveTheirSizesAndWordOrder) {
  const auto m = Pattern();
  ASSERT_EQ(vornex::WriteRecordFile(Path("m.vornex").c_str(), *m), VORNEX_S_OK);
  ASSERT_EQ(vornex::WriteRecordFile(Path("c.isl").c_str(), m->chips[1]), VORNEX_S_OK);
  ASSERT_EQ(vornex::WriteRecordFile(Path("f.flt").c_str(), m->chips[1].channels[2]), VORNEX_S_OK);
  const auto module = Bytes(Path("m.vornex"));
  const auto chip = Bytes(Path("c.isl"));
  const auto channel = Bytes(Path("f.flt"));
  // Sizes in words: a channel record is 351, a chip record 1470 (66 words and then four channels
  // of 351), and the module 6138 (258 words and then four chip records of 1470).
  ASSERT_EQ(module.size(), 24552u);
  ASSERT_EQ(chip.size(), 5880u);
  ASSERT_EQ(channel.size(), 1404u);
  EXPECT_EQ(Word(module, 0), 1u);
  EXPECT_EQ(Word(module, 1), 24468u);
  EXPECT_EQ(Word(module, 2), m->moduleWords[0]);
  EXPECT_EQ(Word(module, 22), m->spare[0]);
  // Chip 1 begins at word 258 + 1470 = 1728, and its first word holds version 1.
  EXPECT_EQ(Word(module, 258 + 1470), 1u) << "chip 1's record";
  EXPECT_EQ(Word(module, 258 + 1470 + 2), m->chips[1].globals[0]) << "globals come before the channels";
  EXPECT_EQ(Word(chip, 1), m->chips[1].size);
  EXPECT_EQ(Word(chip, 65), m->chips[1].globals[63]);
  EXPECT_EQ(Word(chip, 66 + 351 * 2 + 2), m->chips[1].channels[2].control[0]);
  // Inside a channel record the instructions start at word 31, and coefficients[191] sits at word
  // 350, the record's last word.
  EXPECT_EQ(Word(channel, 31), m->chips[1].channels[2].instructions[0]);
  EXPECT_EQ(Word(channel, 350), m->chips[1].channels[2].coefficients[191]);
}

TEST_F(ConfigRecords, WriteThenReadGivesTheSameImage) {
  const auto m = Pattern();
  ASSERT_EQ(vornex::WriteRecordFile(Path("m.vornex").c_str(), *m), VORNEX_S_OK);
  auto back = std::make_unique<ModuleConfig>();
  ASSERT_EQ(vornex::ReadRecordFile(Path("m.vornex").c_str(), back.get()), VORNEX_S_OK);
  EXPECT_EQ(std::memcmp(back.get(), m.get(), sizeof(ModuleConfig)), 0);
}

TEST_F(ConfigRecords, VersionShortStreamAndTrailingBytes) {
  const auto m = Pattern();
  ASSERT_EQ(vornex::WriteRecordFile(Path("f.flt").c_str(), m->chips[0].channels[0]), VORNEX_S_OK);
  const auto good = Bytes(Path("f.flt"));
  struct Case { const char* what; size_t keep; size_t extra; uint32_t version; int32_t status; };
  // Version words 0 and 1 are accepted and all others are rejected. A stream one byte short, or an
  // empty one, fails, while 96 extra bytes after the record are ignored.
  const Case cases[] = {
      {"as written", 1404, 0, 1, VORNEX_S_OK},  {"version 0", 1404, 0, 0, VORNEX_S_OK},
      {"version 2", 1404, 0, 2, VORNEX_E_FAIL}, {"version 0x80000001", 1404, 0, 0x80000001, VORNEX_E_FAIL},
      {"1403 bytes", 1403, 0, 1, VORNEX_E_FAIL}, {"empty", 0, 0, 1, VORNEX_E_FAIL},
      {"1500 bytes", 1404, 96, 1, VORNEX_S_OK},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes(good.begin(), good.begin() + c.keep);
    bytes.resize(c.keep + c.extra, 0xEE);
    // The version is patched only when the stream holds a whole version word; the empty case keeps
    // no bytes.
    if (c.keep >= 4) {
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(c.version >> (8 * i));
    }
    Put(Path("x.flt"), bytes);
    ChannelConfig ch{};
    EXPECT_EQ(vornex::ReadRecordFile(Path("x.flt").c_str(), &ch), c.status) << c.what;
    if (c.status == VORNEX_S_OK) {
      EXPECT_EQ(std::memcmp(&ch, &m->chips[0].channels[0], sizeof ch), 0) << c.what;
    }
  }
}

TEST_F(ConfigRecords, NestedRecordsCheckTheirOwnVersion) {
  const auto m = Pattern();
  ASSERT_EQ(vornex::WriteRecordFile(Path("c.isl").c_str(), m->chips[0]), VORNEX_S_OK);
  auto bytes = Bytes(Path("c.isl"));
  // Byte 4 × (66 + 351 × 3) = 4476 is the low byte of channel 3's first word in the chip file.
  // Setting it makes that nested version 2 while the chip's own version stays 1.
  bytes[4 * (66 + 351 * 3)] = 2;  // channel 3's version
  Put(Path("c.isl"), bytes);
  ChipConfig chip{};
  EXPECT_EQ(vornex::ReadRecordFile(Path("c.isl").c_str(), &chip), VORNEX_E_FAIL);
}

TEST_F(ConfigRecords, MissingFilesAndUnwritablePathsFail) {
  ChannelConfig ch{};
  EXPECT_EQ(vornex::ReadRecordFile(Path("none.flt").c_str(), &ch), VORNEX_E_FAIL);
  EXPECT_EQ(vornex::ReadRecordFile(nullptr, &ch), VORNEX_E_FAIL);
  EXPECT_EQ(vornex::WriteRecordFile(Path("no/such/dir.flt").c_str(), ch), VORNEX_E_FAIL);
  // /dev/full opens but fails every write with no space left, so this failure can only come from
  // the write itself.
  EXPECT_EQ(vornex::WriteRecordFile("/dev/full", ch), VORNEX_E_FAIL) << "a failed write is reported";
}

TEST_F(ConfigRecords, MissingResourcesFail) {
  auto m = std::make_unique<ModuleConfig>();
  ChipConfig chip{};
  ChannelConfig ch{};
  EXPECT_EQ(vornex::ReadRecordResource(212, m.get()), VORNEX_E_FAIL);
  EXPECT_EQ(vornex::ReadRecordResource(211, &chip), VORNEX_E_FAIL) << "211 is a VORNEX, not a PROGRAM resource";
  EXPECT_EQ(vornex::ReadRecordResource(211, &ch), VORNEX_E_FAIL);
  EXPECT_EQ(vornex::ReadRecordResource(211 + 0x10000, m.get()), VORNEX_S_OK) << "only the low 16 bits count";
}

// Through the exports: save files, load them back, and a failed read never
// reaches the module.
class FileExports : public ConfigRecords {
 protected:
  void SetUp() override {
    ConfigRecords::SetUp();
    // The fake is reset before handle 6 is initialised with its read and write callbacks, so each
    // test starts from a fresh fake and an empty log.
    FakeModule::Get().Reset();
    ASSERT_EQ(VORNEX_Init(6, &FakeModule::Read, &FakeModule::Write), VORNEX_S_OK);
  }
  void TearDown() override {
    VORNEX_Done(6);
    ConfigRecords::TearDown();
  }
};

TEST_F(FileExports, SavedFilesHaveTheirSizesAndLoadBack) {
  ASSERT_EQ(VORNEX_ConfigSaveFile(6, Path("m.vornex").c_str()), VORNEX_S_OK);
  ASSERT_EQ(VORNEX_Device_ConfigSaveFile(6, 1, Path("c.isl").c_str()), VORNEX_S_OK);
  ASSERT_EQ(VORNEX_Filter_ConfigSaveFile(6, 1, 3, Path("f.flt").c_str()), VORNEX_S_OK);
  EXPECT_EQ(Bytes(Path("m.vornex")).size(), 24552u);
  EXPECT_EQ(Word(Bytes(Path("m.vornex")), 0), 1u);
  EXPECT_EQ(Word(Bytes(Path("m.vornex")), 1), 24468u);
  EXPECT_EQ(Bytes(Path("c.isl")).size(), 5880u);
  EXPECT_EQ(Bytes(Path("f.flt")).size(), 1404u);
  EXPECT_EQ(VORNEX_ConfigLoadFile(6, Path("m.vornex").c_str()), VORNEX_S_OK);
  // Chip 1's file loads into chip 2, and chip 1 channel 3's file loads into chip 0 channel 1, so a
  // record is not tied to the slot it was saved from.
  EXPECT_EQ(VORNEX_Device_ConfigLoadFile(6, 2, Path("c.isl").c_str()), VORNEX_S_OK);
  EXPECT_EQ(VORNEX_Filter_ConfigLoadFile(6, 0, 1, Path("f.flt").c_str()), VORNEX_S_OK);
  EXPECT_EQ(FakeModule::Get().chips[2][0xF803], 0xBu);
  EXPECT_EQ(VORNEX_Device_ConfigSaveFile(6, 4, Path("c4.isl").c_str()), VORNEX_E_FAIL);
  EXPECT_FALSE(fs::exists(Path("c4.isl"))) << "an absent chip writes no file";
  EXPECT_EQ(VORNEX_ConfigSaveFile(6, Path("no/dir/m.vornex").c_str()), VORNEX_E_FAIL);
}

TEST_F(FileExports, ScriptLoadsOverTheStoredChipConfiguration) {
  auto stored = std::make_unique<ChipConfig>();
  // The stored configuration is read from the module first, so the script starts from it and
  // differs in only two words.
  ASSERT_EQ(VORNEX_Device_ConfigSave(6, 1, stored.get()), VORNEX_S_OK);
  auto script = std::make_unique<ChipConfig>(*stored);
  script->channels[1].control[0x05] = 0x2468;  // register 0x1005
  script->channels[2].control[0x1B] ^= 1;     // no script names it: stays as stored
  // The edited copy is rendered as script text and saved as a .bat file for the script loader.
  const std::string text = testing_support::Script(*script);
  std::ofstream(Path("c.bat")) << text;
  EXPECT_EQ(VORNEX_Device_ScriptLoadFile(6, 1, Path("c.bat").c_str()), VORNEX_S_OK);
  EXPECT_EQ(FakeModule::Get().chips[1][0x1005], 0x2468u);
  auto loaded = std::make_unique<ChipConfig>();
  ASSERT_EQ(VORNEX_Device_ConfigSave(6, 1, loaded.get()), VORNEX_S_OK);
  EXPECT_EQ(loaded->channels[1].control[0x05], 0x2468u);
  EXPECT_EQ(loaded->channels[2].control[0x1B], stored->channels[2].control[0x1B]);

  // A script the reader refuses (its last line missing) changes nothing.
  std::ofstream(Path("short.bat")) << testing_support::Script(*script, 1);
  // The log is cleared after the good load, so the three refused calls below must leave it empty.
  FakeModule::Get().ClearLog();
  EXPECT_EQ(VORNEX_Device_ScriptLoadFile(6, 1, Path("short.bat").c_str()), VORNEX_E_FAIL);
  // A null path is reported as an invalid argument, not as a read failure.
  EXPECT_EQ(VORNEX_Device_ScriptLoadFile(6, 1, nullptr), VORNEX_E_INVALIDARG);
  EXPECT_EQ(VORNEX_Device_ScriptLoadFile(6, 4, Path("c.bat").c_str()), VORNEX_E_FAIL) << "no chip 4";
  EXPECT_TRUE(FakeModule::Get().accesses.empty());
}

TEST_F(FileExports, AFailedReadNeverReachesTheModule) {
  FakeModule::Get().ClearLog();
  // No file named "missing" exists in the test directory, and 4242 names no resource at any level,
  // so each load must fail before any register access.
  EXPECT_EQ(VORNEX_ConfigLoadFile(6, Path("missing").c_str()), VORNEX_E_FAIL);
  EXPECT_EQ(VORNEX_Device_ConfigLoadFile(6, 0, Path("missing").c_str()), VORNEX_E_FAIL);
  EXPECT_EQ(VORNEX_Filter_ConfigLoadFile(6, 0, 0, Path("missing").c_str()), VORNEX_E_FAIL);
  EXPECT_EQ(VORNEX_ConfigLoadResource(6, 4242), VORNEX_E_FAIL);
  EXPECT_EQ(VORNEX_Device_ConfigLoadResource(6, 0, 4242), VORNEX_E_FAIL);
  EXPECT_EQ(VORNEX_Filter_ConfigLoadResource(6, 0, 0, 4242), VORNEX_E_FAIL);
  EXPECT_TRUE(FakeModule::Get().accesses.empty());
}

}  // namespace
