/*
 * Holds the row tables of the asynchronous, memory and synchronous test pages. From the page's run
 * state it derives whether each row is running, whether the row is enabled and whether its loop
 * box is enabled. It also decides when each page's report button is enabled.
 */
#include "monitor/diagnostics/TestPageRules.h"

namespace monitor {

RowState RowStateOf(const TestRow& row, uint32_t runState, bool present) {
  // A row runs only when the page is busy and the run state matches the row's single or loop run
  // state.
  const bool running = runState != kRunIdle && (runState == row.runState || runState == row.loopRunState);
  // A row is enabled while the page is idle or while the row itself runs, but never when it is
  // absent; its loop box is enabled only while idle. For example, run state 4 on the asynchronous
  // page gives row 2 {true, true, false} and every other row {false, false, false}.
  return {running, present && (runState == kRunIdle || running), present && runState == kRunIdle};
}

const std::array<TestRow, 6> kAsyncRows = {{
    {1082, 1205, 1206, 1250, 12107, 12114, 1, 1, 1, 2, 12500},
    {1083, 1217, 1207, 1251, 12108, 12114, 2, 2, 3, 4, 12501},
    {1084, 1218, 1208, 1252, 12109, 12114, 4, 4, 5, 6, 12502},
    {1085, 1219, 1209, 1253, 12110, 12114, 8, 8, 7, 8, 12503},
    {1101, 1025, 1210, 1254, 12111, 12114, 16, 16, 9, 10, 12504},
    {1103, 1028, 1211, 1255, 12112, 12114, 32, 32, 11, 12, 12505},
}};

const std::array<TestRow, 4> kMemoryRows = {{
    {1220, 1205, 1206, 1250, 12130, 12134, 1, 1, 1, 0x8001, 12506},
    {1221, 1217, 1207, 1251, 12131, 12134, 2, 2, 2, 0x8002, 12507},
    {1222, 1218, 1208, 1252, 12132, 12134, 4, 0x8004, 1, 1, 12508},
    {1223, 1219, 1209, 1253, 12133, 12134, 8, 0x8008, 2, 2, 12509},
}};

bool AsyncReportEnabled(uint32_t lastRun, bool hasErrors, uint32_t runState) {
  // In kAsyncRows every singleMode is odd and every loopMode even, so an odd lastRun means a
  // single run; the button stays off while a report is being written.
  return lastRun % 2 == 1 && hasErrors && runState != kRunReport;
}

const std::array<TestRow, 6> kSyncRows = {{
    {1220, 1205, 1206, 1250, 12120, 12127, 1, 1, 1, 2, 12510},
    {1221, 1217, 1207, 1251, 12121, 12127, 2, 2, 3, 4, 12511},
    {1222, 1218, 1208, 1252, 12122, 12127, 4, 4 | kSyncLoopFlag, 0, 0, 12512},
    {1223, 1219, 1209, 1253, 12123, 12127, 8, 8 | kSyncLoopFlag, 0, 0, 12513},
    {1224, 1025, 1210, 1254, 12124, 12127, 16, 16 | kSyncLoopFlag, 0, 0, 12514},
    {1226, 1028, 1211, 1255, 12125, 12127, 32, 32 | kSyncLoopFlag, 0, 0, 12515},
}};

RowState SyncRowState(size_t row, uint32_t runState, bool mezzaninePresent) {
  // Rows 0 and 1 always count as present; from kSyncDdcRow on, a row needs the mezzanine.
  return RowStateOf(kSyncRows[row], runState, row < kSyncDdcRow || mezzaninePresent);
}

bool SyncReportEnabled(const SyncLastRun& lastRun, bool hasErrors, uint32_t runState) {
  return hasErrors && lastRun.HasReport() && runState != kRunReport;
}

}  // namespace monitor
