// The board facade: binding by name, construction, the mezzanine register
// path and the window bookkeeping, against the board model and its libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "common/BoardMap.h"
#include "common/Status.h"
#include "monitor/core/BoardSlots.h"
#include "platform/os/Modules.h"
#include "tests/monitor/MonitorRig.h"

using namespace monitor;

namespace monitor_test {
namespace {

// With the window at kEmifbCe0Base, Write16 index 0x4C lands on this register. That is how the
// tests below count mezzanine control writes.
constexpr uint32_t kMezzanineControl = boardmap::fpga2::Address(boardmap::fpga2::kControl);

// Only the facade (and its tests, as friends) may call the libraries: a
// front end that names the tables does not build.
template <typename Device>
concept TablesInReach = requires(Device& d) {
  // The concept holds if outside code could name any one of these members, so the static_assert
  // fails the build if one is reachable.
  d.m_xkestrel;
} || requires(Device& d) { d.m_vornex; } || requires(Device& d) { d.m_hXkestrel; } || requires(Device& d) {
  d.m_hVornex;
};
static_assert(!TablesInReach<CBoardDevice>);

// Binding resolves the names in table order through one shared buffer, so after success it holds
// the table's last name.
TEST(LibraryBinding, NamesGoInOrderThroughTheNameBuffer) {
  os::ModuleHandle handle = nullptr;
  XkestrelEntryPoints x;
  ASSERT_EQ(BindXkestrel("libXKESTREL.so", &handle, &x), S_OK);
  EXPECT_NE(handle, nullptr);
  EXPECT_STREQ(NameBuffer(), XkestrelName(kXkestrelNameCount - 1)) << "the last name resolved was the last of the table";
  EXPECT_STREQ(XkestrelName(0), "XKESTREL_Init");
  EXPECT_STREQ(XkestrelName(22), "XKESTREL_EDMA_Stop");
  EXPECT_STREQ(VornexName(0), "VORNEX_Init");
  EXPECT_STREQ(VornexName(15), "VORNEX_Device_Synchro");
  // Each entry-point field must be the very address the module exports under that name.
  EXPECT_EQ(reinterpret_cast<void*>(x.EDMA_Stop), os::GetExport(handle, "XKESTREL_EDMA_Stop"));
  EXPECT_EQ(reinterpret_cast<void*>(x.Init), os::GetExport(handle, "XKESTREL_Init"));
}

TEST(LibraryBinding, OneMissingNameVoidsTheWholeLibrary) {
  // The handle starts non-null to show that a failed bind resets it.
  os::ModuleHandle handle = reinterpret_cast<os::ModuleHandle>(1);
  VornexEntryPoints v;
  EXPECT_EQ(BindVornex(kFakeVornexWithoutSynchro, &handle, &v), E_FAIL);
  EXPECT_EQ(handle, nullptr);
  // Binding is all or nothing: entries resolved before the missing name are cleared as well.
  EXPECT_EQ(v.Init, nullptr) << "names bound before the missing one are dropped too";
  EXPECT_EQ(v.ConfigSaveFile, nullptr);
  // The buffer keeps the name that failed, so it can be reported.
  EXPECT_STREQ(NameBuffer(), "VORNEX_Device_Synchro");
}

TEST(LibraryBinding, MissingOrTruncatedLibraryFilesBindNothing) {
  const std::filesystem::path truncated = std::filesystem::temp_directory_path() / "kestrel_truncated_libvornex.so";
  {
    std::ifstream in(os::ExecutableFolder() + "libvornex.so", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 4096u);
    // The first 4096 bytes of the real library make a file that exists but cannot be loaded.
    std::ofstream(truncated, std::ios::binary).write(bytes.data(), 4096);
  }
  // Both a missing file and a truncated one must leave the handle and entries null.
  for (const std::string& file : {std::string("libnothing_here.so"), truncated.string()}) {
    os::ModuleHandle handle = nullptr;
    VornexEntryPoints v;
    EXPECT_EQ(BindVornex(file, &handle, &v), E_FAIL) << file;
    EXPECT_EQ(handle, nullptr) << file;
    EXPECT_EQ(v.Init, nullptr) << file;
  }
  std::filesystem::remove(truncated);
}

TEST_F(MonitorTest, ConstructionOpensTheBoardAndReadsChipPresence) {
  Boot();
  CBoardDevice& d = Open();
  ASSERT_TRUE(d.XkestrelBound());
  ASSERT_TRUE(d.VornexBound());
  EXPECT_NE(d.m_pRegisters, nullptr);
  EXPECT_EQ(d.m_windowBase, CBoardDevice::kNoMapping) << "construction leaves no window mapped";
  EXPECT_EQ(BoardInSlot(0), &d);
  // A chip that answers has a non-negative presence value, and -1 marks an empty position.
  for (int k = 0; k < 4; ++k) EXPECT_GE(d.m_chipPresence[k], 0) << "chip " << k;
  // Reset and release are each a control write, so at least two are expected.
  EXPECT_GE(Inspect().RegisterWrites(kMezzanineControl), 2u) << "the mezzanine was reset and released";
}

TEST_F(MonitorTest, AnEmptyChipPositionIsAbsentNotFifteen) {
  // Board(2) models a mezzanine with only the first two chip positions filled.
  Boot({Board(2)});
  CBoardDevice& d = Open();
  EXPECT_GE(d.m_chipPresence[0], 0);
  EXPECT_GE(d.m_chipPresence[1], 0);
  EXPECT_EQ(d.m_chipPresence[2], -1) << "nothing answers there: the status reads all ones";
  EXPECT_EQ(d.m_chipPresence[3], -1);
}

TEST_F(MonitorTest, ChipPresenceIsReadOnlyForAnOpenBoard) {
  BootEmptyBus();
  CBoardDevice& d = Open();
  EXPECT_TRUE(d.XkestrelBound());
  // With no board on the bus, the library still binds, but the board reports S_FALSE and no chips
  // are read.
  EXPECT_EQ(d.IsPresent(), S_FALSE);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(d.m_chipPresence[k], -1);
}

TEST_F(MonitorTest, ASecondDeviceOnATakenSlotLeavesTheMezzanineAlone) {
  Boot();
  CBoardDevice& first = Open(0, {kFakeVornex, "libXKESTREL.so"});
  FakeVornexState& fake = Fake(first);
  // The first device connects the mezzanine: Init, then Reset asserted and released on slot 0.
  const std::vector<std::string> firstCalls = {"Init 0", "Reset 0 1", "Reset 0 0"};
  ASSERT_GE(fake.calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(fake.calls.begin(), fake.calls.begin() + 3), firstCalls);
  fake.calls.clear();
  {
    CBoardDevice second(0, {kFakeVornex, "libXKESTREL.so"});
    // The slot is taken, so the second device fails without calling Init or Reset on the first
    // one's mezzanine.
    EXPECT_EQ(second.ConnectMezzanine(), E_FAIL);
    for (const std::string& call : fake.calls) {
      EXPECT_NE(call.rfind("Init", 0), 0u) << call;
      EXPECT_NE(call.rfind("Reset", 0), 0u) << call;
    }
    EXPECT_EQ(BoardInSlot(0), &first);
    fake.calls.clear();
  }
  // Destroying the second device must neither free slot 0 nor call Done on it.
  EXPECT_EQ(BoardInSlot(0), &first) << "the second object's end does not free the first one's slot";
  for (const std::string& call : fake.calls) EXPECT_NE(call, "Done 0") << "the first one's mezzanine stays";
}

TEST_F(MonitorTest, CallbackPairNReachesTheDeviceInSlotN) {
  Boot({Board(), Board()});
  CBoardDevice& d = Open(1, {kFakeVornex, "libXKESTREL.so"});
  FakeVornexState& fake = Fake(d);
  ASSERT_NE(fake.read, nullptr);
  // The library gets the read callback of the device's own slot, not slot 0's.
  EXPECT_EQ(fake.read, board_slots::ReadCallback(1));
  EXPECT_NE(fake.read, board_slots::ReadCallback(0));
  uint16_t value = 0;
  // Callbacks go through the device's window, which is not mapped yet.
  EXPECT_EQ(fake.read(0x00, &value), E_FAIL) << "no window at 0x60000000: nothing is read";
  ASSERT_EQ(d.MapWindow(boardmap::kEmifbCe0Base), S_OK);
  const uint64_t writes = Inspect(1).RegisterWrites(kMezzanineControl);
  EXPECT_EQ(fake.write(0x4C, 0x12345), S_OK);
  EXPECT_EQ(Inspect(1).RegisterWrites(kMezzanineControl), writes + 1);
  // The write went only to board 1's mezzanine control.
  EXPECT_EQ(Inspect(0).RegisterWrites(kMezzanineControl), 0u) << "board 0 has no mezzanine connection here";
  EXPECT_EQ(board_slots::ReadCallback(0)(0, &value), E_FAIL) << "slot 0 is empty";
}

TEST_F(MonitorTest, Read16AndWrite16OnlyThroughTheMezzanineWindow) {
  Boot();
  CBoardDevice& d = Open();
  uint16_t value = 0xABCD;
  // Mapping at DSP address 0 succeeds, but Read16 and Write16 accept only the mezzanine window at
  // kEmifbCe0Base.
  ASSERT_EQ(d.MapWindow(0), S_OK);
  EXPECT_EQ(d.m_windowBase, 0u);
  EXPECT_EQ(d.Read16(0, &value), E_FAIL);
  EXPECT_EQ(value, 0xABCD) << "nothing read";
  const uint32_t before = DspWord(0x00100000);
  EXPECT_EQ(d.Write16(0, 0x1234), E_FAIL);
  EXPECT_EQ(DspWord(0x00100000), before) << "nothing written through the window at DSP 0";
  d.UnmapWindow();
  ASSERT_EQ(d.MapWindow(boardmap::kEmifbCe0Base), S_OK);
  ASSERT_EQ(d.m_windowBase, boardmap::kEmifbCe0Base);
  const uint64_t writes = Inspect().RegisterWrites(kMezzanineControl);
  // 0x10003 is truncated to 0x0003, and a single control write is logged.
  EXPECT_EQ(d.Write16(0x4C, 0x10003), S_OK);
  EXPECT_EQ(Inspect().RegisterLog(kMezzanineControl).back(), 0x0003u) << "the low 16 bits";
  EXPECT_EQ(Inspect().RegisterWrites(kMezzanineControl), writes + 1);
  // Negative indices and indices at or past the window's size are refused before any access.
  EXPECT_EQ(d.Read16(-1, &value), E_FAIL) << "an index outside the window is refused";
  EXPECT_EQ(d.Read16(0x180000, &value), E_FAIL);
  d.UnmapWindow();
  EXPECT_EQ(d.m_windowBase, CBoardDevice::kNoMapping);
  // After UnmapWindow, the base is back to kNoMapping and reads fail instead of touching the
  // released view.
  EXPECT_EQ(d.Read16(0x4C, &value), E_FAIL) << "the released view is never read";
}

TEST_F(MonitorTest, DevicePassThroughsNeedTheMezzanineWindowAndKeepFailures) {
  Boot();
  CBoardDevice& d = Open(0, {kFakeVornex, "libXKESTREL.so"});
  FakeVornexState& fake = Fake(d);
  uint32_t value = 0;
  // Without the mezzanine window, DeviceRead fails before calling the library.
  EXPECT_EQ(d.DeviceRead(1, 0x10, &value), E_FAIL);
  ASSERT_EQ(d.MapWindow(boardmap::kEmifbCe0Base), S_OK);
  fake.calls.clear();
  EXPECT_EQ(d.DeviceRead(1, 0x10, &value), S_OK);
  EXPECT_EQ(value, 0x5A5A0010u);
  EXPECT_EQ(d.DeviceWrite(2, 0x20, 7), S_OK);
  // The fake logs each call with the slot first, then chip and arguments, here address 0x20 as 32.
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"Device_Read 0 1", "Device_Write 0 2 32 7"}));
  fake.deviceReadStatus = E_INVALIDARG;
  // Error codes from the library pass through unchanged.
  EXPECT_EQ(d.DeviceRead(1, 0x10, &value), E_INVALIDARG) << "a failed chip access is not reported as success";
  fake.deviceReadStatus = S_FALSE;
  // S_FALSE from the library reaches the caller as S_OK.
  EXPECT_EQ(d.DeviceRead(1, 0x10, &value), S_OK);
}

