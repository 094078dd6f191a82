/*
 * Drives driver start, stop, restart, failed start and removal on simulated boards built by a
 * DriverRig, one board per slot, and checks what reached each board's host-port and register logs,
 * the kernel's device state, the interface paths and whether a handle opens. The rig starts every
 * board while it is built, so tests begin right after the first start. Kernel calls name a device
 * by slot index. The failure test injects a fault with FailNext before StartDevice and then
 * demands a plain StartDevice succeed, so anything a failed start left claimed shows up as a
 * failed retry.
 */
#include <gtest/gtest.h>

#include "common/C6416Registers.h"
#include "platform/kernel/Faults.h"
#include "platform/kernel/Memory.h"
#include "platform/kernel/Pnp.h"
#include "tests/support/DriverRig.h"
#include "tests/support/DeviceClient.h"

namespace {

using namespace testing_support;

// Offsets the Inspector keys its host-port logs by; the tests compare whole logs, so one extra or
// missing write at an offset fails them.
constexpr uint32_t kHdcr = 4, kDspp = 8, kHsr = 0;
using c6416::kPciien;

// Each log must hold exactly one value after the rig's start, so a start that wrote any of these
// registers twice would fail here.
TEST(DriverStart, PutsTheBoardInItsKnownState) {
  DriverRig rig({sim::BoardConfig{}});
  ASSERT_EQ(kernel::StateOf(0), kernel::DeviceState::Started);
  sim::Inspector board = rig.Inspect(0);
  EXPECT_EQ(board.HostPortLog(kHsr), (std::vector<uint32_t>{1}));
  EXPECT_EQ(board.HostPortLog(kHdcr), (std::vector<uint32_t>{1})) << "warm reset";
  EXPECT_EQ(board.HostPortLog(kDspp), (std::vector<uint32_t>{0}));
  EXPECT_EQ(board.RegisterLog(kPciien), (std::vector<uint32_t>{0x0000FFFF}));
  EXPECT_EQ(board.DspState(), sim::DspCore::State::Halted);
}

// Logs are not cleared by a stop, so the second start shows up as a second HDCR write and a second
// PCIIEN value next to the first.
TEST(DriverStart, StopAndASecondStartRepeatTheWarmResetAndTheInterruptEnable) {
  DriverRig rig({sim::BoardConfig{}});
  ASSERT_EQ(kernel::StopDevice(0), kernel::kStatusSuccess);
  EXPECT_EQ(InterfacePath(kestrel::kInterfaceGuid, 0), "") << "no interface while stopped";
  ASSERT_EQ(kernel::StartDevice(0), kernel::kStatusSuccess);
  sim::Inspector board = rig.Inspect(0);
  EXPECT_EQ(board.HostPortWrites(kHdcr), 2u);
  EXPECT_EQ(board.RegisterLog(kPciien), (std::vector<uint32_t>{0x0000FFFF, 0x0000FFFF}));
  EXPECT_NE(rig.Open(0), os::kInvalidHandle);
}

// The host-port log at kHdcr must stay empty, so the device-id check has to come before any write
// to the board.
TEST(DriverStart, ABoardOfAnotherDeviceIdDoesNotStart) {
  sim::BoardConfig other;
  other.device = 0x0011;
  DriverRig rig({other});
  EXPECT_EQ(kernel::LastStartStatus(0), kernel::kStatusNoSuchDevice);
  EXPECT_EQ(kernel::StateOf(0), kernel::DeviceState::StartFailed);
  EXPECT_EQ(rig.Open(0), os::kInvalidHandle);
  EXPECT_EQ(rig.Inspect(0).HostPortWrites(kHdcr), 0u) << "nothing is written to a board that is not ours";
}

// The second board differs only by configuration = 2; device names end in the slot number, giving
// KESTRELDevice0 and KESTRELDevice1.
TEST(DriverStart, TwoBoardsGiveTwoUnitsAndTwoInterfaces) {
  sim::BoardConfig second;
  second.configuration = 2;
  DriverRig rig({sim::BoardConfig{}, second});
  for (size_t slot = 0; slot < 2; ++slot) {
    EXPECT_EQ(kernel::TopOfStack(kernel::PhysicalDevice(slot))->name, "\\Device\\KESTRELDevice" + std::to_string(slot));
  }
  const std::string first = InterfacePath(kestrel::kInterfaceGuid, 0);
  const std::string other = InterfacePath(kestrel::kInterfaceGuid, 1);
  EXPECT_NE(first, "");
  EXPECT_NE(other, "");
  EXPECT_NE(first, other);
  // Each handle reaches its own board: the revision tells them apart.
  EXPECT_EQ(Control(rig.Open(0), kestrel::MapRegisters, 0).record.revision, 1u);
  EXPECT_EQ(Control(rig.Open(1), kestrel::MapRegisters, 0).record.revision, 2u);
}

// The rig starts the device, and every iteration ends with a successful start, so each pass first
// stops it before injecting the next fault.
TEST(DriverStart, EveryFailedStartReleasesWhatItTook) {
  const kernel::Fault faults[] = {kernel::Fault::DmaAdapter, kernel::Fault::CommonBuffer,
                                  kernel::Fault::KernelMapping, kernel::Fault::InterruptConnect};
  DriverRig rig({sim::BoardConfig{}});
  for (const kernel::Fault fault : faults) {
    ASSERT_EQ(kernel::StopDevice(0), kernel::kStatusSuccess);
    kernel::FailNext(fault);
    // The retry below is a plain StartDevice, so it only passes if this failing start used up the
    // injected fault.
    EXPECT_FALSE(kernel::NtSuccess(kernel::StartDevice(0))) << static_cast<int>(fault);
    EXPECT_EQ(rig.Open(0), os::kInvalidHandle);
    // A clean retry proves nothing stayed claimed (a connected interrupt
    // would refuse the second connection of an unshared line).
    ASSERT_EQ(kernel::StartDevice(0), kernel::kStatusSuccess) << static_cast<int>(fault);
  }
}

// Two mapped views from one handle must all be gone from the current process once RemoveDevice
// returns; later requests on the old handle fail, yet closing it still succeeds.
TEST(DriverStart, RemovalWithHandlesOpenFreesTheirViewsAndRefusesTheirRequests) {
  DriverRig rig({sim::BoardConfig{}});
  const os::Handle h = rig.Open(0);
  ASSERT_TRUE(Control(h, kestrel::MapRegisters, 0).ok);
  ASSERT_TRUE(Control(h, kestrel::MapWindow, 0).ok);
  EXPECT_EQ(kernel::ViewCount(kernel::CurrentProcess()), 2u);
  ASSERT_EQ(kernel::RemoveDevice(0), kernel::kStatusSuccess);
  EXPECT_EQ(kernel::ViewCount(kernel::CurrentProcess()), 0u);
  EXPECT_FALSE(Control(h, kestrel::MapRegisters, 0).ok);
  EXPECT_TRUE(os::CloseHandle(h));
}

}  // namespace
