// The paged memory window and the register view.
#include "common/BoardMap.h"
#include "common/C6416Registers.h"
#include "common/Status.h"
#include "platform/kernel/Faults.h"
#include "platform/kernel/Pnp.h"
#include "tests/boardlib/BoardRig.h"

namespace boardlib_test {
namespace {

using WindowTest = BoardTest;

TEST_F(WindowTest, TheWindowShowsThePageOfTheWantedAddress) {
  Open();
  void* window = nullptr;
  uint32_t base = 0xFFFFFFFF;
  // The window base is the page base of the wanted address, here 0, so the word sits at window
  // offset 0x10004.
  ASSERT_EQ(x.MapWindow(0, 0x00010004, &window, &base), S_OK);
  EXPECT_EQ(base, 0u);
  ASSERT_NE(window, nullptr);
  kio_write32(static_cast<char*>(window) + 0x10004, 0xA5A55A5A);
  EXPECT_EQ(Board().GetDspBus().Read(0x00010004, bus::Width::Word), 0xA5A55A5Au);
  // Writes on the DSP side show through the window too, so the mapping works both ways.
  Board().GetDspBus().Write(0x00010008, bus::Width::Word, 0x12345678);
  EXPECT_EQ(kio_read32(static_cast<char*>(window) + 0x10008), 0x12345678u);
  void *shown = nullptr, *registers = nullptr;
  EXPECT_EQ(x.GetWindows(0, &shown, &registers), S_OK);
  EXPECT_EQ(shown, window);
  EXPECT_EQ(x.GetWindowBase(0), 0u);
}

TEST_F(WindowTest, AMappedWindowKeepsItsPageUntilUnmapped) {
  Open();
  void* window = nullptr;
  uint32_t base = 0;
  ASSERT_EQ(x.MapWindow(0, boardmap::kEmifbCe0Base, &window, &base), S_OK);
  EXPECT_EQ(base, boardmap::kEmifbCe0Base);
  ASSERT_EQ(x.MapWindow(0, boardmap::kSdramBase, &window, &base), S_OK);
  // While the window stays mapped, a request for SDRAM keeps the earlier page.
  EXPECT_EQ(base, boardmap::kEmifbCe0Base);
  ASSERT_EQ(x.UnmapWindow(0), S_OK);
  ASSERT_EQ(x.MapWindow(0, boardmap::kSdramBase, &window, &base), S_OK);
  EXPECT_EQ(base, boardmap::kSdramBase);
}

TEST_F(WindowTest, UnmappingKeepsTheLastWindowBase) {
  Open();
  void* window = nullptr;
  uint32_t base = 0;
  ASSERT_EQ(x.MapWindow(0, boardmap::kEmifbCe0Base, &window, &base), S_OK);
  ASSERT_EQ(x.UnmapWindow(0), S_OK);
  EXPECT_EQ(x.GetWindowBase(0), boardmap::kEmifbCe0Base);
  // Output preset to a non-null value shows that GetWindows clears it once the window is unmapped.
  void *shown = &base, *registers = nullptr;
  EXPECT_EQ(x.GetWindows(0, &shown, &registers), S_OK);
  EXPECT_EQ(shown, nullptr);
  EXPECT_NE(registers, nullptr);
}

TEST_F(WindowTest, GetWindowsWithANullOutputStoresNothing) {
  Open();
  int marker = 0;
  void* one = &marker;
  // With either output null the call fails and stores nothing into the other output.
  EXPECT_EQ(x.GetWindows(0, &one, nullptr), E_FAIL);
  EXPECT_EQ(x.GetWindows(0, nullptr, &one), E_FAIL);
  EXPECT_EQ(one, &marker);
}

TEST_F(WindowTest, MapWindowWithoutOutputsSendsNothing) {
  Open();
  void* window = nullptr;
  uint32_t base = 0;
  // A missing output fails before anything is sent to the board.
  EXPECT_EQ(x.MapWindow(0, boardmap::kEmifbCe0Base, nullptr, &base), E_INVALIDARG);
  EXPECT_EQ(x.MapWindow(0, boardmap::kEmifbCe0Base, &window, nullptr), E_INVALIDARG);
  // The page is not frozen: a real mapping still gets the page it asks for.
  ASSERT_EQ(x.MapWindow(0, boardmap::kSdramBase, &window, &base), S_OK);
  EXPECT_EQ(base, boardmap::kSdramBase);
}

TEST_F(WindowTest, RegistersSitAtTheirOffsetInTheRegisterView) {
  Open();
  void *window = nullptr, *registers = nullptr;
  ASSERT_EQ(x.GetWindows(0, &window, &registers), S_OK);
  // 0x5 sets bits 0 and 2, so EdmaGetConfig sees channel 2 enabled and channel 1 not.
  kio_write32(static_cast<char*>(registers) + 0x20FFF4, 0x00000005);  // EER, channels 0 and 2
  EXPECT_EQ(Inspect().RegisterLog(c6416::kEdmaBase + c6416::edma::kEer).back(), 0x5u);
  EdmaChannelConfig config{};
  ASSERT_EQ(x.EdmaGetConfig(0, 2, &config), S_OK);
  EXPECT_EQ(config.eventEnabled, 1u);
  ASSERT_EQ(x.EdmaGetConfig(0, 1, &config), S_OK);
  EXPECT_EQ(config.eventEnabled, 0u);
}

struct WindowFailure {
  // Name used as the test suffix by the generator at 348.
  const char* name;
  // Fault injected just before the request.
  std::function<void()> fault;
  // True to test MapWindow after unmapping; false to test UnmapWindow of the still-mapped window.
  bool map;
  // Exact text expected on stdout.
  const char* message;
};
void PrintTo(const WindowFailure& f, std::ostream* out) { *out << f.name; }

class WindowFailureTest : public BoardTest, public testing::WithParamInterface<WindowFailure> {};

TEST_P(WindowFailureTest, AFailedRequestIsReportedAndChangesNothing) {
  Open();
  void* window = nullptr;
  uint32_t base = 0;
  ASSERT_EQ(x.MapWindow(0, boardmap::kEmifbCe0Base, &window, &base), S_OK);
  // Map cases unmap first, so without the fault the map would move the window to SDRAM.
  if (GetParam().map) {
    ASSERT_EQ(x.UnmapWindow(0), S_OK);
  }
  GetParam().fault();
  void* const sentinel = &base;
  void* out = sentinel;
  uint32_t outBase = 0x11111111;
  testing::internal::CaptureStdout();
  // The requested SDRAM page differs from the earlier page, so any change to the page would show
  // in the base check.
  const int32_t status = GetParam().map ? x.MapWindow(0, boardmap::kSdramBase, &out, &outBase) : x.UnmapWindow(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().message);
  EXPECT_EQ(status, E_FAIL);
  EXPECT_EQ(out, sentinel);
  EXPECT_EQ(outBase, 0x11111111u);
  EXPECT_EQ(x.GetWindowBase(0), boardmap::kEmifbCe0Base);
  void *shown = nullptr, *registers = nullptr;
  EXPECT_EQ(x.GetWindows(0, &shown, &registers), S_OK);
  // The window stays unmapped after a failed map and stays mapped after a failed unmap.
  EXPECT_EQ(shown, GetParam().map ? nullptr : window);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WindowFailureTest,
    testing::Values(WindowFailure{"MapViewRefused", [] { kernel::FailNext(kernel::Fault::SectionView); }, true,
                                  "KESTREL error: MapWindow returns 1f.\n"},
                    WindowFailure{"MapDeviceStopped", [] { kernel::StopDevice(0); }, true,
                                  "KESTREL error: MapWindow returns 15.\n"},
                    WindowFailure{"UnmapDeviceStopped", [] { kernel::StopDevice(0); }, false,
                                  "KESTREL error: UnmapWindow returns 15.\n"}),
    [](const testing::TestParamInfo<WindowFailure>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardlib_test
