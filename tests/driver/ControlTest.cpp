/*
 * Drives the driver's device-control requests through a simulated board: the control record and
 * its commands, word reads and writes, and plain read, write and no-op requests. Each test gets a
 * rig with one default board and a handle opened on board 0. Results are checked through the reply
 * and the last-error code, the board's host-port log of page writes, and words read straight off
 * the simulated DSP bus. Word requests go direct inside the register space and through a paged
 * window elsewhere. The page is sent through the host-port register unless a MapWindow has frozen
 * it; an UnmapWindow from any handle, or closing the mapping handle, frees it again.
 */
#include <gtest/gtest.h>

#include "common/BoardMap.h"
#include "common/C6416Registers.h"
#include "platform/io/DeviceMemory.h"
#include "platform/kernel/Faults.h"
#include "platform/kernel/Memory.h"
#include "platform/os/Devices.h"
#include "platform/os/Errors.h"
#include "tests/support/DriverRig.h"

namespace {

using namespace testing_support;
using kestrel::ControlRecord;

// Host-port register index whose write log the tests compare with page numbers, e.g. 0x200 after
// mapping the SDRAM page and 0 after mapping address 0x00010004.
constexpr uint32_t kDspp = 8;
// Handle value the test expects ConnectInterrupt to refuse, alongside a thread handle and the
// device handle.
constexpr uint32_t kEventHandleOfNothing = 0x7FFC;

class ControlRequests : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so the rig must come before the handle that is opened
  // on its board 0.
  DriverRig rig{{sim::BoardConfig{}}};
  os::Handle h = rig.Open(0);
  std::vector<uint32_t> DsppWrites() { return rig.Inspect(0).HostPortLog(kDspp); }
  // SDRAM holds data only once EMIFA has set it up (type and init bit).
  void SetUpSdram() {
    ASSERT_TRUE(WriteWords(h, c6416::kEmifABase + c6416::emif::kCectl0, {0x105141D1}));
    ASSERT_TRUE(WriteWords(h, c6416::kEmifABase + c6416::emif::kSdctl, {0x6348F000}));
  }
  // Reads the simulated DSP bus directly, so a check does not depend on the driver path under
  // test.
  uint32_t DspWord(uint32_t address) { return rig.Board(0).GetDspBus().Read(address, bus::Width::Word); }
};

TEST_F(ControlRequests, ShortBuffersAreRefusedBeforeAnyHardwareAccess) {
  struct Case {
    uint32_t code;
    std::vector<uint32_t> input;
    uint32_t outputLength;
  };
  const uint32_t w = kestrel::IOCTL_KESTREL_WRITE_WORDS, r = kestrel::IOCTL_KESTREL_READ_WORDS;
  const Case cases[] = {
      {kestrel::IOCTL_KESTREL_CONTROL, {1, 0}, 20},           // 8-byte input
      {kestrel::IOCTL_KESTREL_CONTROL, {1, 0, 0}, 8},         // 8-byte output
      {r, {0x00010000}, 16},                                  // no count
      {r, {0x00010000, 4}, 12},                               // room for 3 words of 4
      {r, {0x00010000, 0x40000001}, 8},                       // 4N wraps to 4 in 32 bits
      {w, {0x00010000, 0}, 0},                                // below 12 bytes
      {w, {0x00010000, 2, 7}, 0},                             // one word of two
      {w, {0x00010000, 0x40000000, 7}, 0},                    // 8 + 4N wraps to 8 in 32 bits
      {kestrel::IOCTL_KESTREL_DMA_FROM_DSP, {0, 4}, 4},       // 8-byte DMA record
  };
  // The host-port write count is taken before the loop, so the check after it proves no refused
  // case sent a page.
  const uint64_t before = rig.Inspect(0).HostPortWrites(kDspp);
  for (const Case& c : cases) {
    std::vector<uint32_t> input = c.input;
    // One spare word means even an advertised length of 0 passes a real buffer; only the length
    // argument is short.
    std::vector<uint32_t> output(c.outputLength / 4 + 1, 0);
    uint32_t returned = 99;
    EXPECT_FALSE(os::DeviceIoControl(h, c.code, input.data(), static_cast<uint32_t>(input.size() * 4), output.data(),
                                     c.outputLength, &returned))
        << std::hex << c.code << " input words " << c.input.size();
    // Every case, whatever its code, is refused with the same last-error value.
    EXPECT_EQ(os::GetLastError(), 122u);
  }
  EXPECT_EQ(rig.Inspect(0).HostPortWrites(kDspp), before);
  // Untouched simulated memory reads 0, so a 0 here means no case reached the bus.
  EXPECT_EQ(DspWord(0x00010000), 0u) << "no word was written";
}

