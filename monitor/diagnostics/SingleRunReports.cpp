/*
 * Hands each single run's data to its CTestReport writer, with 0 as the last argument throughout.
 */
#include "monitor/diagnostics/SingleRunReports.h"

namespace monitor {

bool WriteBusTestReport(CTestReport& report, const std::string& title, const TestContext& c) {
  // Only the first wordCount read-back words and failListCount entries go in.
  return report.WriteSequenceReport(title, std::span(c.readBack.data(), c.wordCount),
                                    std::span(c.failList.data(), c.failListCount), c.errorCount, 0);
}

bool WriteInternalMemoryReport(CTestReport& report, const std::string& title, const MemTestContext& c) {
  return report.WriteMemoryReport(title, c.wordsTested.load(), std::span(c.entries.data(), c.entryCount),
                                  c.errorCount.load(), 0);
}

bool WriteSdramTestReport(CTestReport& report, const std::string& title, const DspResult& r) {
  // The claimed count is passed unchecked; Entries() is capped at the area.
  return report.WriteSdramReport(title, r.WordsTested(), r.ErrorCount(), r.EntryCount(), r.Entries(), 0);
}

}  // namespace monitor
