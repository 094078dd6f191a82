#pragma once
// The folder of test reports, kept to its newest files.

#include <string>

#include "monitor/diagnostics/ReportProgress.h"

namespace monitor {

// "Reports" beside the program, or the user's own when the program's folder
// cannot be written (see UserReportFolder.h).
std::string ReportFolder();

// Keeps the ten newest files of folder (empty: ReportFolder()) and deletes the
// rest, newest created first kept, under progress (the window front end's
// progress window, whose Cancel stops the pruning where it is; nullptr: none).
void DeleteOldReports(const std::string& folder, ReportProgress* progress);

// The same rule without a window, for a folder the user names (the console's
// --reports): keeps the ten newest reports (report_*.htm) and deletes older
// ones; any other file of the folder is left alone.
void PruneReports(const std::string& folder);

}  // namespace monitor