TEST_F(ControlRequests, IdentityWordsComeWithEveryTwentyByteReplyOnly) {
  // Twelve bytes hold only the first three words of the record; the identity lives in words 3 and
  // 4, as the raw buffer checks at 438 and 439 read it.
  const ControlReply twelve = Control(h, kestrel::MapRegisters, 0, 12);
  ASSERT_TRUE(twelve.ok);
  EXPECT_EQ(twelve.returned, 12u);
  EXPECT_EQ(twelve.record.identity, 0xEEEEEEEEu) << "words 3-4 of the caller's buffer stay";
  const ControlReply twenty = Control(h, kestrel::MapRegisters, 0, 20);
  EXPECT_EQ(twenty.returned, 20u);
  EXPECT_EQ(twenty.record.identity, 0x00106E2Cu);
  EXPECT_EQ(twenty.record.revision, 1u);
  // An unknown command fails, and the identity is in the reply all the same.
  const KernelReply unknown = KernelControl(h, kestrel::IOCTL_KESTREL_CONTROL, {7, 0, 0, 0, 0}, 20);
  EXPECT_EQ(unknown.status, kernel::kStatusInvalidDeviceRequest);
  EXPECT_EQ(unknown.information, 20u);
  EXPECT_EQ(unknown.buffer[3], 0x00106E2Cu);
  EXPECT_EQ(unknown.buffer[4], 1u);
  // Command 0 is not a known command, so it fails at the Win32 level with the error code checked
  // on the next line.
  EXPECT_FALSE(Control(h, 0, 0).ok);
  EXPECT_EQ(Control(h, 0, 0).error, 1u);
  // Any other control code at all is refused at once.
  EXPECT_EQ(KernelControl(h, 0x00222000, {0, 0, 0}, 12).status, kernel::kStatusInvalidParameter);
}

TEST_F(ControlRequests, RegisterViewShowsTheRegisterSpace) {
  // The reply's argument carries the base of the register space, and its view address points to a
  // mapping of that space in this process.
  const ControlReply reply = Control(h, kestrel::MapRegisters, 0);
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.record.argument, c6416::kRegisterSpaceBase);
  // The view address travels as an integer in the record and becomes a pointer through uintptr_t.
  char* view = reinterpret_cast<char*>(uintptr_t{reply.record.viewAddress});
  io::Write32(view + c6416::RegisterSpaceOffset(c6416::kEdmaBase), 0x12345678);  // EDMA parameter set 0, OPT
  EXPECT_EQ(DspWord(c6416::kEdmaBase), 0x12345678u);
  EXPECT_EQ(Control(h, kestrel::MapRegisters, 0).record.viewAddress, reply.record.viewAddress) << "reused";
  ASSERT_TRUE(Control(h, kestrel::UnmapRegisters, 0).ok);
  // No views remain, so the register view was the only mapping the handle had made.
  EXPECT_EQ(kernel::ViewCount(kernel::CurrentProcess()), 0u);
  EXPECT_TRUE(Control(h, kestrel::UnmapRegisters, 0).ok) << "unmapping nothing is fine";
}

TEST_F(ControlRequests, MapWindowFreezesThePageForEveryHandleUntilAnyUnmaps) {
  const os::Handle other = rig.Open(0);
  // An offset of 4660 bytes into SDRAM is dropped: the reply carries the page base, and 0x200 is
  // the page sent through the host port.
  const ControlReply first = Control(h, kestrel::MapWindow, boardmap::kSdramBase + 4660);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.record.argument, boardmap::kSdramBase);
  EXPECT_EQ(DsppWrites().back(), 0x200u);
  // The second handle asks for page 0 but gets the page frozen by the first handle.
  const ControlReply second = Control(other, kestrel::MapWindow, 0x00000000);
  EXPECT_EQ(second.record.argument, boardmap::kSdramBase) << "another client's page";
  EXPECT_NE(second.record.viewAddress, first.record.viewAddress) << "each handle has its own view";
  // A handle that never mapped the window clears it all the same.
  const os::Handle third = rig.Open(0);
  ASSERT_TRUE(Control(third, kestrel::UnmapWindow, 0).ok);
  // Once the third handle has cleared the freeze, this map switches the page, and the page base of
  // 0x00010004 is 0.
  const ControlReply moved = Control(other, kestrel::MapWindow, 0x00010004);
  EXPECT_EQ(moved.record.argument, 0u);
  EXPECT_EQ(DsppWrites().back(), 0u);
  // The window shows DSP memory from the page base: offset 0x10004 is 0x00010004.
  rig.Board(0).GetDspBus().Write(0x00010004, bus::Width::Word, 0xA5A5A5A5);
  EXPECT_EQ(io::Read32(reinterpret_cast<char*>(uintptr_t{moved.record.viewAddress}) + 0x10004), 0xA5A5A5A5u);
}

