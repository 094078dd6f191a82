#pragma once
// The folder of test reports beside the program, kept to its newest files.

#include <string>

// "Reports" in the executable's folder.
std::string ReportFolder();

// Keeps the ten newest files of folder (empty: ReportFolder()) and deletes the
// rest, newest created first kept, under a progress window whose Cancel stops
// the pruning where it is.
void DeleteOldReports(const std::string& folder);
