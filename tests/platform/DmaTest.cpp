/*
 * Tests the kernel's DMA services with board 1 as the bus master. The fixture takes an adapter and
 * a common buffer that serves as the bounce buffer. A DmaTransfer moves data through that buffer
 * one segment at a time and calls Engine::OnReady for each segment. Engine moves the segment over
 * the bus as the device would, then calls Continue.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/kernel/Dma.h"
#include "platform/kernel/Faults.h"
#include "tests/platform/support/TestMachine.h"

namespace {

using testing_support::Machine;

// Used both as the common buffer's size and as the length passed to Initiate, which is why the
// first segment below is 63488 bytes.
constexpr size_t kBounce = 0xF800;

// An adapter and a bounce buffer, as a driver takes them at start.
class Dma : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine();
    uint32_t registers = 16;
    // registers goes in as 16 and is expected to come back as 16.
    adapter = kernel::GetDmaAdapter(kernel::PhysicalDevice(1), {true, false, true, kBounce}, &registers);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(registers, 16u);
    bounce = adapter->AllocateCommonBuffer(kBounce, &bounceBus);
    ASSERT_NE(bounce, nullptr);
  }
  // The buffer is freed with the same size and bus address it was allocated with, before its
  // adapter is released.
  void TearDown() override {
    adapter->FreeCommonBuffer(bounce, kBounce, bounceBus);
    adapter->Release();
  }

 public:
  // Public because Engine reaches the board through a Dma pointer.
  bus::Host& Device() { return *Machine().functions[1].host(); }

 protected:
  kernel::DmaAdapter* adapter = nullptr;
  void* bounce = nullptr;
  uint64_t bounceBus = 0;
};

// Plays the device: each callback moves the segment between the bounce buffer
// and its own memory over the bus, as a bus master would, then continues.
struct Engine {
  Dma* test;
  std::vector<unsigned char>* deviceMemory;
  std::vector<std::pair<size_t, size_t>> calls;  // {remaining, segment length}
  size_t devicePosition = 0;

  static void OnReady(kernel::DmaTransfer* t, void* context) {
    auto* e = static_cast<Engine*>(context);
    e->calls.emplace_back(t->BytesRemaining(), t->SegmentLength());
    // A call with nothing remaining ends the transfer, so there is no segment to move and Continue
    // is not called.
    if (t->BytesRemaining() == 0) return;
    unsigned char* at = e->deviceMemory->data() + e->devicePosition;
    const bool ok = t->Direction() == kernel::DmaDirection::ToDevice
                        ? e->test->Device().MasterRead(t->SegmentBusAddress(), at, t->SegmentLength())
                        : e->test->Device().MasterWrite(t->SegmentBusAddress(), at, t->SegmentLength());
    EXPECT_TRUE(ok);
    // The device position advances with each segment, so consecutive segments land back to back in
    // device memory.
    e->devicePosition += t->SegmentLength();
    t->Continue();
  }
};

TEST_F(Dma, TransfersRunInBounceSizedSegmentsBothWays) {
  for (const auto direction : {kernel::DmaDirection::ToDevice, kernel::DmaDirection::FromDevice}) {
    std::vector<unsigned char> host(100000), device(100000);
    std::vector<unsigned char>& source = direction == kernel::DmaDirection::ToDevice ? host : device;
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i * 13 + 1);
    Engine engine{this, &device, {}};
    kernel::DmaTransfer* t = kernel::DmaTransfer::Create(adapter);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Initiate(host.data(), host.size(), direction, Engine::OnReady, &engine, bounce, bounceBus, kBounce),
              kernel::kStatusSuccess);
    // For 100000 bytes with a 63488-byte bounce, the first call has all 100000 left, the second
    // has 100000 - 63488 = 36512 in one segment, and the third has 0. The calls are checked
    // straight after Initiate, so the whole chain has run by then.
    const std::vector<std::pair<size_t, size_t>> expected{{100000, 63488}, {36512, 36512}, {0, 0}};
    EXPECT_EQ(engine.calls, expected);
    EXPECT_EQ(host, device) << "the data arrived whole at the far side";
    t->Terminate();
    t->Free();
  }
}

// Even with no data, Initiate calls back once, with both the remaining count and the segment
// length at 0.
TEST_F(Dma, EmptyTransferCallsBackWithNothingRemaining) {
  std::vector<unsigned char> device;
  Engine engine{this, &device, {}};
  kernel::DmaTransfer* t = kernel::DmaTransfer::Create(adapter);
  ASSERT_EQ(t->Initiate(nullptr, 0, kernel::DmaDirection::FromDevice, Engine::OnReady, &engine, bounce, bounceBus, kBounce),
            kernel::kStatusSuccess);
  EXPECT_EQ(engine.calls, (std::vector<std::pair<size_t, size_t>>{{0, 0}}));
  t->Free();
}

TEST_F(Dma, MasterAccessOutsideExposedMemoryIsAMasterAbort) {
  unsigned char byte = 0;
  EXPECT_TRUE(Device().MasterRead(bounceBus + kBounce - 1, &byte, 1));
  EXPECT_FALSE(Device().MasterRead(bounceBus + kBounce - 1, &byte, 2)) << "crosses the end of the buffer";
  EXPECT_FALSE(Device().MasterWrite(0x1000, &byte, 1));
  EXPECT_LT(bounceBus + kBounce, uint64_t{1} << 32) << "a 32-bit master reaches it";
}

TEST_F(Dma, InjectedFailuresOfTheDmaServices) {
  kernel::FailNext(kernel::Fault::DmaTransfer);
  EXPECT_EQ(kernel::DmaTransfer::Create(adapter), nullptr);
  kernel::FailNext(kernel::Fault::CommonBuffer);
  uint64_t bus = 0;
  EXPECT_EQ(adapter->AllocateCommonBuffer(kBounce, &bus), nullptr);
  kernel::FailNext(kernel::Fault::DmaAdapter);
  uint32_t registers = 16;
  EXPECT_EQ(kernel::GetDmaAdapter(kernel::PhysicalDevice(1), {true, false, true, kBounce}, &registers), nullptr);
}

}  // namespace
