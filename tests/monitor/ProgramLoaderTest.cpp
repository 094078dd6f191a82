// The program loader on a board: images from the executable's resources and
// from files, written through the memory window, the DSP started or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/Status.h"
#include "monitor/core/ProgramImage.h"
#include "sim/ProgramSignature.h"
#include "tests/monitor/MonitorRig.h"

using namespace monitor;

namespace monitor_test {
namespace {

namespace fs = std::filesystem;

// Image 203's segments, inclusive DSP byte ranges.
struct Segment {
  // Both bounds are inclusive byte addresses.
  uint32_t first, last;
};
constexpr Segment kImage203[] = {{0x0000, 0x01FF}, {0x9B80, 0x16E2F}, {0x16E40, 0x176AB}, {0x176B0, 0x17AAF}};
// 0x40004 / 4 = 0x10001 words, so the load writes the words at 0 through 0x40000 and stops before
// this address.
constexpr uint32_t kWrittenEnd = 0x00040004;  // 65537 words from 0

bool InSegment(uint32_t address) {
  for (const Segment& s : kImage203)
    if (address >= s.first && address <= s.last) return true;
  return false;
}

class ProgramLoaderTest : public MonitorTest {
 protected:
  // Fills the DSP's memory where a load writes with a mark, so every word the
  // load leaves out shows.
  void Mark(uint32_t end, uint32_t mark = 0xDEADBEEF) {
    // The end is exclusive, and one word is written every 4 bytes.
    for (uint32_t a = 0; a < end; a += 4) WriteDsp(a, mark);
  }
  void WriteDsp(uint32_t address, uint32_t value) {
    // This writes straight onto the board's DSP bus without going through the device, so the load
    // under test is the only thing that changes these words.
    board_->GetDspBus().Write(address, bus::Width::Word, value);
  }
  fs::path TempFile(const std::string& name, const std::string& text) {
    // Every file made here is recorded in files_ so that TearDown removes it.
    const fs::path path = fs::temp_directory_path() / ("kestrel_" + name);
    std::ofstream(path, std::ios::binary) << text;
    files_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const fs::path& p : files_) fs::remove(p);
    MonitorTest::TearDown();
  }
  void SetUp() override {
    // Boot must run before Open, and board 0 is the one behind the opened device.
    Boot();
    device_ = &Open();
    board_ = &BoardOf(0);
  }

