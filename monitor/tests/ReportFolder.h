#pragma once
// The folder of test reports beside the program, kept to its newest files.

#include <string>

// "Reports" in the executable's folder.
std::string ReportFolder();

// Keeps the ten newest files of folder (empty: ReportFolder()) and deletes the
// rest, oldest last written first, under a progress window that can cancel it.
void DeleteOldReports(const std::string& folder);