TEST_F(MonitorTest, ShutdownThenDestructionCallsEachDoneTwiceHarmlessly) {
  Boot();
  auto d = std::make_unique<CBoardDevice>(0, LibraryFiles{kFakeVornex, "libXKESTREL.so"});
  FakeVornexState& fake = Fake(*d);
  fake.calls.clear();
  // Shutdown frees the slot and closes the board, so IsPresent then answers E_FAIL.
  EXPECT_EQ(d->Shutdown(), S_OK);
  EXPECT_EQ(BoardInSlot(0), nullptr);
  EXPECT_EQ(d->IsPresent(), E_FAIL) << "the board is closed";
  d.reset();
  // Shutdown and the destructor each call Done on slot 0, and the second call must do no harm.
  EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "Done 0"), 2);
}

TEST_F(MonitorTest, AMissingMezzanineLibraryStillOpensTheBoard) {
  Boot();
  // This mezzanine library lacks a name, so it does not bind, yet the board library still opens
  // the board.
  CBoardDevice& d = Open(0, {kFakeVornexWithoutSynchro, "libXKESTREL.so"});
  EXPECT_FALSE(d.VornexBound());
  ASSERT_TRUE(d.XkestrelBound());
  EXPECT_EQ(d.IsPresent(), S_OK);
  // Without a mezzanine library, the device takes no slot.
  EXPECT_EQ(BoardInSlot(0), nullptr);
}

