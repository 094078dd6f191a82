/*
 * Checks configuration resource 211 against the register words the fake module records.
 * ExpectedControl gives the expected value of each of a channel's first 29 control registers by
 * chip and channel. The first test loads the whole resource and compares each chip's 0xF800 block
 * and each channel's block at channel << 12. The second loads chip record 300 and channel record
 * 301 into other slots, and the third reads record 211 raw to check its size words.
 */
#include <gtest/gtest.h>

#include <memory>

#include "mezzlib/ConfigRecords.h"
#include "mezzlib/vornex.h"
#include "tests/mezzlib/FakeModule.h"

namespace {

// The register words of the monitor's built-in configuration, by chip and channel.
uint32_t ExpectedControl(int chip, int c, uint32_t r) {
  constexpr uint32_t kInput[4] = {0x001C0000, 0x001C3000, 0x001C5000, 0x001C7000};
  constexpr uint32_t kNco[4] = {0x40000000, 0x3FF7CED9, 0x3FEF9DB2, 0x3FE76C8B};
  // Only channel 0 of chips 0 and 1 differs, and only in registers 0x10 and 0x11.
  const bool fastAgc = c == 0 && chip <= 1;
  switch (r) {
    case 0x00: return kInput[chip];
    case 0x01: return 0x00040000;
    case 0x02: return 79;
    case 0x03: return 3;
    case 0x04: return chip == 0 ? 0x00038008 : 0x00034018;
    case 0x05: return kNco[c];
    case 0x06: return chip == 0 ? 1 : 0;
    case 0x07: return 0xFFFFFFFF;
    case 0x0A: return 0x3F5D063F;
    case 0x0C: return 0x01405014;
    case 0x0D: return 2;
    case 0x10: return fastAgc ? 0x007F007F : 0x00680068;
    case 0x11: return fastAgc ? 0x9F450000 : 0x9F400000;
    case 0x12: return 0x000012B3;
    case 0x13: return 0x000001A0;
    // The pin bits shift by channel: channel 0 gives 0x00211000, channel 3 gives 0x00200000 |
    // 0x00088000 = 0x00288000.
    case 0x14: return 0x00200000 | (0x00011000u << c);
    case 0x15: return 0xB1;
    case 0x17: return 0x32;
    case 0x1A: case 0x1B: return 0xCCCCCCCC;
    default: return 0;
  }
}

TEST(Resource211, LoadsThroughTheExportAndPutsItsWordsIntoTheChips) {
  FakeModule& fake = FakeModule::Get();
  fake.Reset();
  ASSERT_EQ(VORNEX_Init(0, &FakeModule::Read, &FakeModule::Write), VORNEX_S_OK);
  ASSERT_EQ(VORNEX_ConfigLoadResource(0, 211), VORNEX_S_OK);
  // All twenty module registers from 0x80 hold the same word.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(fake.registers[0x80 + i], 0x1234) << i;
  for (int k = 0; k < 4; ++k) {
    const auto& chip = fake.chips[k];
    EXPECT_EQ(chip.at(0xF800), 0u);
    EXPECT_EQ(chip.at(0xF801), 0x0089000Fu);
    EXPECT_EQ(chip.at(0xF802), 0x7F7F7FFFu);
    EXPECT_EQ(chip.at(0xF803), 0x0000000Bu);
    EXPECT_EQ(chip.at(0xF804), ExpectedControl(k, 0, 0x00));
    EXPECT_EQ(chip.at(0xF805), k == 0 ? 0x00380000u : 0x003B0001u);
    EXPECT_EQ(chip.at(0xF806), 0u);
    EXPECT_EQ(chip.at(0xF807), 0x00004000u);
    for (uint32_t g = 0; g < 32; ++g) EXPECT_EQ(chip.at(0xF820 + g), g);
    for (int c = 0; c < 4; ++c) {
      // Each channel's block starts at c << 12, so channel 2 starts at 0x2000.
      const uint32_t base = static_cast<uint32_t>(c) << 12;
      for (uint32_t r = 0; r < 29; ++r) {
        EXPECT_EQ(chip.at(base + r), ExpectedControl(k, c, r)) << "chip " << k << " channel " << c << " reg " << r;
      }
      EXPECT_EQ(chip.at(base + 0x104), 0x290804C8u);
      EXPECT_EQ(chip.at(base + 0x107), 0x019FF002u);
      EXPECT_EQ(chip.at(base + 0x108), 0x2B0C04C0u);
      EXPECT_EQ(chip.at(base + 0x10C), 0x00000107u);
      EXPECT_EQ(chip.at(base + 0x110), 0x00000080u);
      EXPECT_EQ(chip.at(base + 0x4FF), 0u);
    }
  }
  VORNEX_Done(0);
}

TEST(Resource211, ChipAndChannelRecordsLoadAsProgramResources) {
  FakeModule& fake = FakeModule::Get();
  fake.Reset();
  ASSERT_EQ(VORNEX_Init(0, &FakeModule::Read, &FakeModule::Write), VORNEX_S_OK);
  ASSERT_EQ(VORNEX_Device_ConfigLoadResource(0, 1, 300), VORNEX_S_OK);  // chip 2's settings into chip 1
  EXPECT_EQ(fake.chips[1].at(0xF804), ExpectedControl(2, 0, 0x00));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(fake.chips[1].at((c << 12) + 0x05), ExpectedControl(2, c, 0x05));
  ASSERT_EQ(VORNEX_Filter_ConfigLoadResource(0, 3, 0, 301), VORNEX_S_OK);  // chip 1 channel 3 into chip 3 channel 0
  for (uint32_t r = 0; r < 29; ++r) {
    // Channel 3's pin word, 0x00288000, moves with the record, rather than the 0x00211000 that
    // ExpectedControl gives for channel 0.
    const uint32_t expected = r == 0x14 ? 0x00288000 : ExpectedControl(1, 3, r);  // the record's own pin bits
    EXPECT_EQ(fake.chips[3].at(r), expected) << r;
  }
  // A record of the wrong type for the export fails with E_FAIL.
  EXPECT_EQ(VORNEX_Device_ConfigLoadResource(0, 1, 301), VORNEX_E_FAIL) << "a channel record is no chip record";
  EXPECT_EQ(VORNEX_Filter_ConfigLoadResource(0, 0, 0, 211), VORNEX_E_FAIL) << "211 is of type VORNEX";
  VORNEX_Done(0);
}

TEST(Resource211, IsAModuleRecordWithForeignChipAndChannelSizeWords) {
  // Allocated on the heap, as it holds every chip and channel record.
  auto m = std::make_unique<ModuleConfig>();
  ASSERT_EQ(vornex::ReadRecordResource(211, m.get()), VORNEX_S_OK);
  EXPECT_EQ(m->size, 24468u);
  // The nested size words differ from 23440 and 5600, yet the first test shows this record loading
  // into every chip.
  for (const ChipConfig& chip : m->chips) {
    EXPECT_NE(chip.size, 23440u);
    for (const ChannelConfig& ch : chip.channels) EXPECT_NE(ch.size, 5600u);
  }
}

}  // namespace
