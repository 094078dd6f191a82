#pragma once
// The HTML test reports: one report at a time, written in Windows-1251 with
// CR LF line ends into the report folder, named by the UTC second it was
// made (with a suffix where that second's name is taken). Each writer writes
// the whole report into a file of its own and names it when complete; a file
// that cannot be made or written is left behind as nothing at all.

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>

#include "monitor/diagnostics/MemTestContext.h"
#include "monitor/diagnostics/ReportProgress.h"

namespace monitor {

// A 16-byte entry of a DSP test's result area: SDRAM {address, written, read,
// unused}; DDC and skew {counter, previous or reference, read, channel}.
struct DspErrorEntry {
  uint32_t address;
  uint32_t expected;
  uint32_t read;
  uint32_t channel;
};

class CTestReport {
 public:
  // folder: where reports go; empty: ReportFolder(), beside the program or the user's.
  explicit CTestReport(std::string folder = {});

  // Shown while a report is written; nullptr: none.
  void SetProgress(ReportProgress* progress) { progress_ = progress; }
  // The time reports are stamped with (tests fix it); default: now.
  void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

  // The name of a report made at `when` (UTC, to the second); copy n > 0:
  // the name of the (n+1)-th report of that second ("_2", "_3", ...).
  static std::string FileName(std::time_t when, int copy = 0);
  // Stamps the new report with the time and creates the file it is written
  // into (the folder made when missing); false when the folder cannot be
  // made or the file cannot be created. The report takes its name when a
  // writer has written it whole.
  bool CreateReportFile();
  bool GetReportPath(std::string* path) const;

  // failList: the recorded fail-list entries; only as many as given are read.
  bool WriteSequenceReport(const std::string& title, std::span<const uint32_t> readBack,
                           std::span<const uint32_t> failList, uint64_t errorCount, uint32_t startValue);
  // entries: the recorded entries.
  bool WriteMemoryReport(const std::string& title, int64_t wordsTested, std::span<const MemErrorEntry> entries,
                         int64_t errorCount, uint32_t baseAddress);
  // entries: the whole copied area; entryCount is what the DSP claimed and
  // is read no further than the area holds.
  bool WriteSdramReport(const std::string& title, int64_t wordsTested, int64_t errorCount, int64_t entryCount,
                        std::span<const DspErrorEntry> entries, uint32_t baseAddress);
  bool WriteDdcReport(const std::string& title, int64_t wordsTested, int64_t errorCount, int64_t entryCount,
                      std::span<const DspErrorEntry> entries, uint32_t baseAddress);
  bool WriteSkewReport(const std::string& title, int64_t wordsTested, int64_t errorCount, int64_t entryCount,
                       std::span<const DspErrorEntry> entries, uint32_t baseAddress);

  // The folder reports go to, for the page's message when one failed.
  std::string Folder() const;

 private:
  class Text;
  bool Finish(const Text& text);
  bool WriteChannelReport(const std::string& title, const std::string& legend, bool ruleAfterLegend, int64_t wordsTested,
                          int64_t errorCount, int64_t entryCount, std::span<const DspErrorEntry> entries,
                          uint32_t baseAddress);

  std::string folder_;
  std::string reportPath_;
  std::string temporaryPath_;
  std::time_t made_ = 0;  // the report's time: its name and its "Время" line
  ReportProgress* progress_ = nullptr;
  std::function<std::time_t()> clock_;
};

}  // namespace monitor
