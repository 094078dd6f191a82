#pragma once
// The reports of the single runs of the asynchronous and memory pages' tests
// (the full run writes none), from the run's own data: the same bytes
// whichever front end asks for it (a page's report button, the console's
// test command).

#include <string>

#include "monitor/diagnostics/CTestReport.h"
#include "monitor/diagnostics/MemTestContext.h"
#include "monitor/diagnostics/SdramTest.h"
#include "monitor/diagnostics/TestContext.h"

namespace monitor {

// Bus and FIFO tests: the read-back words and the fail list; word j expects j.
bool WriteBusTestReport(CTestReport& report, const std::string& title, const TestContext& context);
// Internal memory tests: the recorded entries.
bool WriteInternalMemoryReport(CTestReport& report, const std::string& title, const MemTestContext& context);
// SDRAM tests: the copy of the program's result area.
bool WriteSdramTestReport(CTestReport& report, const std::string& title, const DspResult& result);

}  // namespace monitor
