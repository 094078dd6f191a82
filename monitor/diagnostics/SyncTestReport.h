#pragma once
// The reports of the page "Синхронный интерфейс": the sequence report of an
// ADC FIFO single run, the channel reports of the DDC tests.

#include <string>

#include "monitor/diagnostics/CTestReport.h"
#include "monitor/diagnostics/DdcTest.h"
#include "monitor/diagnostics/TestContext.h"
#include "monitor/diagnostics/TestPageRules.h"

namespace monitor {

// The string id of the report's title, or 0 when the run has no report.
uint32_t SyncReportTitle(const SyncLastRun& lastRun);

// Writes the report of lastRun with the given title: an ADC run from the
// context (its words count from readBack[2] - 2), a DDC test from its copied
// result. False when there is no report for lastRun or it was not written.
bool WriteSyncReport(CTestReport& report, const std::string& title, const SyncLastRun& lastRun,
                     const TestContext& context, const DspResult& result);

}  // namespace monitor
