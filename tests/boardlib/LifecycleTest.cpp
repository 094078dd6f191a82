// Opening and closing boards, the board-number rules, the configuration word,
// the page lists, and the messages of failed open and close requests.
#include <functional>
#include <string>

#include "common/C6416Registers.h"
#include "common/PageListEntry.h"
#include "common/Status.h"
#include "platform/kernel/Faults.h"
#include "platform/kernel/Pnp.h"
#include "tests/boardlib/BoardRig.h"

extern "C" int XkestrelHeaderCheckC(void);

namespace boardlib_test {
namespace {

// The public header compiles as C, with the record sizes C++ sees.
TEST(LibraryHeader, CompilesAsCWithTheSameRecordSize) { EXPECT_EQ(XkestrelHeaderCheckC(), 48); }

using LifecycleTest = BoardTest;

// Builds a board config whose configuration word is n; GetConfig reports that word as the second
// word of its record.
sim::BoardConfig Configuration(uint32_t n) {
  sim::BoardConfig config;
  config.configuration = n;
  return config;
}

// Before any Init, IsPresent gives E_FAIL, whereas after a failed Init it gives S_FALSE, as the
// presence cases show.
TEST_F(LifecycleTest, IsPresentFailsBeforeAnyInit) {
  Boot({sim::BoardConfig{}});
  EXPECT_EQ(x.IsPresent(0), E_FAIL);
}

// Number of booted boards, board number to open, and the expected Init and IsPresent results.
struct PresenceCase {
  size_t boards;
  uint32_t number;
  int32_t init;
  int32_t present;
};
// gtest prints a parameter through this overload when naming it in failure messages.
void PrintTo(const PresenceCase& c, std::ostream* out) { *out << c.boards << " boards, board " << c.number; }

class PresenceTest : public BoardTest, public testing::WithParamInterface<PresenceCase> {};

TEST_P(PresenceTest, InitLeavesABoardThatTellsWhetherItOpened) {
  const PresenceCase c = GetParam();
  Boot(std::vector<sim::BoardConfig>(c.boards));
  EXPECT_EQ(x.Init(c.number), c.init);
  EXPECT_EQ(x.IsPresent(c.number), c.present);
}

// A board opens only when its number is below the count of booted boards, e.g. with one board,
// board 1 fails Init and IsPresent gives S_FALSE.
INSTANTIATE_TEST_SUITE_P(Boards, PresenceTest,
                         testing::Values(PresenceCase{0, 0, E_FAIL, S_FALSE}, PresenceCase{1, 0, S_OK, S_OK},
                                         PresenceCase{1, 1, E_FAIL, S_FALSE}, PresenceCase{2, 1, S_OK, S_OK},
                                         PresenceCase{2, 2, E_FAIL, S_FALSE}));

TEST_F(LifecycleTest, BoardNumbersFollowTheEnumerationOrder) {
  // Board 1 is opened first, yet board 0 still reports configuration 1, so numbers follow
  // enumeration and not the order of Init.
  Boot({Configuration(1), Configuration(2)});
  ASSERT_EQ(x.Init(1), S_OK);
  ASSERT_EQ(x.Init(0), S_OK);
  uint32_t first[2] = {8, 0}, second[2] = {8, 0};
  EXPECT_EQ(x.GetConfig(0, first), S_OK);
  EXPECT_EQ(x.GetConfig(1, second), S_OK);
  EXPECT_EQ(first[1], 1u);
  EXPECT_EQ(second[1], 2u);
}

TEST_F(LifecycleTest, GetConfigWritesOnlyTheSecondWord) {
  Open(Configuration(2));
  // Words 0 and 2 hold markers that must survive the call.
  uint32_t record[3] = {0x11111111, 0xDEADBEEF, 0x22222222};
  EXPECT_EQ(x.GetConfig(0, record), S_OK);
  EXPECT_EQ(record[0], 0x11111111u);
  EXPECT_EQ(record[1], 2u);
  EXPECT_EQ(record[2], 0x22222222u);
}

// Every export with the board-number rule, called with harmless arguments.
struct ExportCall {
  const char* name;
  // Each entry calls one export on a given board number with arguments that do nothing harmful.
  std::function<int32_t(const BoardLibrary&, uint32_t)> call;
};

std::vector<ExportCall> ExportCalls() {
  // Statics let the captureless lambdas reach these arguments, and keep every pointer handed to an
  // export valid after ExportCalls returns.
  static uint32_t record[2], word;
  static void *pointer, *other;
  static EdmaChannelConfig edma;
  static PageList* list;
  static unsigned char buffer[16];
  return {
      {"IsPresent", [](const BoardLibrary& x, uint32_t n) { return x.IsPresent(n); }},
      {"GetConfig", [](const BoardLibrary& x, uint32_t n) { return x.GetConfig(n, record); }},
      {"ConfigDialog", [](const BoardLibrary& x, uint32_t n) { return x.ConfigDialog(n, nullptr); }},
      {"CreatePages", [](const BoardLibrary& x, uint32_t n) { return x.CreatePages(n, &list, nullptr); }},
      {"DestroyPages", [](const BoardLibrary& x, uint32_t n) { return x.DestroyPages(n, &list); }},
      {"GetWindows", [](const BoardLibrary& x, uint32_t n) { return x.GetWindows(n, &pointer, &other); }},
      {"GetWindowBase", [](const BoardLibrary& x, uint32_t n) { return static_cast<int32_t>(x.GetWindowBase(n)); }},
      {"MapWindow", [](const BoardLibrary& x, uint32_t n) { return x.MapWindow(n, 0, &pointer, &word); }},
      {"UnmapWindow", [](const BoardLibrary& x, uint32_t n) { return x.UnmapWindow(n); }},
      {"DMARead", [](const BoardLibrary& x, uint32_t n) { return x.DMARead(n, 0, sizeof buffer, 1, buffer, 0); }},
      {"DMAWrite", [](const BoardLibrary& x, uint32_t n) { return x.DMAWrite(n, 0, sizeof buffer, 1, buffer, 0); }},
      {"DMAStatus", [](const BoardLibrary& x, uint32_t n) { return x.DMAStatus(n, 0, 0); }},
      {"DMABreak", [](const BoardLibrary& x, uint32_t n) { return x.DMABreak(n); }},
      {"EDMA_SetConfig", [](const BoardLibrary& x, uint32_t n) { return x.EdmaSetConfig(n, 0, &edma); }},
      {"EDMA_GetConfig", [](const BoardLibrary& x, uint32_t n) { return x.EdmaGetConfig(n, 0, &edma); }},
      {"EDMA_Check", [](const BoardLibrary& x, uint32_t n) { return x.EdmaCheck(n, 0, &word, &word); }},
      {"EDMA_Start", [](const BoardLibrary& x, uint32_t n) { return x.EdmaStart(n, 0, 0); }},
      {"EDMA_Stop", [](const BoardLibrary& x, uint32_t n) { return x.EdmaStop(n, 0, 0); }},
      {"Reset", [](const BoardLibrary& x, uint32_t n) { return x.Reset(n, 1); }},
      {"Interrupt", [](const BoardLibrary& x, uint32_t n) { return x.Interrupt(n); }},
      {"ProgramLoad", [](const BoardLibrary& x, uint32_t n) { return x.ProgramLoad(n, "/proc/self/exe", 0); }},
      {"InstallInterruptHandler", [](const BoardLibrary& x, uint32_t n) { return x.InstallInterruptHandler(n, nullptr); }},
  };
}

TEST_F(LifecycleTest, BoardSixteenIsRefusedByEveryExport) {
  Open();
  // Number 16 is refused by every export in the table, and the checks after the loop cover Init,
  // Done and InitDevice.
  for (const ExportCall& e : ExportCalls()) EXPECT_EQ(e.call(x, 16), E_FAIL) << e.name;
  EXPECT_EQ(x.Init(16), E_FAIL);
  EXPECT_EQ(x.Done(16), E_FAIL);
  EXPECT_EQ(x.InitDevice(16), E_INVALIDARG);
  // Board 0 stays open, so the refusals touched no other slot.
  EXPECT_EQ(x.IsPresent(0), S_OK) << "board 0 untouched";
}

TEST_F(LifecycleTest, AnEmptySlotIsRefusedByEveryExportButDone) {
  Open();
  // Only board 0 is open, so slot 3 is empty; InitDevice then gives E_FAIL, not the E_INVALIDARG
  // of board 16, and Done succeeds.
  for (const ExportCall& e : ExportCalls()) EXPECT_EQ(e.call(x, 3), E_FAIL) << e.name;
  EXPECT_EQ(x.InitDevice(3), E_FAIL);
  EXPECT_EQ(x.Done(3), S_OK);
}

TEST_F(LifecycleTest, DoneEmptiesTheSlot) {
  Open();
  EXPECT_EQ(x.Done(0), S_OK);
  // A closed slot answers like one never opened: E_FAIL, not S_FALSE.
  EXPECT_EQ(x.IsPresent(0), E_FAIL);
  EXPECT_EQ(x.Done(0), S_OK);
}

TEST_F(LifecycleTest, InitAgainReplacesTheBoardWithAFreshOne) {
  Open();
  // The handler goes to the old board, which the next Init replaces.
  ASSERT_EQ(x.InstallInterruptHandler(0, [](int32_t, int32_t) { return 0; }), S_OK);
  void *window = nullptr, *registers = nullptr;
  ASSERT_EQ(x.Init(0), S_OK);
  EXPECT_EQ(x.IsPresent(0), S_OK);
  ASSERT_EQ(x.GetWindows(0, &window, &registers), S_OK);
  ASSERT_NE(registers, nullptr);
  // The new register view works; the old board's thread and handle are gone.
  kio_write32(static_cast<char*>(registers) + c6416::RegisterSpaceOffset(c6416::kGpen), 0x1FE);
  EXPECT_EQ(Inspect().RegisterLog(c6416::kGpen).back(), 0x1FEu);
}

TEST_F(LifecycleTest, PageListsAreEmptyAndReplacedWhenCreatedAgain) {
  Open();
  PageList* list = nullptr;
  ASSERT_EQ(x.CreatePages(0, &list, nullptr), S_OK);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 0u);
  // The first list is released, not leaked (the leak checker would say so).
  ASSERT_EQ(x.CreatePages(0, &list, nullptr), S_OK);
  EXPECT_EQ(list->count, 0u);
  EXPECT_EQ(x.DestroyPages(0, &list), S_OK);
  EXPECT_EQ(list, nullptr);
  // Destroying a null list succeeds, so a second destroy is harmless.
  EXPECT_EQ(x.DestroyPages(0, &list), S_OK);
  EXPECT_EQ(x.CreatePages(0, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(LifecycleTest, APageListWithPagesIsNotTheLibrarysToRelease) {
  Open();
  // A list with one page is not released: the call fails and leaves the caller's pointer
  // unchanged.
  PageList foreign{1, {}};
  PageList* list = &foreign;
  EXPECT_EQ(x.DestroyPages(0, &list), E_FAIL);
  EXPECT_EQ(list, &foreign);
}

TEST_F(LifecycleTest, ConfigDialogShowsNothing) {
  Open();
  EXPECT_EQ(x.ConfigDialog(0, nullptr), S_OK);
}

TEST_F(LifecycleTest, AFailedRegisterMappingIsReportedAndLeavesAnUnopenedBoard) {
  Boot({sim::BoardConfig{}});
  // Only the next section view fails, so the second Init at 191 succeeds.
  kernel::FailNext(kernel::Fault::SectionView);
  testing::internal::CaptureStdout();
  EXPECT_EQ(x.Init(0), E_FAIL);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "XKESTREL error: MapRegisters returns 1f.\n");
  EXPECT_EQ(x.IsPresent(0), S_FALSE);
  EXPECT_EQ(x.Reset(0, 1), E_FAIL) << "no register view to write through";
  EXPECT_EQ(x.Interrupt(0), E_FAIL);
  EdmaChannelConfig config{};
  EXPECT_EQ(x.EdmaGetConfig(0, 0, &config), E_FAIL);
  EXPECT_EQ(x.InitDevice(0), E_FAIL);
  EXPECT_EQ(x.Init(0), S_OK) << "a second try opens the board";
}

TEST_F(LifecycleTest, AFailedRegisterUnmappingIsReported) {
  Open();
  // Stopping the device first makes the register unmapping inside Done fail; Done still reports
  // S_OK and empties the slot.
  ASSERT_EQ(kernel::StopDevice(0), kernel::kStatusSuccess);
  testing::internal::CaptureStdout();
  EXPECT_EQ(x.Done(0), S_OK);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "XKESTREL error: UnmapRegisters returns 15.\n");
  EXPECT_EQ(x.IsPresent(0), E_FAIL);
}

TEST_F(LifecycleTest, MissingRecordsAndOutputsAreRefused) {
  Open();
  EXPECT_EQ(x.GetConfig(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(x.DestroyPages(0, nullptr), E_INVALIDARG);
  uint32_t word = 0;
  // A null second output on EdmaCheck is refused, and the board stays open afterwards.
  EXPECT_EQ(x.EdmaCheck(0, 1, &word, nullptr), E_INVALIDARG);
  EXPECT_EQ(x.IsPresent(0), S_OK);
}

TEST_F(LifecycleTest, ProgramLoadOnlyOpensTheFile) {
  Open();
  // Counts writes to host-port register 4, which must not change while files are only opened.
  const uint64_t before = Inspect().HostPortWrites(4);
  // /proc/self/exe always exists on Linux, so it serves as a file that opens.
  EXPECT_EQ(x.ProgramLoad(0, "/proc/self/exe", 0), S_OK);
  EXPECT_EQ(x.ProgramLoad(0, "/nonexistent/program.a0", 0), E_FAIL);
  EXPECT_EQ(x.ProgramLoad(0, nullptr, 0), E_FAIL);
  EXPECT_EQ(Inspect().HostPortWrites(4), before);
  EXPECT_EQ(Inspect().DspStarts(), 0u);
}

}  // namespace
}  // namespace boardlib_test