// Pairs a label for failure messages with a facade call that returns its status, for the
// table-driven checks below.
struct FacadeCall {
  const char* name;
  std::function<int32_t(CBoardDevice&)> call;
};

// A library that did not bind leaves null entry points: every operation that
// needs one answers E_FAIL, and none calls through a null pointer.
TEST_F(MonitorTest, AnUnboundBoardLibraryAnswersEveryCallWithAFailure) {
  Boot();
  // The board library file does not exist, so only the mezzanine library is bound.
  CBoardDevice& d = Open(0, {kFakeVornex, "libnothing_here.so"});
  ASSERT_FALSE(d.XkestrelBound());
  uint8_t buffer[8] = {};
  uint32_t pending = 0, count = 0;
  EdmaChannelConfig config{};
  PageList* list = nullptr;
  const FacadeCall calls[] = {
      {"IsPresent", [](CBoardDevice& b) { return b.IsPresent(); }},
      {"InitDevice", [](CBoardDevice& b) { return b.InitDevice(); }},
      {"ReadConfiguration", [](CBoardDevice& b) { return b.ReadConfiguration(); }},
      {"HoldDsp", [](CBoardDevice& b) { return b.HoldDsp(); }},
      {"Interrupt", [](CBoardDevice& b) { return b.Interrupt(); }},
      {"InstallInterruptHandler", [](CBoardDevice& b) { return b.InstallInterruptHandler(nullptr); }},
      {"DmaRead", [&](CBoardDevice& b) { return b.DmaRead(0x20000, sizeof buffer, 1, buffer); }},
      {"DmaWrite", [&](CBoardDevice& b) { return b.DmaWrite(0x20000, sizeof buffer, 1, buffer); }},
      {"DmaStatus", [](CBoardDevice& b) { return b.DmaStatus(); }},
      {"DmaBreak", [](CBoardDevice& b) { return b.DmaBreak(); }},
      {"EdmaSetConfig", [&](CBoardDevice& b) { return b.EdmaSetConfig(5, config); }},
      {"EdmaGetConfig", [&](CBoardDevice& b) { return b.EdmaGetConfig(5, &config); }},
      {"EdmaCheck", [&](CBoardDevice& b) { return b.EdmaCheck(5, &pending, &count); }},
      {"EdmaStart", [](CBoardDevice& b) { return b.EdmaStart(5, 1); }},
      {"EdmaStop", [](CBoardDevice& b) { return b.EdmaStop(5, 1); }},
      {"CreateBoardPages", [&](CBoardDevice& b) { return b.CreateBoardPages(&list, nullptr); }},
      {"DestroyBoardPages", [&](CBoardDevice& b) { return b.DestroyBoardPages(&list); }},
      {"MapWindow", [](CBoardDevice& b) { return b.MapWindow(0); }},
      {"UnmapWindow", [](CBoardDevice& b) { return b.UnmapWindow(); }},
      {"LoadProgramResource", [](CBoardDevice& b) { return b.LoadProgramResource(198, 1); }},
  };
  for (const FacadeCall& c : calls) EXPECT_EQ(c.call(d), E_FAIL) << c.name;
  // The bool-returning variants report the same failures as false.
  EXPECT_FALSE(d.BoardOpens(1));
  EXPECT_FALSE(d.MapWindowAt(0));
  // ReadConfiguration failed, so m_configuration keeps its initial 0.
  EXPECT_EQ(d.m_configuration, 0) << "a failed read leaves the configuration";
}

