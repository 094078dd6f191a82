/*
 * Picks a last run's report title and writes either the ADC sequence report from the shared
 * context or a DDC or skew report from the copied result.
 */
#include "monitor/diagnostics/SyncTestReport.h"

#include <span>

namespace monitor {

uint32_t SyncReportTitle(const SyncLastRun& lastRun) {
  if (!lastRun.HasReport()) return 0;
  if (lastRun.kind == SyncLastRun::Kind::Adc) {
    const TestRow* row = RowOfMode(kSyncRows, lastRun.value);
    return row ? row->reportTitle : 0;
  }
  const DdcTestSpec* spec = DdcTestOf(lastRun.value);
  return spec ? spec->reportTitle : 0;
}

bool WriteSyncReport(CTestReport& report, const std::string& title, const SyncLastRun& lastRun,
                     const TestContext& c, const DspResult& r) {
  // A nonzero title means DdcTestOf found the spec, so spec below is not null.
  if (SyncReportTitle(lastRun) == 0) return false;
  if (lastRun.kind == SyncLastRun::Kind::Adc) {
    const uint32_t words = std::min<uint32_t>(c.wordCount, kTestWords);
    // readBack[2] = 0x1234 gives start 0x1232; under three words, 0.
    const uint32_t startValue = words > 2 ? c.readBack[2] - 2 : 0;
    return report.WriteSequenceReport(title, std::span(c.readBack.data(), words),
                                      std::span(c.failList.data(), std::min(c.failListCount, kFailListSize)),
                                      c.errorCount, startValue);
  }
  const DdcTestSpec* spec = DdcTestOf(lastRun.value);
  // Both writers share one signature, picked as a member pointer.
  auto write = spec->skewReport ? &CTestReport::WriteSkewReport : &CTestReport::WriteDdcReport;
  return (report.*write)(title, r.WordsTested(), r.ErrorCount(), r.EntryCount(), r.Entries(), 0);
}

}  // namespace monitor
