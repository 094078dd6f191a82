/*
 * Drives the library's C exports against FakeModule on slot 3 and checks the exact callback
 * traffic: accesses shows each register read and write in order, chipWrites the 32-bit chip writes
 * they commit. The fixture resets the fake, calls VORNEX_Init and clears the log before each test
 * and VORNEX_Done after, so each test sees only its own accesses and a fresh library object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "mezzlib/vornex.h"
#include "tests/mezzlib/FakeModule.h"

namespace {

constexpr int32_t kBoard = 3;

class ModuleExports : public ::testing::Test {
 protected:
  void SetUp() override { Init(); }
  void TearDown() override { VORNEX_Done(kBoard); }

  void Init(uint16_t identification = 0x0303) {
    fake().Reset(identification);
    ASSERT_EQ(VORNEX_Init(kBoard, &FakeModule::Read, &FakeModule::Write), VORNEX_S_OK);
    fake().ClearLog();
  }
  static FakeModule& fake() { return FakeModule::Get(); }
  // Keeps only the writes, for tests that must show nothing was written.
  static std::vector<ModuleAccess> Writes() {
    std::vector<ModuleAccess> w;
    for (const ModuleAccess& a : fake().accesses) {
      if (a.kind == ModuleAccess::kWrite) w.push_back(a);
    }
    return w;
  }
};

using Call = std::function<int32_t(int32_t)>;

// Binds each export but Init and Done to fixed arguments so only the module index varies; the
// static buffers keep the pointers valid after return.
std::vector<std::pair<const char*, Call>> EveryExportButInitAndDone() {
  static ModuleConfig module{};
  static ChipConfig chip{};
  static ChannelConfig channel{};
  static int32_t count = 0;
  static uint32_t value = 0;
  return {
      {"IsPresent", [](int32_t m) { return VORNEX_IsPresent(m); }},
      {"Reset", [](int32_t m) { return VORNEX_Reset(m, 1); }},
      {"GetDevices", [](int32_t m) { return VORNEX_GetDevices(m, &count); }},
      {"Interrupt", [](int32_t m) { return VORNEX_Interrupt(m); }},
      {"ConfigLoad", [](int32_t m) { return VORNEX_ConfigLoad(m, &module); }},
      {"ConfigLoadFile", [](int32_t m) { return VORNEX_ConfigLoadFile(m, "/nonexistent"); }},
      {"ConfigLoadResource", [](int32_t m) { return VORNEX_ConfigLoadResource(m, 211); }},
      {"ConfigSave", [](int32_t m) { return VORNEX_ConfigSave(m, &module); }},
      {"ConfigSaveFile", [](int32_t m) { return VORNEX_ConfigSaveFile(m, "/nonexistent/x"); }},
      {"Device_IsPresent", [](int32_t m) { return VORNEX_Device_IsPresent(m, 0); }},
      {"Device_Reset", [](int32_t m) { return VORNEX_Device_Reset(m, 0, 0); }},
      {"Device_Synchro", [](int32_t m) { return VORNEX_Device_Synchro(m, 0, 1); }},
      {"Device_Read", [](int32_t m) { return VORNEX_Device_Read(m, 0, 0, &value); }},
      {"Device_Write", [](int32_t m) { return VORNEX_Device_Write(m, 0, 0, 0); }},
      {"Device_ConfigLoad", [](int32_t m) { return VORNEX_Device_ConfigLoad(m, 0, &chip); }},
      {"Device_ConfigLoadFile", [](int32_t m) { return VORNEX_Device_ConfigLoadFile(m, 0, "/nonexistent"); }},
      {"Device_ConfigLoadResource", [](int32_t m) { return VORNEX_Device_ConfigLoadResource(m, 0, 1); }},
      {"Device_ScriptLoadFile", [](int32_t m) { return VORNEX_Device_ScriptLoadFile(m, 0, "/nonexistent"); }},
      {"Device_ConfigSave", [](int32_t m) { return VORNEX_Device_ConfigSave(m, 0, &chip); }},
      {"Device_ConfigSaveFile", [](int32_t m) { return VORNEX_Device_ConfigSaveFile(m, 0, "/nonexistent/x"); }},
      {"Filter_ConfigLoad", [](int32_t m) { return VORNEX_Filter_ConfigLoad(m, 0, 0, &channel); }},
      {"Filter_ConfigLoadFile", [](int32_t m) { return VORNEX_Filter_ConfigLoadFile(m, 0, 0, "/nonexistent"); }},
      {"Filter_ConfigLoadResource", [](int32_t m) { return VORNEX_Filter_ConfigLoadResource(m, 0, 0, 1); }},
      {"Filter_ConfigSave", [](int32_t m) { return VORNEX_Filter_ConfigSave(m, 0, 0, &channel); }},
      {"Filter_ConfigSaveFile", [](int32_t m) { return VORNEX_Filter_ConfigSaveFile(m, 0, 0, "/nonexistent/x"); }},
  };
}

// Indices -1, 16 and 100 lie outside the slots and 5 is never initialised; each export must fail
// before any callback, as the empty log confirms.
TEST(ModuleSlots, EveryExportFailsForABadIndexOrAnEmptySlotWithoutTouchingTheModule) {
  FakeModule::Get().Reset();
  for (int32_t index : {-1, 16, 100, 5}) {
    for (const auto& [name, call] : EveryExportButInitAndDone()) {
      EXPECT_EQ(call(index), VORNEX_E_FAIL) << name << " on module " << index;
    }
  }
  EXPECT_TRUE(FakeModule::Get().accesses.empty());
  EXPECT_EQ(VORNEX_Init(16, &FakeModule::Read, &FakeModule::Write), VORNEX_E_FAIL);
  EXPECT_EQ(VORNEX_Done(16), VORNEX_E_FAIL);
  EXPECT_EQ(VORNEX_Done(-1), VORNEX_E_FAIL);
  EXPECT_EQ(VORNEX_Done(5), VORNEX_S_OK) << "done on an empty slot is harmless";
}

// A missing callback is refused and slot 4 stays empty, so Interrupt on it fails.
TEST(ModuleSlots, InitWithoutCallbacksIsRefusedAndLeavesTheSlotEmpty) {
  EXPECT_EQ(VORNEX_Init(4, nullptr, &FakeModule::Write), VORNEX_E_INVALIDARG);
  EXPECT_EQ(VORNEX_Init(4, &FakeModule::Read, nullptr), VORNEX_E_INVALIDARG);
  EXPECT_EQ(VORNEX_Interrupt(4), VORNEX_E_FAIL);
}

// Init makes one access, reading identification register 0xFC, which the default Reset sets to
// 0x0303.
TEST_F(ModuleExports, InitReadsOnlyTheIdentificationRegister) {
  fake().Reset();
  ASSERT_EQ(VORNEX_Init(kBoard, &FakeModule::Read, &FakeModule::Write), VORNEX_S_OK);
  const std::vector<ModuleAccess> expected = {{ModuleAccess::kRead, 0xFC, 0x0303}};
  EXPECT_EQ(fake().accesses, expected);
  EXPECT_EQ(VORNEX_Interrupt(kBoard), VORNEX_S_OK);
}

// A slot with nothing loaded still answers a save: size words 23440 per chip and 5600 per channel,
// fixed bits such as the per-channel register 0x14 and globals[0x03] = 0xB, and zero in
// control[0x00] and instructions[0].
TEST_F(ModuleExports, ANewImageHoldsSizeWordsAndFixedBitsOnly) {
  ChipConfig chip;
  ASSERT_EQ(VORNEX_Device_ConfigSave(kBoard, 2, &chip), VORNEX_S_OK);
  EXPECT_EQ(chip.size, 23440u);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(chip.channels[c].size, 5600u);
    EXPECT_EQ(chip.channels[c].control[0x14], 0x00011000u << c);
    EXPECT_EQ(chip.channels[c].control[0x15], 0xB0u);
    EXPECT_EQ(chip.channels[c].control[0x17], 0x30u);
    EXPECT_EQ(chip.channels[c].control[0x00], 0u);
    EXPECT_EQ(chip.channels[c].instructions[0], 0u);
  }
  EXPECT_EQ(chip.globals[0x03], 0xBu);
  auto module = std::make_unique<ModuleConfig>();
  module->size = 24468;
  ASSERT_EQ(VORNEX_ConfigSave(kBoard, module.get()), VORNEX_S_OK);
  EXPECT_EQ(module->chips[2].globals[0x03], 0xBu);
}

// These identification values leave the slot without chips: GetDevices fails yet writes 0,
// IsPresent answers S_FALSE, and chip calls fail or report absence.
TEST_F(ModuleExports, ModuleWithoutIdentificationCodeHasNoChips) {
  for (uint16_t id : {0x0000, 0x0301, 0xFF02}) {
    Init(id);
    int32_t count = -1;
    EXPECT_EQ(VORNEX_GetDevices(kBoard, &count), VORNEX_E_FAIL) << id;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(VORNEX_IsPresent(kBoard), VORNEX_S_FALSE) << "the read answers but names no module";
    for (int32_t chip = 0; chip < 4; ++chip) {
      uint32_t value = 0;
      EXPECT_EQ(VORNEX_Device_IsPresent(kBoard, chip), VORNEX_S_FALSE);
      EXPECT_EQ(VORNEX_Device_Reset(kBoard, chip, 0), VORNEX_E_FAIL);
      EXPECT_EQ(VORNEX_Device_Read(kBoard, chip, 0xF801, &value), VORNEX_E_FAIL);
      EXPECT_EQ(VORNEX_Device_Write(kBoard, chip, 0xF801, 1), VORNEX_E_FAIL);
    }
  }
}

// The callback's failure status comes back from IsPresent, GetDevices and Reset; GetDevices leaves
// the count unchanged and Reset writes nothing.
TEST_F(ModuleExports, AFailingReadCallbackLeavesNoChipsAndIsReported) {
  fake().Reset();
  fake().readFailure = static_cast<int32_t>(0x8007001F);
  ASSERT_EQ(VORNEX_Init(kBoard, &FakeModule::Read, &FakeModule::Write), VORNEX_S_OK);
  EXPECT_EQ(VORNEX_IsPresent(kBoard), static_cast<int32_t>(0x8007001F));
  int32_t count = 7;
  EXPECT_EQ(VORNEX_GetDevices(kBoard, &count), static_cast<int32_t>(0x8007001F));
  EXPECT_EQ(count, 7) << "a failed query leaves the count alone";
  EXPECT_EQ(VORNEX_Device_IsPresent(kBoard, 0), VORNEX_S_FALSE);
  EXPECT_EQ(VORNEX_Reset(kBoard, 1), static_cast<int32_t>(0x8007001F));
  EXPECT_TRUE(Writes().empty()) << "reset does not write after a failed read";
}

TEST_F(ModuleExports, AFittedModuleHasFourChips) {
  int32_t count = 0;
  EXPECT_EQ(VORNEX_GetDevices(kBoard, &count), VORNEX_S_OK);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(VORNEX_IsPresent(kBoard), VORNEX_S_OK);
  for (int32_t chip = 0; chip < 4; ++chip) EXPECT_EQ(VORNEX_Device_IsPresent(kBoard, chip), VORNEX_S_OK);
  for (int32_t chip : {-1, 4, 0xFFFF}) EXPECT_EQ(VORNEX_Device_IsPresent(kBoard, chip), VORNEX_S_FALSE);
  EXPECT_EQ(VORNEX_GetDevices(kBoard, nullptr), VORNEX_E_INVALIDARG);
}

// Reset is a read-modify-write of 0x4C: on = 1 clears bit 1 (0xFFFF becomes 0xFFFD), on = 0 sets
// it (0x0000 becomes 0x0002).
TEST_F(ModuleExports, ResetFlipsOnlyBitOneOfTheControlRegister) {
  struct Case { uint16_t before; int32_t on; uint16_t after; };
  const Case cases[] = {{0xFFFF, 1, 0xFFFD}, {0x0000, 0, 0x0002}, {0x1234, 1, 0x1234 & 0xFFFD}, {0x1234, 0, 0x1236}};
  for (const Case& c : cases) {
    fake().registers[0x4C] = c.before;
    fake().ClearLog();
    EXPECT_EQ(VORNEX_Reset(kBoard, c.on), VORNEX_S_OK);
    const std::vector<ModuleAccess> expected = {{ModuleAccess::kRead, 0x4C, c.before},
                                                {ModuleAccess::kWrite, 0x4C, c.after}};
    EXPECT_EQ(fake().accesses, expected) << std::hex << c.before << " on=" << c.on;
  }
}

// Chip 2's window starts at 0xC0 + 8 * 2 = 0xD0: low half to 0xD0, high half to 0xD1, then the
// address to 0xD2 commits. The fake keeps 16 bits, so 0x1F801 lands at 0xF801.
TEST_F(ModuleExports, ChipWriteIsDataLowDataHighThenAddress) {
  ASSERT_EQ(VORNEX_Device_Write(kBoard, 2, 0x1F801, 0xDEADBEEF), VORNEX_S_OK);
  const std::vector<ModuleAccess> expected = {{ModuleAccess::kWrite, 0xD0, 0xBEEF},
                                              {ModuleAccess::kWrite, 0xD1, 0xDEAD},
                                              {ModuleAccess::kWrite, 0xD2, 0xF801}};
  EXPECT_EQ(fake().accesses, expected);
  EXPECT_EQ(fake().chips[2][0xF801], 0xDEADBEEFu);
}

// Reading chip 1 writes the address to 0xCB, which fills 0xC8 and 0xC9, then reads low before
// high.
TEST_F(ModuleExports, ChipReadIsAddressThenLowThenHigh) {
  fake().chips[1][0x100A] = 0x12345678;
  uint32_t value = 0;
  ASSERT_EQ(VORNEX_Device_Read(kBoard, 1, 0x100A, &value), VORNEX_S_OK);
  EXPECT_EQ(value, 0x12345678u);
  const std::vector<ModuleAccess> expected = {{ModuleAccess::kWrite, 0xCB, 0x100A},
                                              {ModuleAccess::kRead, 0xC8, 0x5678},
                                              {ModuleAccess::kRead, 0xC9, 0x1234}};
  EXPECT_EQ(fake().accesses, expected);
  EXPECT_EQ(VORNEX_Device_Read(kBoard, 1, 0x100A, nullptr), VORNEX_E_INVALIDARG);
}

// Chips -1, 0xFFFF and 4 get the module strobe, 0xFFFF then 0x0002 to 0x4C, whatever the flags;
// chip 2 with flags 0 makes no access. For chip 2, flag 1 writes 0xF80A, flag 2 writes 0xF809, and
// 3 writes both in that order.
TEST_F(ModuleExports, SynchronisationStrobes) {
  struct Case { int32_t chip; int32_t flags; std::vector<ModuleAccess> writes; };
  const Case cases[] = {
      {-1, 0, {{ModuleAccess::kWrite, 0x4C, 0xFFFF}, {ModuleAccess::kWrite, 0x4C, 0x0002}}},
      {0xFFFF, 3, {{ModuleAccess::kWrite, 0x4C, 0xFFFF}, {ModuleAccess::kWrite, 0x4C, 0x0002}}},
      {4, 0, {{ModuleAccess::kWrite, 0x4C, 0xFFFF}, {ModuleAccess::kWrite, 0x4C, 0x0002}}},
      {2, 0, {}},
  };
  for (const Case& c : cases) {
    fake().ClearLog();
    EXPECT_EQ(VORNEX_Device_Synchro(kBoard, c.chip, c.flags), VORNEX_S_OK);
    EXPECT_EQ(fake().accesses, c.writes) << c.chip << "/" << c.flags;
  }
  struct ChipCase { int32_t flags; std::vector<ChipAccess> writes; };
  const ChipCase chipCases[] = {
      {1, {{2, 0xF80A, 0}}}, {2, {{2, 0xF809, 0}}}, {3, {{2, 0xF80A, 0}, {2, 0xF809, 0}}}};
  for (const ChipCase& c : chipCases) {
    fake().ClearLog();
    EXPECT_EQ(VORNEX_Device_Synchro(kBoard, 2, c.flags), VORNEX_S_OK);
    EXPECT_EQ(fake().chipWrites, c.writes) << c.flags;
  }
}

// Seed-derived values make misplaced words visible; control[0x0A] has bit 31 clear so the load's
// temporary setting of it shows.
ChannelConfig PatternChannel(uint32_t seed) {
  ChannelConfig ch{};
  ch.size = 1234;
  for (uint32_t r = 0; r < 29; ++r) ch.control[r] = seed + r;
  for (uint32_t i = 0; i < 128; ++i) ch.instructions[i] = seed * 3 + i;
  for (uint32_t i = 0; i < 192; ++i) ch.coefficients[i] = seed * 7 + i;
  ch.control[0x0A] = 0x0000063F;
  return ch;
}

// Channel 2 sits at 0x2000 (channel << 12): the load clears bit 2 of 0xF801 and bit 23 of 0xF802,
// sets bit 31 of 0x200A, sends instructions from 0x2100, coefficients from 0x2440, then control
// 0x2000..0x201C, clears bit 31, zeroes 0x2019, and restores 0xF802 then 0xF801. chipWrites omits
// reads, so those restore values' reads do not show.
TEST_F(ModuleExports, ChannelLoadSendsTheChannelInOrderAndRestoresWhatItMasked) {
  fake().chips[1][0xF801] = 0x0089000F;
  fake().chips[1][0xF802] = 0xFFFFFFFF;
  ChannelConfig ch = PatternChannel(0x100);
  ASSERT_EQ(VORNEX_Filter_ConfigLoad(kBoard, 1, 2, &ch), VORNEX_S_OK);

  std::vector<ChipAccess> expected = {{1, 0xF801, 0x0089000F & ~4u},
                                      {1, 0xF802, 0xFF7FFFFF},
                                      {1, 0x200A, 0x8000063F}};
  for (uint32_t i = 0; i < 128; ++i) expected.push_back({1, 0x2100 + i, ch.instructions[i]});
  for (uint32_t i = 0; i < 192; ++i) expected.push_back({1, 0x2440 + i, ch.coefficients[i]});
  for (uint32_t r = 0; r < 29; ++r) expected.push_back({1, 0x2000 + r, r == 0x0A ? 0x8000063F : ch.control[r]});
  expected.push_back({1, 0x200A, 0x0000063F});
  expected.push_back({1, 0x2019, 0});
  expected.push_back({1, 0xF802, 0xFFFFFFFF});
  expected.push_back({1, 0xF801, 0x0089000F});
  EXPECT_EQ(fake().chipWrites, expected);
  EXPECT_EQ(fake().chips[1][0x200A], 0x0000063Fu);
  EXPECT_EQ(fake().chips[1][0x2019], 0u);

  // The save returns the stored block, not the chip: register 0x2019 is now 0, yet
  // stored.control[0x19] still matches ch.
  ChannelConfig stored{};
  ASSERT_EQ(VORNEX_Filter_ConfigSave(kBoard, 1, 2, &stored), VORNEX_S_OK);
  EXPECT_EQ(std::memcmp(&stored, &ch, sizeof ch), 0) << "the stored channel is the block, register 0x0A restored";
}

// Out-of-range channels or chip and null blocks are refused without any module access.
TEST_F(ModuleExports, ChannelExportsRefuseBadChannelsAndNullBlocks) {
  ChannelConfig ch{};
  for (int32_t channel : {-1, 4}) {
    EXPECT_EQ(VORNEX_Filter_ConfigLoad(kBoard, 0, channel, &ch), VORNEX_E_FAIL);
    EXPECT_EQ(VORNEX_Filter_ConfigSave(kBoard, 0, channel, &ch), VORNEX_E_FAIL);
  }
  EXPECT_EQ(VORNEX_Filter_ConfigLoad(kBoard, 4, 0, &ch), VORNEX_E_FAIL);
  EXPECT_EQ(VORNEX_Filter_ConfigLoad(kBoard, 0, 0, nullptr), VORNEX_E_INVALIDARG);
  EXPECT_EQ(VORNEX_Device_ConfigLoad(kBoard, 0, nullptr), VORNEX_E_INVALIDARG);
  EXPECT_EQ(VORNEX_ConfigLoad(kBoard, nullptr), VORNEX_E_INVALIDARG);
  EXPECT_EQ(VORNEX_ConfigSave(kBoard, nullptr), VORNEX_E_INVALIDARG);
  EXPECT_TRUE(fake().accesses.empty());
}

// The load writes fixed bits into the caller's block, with FixedBitsTest's results: 0xFFFFFFFF to
// 0xFFFFF987, 0x12345670 to 0x1234567B.
TEST_F(ModuleExports, ChipLoadAppliesFixedBitsInPlaceAndSkipsGlobals8To31) {
  auto chip = std::make_unique<ChipConfig>();
  for (uint32_t g = 0; g < 64; ++g) chip->globals[g] = 0x5000 + g;
  for (int c = 0; c < 4; ++c) chip->channels[c] = PatternChannel(0x40 * c);
  chip->channels[1].control[0x00] = 0xFFFFFFFF;
  chip->globals[0x03] = 0x12345670;
  ASSERT_EQ(VORNEX_Device_ConfigLoad(kBoard, 0, chip.get()), VORNEX_S_OK);
  EXPECT_EQ(chip->channels[1].control[0x00], 0xFFFFF987u) << "the caller's block carries the fixed bits";
  EXPECT_EQ(chip->globals[0x03], 0x1234567Bu);

  std::vector<uint32_t> globalsWritten;
  size_t firstChannelWrite = 0;
  // Writes at or above 0xF800 precede the first channel write; their addresses must be globals
  // 0..7 then 32..63.
  for (size_t i = 0; i < fake().chipWrites.size(); ++i) {
    if (fake().chipWrites[i].address < 0xF800) {
      firstChannelWrite = i;
      break;
    }
    globalsWritten.push_back(fake().chipWrites[i].address);
  }
  std::vector<uint32_t> expectedGlobals;
  for (uint32_t g = 0; g < 8; ++g) expectedGlobals.push_back(0xF800 + g);
  for (uint32_t g = 32; g < 64; ++g) expectedGlobals.push_back(0xF800 + g);
  // The first channel load starts with its two masking writes to 0xF801, 0xF802.
  globalsWritten.resize(globalsWritten.size() - 2);
  EXPECT_EQ(globalsWritten, expectedGlobals);
  EXPECT_GT(firstChannelWrite, 0u);
  for (int c = 0; c < 4; ++c) {
    // Channel c of chip 0 starts at c << 12, so instruction 0 lands at (c << 12) + 0x100.
    EXPECT_EQ(fake().chips[0][(c << 12) + 0x100], chip->channels[c].instructions[0]);
    EXPECT_EQ(fake().chips[0][(c << 12) + 0x1C], chip->channels[c].control[0x1C]);
  }
  auto saved = std::make_unique<ChipConfig>();
  ASSERT_EQ(VORNEX_Device_ConfigSave(kBoard, 0, saved.get()), VORNEX_S_OK);
  // Saving returns the block as loaded, fixed bits included.
  EXPECT_EQ(std::memcmp(saved.get(), chip.get(), sizeof(ChipConfig)), 0);
}

TEST_F(ModuleExports, ModuleLoadChecksTheSizeWordBeforeAnyAccess) {
  auto image = std::make_unique<ModuleConfig>();
  // Sizes one either side of 24468, and 0, are refused by load and save before any callback.
  for (uint32_t size : {24467u, 24469u, 0u}) {
    image->size = size;
    EXPECT_EQ(VORNEX_ConfigLoad(kBoard, image.get()), VORNEX_E_FAIL) << size;
    EXPECT_EQ(VORNEX_ConfigSave(kBoard, image.get()), VORNEX_E_FAIL) << size;
  }
  EXPECT_TRUE(fake().accesses.empty());
}

TEST_F(ModuleExports, ModuleLoadWritesModuleWordsReleasesResetThenLoadsEveryChip) {
  auto image = std::make_unique<ModuleConfig>();
  image->size = 24468;
  // Only the low halves 0x100 + i show in the log, since the fake keeps 16 bits of each write.
  for (uint32_t i = 0; i < 20; ++i) image->moduleWords[i] = 0xABCD0000 | (0x100 + i);
  for (int k = 0; k < 4; ++k) {
    image->chips[k].size = 5860;  // any chip or channel size word loads
    image->chips[k].channels[3].size = 0xDEADBEEF;
    image->chips[k].globals[0x20] = 0x1000 + k;
  }
  ASSERT_EQ(VORNEX_ConfigLoad(kBoard, image.get()), VORNEX_S_OK);
  for (uint32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(fake().accesses[i], (ModuleAccess{ModuleAccess::kWrite, static_cast<int32_t>(0x80 + i), 0x100 + i}));
  }
  // After the 20 words at 0x80..0x93, 0x4C is read (0 after Reset) and written with bit 1 set, as
  // Reset with on = 0 does; then each chip loads, global 0x20 landing at 0xF820.
  EXPECT_EQ(fake().accesses[20], (ModuleAccess{ModuleAccess::kRead, 0x4C, 0}));
  EXPECT_EQ(fake().accesses[21], (ModuleAccess{ModuleAccess::kWrite, 0x4C, 0x0002}));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(fake().chips[k][0xF820], 0x1000u + k);
}

TEST_F(ModuleExports, ModuleSaveReadsModuleWordsIntoLowHalvesAndCopiesTheChips) {
  auto chip = std::make_unique<ChipConfig>();
  chip->globals[0x21] = 0x77;
  ASSERT_EQ(VORNEX_Device_ConfigLoad(kBoard, 3, chip.get()), VORNEX_S_OK);
  for (int i = 0; i < 20; ++i) fake().registers[0x80 + i] = static_cast<uint16_t>(0x4400 + i);
  auto image = std::make_unique<ModuleConfig>();
  image->size = 24468;
  // Save replaces only the low 16 bits of each module word: 0xFFFF9999 becomes 0xFFFF4400 + i.
  for (uint32_t& w : image->moduleWords) w = 0xFFFF9999;
  ASSERT_EQ(VORNEX_ConfigSave(kBoard, image.get()), VORNEX_S_OK);
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(image->moduleWords[i], 0xFFFF4400 + i);
  // Chip 3 comes from the stored image, whose globals[0x03] is 0xB because the load applied the
  // fixed bits.
  EXPECT_EQ(image->chips[3].globals[0x21], 0x77u);
  EXPECT_EQ(image->chips[3].globals[0x03], 0xBu);
}

TEST_F(ModuleExports, InitOnAnOccupiedSlotStartsAFreshObject) {
  auto chip = std::make_unique<ChipConfig>();
  chip->globals[0x21] = 0x77;
  ASSERT_EQ(VORNEX_Device_ConfigLoad(kBoard, 0, chip.get()), VORNEX_S_OK);
  // Init on slot 3 again discards the loaded chip, so the save gives the fresh image:
  // globals[0x21] 0, size 23440.
  Init();
  ASSERT_EQ(VORNEX_Device_ConfigSave(kBoard, 0, chip.get()), VORNEX_S_OK);
  EXPECT_EQ(chip->globals[0x21], 0u);
  EXPECT_EQ(chip->size, 23440u);
}

}  // namespace
