/*
 * Tests reach a board's memory BAR in two ways: through a process view of the physical-memory
 * section, or through a kernel mapping from MapIoSpace. Both must keep the BAR's offset within its
 * page. Reads and writes go through the io accessors, and TestFunction::Word and its counters show
 * the board's side. A plain load from a view kills the process, while the accessors work on the
 * same address. Port BARs are used by address with no mapping. The checked kio_try accessors
 * report a view that is gone as an error code, and bad arguments and injected faults make the
 * mapping services fail.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/io/DeviceMemory.h"
#include "platform/kernel/Faults.h"
#include "platform/kernel/Memory.h"
#include "tests/platform/support/TestMachine.h"
#include "tests/support/Eventually.h"

namespace {

using namespace std::chrono_literals;
using testing_support::kUnalignedBar0;
using testing_support::Machine;

// A view of [physical, physical + length) made the way a driver makes one for
// a process: page-aligned section offset, the in-page offset added back.
struct ProcessView {
  // The section is mapped from the start of the page that holds physical, and the length grows by
  // the in-page offset, which is then added back. For a BAR 0x100 into its page, base is that
  // page's start, the length grows by 0x100 and address is base + 0x100.
  ProcessView(uint64_t physical, size_t length) {
    kernel::Handle handle = 0;
    // The true argument lets this lowercase name be found; the refusal test shows the same name
    // failing when false is passed.
    EXPECT_EQ(kernel::OpenSection("\\device\\physicalmemory", true, &handle), kernel::kStatusSuccess);
    std::shared_ptr<kernel::Section> section;
    EXPECT_EQ(kernel::ReferenceObjectByHandle(kernel::SystemProcess(), handle, &section), kernel::kStatusSuccess);
    // The handle is needed only to reach the section object; the mapping below is made from the
    // referenced object.
    kernel::SystemProcess().Close(handle);
    const uint64_t inPage = physical % kernel::kPageSize;
    EXPECT_EQ(kernel::MapViewOfSection(*section, kernel::CurrentProcess(), physical - inPage, length + inPage, &base),
              kernel::kStatusSuccess);
    address = static_cast<char*>(base) + inPage;
  }
  // Unmaps by base, the address the mapping returned, not by the offset address handed to callers.
  ~ProcessView() { kernel::UnmapViewOfSection(kernel::CurrentProcess(), base); }
  void* base = nullptr;
  char* address = nullptr;
};

TEST(DeviceMemory, ViewOfABarOffItsPageStartsAtTheBarsOffsetInThePage) {
  auto& fn = Machine().functions[0];
  ASSERT_EQ(kernel::SlotBar(0, 0).address, kUnalignedBar0);
  ProcessView view(kUnalignedBar0, testing_support::TestFunction::kMemorySize);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(view.base) % kernel::kPageSize, 0u);
  EXPECT_EQ(view.address - static_cast<char*>(view.base), 0x100);
  EXPECT_LT(reinterpret_cast<uintptr_t>(view.address), uintptr_t{1} << 31) << "32-bit records carry view addresses";
  io::Write32(view.address + 8, 0xCAFEF00D);
  EXPECT_EQ(fn.Word(8), 0xCAFEF00Du) << "offset 8 of the handed-out address is offset 8 of the BAR";
  EXPECT_EQ(io::Read32(view.base), 0xFFFFFFFFu) << "the bytes before the BAR reach nothing";
  // Only this test's view is counted, because the views of earlier tests were unmapped by their
  // destructors.
  EXPECT_EQ(kernel::ViewCount(kernel::CurrentProcess()), 1u);
}

TEST(DeviceMemory, KernelMappingKeepsTheInPageOffsetToo) {
  auto& fn = Machine().functions[0];
  char* mapped = static_cast<char*>(kernel::MapIoSpace(kUnalignedBar0, 4096));
  ASSERT_NE(mapped, nullptr);
  // Unlike the process view, whose base is page-aligned, the kernel mapping returns the BAR's own
  // address, 0x100 past a page start.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(mapped) % kernel::kPageSize, 0x100u);
  io::Write32(mapped, 0x11223344);
  EXPECT_EQ(fn.Word(0), 0x11223344u);
  kernel::UnmapIoSpace(mapped, 4096);
}

TEST(DeviceMemory, AccessorsOfEveryWidthAndBlocksReachTheDevice) {
  Machine();
  const uint64_t bar = kernel::SlotBar(1, 0).address;
  ProcessView view(bar, 4096);
  // Byte 0 is what an earlier test of the process left there; narrow writes
  // beside it leave it alone.
  const uint32_t byte0 = Machine().functions[1].Word(0) & 0xFFu;
  io::Write8(view.address + 1, 0xAB);
  io::Write16(view.address + 2, 0xBEEF);
  // In little-endian order, byte 1 holds 0xAB and bytes 2 and 3 hold 0xBEEF, so the word reads
  // 0xBEEFAB00 with byte 0 unchanged.
  EXPECT_EQ(Machine().functions[1].Word(0), 0xBEEFAB00u | byte0);
  EXPECT_EQ(io::Read8(view.address + 1), 0xAB);
  EXPECT_EQ(io::Read16(view.address + 2), 0xBEEF);
  // 1001 is not a multiple of 2 or 4, so the block's last bytes fall outside whole words. The
  // pattern i * 7 wraps past 255 and is not one repeated value.
  std::vector<unsigned char> out(1001), in(1001);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>(i * 7);
  io::WriteBlock(view.address + 16, out.data(), out.size());
  io::ReadBlock(in.data(), view.address + 16, in.size());
  EXPECT_EQ(in, out);
}

TEST(DeviceMemory, AccessorsOnOrdinaryMemoryArePlainAccesses) {
  uint32_t word = 5;
  io::Write32(&word, 9);
  EXPECT_EQ(word, 9u);
  EXPECT_EQ(io::Read32(&word), 9u);
}

// The test driver's interrupt routine clears the status as soon as the line
// rises, on the interrupt's own thread; the test waits for that instead of
// racing it to read the status first.
TEST(DeviceMemory, PortBarIsDecodedWithoutAMapping) {
  testing_support::TestFunction& device = Machine().functions[1];
  const uint64_t port = kernel::SlotBar(1, 1).address;
  ASSERT_EQ(kernel::SlotBar(1, 1).kind, kernel::BarKind::Port);
  // The counters keep counting across tests, so the check compares against a snapshot rather than
  // zero.
  const uint64_t writes = device.writes.load();
  io::WritePort32(port + 4, 0);  // raises the interrupt
  EXPECT_GT(device.writes.load(), writes) << "the write reached the device";
  EXPECT_TRUE(testing_support::Eventually([&] { return !device.InterruptPending(); }))
      << "the driver's routine cleared it through the port";
  const uint64_t reads = device.reads.load();
  EXPECT_EQ(io::ReadPort32(port) & 1, 0u);
  EXPECT_EQ(device.reads.load(), reads + 1);
  EXPECT_EQ(io::ReadPort32(0x10), 0xFFFFFFFFu) << "no device decodes that port";
}

TEST(DeviceMemoryDeathTest, PlainLoadFromAViewFaultsWhileTheAccessorWorks) {
  // In the threadsafe style the death statement runs in a fresh run of this one test, so the
  // machine and the view are built again before the load.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Machine();
  ProcessView view(kernel::SlotBar(1, 0).address, 4096);
  io::Write32(view.address, 77);
  EXPECT_EQ(io::Read32(view.address), 77u);
  // The empty pattern accepts any death message. What matters is that a direct load dies where
  // io::Read32 on the same address has just returned 77.
  EXPECT_DEATH(
      {
        volatile uint32_t value = *reinterpret_cast<volatile uint32_t*>(view.address);
        (void)value;
      },
      "");
}

TEST(DeviceMemoryDeathTest, AccessAfterTheViewIsGoneFaults) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Machine();
  char* address = nullptr;
  {
    ProcessView view(kernel::SlotBar(1, 0).address, 4096);
    address = view.address;
  }
  // Leaving the block unmapped the view, so the saved address now lies in nothing mapped.
  EXPECT_EQ(kernel::ViewCount(kernel::CurrentProcess()), 0u);
  EXPECT_DEATH(io::Read32(address), "access violation");
}

TEST(DeviceMemory, CheckedAccessorsReachTheDeviceAndReportAGoneViewWithoutTouchingIt) {
  Machine();
  char* address = nullptr;
  {
    ProcessView view(kernel::SlotBar(1, 0).address, 4096);
    address = view.address;
    EXPECT_EQ(kio_try_write32(address + 4, 0x12345678), 0);
    EXPECT_EQ(kio_try_write16(address + 8, 0xBEEF), 0);
    uint32_t word = 0;
    uint16_t half = 0;
    EXPECT_EQ(kio_try_read32(address + 4, &word), 0);
    EXPECT_EQ(kio_try_read16(address + 8, &half), 0);
    EXPECT_EQ(word, 0x12345678u);
    EXPECT_EQ(half, 0xBEEF);
    EXPECT_EQ(Machine().functions[1].Word(4), 0x12345678u);
  }
  // These sentinel values show whether a failed read wrote anything to its output.
  uint32_t word = 0xA5A5A5A5;
  uint16_t half = 0x5A5A;
  EXPECT_EQ(kio_try_read32(address + 4, &word), KIO_FAULT_ACCESS_VIOLATION);
  EXPECT_EQ(kio_try_read16(address + 8, &half), KIO_FAULT_ACCESS_VIOLATION);
  EXPECT_EQ(word, 0xA5A5A5A5u) << "a faulting read leaves the output as it was";
  EXPECT_EQ(half, 0x5A5A);
  EXPECT_EQ(kio_try_write32(address + 4, 1), KIO_FAULT_ACCESS_VIOLATION);
  EXPECT_EQ(kio_try_write16(address + 8, 1), KIO_FAULT_ACCESS_VIOLATION);
  uint32_t plain = 3;
  EXPECT_EQ(kio_try_write32(&plain, 4), 0) << "ordinary memory is a plain access";
  EXPECT_EQ(kio_try_read32(&plain, &word), 0);
  EXPECT_EQ(word, 4u);
}

TEST(DeviceMemory, ViewsAreRefusedForBadArgumentsAndInjectedFailures) {
  Machine();
  kernel::Handle handle = 0;
  EXPECT_EQ(kernel::OpenSection("\\device\\physicalmemory", false, &handle), kernel::kStatusObjectNameNotFound)
      << "exact-case lookup must not match";
  ASSERT_EQ(kernel::OpenSection(kernel::kPhysicalMemorySectionName, false, &handle), kernel::kStatusSuccess);
  std::shared_ptr<kernel::Section> section;
  ASSERT_EQ(kernel::ReferenceObjectByHandle(kernel::SystemProcess(), handle, &section), kernel::kStatusSuccess);
  void* base = nullptr;
  // Offset 0x100 is not a page start, so the section refuses the mapping.
  EXPECT_EQ(kernel::MapViewOfSection(*section, kernel::CurrentProcess(), 0x100, 4096, &base),
            kernel::kStatusInvalidParameter);
  // FailNext makes only the next call to the named service fail.
  kernel::FailNext(kernel::Fault::SectionView);
  EXPECT_FALSE(kernel::NtSuccess(kernel::MapViewOfSection(*section, kernel::CurrentProcess(), 0, 4096, &base)));
  EXPECT_EQ(kernel::UnmapViewOfSection(kernel::CurrentProcess(), reinterpret_cast<void*>(0x1000)),
            kernel::kStatusNotMappedView);
  kernel::FailNext(kernel::Fault::KernelMapping);
  EXPECT_EQ(kernel::MapIoSpace(kUnalignedBar0, 4096), nullptr);
}

}  // namespace
