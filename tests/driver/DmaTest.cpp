/*
 * Checks DMA requests between host buffers and DSP memory on a simulated board. It tests that data
 * arrives intact, that transfers are cut into the segments the simulator records, and that
 * requests from two handles run one after the other. Host interrupts are seen through an event
 * registered with ConnectInterrupt and pulsed while a second thread is already waiting on it. A
 * board set to raise no host interrupt keeps a transfer stalled. The last test uses that stall to
 * cancel a queued request by closing its handle, and then ends the running transfer by stopping
 * the device.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <chrono>
#include <thread>

#include "common/C6416Registers.h"
#include "platform/kernel/Objects.h"
#include "platform/kernel/Pnp.h"
#include "platform/os/Devices.h"
#include "platform/os/Errors.h"
#include "tests/support/DriverRig.h"
#include "tests/support/Eventually.h"
#include "tests/support/ThreadState.h"

namespace {

using namespace testing_support;
using namespace std::chrono_literals;

// DSP address used by most transfers; it is a multiple of 4, so the address bits the driver
// ignores are clear.
constexpr uint32_t kDspAddress = 0x00020000;

// Byte i is (i * 31 + seed) mod 256, e.g. seed 2 gives 2, 33, 64, so different seeds give
// different buffers and a shifted copy does not compare equal.
std::vector<unsigned char> Pattern(size_t size, unsigned seed) {
  std::vector<unsigned char> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 31 + seed);
  return bytes;
}

class DmaTransfers : public ::testing::Test {
 protected:
  DriverRig rig{{sim::BoardConfig{}}};
  os::Handle h = rig.Open(0);

  std::vector<unsigned char> DspBytes(uint32_t address, size_t size) {
    std::vector<unsigned char> bytes(size);
    rig.Board(0).GetDspBus().ReadBlock(address, bytes.data(), size, false);
    return bytes;
  }
  // Segments accumulate over the rig's life, so tests compare against a count taken before each
  // transfer.
  std::vector<sim::MasterSegment> Segments() { return rig.Inspect(0).MasterSegments(); }
};

TEST_F(DmaTransfers, HundredThousandBytesEachWayInTwoSegments) {
  struct Case {
    uint32_t code;
    uint32_t flags;
    unsigned start;
  };
  const Case cases[] = {
      {kestrel::IOCTL_KESTREL_DMA_FROM_DSP, 1, 1},
      {kestrel::IOCTL_KESTREL_DMA_TO_DSP, 1, 3},
      {kestrel::IOCTL_KESTREL_DMA_TO_DSP, 3, 2},
  };
  for (const Case& c : cases) {
    const size_t before = Segments().size();
    // The seed differs per case, so data left over from an earlier case cannot pass the
    // comparison.
    std::vector<unsigned char> host = Pattern(100000, c.flags + c.start);
    // For reads from the DSP the pattern is placed in DSP memory and the host buffer zeroed, so
    // the equality check at 645 proves the bytes came back.
    if (c.code == kestrel::IOCTL_KESTREL_DMA_FROM_DSP) {
      rig.Board(0).GetDspBus().WriteBlock(kDspAddress, host.data(), host.size(), false);
      host.assign(host.size(), 0);
    }
    ASSERT_TRUE(Dma(h, c.code, kDspAddress + 2, c.flags, host)) << "bits 1-0 of the address are ignored";
    EXPECT_EQ(DspBytes(kDspAddress, host.size()), host) << "equal at the far side, flags " << c.flags;
    const std::vector<sim::MasterSegment> all = Segments();
    ASSERT_EQ(all.size(), before + 2);
    const sim::MasterSegment& a = all[before];
    const sim::MasterSegment& b = all[before + 1];
    // The 100000 bytes split into 63488 (0xF800) and the remaining 36512.
    EXPECT_EQ(a.bytes, 63488u);
    EXPECT_EQ(b.bytes, 36512u);
    EXPECT_EQ(a.dspAddress, kDspAddress);
    // The second segment continues at 0x20000 + 0xF800 = 0x2F800, after the bytes the first one
    // moved.
    EXPECT_EQ(b.dspAddress, kDspAddress + 63488);
    // The start value recorded for the first segment depends on the direction and flags; each case
    // lists the one it expects.
    EXPECT_EQ(a.start, c.start);
    EXPECT_FALSE(a.fixed);
    EXPECT_EQ(a.busAddress, b.busAddress) << "both through the one bounce buffer";
  }
}

TEST_F(DmaTransfers, FixedAddressKeepsDspmaWithBitOneSet) {
  for (const uint32_t code : {kestrel::IOCTL_KESTREL_DMA_FROM_DSP, kestrel::IOCTL_KESTREL_DMA_TO_DSP}) {
    const size_t before = Segments().size();
    std::vector<unsigned char> host = Pattern(100000, 3);
    // Flags 0, unlike 1 and 3 above, keep the DSP address fixed in every segment.
    ASSERT_TRUE(Dma(h, code, kDspAddress, 0, host));
    const std::vector<sim::MasterSegment> all = Segments();
    ASSERT_EQ(all.size(), before + 2);
    for (size_t i = before; i < all.size(); ++i) {
      EXPECT_TRUE(all[i].fixed);
      EXPECT_EQ(all[i].dspAddress, kDspAddress);
    }
    EXPECT_EQ(rig.Inspect(0).RegisterLog(c6416::kDspma).back(), kDspAddress | c6416::pci::kDspmaFixed);
  }
}

TEST_F(DmaTransfers, EmptyAndOddSizedTransfers) {
  std::vector<unsigned char> none;
  EXPECT_TRUE(Dma(h, kestrel::IOCTL_KESTREL_DMA_TO_DSP, kDspAddress, 1, none));
  // 0xF800 * 3 + 5 = 190469 bytes, three full segments and a last one of 5 bytes.
  std::vector<unsigned char> odd = Pattern(0xF800 * 3 + 5, 9);
  ASSERT_TRUE(Dma(h, kestrel::IOCTL_KESTREL_DMA_TO_DSP, kDspAddress, 1, odd));
  std::vector<unsigned char> back(odd.size());
  // Reading the same range back and comparing proves both directions, including the short tail.
  ASSERT_TRUE(Dma(h, kestrel::IOCTL_KESTREL_DMA_FROM_DSP, kDspAddress, 1, back));
  EXPECT_EQ(back, odd);
}

TEST_F(DmaTransfers, TwoThreadsAreServedOneAfterTheOther) {
  // 200000 bytes is 3 * 63488 + 9536, four segments per request, hence eight in all.
  std::vector<unsigned char> first = Pattern(200000, 1), second = Pattern(200000, 2);
  const os::Handle other = rig.Open(0);
  std::atomic<bool> okA{false}, okB{false};
  std::thread a([&] { okA = Dma(h, kestrel::IOCTL_KESTREL_DMA_TO_DSP, 0x00000000, 1, first); });
  std::thread b([&] { okB = Dma(other, kestrel::IOCTL_KESTREL_DMA_TO_DSP, 0x00040000, 1, second); });
  a.join();
  b.join();
  EXPECT_TRUE(okA && okB);
  const std::vector<sim::MasterSegment> all = Segments();
  ASSERT_EQ(all.size(), 8u);
  // Segments of one request never interleave with the other's.
  for (size_t i = 1; i < all.size(); ++i) {
    // The first request writes 0 to 0x30D3F and the second starts at 0x40000, so comparing with
    // 0x40000 tells which request a segment belongs to.
    const bool sameRequest = (all[i].dspAddress < 0x40000) == (all[i - 1].dspAddress < 0x40000);
    // Index 4 is the one place where the first request's four segments give way to the other's,
    // whichever ran first.
    if (i != 4) {
      EXPECT_TRUE(sameRequest) << "segment " << i;
    }
  }
  EXPECT_EQ(DspBytes(0, first.size()), first);
  EXPECT_EQ(DspBytes(0x40000, second.size()), second);
}

// Waits on an event from another thread once a transfer has been started
// against it; returns how the wait ended.
uint32_t WaitWhileTransferring(os::Handle event, uint32_t timeoutMs, const std::function<void()>& transfer) {
  std::shared_ptr<kernel::Event> object;
  // Holds a reference to the kernel event so its waiter count can be polled.
  EXPECT_EQ(kernel::ReferenceObjectByHandle(kernel::CurrentProcess(), event, &object), kernel::kStatusSuccess);
  std::atomic<uint32_t> result{0};
  std::thread waiter([&] { result = os::WaitForSingleObject(event, timeoutMs); });
  // A pulse releases only a thread that waits at that moment.
  while (object->WaiterCount() == 0) std::this_thread::yield();
  // The transfer runs on this thread while the waiter blocks; the wait then ends by the pulse or
  // by the timeout.
  transfer();
  waiter.join();
  return result;
}

TEST_F(DmaTransfers, EveryHostInterruptPulsesTheRegisteredEvent) {
  const os::Handle event = os::CreateEvent(false, false);
  ASSERT_TRUE(Control(h, kestrel::ConnectInterrupt, static_cast<uint32_t>(event)).ok);
  std::vector<unsigned char> block = Pattern(1000, 4);
  const auto transfer = [&] { EXPECT_TRUE(Dma(h, kestrel::IOCTL_KESTREL_DMA_TO_DSP, kDspAddress, 1, block)); };
  // The 1000-byte transfer raises a host interrupt, which pulses the connected event and releases
  // the waiter.
  EXPECT_EQ(WaitWhileTransferring(event, 5000, transfer), os::kWaitObject0);
  // A failed connect leaves no event: the next interrupt signals nothing.
  EXPECT_FALSE(Control(h, kestrel::ConnectInterrupt, 0x7FFC).ok);
  // With no event registered the waiter sees nothing and times out after 300 ms.
  EXPECT_EQ(WaitWhileTransferring(event, 300, transfer), os::kWaitTimeout);
}

class StalledDma : public ::testing::Test {
 protected:
  static sim::BoardConfig Stalled() {
    sim::BoardConfig config;
    // The simulated DSP never raises the host interrupt, so a started transfer never completes by
    // itself.
    config.faults.dspNoHostInterrupt = true;
    return config;
  }
  DriverRig rig{{Stalled()}};
};

TEST_F(StalledDma, AWaitingRequestIsCancelledWhenItsHandleCloses) {
  const os::Handle owner = rig.Open(0), doomed = rig.Open(0);
  std::vector<unsigned char> a(4096), b(4096);
  std::atomic<bool> aDone{false}, bDone{false}, bOk{true};
  std::atomic<uint32_t> aError{0}, bError{0};
  std::thread first([&] {
    Dma(owner, kestrel::IOCTL_KESTREL_DMA_FROM_DSP, 0, 1, a);
    aError = os::GetLastError();
    aDone = true;
  });
  // A recorded segment shows the first transfer has started before the second request is queued.
  ASSERT_TRUE(testing_support::Eventually([&] { return !rig.Inspect(0).MasterSegments().empty(); }));
  std::atomic<pid_t> secondThread{0};
  std::thread second([&] {
    // The thread id lets the test see when this thread is blocked inside the driver.
    secondThread = testing_support::CurrentThreadId();
    bOk = Dma(doomed, kestrel::IOCTL_KESTREL_DMA_FROM_DSP, 0, 1, b);
    bError = os::GetLastError();
    bDone = true;
  });
  // Its thread comes to rest in the driver's queue.
  ASSERT_TRUE(testing_support::Eventually([&] { return secondThread != 0 && testing_support::Blocked(secondThread); }));
  EXPECT_FALSE(bDone) << "waits behind the stalled transfer";
  // Closing the handle of the queued request cancels it with an aborted-operation error.
  ASSERT_TRUE(os::CloseHandle(doomed));
  second.join();
  EXPECT_FALSE(bOk);
  EXPECT_EQ(bError, os::kErrorOperationAborted);
  EXPECT_FALSE(aDone) << "a started transfer has no timeout";
  // Control requests are not held up by the stalled DMA.
  EXPECT_TRUE(Control(owner, kestrel::MapRegisters, 0).ok);
  // Stopping the device ends the stalled transfer instead of leaving its caller blocked.
  ASSERT_EQ(kernel::StopDevice(0), kernel::kStatusSuccess);
  first.join();
  EXPECT_EQ(aError, os::kErrorOperationAborted);
}

}  // namespace