TEST_F(MonitorTest, AnUnboundMezzanineLibraryAnswersEveryCallWithAFailure) {
  Boot();
  CBoardDevice& d = Open(0, {kFakeVornexWithoutSynchro, "libXKESTREL.so"});
  ASSERT_FALSE(d.VornexBound());
  // The window is mapped, so each failure below comes from the unbound library, not from a missing
  // window.
  ASSERT_TRUE(d.MapWindowAt(boardmap::kEmifbCe0Base));
  int32_t chips = 0;
  PageList* list = nullptr;
  const FacadeCall calls[] = {
      {"MezzanineIsPresent", [](CBoardDevice& b) { return b.MezzanineIsPresent(); }},
      {"GetDevices", [&](CBoardDevice& b) { return b.GetDevices(&chips); }},
      {"ConfigLoadResource", [](CBoardDevice& b) { return b.ConfigLoadResource(211); }},
      {"ConfigLoad", [](CBoardDevice& b) { return b.ConfigLoad(nullptr); }},
      {"ConfigSave", [](CBoardDevice& b) { return b.ConfigSave(nullptr); }},
      {"ConfigLoadFile", [](CBoardDevice& b) { return b.ConfigLoadFile("module.bin"); }},
      {"ConfigSaveFile", [](CBoardDevice& b) { return b.ConfigSaveFile("module.bin"); }},
      {"DeviceSynchro", [](CBoardDevice& b) { return b.DeviceSynchro(0xFFFF, 0); }},
      {"CreateMezzaninePages", [&](CBoardDevice& b) { return b.CreateMezzaninePages(&list, nullptr); }},
      {"DestroyMezzaninePages", [&](CBoardDevice& b) { return b.DestroyMezzaninePages(&list); }},
      {"DeviceRead", [](CBoardDevice& b) {
         uint32_t v = 0;
         return b.DeviceRead(0, 1, &v);
       }},
      {"DeviceWrite", [](CBoardDevice& b) { return b.DeviceWrite(0, 1, 2); }},
  };
  for (const FacadeCall& c : calls) EXPECT_EQ(c.call(d), E_FAIL) << c.name;
  // A failed GetDevices leaves its output as it was.
  EXPECT_EQ(chips, 0);
  d.UnmapWindow();
}

