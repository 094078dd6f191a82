/*
 * Tests ReadScriptFile, which turns a text script of wr216 register writes into a ChipConfig, and
 * ScriptTarget, which maps a register address to a word of that config. The fixture fills a source
 * config with a distinct value in every word. Script renders that config as text, and the text
 * goes to a per-process temporary file that TearDown deletes. The tests check which words the
 * reader stores and leaves alone. They also check that wrong line counts, addresses, fields or
 * commands give VORNEX_E_FAIL with an error naming the line and field, and that nothing is stored
 * then.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "mezzlib/ScriptReader.h"
#include "tests/support/Wr216Script.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Script;

class ScriptReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps the file name apart from other test processes running at the same time.
    path_ = (fs::temp_directory_path() / ("vornex_script_" + std::to_string(::getpid()) + ".bat")).string();
    for (int c = 0; c < 4; ++c) {
      // Values carry the channel and index, e.g. channel 2 register 0x0A holds 0x200A, so a word
      // stored in the wrong place shows up.
      for (uint32_t r = 0; r < 29; ++r) source_->channels[c].control[r] = 0x1000 * c + r;
      for (uint32_t i = 0; i < 128; ++i) source_->channels[c].instructions[i] = 0x20000 + i;
      // Adding c makes each channel's coefficients differ, so channels cannot be swapped without
      // notice.
      for (uint32_t i = 0; i < 192; ++i) source_->channels[c].coefficients[i] = 0x30000 + i + c;
    }
    for (uint32_t g = 0; g < 64; ++g) source_->globals[g] = 0x40000 + g;
  }
  void TearDown() override { fs::remove(path_); }
  // Opens in mode "w", so each call replaces the whole file rather than appending.
  void Write(const std::string& text) const {
    std::FILE* f = std::fopen(path_.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }

  std::string path_;
  std::unique_ptr<ChipConfig> source_ = std::make_unique<ChipConfig>();
};

TEST_F(ScriptReader, A1430LineScriptFillsTheNamedWords) {
  const std::string text = Script(*source_);
  // The reader takes only a script of exactly this many lines, as the 1429-line and blank-line
  // cases below show.
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1430);
  Write(text);
  auto chip = std::make_unique<ChipConfig>();
  // Sentinels sit in words the script never names, to prove the reader leaves them as they were
  // instead of zeroing the config.
  chip->size = 5860;
  chip->globals[0x0A] = 0x5555;
  chip->channels[2].control[0x1B] = 0x6666;
  ASSERT_EQ(vornex::ReadScriptFile(path_.c_str(), chip.get()), VORNEX_S_OK);
  EXPECT_EQ(chip->size, 5860u) << "the script names no size word";
  EXPECT_EQ(chip->globals[0x0A], 0x5555u) << "nor global 0xF80A";
  EXPECT_EQ(chip->channels[2].control[0x1B], 0x6666u) << "nor register 0x1B";
  // The source holds 0x40009 there, but a later line overwrites it with 0.
  EXPECT_EQ(chip->globals[0x09], 0u) << "the last line writes 0 to 0xF809";
  for (int c = 0; c < 4; ++c) {
    // Register 0x0A is named more than once, and the source value is the one expected to remain.
    EXPECT_EQ(chip->channels[c].control[0x0A], source_->channels[c].control[0x0A]) << "the plain write wins";
    EXPECT_EQ(chip->channels[c].control[0x19], source_->channels[c].control[0x19]);
    EXPECT_EQ(chip->channels[c].instructions[127], source_->channels[c].instructions[127]);
    EXPECT_EQ(chip->channels[c].coefficients[191], source_->channels[c].coefficients[191]);
  }
  EXPECT_EQ(chip->globals[0x3F], source_->globals[0x3F]);
}

TEST_F(ScriptReader, BadScriptsFail) {
  struct Case { const char* what; std::string text; };
  const std::string good = Script(*source_);
  // Script's second argument yields one line fewer. The other cases keep or break the line count
  // while adding an unmapped address, a short line or a foreign command.
  const Case cases[] = {
      {"1429 lines", Script(*source_, 1)},
      {"address 0x20", good + "wr216 0x300 1 0x0020 0x00000001\n"},
      {"address 0x4000", good + "wr216 0x300 1 0x4000 0x00000001\n"},
      {"address 0x0200", "wr216 0x300 1 0x0200 0x00000001\n" + good},
      {"three fields", good + "wr216 0x300 1 0x0001\n"},
      {"blank line", good + "\n"},
      {"other command", "rd216 0x300 1 0x0001 0x00000001\n" + good},
      {"overlong line", good + "wr216 0x300 1 0x0001 0x00000001" + std::string(300, ' ') + "\n"},
  };
  // Each case rewrites the same file and reads it into a fresh config.
  for (const Case& c : cases) {
    Write(c.text);
    auto chip = std::make_unique<ChipConfig>();
    EXPECT_EQ(vornex::ReadScriptFile(path_.c_str(), chip.get()), VORNEX_E_FAIL) << c.what;
  }
  auto chip = std::make_unique<ChipConfig>();
  // A file that cannot be opened fails like a malformed one.
  EXPECT_EQ(vornex::ReadScriptFile("/nonexistent/x.bat", chip.get()), VORNEX_E_FAIL);
}

// Every field is read whole and within its range; a line that is not exactly
// a register write is refused with its number, and nothing is stored.
TEST_F(ScriptReader, FieldsAreReadStrictly) {
  struct Case {
    const char* what;
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {"address past 32 bits", "wr216 0x300 1 0x10000F800 0x00000001", "register address"},
      {"negative hex", "wr216 0x300 1 0x-1 0x00000001", "register address"},
      {"text after the value", "wr216 0x300 1 0xF800 0x00000001 junk", "not \"wr216"},
      {"value with a tail", "wr216 0x300 1 0xF800 0x0000000Z", "value"},
      {"double prefix", "wr216 0x300 1 0xF800 0x0x5", "value"},
      {"no prefix", "wr216 0x300 1 F800 0x00000001", "register address"},
      {"prefix alone", "wr216 0x300 1 0x 0x00000001", "register address"},
      {"board past 32 bits", "wr216 0x1000000000 1 0xF800 0x00000001", "board address"},
      {"chip overflows", "wr216 0x300 99999999999 0xF800 0x00000001", "chip number"},
      {"chip in hex", "wr216 0x300 0x1 0xF800 0x00000001", "chip number"},
      {"value past 32 bits", "wr216 0x300 1 0xF800 0x100000000", "value"},
  };
  const std::string good = Script(*source_);
  // Putting the bad line after the first line makes its number 2 and lets the first line's write
  // happen before the failure.
  const size_t second = good.find('\n') + 1;  // the line goes in as line 2
  for (const Case& c : cases) {
    Write(good.substr(0, second) + c.line + "\n" + good.substr(second));
    auto chip = std::make_unique<ChipConfig>();
    // The first script line writes this global. Keeping the sentinel shows the reader stores
    // nothing from a file it refuses.
    chip->globals[0] = 0xC0FFEE;
    std::string error;
    EXPECT_EQ(vornex::ReadScriptFile(path_.c_str(), chip.get(), &error), VORNEX_E_FAIL) << c.what;
    // rfind with position 0 returns 0 only when the message starts with the prefix.
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(chip->globals[0], 0xC0FFEEu) << c.what << ": the first line's write was not kept";
  }
  // The same good script must still pass when an error string is passed in.
  Write(good);
  auto chip = std::make_unique<ChipConfig>();
  std::string error;
  EXPECT_EQ(vornex::ReadScriptFile(path_.c_str(), chip.get(), &error), VORNEX_S_OK) << error;
}

// Globals are at 0xF800 + g for g 0..63. Otherwise the top hex digit picks the channel, and the
// low part picks control 0x000..0x01C, instructions 0x100..0x17F or coefficients 0x440..0x4FF. For
// example, 0x34FF is channel 3, coefficient 0x4FF - 0x440 = 191. Gaps and anything from 0x4000 up
// give nullptr.
TEST(ScriptTarget, AddressMap) {
  auto chip = std::make_unique<ChipConfig>();
  struct Case { uint32_t address; uint32_t* word; };
  const Case cases[] = {
      {0xF800, &chip->globals[0]}, {0xF83F, &chip->globals[63]}, {0xF840, nullptr},
      {0x0000, &chip->channels[0].control[0]}, {0x301C, &chip->channels[3].control[0x1C]}, {0x001D, nullptr},
      {0x1100, &chip->channels[1].instructions[0]}, {0x217F, &chip->channels[2].instructions[127]},
      {0x0180, nullptr}, {0x0440, &chip->channels[0].coefficients[0]}, {0x34FF, &chip->channels[3].coefficients[191]},
      {0x0500, nullptr}, {0x043F, nullptr}, {0x4000, nullptr}, {0x10000, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(vornex::ScriptTarget(chip.get(), c.address), c.word) << std::hex << c.address;
}

}  // namespace
