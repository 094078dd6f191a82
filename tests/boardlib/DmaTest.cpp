// Bus-master transfers between host buffers and DSP memory.
#include <atomic>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

#include "common/BoardMap.h"
#include "common/Status.h"
#include "platform/kernel/Faults.h"
#include "tests/boardlib/BoardRig.h"

namespace boardlib_test {
namespace {

using DmaTest = BoardTest;

// Bytes vary with position and, through i >> 8, also between 256-byte blocks, so a shifted or
// repeated block would show. For example, i = 257 gives 257*7 + 1 = 1800, stored as 1800 mod 256 =
// 8.
std::vector<unsigned char> Pattern(size_t length) {
  std::vector<unsigned char> data(length);
  for (size_t i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(i * 7 + (i >> 8));
  return data;
}

TEST_F(DmaTest, ABlockWrittenToInternalMemoryReadsBack) {
  Open();
  const std::vector<unsigned char> sent = Pattern(100000);
  ASSERT_EQ(x.DMAWrite(0, 0x00001000, static_cast<uint32_t>(sent.size()), 1, sent.data(), 0), S_OK);
  uint32_t word = 0;
  // 63488 is where the second segment begins, so the word there is checked directly on the DSP bus
  // across the segment boundary.
  std::memcpy(&word, sent.data() + 63488, 4);
  EXPECT_EQ(Board().GetDspBus().Read(0x00001000 + 63488, bus::Width::Word), word);
  std::vector<unsigned char> received(sent.size());
  ASSERT_EQ(x.DMARead(0, 0x00001000, static_cast<uint32_t>(received.size()), 1, received.data(), 0), S_OK);
  EXPECT_EQ(received, sent);
  // Each way in the driver's two segments, the DSP address stepping on.
  const auto segments = Inspect().MasterSegments();
  // Two segments per direction, and the last two belong to the later read. Their sizes add up to
  // the whole block: 63488 + 36512 = 100000.
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(segments[2].bytes, 63488u);
  EXPECT_EQ(segments[3].bytes, 36512u);
  EXPECT_EQ(segments[3].dspAddress, 0x00001000u + 63488);
  EXPECT_EQ(segments[3].start, 1u);
}

TEST_F(DmaTest, SdramRoundTripAfterTheMemoryInterfaceIsSetUp) {
  Open();
  ASSERT_EQ(x.Reset(0, 1), S_OK);
  const std::vector<unsigned char> sent = Pattern(200000);
  // The write uses flags 3 and the read flags 1; the reset before them is what the test ties the
  // SDRAM round trip to.
  ASSERT_EQ(x.DMAWrite(0, boardmap::kSdramBase, static_cast<uint32_t>(sent.size()), 3, sent.data(), 0), S_OK);
  std::vector<unsigned char> received(sent.size());
  ASSERT_EQ(x.DMARead(0, boardmap::kSdramBase, static_cast<uint32_t>(received.size()), 1, received.data(), 0), S_OK);
  EXPECT_EQ(received, sent);
}

TEST_F(DmaTest, FlagsReachTheMaster) {
  Open();
  std::vector<unsigned char> buffer(64);
  // Flags 0 and 3 on 64 bytes. The checks below show that flag 0 gives a fixed-address segment
  // started with 1, and flag 3 a stepping one started with 2.
  ASSERT_EQ(x.DMARead(0, 0x00002000, 64, 0, buffer.data(), 0), S_OK);
  ASSERT_EQ(x.DMAWrite(0, 0x00002000, 64, 3, buffer.data(), 0), S_OK);
  const auto segments = Inspect().MasterSegments();
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_TRUE(segments[0].fixed);
  EXPECT_EQ(segments[0].start, 1u);
  EXPECT_FALSE(segments[1].fixed);
  EXPECT_EQ(segments[1].start, 2u) << "prefetch";
}

TEST_F(DmaTest, ANullBufferIsRefusedBeforeTheDriverSeesIt) {
  Open();
  EXPECT_EQ(x.DMARead(0, 0x1000, 16, 1, nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(x.DMAWrite(0, 0x1000, 16, 1, nullptr, 0), E_INVALIDARG);
  // No segment was logged, so the refusal came from the library before any transfer began.
  EXPECT_TRUE(Inspect().MasterSegments().empty());
}

TEST_F(DmaTest, BreakAndStatusLeaveARunningTransferAlone) {
  Open();
  // One MiB, so that the read lasts while the loop below keeps calling DMABreak and DMAStatus.
  const std::vector<unsigned char> sent = Pattern(1 << 20);
  ASSERT_EQ(x.DMAWrite(0, 0x00000000, static_cast<uint32_t>(sent.size()), 1, sent.data(), 0), S_OK);
  std::vector<unsigned char> received(sent.size());
  std::atomic<bool> finished{false};
  std::atomic<int32_t> status{E_FAIL};
  std::thread reader([&] {
    status = x.DMARead(0, 0x00000000, static_cast<uint32_t>(received.size()), 1, received.data(), 0);
    finished = true;
  });
  // Polls break and status on this thread until the reader finishes. The read must still return
  // S_OK with the full data.
  while (!finished) {
    EXPECT_EQ(x.DMABreak(0), S_OK);
    EXPECT_EQ(x.DMAStatus(0, 0, 0), S_OK);
  }
  reader.join();
  EXPECT_EQ(status, S_OK);
  EXPECT_EQ(received, sent);
}

struct DmaFailure {
  bool write;
  const char* message;
};
void PrintTo(const DmaFailure& f, std::ostream* out) { *out << f.message; }

class DmaFailureTest : public BoardTest, public testing::WithParamInterface<DmaFailure> {};

TEST_P(DmaFailureTest, ATransferTheDriverCannotSetUpIsReported) {
  Open();
  std::vector<unsigned char> buffer(256, 0x5A);
  // Makes the kernel's next DMA transfer set-up fail; the library must then print its error line
  // and return E_FAIL.
  kernel::FailNext(kernel::Fault::DmaTransfer);
  testing::internal::CaptureStdout();
  const int32_t status = GetParam().write ? x.DMAWrite(0, 0x1000, 256, 1, buffer.data(), 0)
                                          : x.DMARead(0, 0x1000, 256, 1, buffer.data(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().message);
  EXPECT_EQ(status, E_FAIL);
}

// One case per direction, each message naming the call that failed.
INSTANTIATE_TEST_SUITE_P(Directions, DmaFailureTest,
                         testing::Values(DmaFailure{false, "XKESTREL error: DMARead returns 7a.\n"},
                                         DmaFailure{true, "XKESTREL error: DMAWrite returns 7a.\n"}));

}  // namespace
}  // namespace boardlib_test