TEST_F(ControlRequests, WindowViewOfAFailedMapLeavesThePageAlone) {
  kernel::FailNext(kernel::Fault::SectionView);
  // The injected fault makes the mapping of the view fail, so the request fails before any page is
  // sent.
  const ControlReply failed = Control(h, kestrel::MapWindow, boardmap::kSdramBase);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, 31u);
  // The lone 0 is already in the log before any request, so the failed map added no page write.
  EXPECT_EQ(DsppWrites(), (std::vector<uint32_t>{0}));
  EXPECT_EQ(Control(h, kestrel::MapWindow, boardmap::kSdramBase).record.argument, boardmap::kSdramBase) << "WindowInUse stayed 0";
}

TEST_F(ControlRequests, WordRequestsTakeTheDirectPathOnlyInsideTheRegisterSpace) {
  const size_t dsppBefore = DsppWrites().size();
  std::vector<uint32_t> words;
  // 0x01FFFFF8 plus one word ends at 0x01FFFFFC, short of the end of the register space at
  // 0x02000000, so no page is sent.
  ASSERT_TRUE(ReadWords(h, 0x01FFFFF8, 1, &words));
  EXPECT_EQ(DsppWrites().size(), dsppBefore) << "one word below the end: direct";
  ASSERT_TRUE(ReadWords(h, 0x01FFFFF8, 2, &words));
  // Two words end exactly at 0x02000000, so the paged path runs and sends 0x01FFFFF8 >> 22 = 7 as
  // the page.
  EXPECT_EQ(DsppWrites().back(), 0x01FFFFF8u >> 22) << "A + 8 reaches the end: paged";
  // The second EDMA parameter set lies inside the register space, so this write goes direct and
  // shows up on the bus unchanged.
  const uint32_t secondSet = c6416::kEdmaBase + c6416::edma::kParameterSetBytes;
  ASSERT_TRUE(WriteWords(h, secondSet, {0xCAFE0001}));
  EXPECT_EQ(DspWord(secondSet), 0xCAFE0001u);
}

TEST_F(ControlRequests, PagedWordsSwitchThePageWhileTheWindowIsFree) {
  // Without the EMIFA set-up the SDRAM read-back at 507 would not return the written words.
  SetUpSdram();
  ASSERT_TRUE(WriteWords(h, boardmap::kSdramBase, {0x11111111, 0x22222222}));
  ASSERT_TRUE(WriteWords(h, 0x00001000, {0x33333333}));
  // After the leading 0 already in the log, the two-word SDRAM write sends 0x200 once, since both
  // words share a page, and the write at 0x1000 sends page 0.
  EXPECT_EQ(DsppWrites(), (std::vector<uint32_t>{0, 0x200, 0}));
  std::vector<uint32_t> words;
  ASSERT_TRUE(ReadWords(h, boardmap::kSdramBase, 2, &words));
  EXPECT_EQ(words, (std::vector<uint32_t>{0x11111111, 0x22222222}));
  ASSERT_TRUE(ReadWords(h, 0x00001000, 1, &words));
  EXPECT_EQ(words[0], 0x33333333u);
  ASSERT_TRUE(ReadWords(h, 0x00000000, 0, &words)) << "N = 0 succeeds with nothing";
}

TEST_F(ControlRequests, PagedWordsStopAtAFrozenPageKeepingTheWordsBefore) {
  SetUpSdram();
  rig.Board(0).GetDspBus().Write(0x803FFFF8, bus::Width::Word, 0x0000AAAA);
  rig.Board(0).GetDspBus().Write(0x803FFFFC, bus::Width::Word, 0x0000BBBB);
  // Freezes the SDRAM page, page 0x200 as seen at 464.
  ASSERT_TRUE(Control(h, kestrel::MapWindow, boardmap::kSdramBase).ok);
  std::vector<uint32_t> words;
  EXPECT_TRUE(ReadWords(h, boardmap::kSdramBase, 1, &words));
  // Address 0x1000 is on page 0, which differs from the frozen page, so the read is refused.
  EXPECT_FALSE(ReadWords(h, 0x00001000, 1, &words));
  EXPECT_EQ(os::GetLastError(), 1u);
  // 0x803FFFF8 >> 22 is 0x200, the frozen page, but the third word at 0x80400000 is on page 0x201;
  // the request stops there with the first two words already copied.
  const KernelReply spanning = KernelControl(h, kestrel::IOCTL_KESTREL_READ_WORDS, {0x803FFFF8, 4}, 16);
  EXPECT_EQ(spanning.status, kernel::kStatusInvalidDeviceRequest);
  EXPECT_EQ(spanning.information, 16u) << "4N bytes even when stopped early";
  EXPECT_EQ(spanning.buffer[0], 0x0000AAAAu);
  EXPECT_EQ(spanning.buffer[1], 0x0000BBBBu);
  // The refused write is also on a page other than the frozen one.
  EXPECT_FALSE(WriteWords(h, 0x00001000, {5}));
  EXPECT_EQ(DspWord(0x00001000), 0u) << "a refused write writes nothing";
}