// Chip and channel files go through exports the binding table does not hold:
// a library without the name says so, apart from a call that failed.
TEST_F(MonitorTest, ChipFileCallsTellAMissingExportFromAFailedCall) {
  Boot();
  CBoardDevice& stand_in = Open(0, {kFakeVornex, "libXKESTREL.so"});
  ASSERT_TRUE(stand_in.VornexBound());
  // This mezzanine library lacks the chip and channel file exports, so the calls report
  // kNoSuchExport instead of a call failure.
  EXPECT_EQ(stand_in.DeviceConfigLoadFile(0, "chip.bin"), CBoardDevice::kNoSuchExport);
  EXPECT_EQ(stand_in.FilterConfigSaveFile(0, 1, "channel.flt"), CBoardDevice::kNoSuchExport);
  stand_in.Shutdown();
  // Shutdown freed slot 0, and clearing the rig's devices lets Open build a new device there with
  // its default library files.
  devices_.clear();
  CBoardDevice& real = Open();
  ASSERT_TRUE(real.MapWindowAt(boardmap::kEmifbCe0Base));
  const int32_t status = real.DeviceConfigLoadFile(0, "no_such_chip_file.bin");
  // The export exists but the file does not, so the status is a failure that is not kNoSuchExport.
  EXPECT_LT(status, 0) << "the file does not exist";
  EXPECT_NE(status, CBoardDevice::kNoSuchExport);
  real.UnmapWindow();
}

}  // namespace
}  // namespace monitor_test