  CBoardDevice* device_ = nullptr;
  sim::Board* board_ = nullptr;
  std::vector<fs::path> files_;
};

TEST_F(ProgramLoaderTest, Resource203PlacesItsSegmentsAndZerosAndStartsTheDsp) {
  // The marking runs past kWrittenEnd, so a word the load should not reach keeps the mark.
  Mark(0x00040010);
  const uint64_t starts = Inspect().DspStarts();
  ASSERT_EQ(device_->LoadProgramResource(203, 1), S_OK) << device_->LastProgramError();
  size_t nonZero = 0;
  // Every word outside the four segments must have been zeroed. Words inside them are counted when
  // nonzero, since the program's words fill them.
  for (uint32_t a = 0; a < kWrittenEnd; a += 4) {
    const uint32_t w = DspWord(a);
    if (!InSegment(a)) {
      ASSERT_EQ(w, 0u) << "outside the segments at 0x" << std::hex << a;
    }
    nonZero += w != 0;
  }
  EXPECT_GT(nonZero, 14000u) << "the segments carry the program's words";
  EXPECT_EQ(DspWord(kWrittenEnd), 0xDEADBEEFu) << "nothing past word 0x10000";
  const auto signature = sim::ProgramSignatureWords(sim::ProgramModelId::AdcSignal);
  // The image carries the AdcSignal signature as four words starting at kProgramSignatureAddress.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(DspWord(sim::kProgramSignatureAddress + 4 * i), signature[i]);
  EXPECT_EQ(Inspect().DspStarts(), starts + 1) << "the host interrupt started the DSP";
  EXPECT_EQ(device_->m_windowBase, CBoardDevice::kNoMapping) << "no window is left mapped";
}

TEST_F(ProgramLoaderTest, EveryBuiltInImageLoads) {
  for (uint32_t id : {193u, 198u, 200u, 203u, 206u}) {
    EXPECT_EQ(device_->LoadProgramResource(id, 1), S_OK) << id << ": " << device_->LastProgramError();
    // Each image is loaded over the one before it, so the magic word at 0x1F0 must come from that
    // image.
    EXPECT_EQ(DspWord(0x1F0), sim::kProgramSignatureMagic0) << id;
  }
  // The error text is Russian because that is the default UI language.
  EXPECT_EQ(device_->LoadProgramResource(204, 1), E_FAIL) << "no such image";
  EXPECT_EQ(device_->LastProgramError(), "нет встроенной программы 204");
}

TEST_F(ProgramLoaderTest, AFileLoadsWithoutStartingTheDsp) {
  Mark(0x40);
  // The text runs from the \x02 opening byte to the \x03 closing byte. $A0010 sets the address to
  // 0x10, and the bytes that follow form words most significant first, so 00 00 00 01 gives the
  // word 1.
  const fs::path file = TempFile("load.a0", "\x02\r\n$A0010,\r\n00 00 00 01 00 00 00 02 \r\n\x03");
  const uint64_t starts = Inspect().DspStarts();
  ASSERT_EQ(device_->LoadProgramFile(file.c_str(), 0), S_OK) << device_->LastProgramError();
  EXPECT_EQ(DspWord(0x10), 1u);
  EXPECT_EQ(DspWord(0x14), 2u);
  // Word 0 was marked and is now zero, so the whole image is written, not just the record's bytes.
  EXPECT_EQ(DspWord(0x0), 0u) << "the rest of the image is zero";
  EXPECT_EQ(Inspect().DspStarts(), starts) << "start = 0 only loads";
}

TEST_F(ProgramLoaderTest, ARefusedFileLeavesTheDspUntouched) {
  Mark(0x100);
  const fs::path tooFar = TempFile("far.a0", "\x02\r\n$A100000,\r\n01 02 03 04 \r\n\x03");
  // This counts host-port writes at offset 0x4; the last check reads an unchanged count as no
  // reset.
  const uint64_t resets = Inspect().HostPortWrites(0x4);
  struct Case {
    const char* path;
    int32_t status;
    std::string reason;  // in the user's language
  } cases[] = {
      {tooFar.c_str(), E_FAIL,
       "строка 2: адресная запись за пределами внутренней памяти DSP (адрес 0x00100000 и выше)"},
      {"/nonexistent/dir/program.a0", E_FAIL, "не удается открыть файл (файл не найден)"},
      {nullptr, E_INVALIDARG, "не указан файл программы"},
  };
  // A refused load writes nothing, so word 0 keeps its mark for every case, the null path
  // included.
  for (const Case& c : cases) {
    EXPECT_EQ(device_->LoadProgramFile(c.path, 1), c.status) << (c.path ? c.path : "null");
    EXPECT_EQ(device_->LastProgramError(), c.reason);
    EXPECT_EQ(DspWord(0x0), 0xDEADBEEFu) << "nothing written";
  }
  EXPECT_EQ(Inspect().HostPortWrites(0x4), resets) << "the DSP was not even reset";
}

TEST_F(ProgramLoaderTest, WriteProgramNeverReadsPastTheImage) {
  // An image of exactly the loader's size: 0x100000 bytes would ask for one word more.
  std::vector<uint32_t> image(monitor::kProgramImageWords, 0x11111111);
  // 0x100000 bytes fill the vector exactly, so its last word lands at 0xFFFFC. One byte more would
  // need a word beyond the vector and is refused with E_INVALIDARG.
  EXPECT_EQ(device_->WriteProgram(image.data(), 0x100000, 0), S_OK);
  EXPECT_EQ(DspWord(0xFFFFC), 0x11111111u);
  EXPECT_EQ(device_->WriteProgram(image.data(), 0x100001, 0), E_INVALIDARG);
}

TEST_F(MonitorTest, WriteProgramThroughAWindowThatDidNotMapFails) {
  // With an empty bus no board answers at number 0, so the memory window never maps and both the
  // direct write and the resource load fail.
  BootEmptyBus();
  CBoardDevice& d = Open();  // no board behind number 0: nothing maps
  std::vector<uint32_t> image(monitor::kProgramImageWords, 1);
  EXPECT_EQ(d.WriteProgram(image.data(), 0x40000, 1), E_FAIL);
  EXPECT_EQ(d.LoadProgramResource(203, 1), E_FAIL);
}

}  // namespace
}  // namespace monitor_test