TEST_F(ControlRequests, WordBlocksThatAreMisalignedOrRunPastFourGigabytesAreRefused) {
  std::vector<uint32_t> words;
  // The address is not a multiple of 4.
  EXPECT_FALSE(ReadWords(h, 0x00010002, 1, &words));
  EXPECT_EQ(os::GetLastError(), 87u);
  // Four words from 0xFFFFFFF8 end at 0x1_00000008, past the 32-bit space; two words end exactly
  // at 0x1_00000000 and are accepted.
  EXPECT_FALSE(ReadWords(h, 0xFFFFFFF8, 4, &words));
  EXPECT_EQ(os::GetLastError(), 87u);
  EXPECT_TRUE(ReadWords(h, 0xFFFFFFF8, 2, &words)) << "the last two words of the space";
}

TEST_F(ControlRequests, ConnectInterruptTakesOnlyAnEventOfTheRequester) {
  const os::Handle event = os::CreateEvent(false, false);
  ASSERT_TRUE(Control(h, kestrel::ConnectInterrupt, static_cast<uint32_t>(event)).ok);
  const os::Handle thread = os::CreateThread([](void*) -> uint32_t { return 0; }, nullptr, 0);
  // A thread handle, a value naming no object and the device handle itself are each refused with
  // the same error.
  for (const uint32_t bad : {static_cast<uint32_t>(thread), kEventHandleOfNothing, static_cast<uint32_t>(h)}) {
    const ControlReply reply = Control(h, kestrel::ConnectInterrupt, bad);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, 6u);
  }
  {
    // ScopedProcess makes the request run as process 99, where the event's handle value resolves
    // to nothing; KernelControl is used to see the raw status.
    kernel::Process elsewhere(99);
    kernel::ScopedProcess inOther(elsewhere);
    EXPECT_EQ(KernelControl(h, kestrel::IOCTL_KESTREL_CONTROL, {5, static_cast<uint32_t>(event), 0}, 12).status,
              kernel::kStatusInvalidHandle)
        << "a handle means nothing in another process";
  }
  // The event connected at 542 is still in place, and disconnecting it succeeds.
  EXPECT_TRUE(Control(h, kestrel::DisconnectInterrupt, 0).ok);
}

TEST_F(ControlRequests, ReadWriteAndNoOpRequestsSucceedWithoutData) {
  char buffer[8] = {};
  uint32_t done = 99;
  EXPECT_TRUE(os::ReadFile(h, buffer, 0, &done));
  // An 8-byte read succeeds but reports 0 bytes transferred.
  EXPECT_TRUE(os::ReadFile(h, buffer, 8, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_TRUE(os::WriteFile(h, buffer, 8, &done));
  for (const uint32_t code : {kestrel::IOCTL_KESTREL_NOP_READ, kestrel::IOCTL_KESTREL_NOP_WRITE}) {
    // The no-op codes succeed with no input or output buffer at all.
    EXPECT_TRUE(os::DeviceIoControl(h, code, nullptr, 0, nullptr, 0, &done));
  }
}

TEST_F(ControlRequests, ClosingAHandleRemovesItsViewsAndReleasesTheWindow) {
  const os::Handle other = rig.Open(0);
  ASSERT_TRUE(Control(other, kestrel::MapRegisters, 0).ok);
  ASSERT_TRUE(Control(other, kestrel::MapWindow, boardmap::kSdramBase).ok);
  // One view from MapRegisters and one from MapWindow.
  EXPECT_EQ(kernel::ViewCount(kernel::CurrentProcess()), 2u);
  ASSERT_TRUE(os::CloseHandle(other));
  EXPECT_EQ(kernel::ViewCount(kernel::CurrentProcess()), 0u);
  // Closing the handle that froze SDRAM freed the window, so the other handle now gets page 0.
  EXPECT_EQ(Control(h, kestrel::MapWindow, 0).record.argument, 0u) << "the page is free again";
}

}  // namespace
