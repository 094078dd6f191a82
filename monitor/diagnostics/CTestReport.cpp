#include "monitor/diagnostics/CTestReport.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "monitor/diagnostics/Cp1251.h"
#include "monitor/diagnostics/ReportFolder.h"
#include "platform/os/Strings.h"

namespace monitor {

namespace {

constexpr char kRule[] = "<div style=\"text-align: left;\"><hr style=\"width: 100%; height: 2px;\"></div></div>\n";
constexpr char kNbsp5[] = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
constexpr uint32_t kTitleString = 12200;
constexpr uint32_t kSequenceLinks = 100;
constexpr int kChannels = 32;
// Names tried for a report's file before the writer gives up.
constexpr int kNameAttempts = 1000;

// The report's words, from the program's string table (the markup stays here).
enum ReportString : uint32_t {
  kReportTitle = 12600, kDateWord = 12601, kTimeWord = 12602, kErrorsWord = 12603, kTestedWord = 12604,
  kDataHeading = 12605, kChannelErrors = 12606, kAddressWrittenRead = 12607, kCounterPreviousRead = 12608,
  kAddressPreviousRead = 12609, kCounterExpectedRead = 12610, kAddressExpectedRead = 12611,
};

std::string Word(uint32_t id) { return os::LoadString(os::ExecutableModule(), id).value_or(std::string()); }

// The counts line; the counts that grow with a run are printed whole, in
// 64 bits. The channel reports keep the line break inside their last count.
std::string CountsLine(long long errors, long long tested, bool breakAfterTested = false) {
  return os::FormatString("<div style=\"text-align: left;\">%s : <span style=\"font-weight: bold;\">%lld</span>. "
                          "%s : <span style=\"font-weight: bold;\">%lld%s</span>.</div>",
                          Word(kErrorsWord).c_str(), errors, Word(kTestedWord).c_str(), tested,
                          breakAfterTested ? "\n" : "");
}

// A legend line: the columns of the two entries a line holds.
std::string Legend(uint32_t left, uint32_t right) {
  return Word(left) + "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;" + Word(right) + "\n";
}

// The DSP's entry count, as far as the copied area reaches.
size_t Clamp(int64_t count, size_t held) {
  return count <= 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(count), held);
}

// A progress window's range is an int.
int ProgressRange(int64_t items) { return static_cast<int>(std::clamp<int64_t>(items, 0, INT_MAX)); }

}  // namespace

// The report as UTF-8 text with "\n" line ends, under its progress window.
class CTestReport::Text {
 public:
  Text(ReportProgress* progress, int items) : progress_(progress) {
    out_.reserve(1 << 16);
    if (progress_) progress_->Open(kTitleString, 0, items);
  }
  ~Text() {
    if (progress_) progress_->Close();
  }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  void Put(const char* s) { out_ += s; }
  void PutSpacesAsNbsp(const char* s) {
    for (; *s; ++s) *s == ' ' ? out_.append("&nbsp;") : out_.append(1, *s);
  }
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0) out_.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
  }
  // Cancel is not offered while a report is written: the step only shows.
  void Step(size_t k) {
    if (progress_ && (k & 0xFF) == 0) progress_->Step(static_cast<int>(k));
  }

  void Head(const std::string& title, std::time_t now) {
    Put("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head>\n");
    Put(("<title>" + Word(kReportTitle) + "</title>\n").c_str());
    Put("<meta name=\"author\" content=\"KESTREL monitor, hardware test report of a KESTREL-01 board\">\n");
    Put("</head>\n<body>\n");
    Put("<div style=\"text-align: center;\"><span style=\"font-weight: bold;\">\n");
    Put(title.c_str());
    Put("\n</span><br><br></div>\n");
    Put("<div style=\"text-align: right;\">");
    std::tm t{};
    localtime_r(&now, &t);
    Format("%s %02d.%02d.%04d. %s %02d:%02d:%02d.<br>", Word(kDateWord).c_str(), t.tm_mday, t.tm_mon + 1,
           t.tm_year + 1900, Word(kTimeWord).c_str(), t.tm_hour, t.tm_min, t.tm_sec);
  }
  void Body() {
    Put(kRule);
    Put("<samp><span style=\"font-family: monospace;\">\n");
  }
  void Tail() { Put("</samp><br><br>\n</body></html>\n"); }
  // The first count entries, two to a line: address, value written, value read.
  template <typename Entry>
  void EntryPairs(std::span<const Entry> entries, size_t count, uint32_t baseAddress) {
    for (size_t i = 0; i < count; ++i) {
      Step(i);
      const Entry& e = entries[i];
      Format("0x%08X: 0x%08X - 0x%08X%s\n", baseAddress + e.address, e.expected, e.read, kNbsp5);
      if (i % 2 == 1) Put("<br>\n");
    }
  }

  // The bytes of the file: Windows-1251, CR LF.
  std::optional<std::string> Bytes() const {
    std::string crlf;
    crlf.reserve(out_.size() + out_.size() / 16);
    for (char c : out_) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    return ToCp1251(crlf);
  }

 private:
  ReportProgress* progress_;
  std::string out_;
};

CTestReport::CTestReport(std::string folder) : folder_(std::move(folder)) {
  clock_ = [] { return std::time(nullptr); };
}

std::string CTestReport::Folder() const { return folder_.empty() ? ReportFolder() : folder_; }

std::string CTestReport::FileName(std::time_t when, int copy) {
  std::tm t{};
  gmtime_r(&when, &t);
  char name[80];
  std::snprintf(name, sizeof name, "report_%d_%02d_%02d_%02d_%02d_%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  std::string file = name;
  if (copy > 0) file += "_" + std::to_string(copy + 1);
  return file + ".htm";
}

// The report is written into a file of its own in the folder and takes its
// name only when complete: a report being written is never seen half-made
// under a report's name, and one that fails leaves nothing behind.
bool CTestReport::CreateReportFile() {
  namespace fs = std::filesystem;
  const fs::path folder = Folder();
  std::error_code ec;
  fs::create_directories(folder, ec);  // a failure shows when the file cannot be made
  reportPath_.clear();
  made_ = clock_();
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temporary =
        (folder / (".report-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp")).string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      temporaryPath_ = temporary;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool CTestReport::GetReportPath(std::string* path) const {
  *path = reportPath_;
  return !reportPath_.empty();
}

// Writes the whole text at once, then gives the file its name: the UTC
// second it was made in, or that name with the next free suffix when a report
// of the same second is there already (of this program or another), so no
// report ever replaces another. A file that could not take the text is
// removed.
bool CTestReport::Finish(const Text& text) {
  const auto bytes = text.Bytes();
  std::FILE* file = bytes ? std::fopen(temporaryPath_.c_str(), "wb") : nullptr;
  bool ok = file != nullptr;
  if (file) {
    ok = std::fwrite(bytes->data(), 1, bytes->size(), file) == bytes->size();
    ok = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
  }
  const std::filesystem::path folder = std::filesystem::path(temporaryPath_).parent_path();
  for (int copy = 0; ok && reportPath_.empty(); ++copy) {
    const std::string path = (folder / FileName(made_, copy)).string();
    if (::renameat2(AT_FDCWD, temporaryPath_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      reportPath_ = path;
    } else if (errno != EEXIST || copy + 1 >= kNameAttempts) {
      ok = false;
    }
  }
  if (!ok) std::remove(temporaryPath_.c_str());
  temporaryPath_.clear();
  return ok;
}

bool CTestReport::WriteSequenceReport(const std::string& title, std::span<const uint32_t> readBack,
                                      std::span<const uint32_t> failList, uint64_t errorCount, uint32_t startValue) {
  if (!CreateReportFile()) return false;
  const size_t words = readBack.size();
  Text text(progress_, static_cast<int>(words));
  text.Head(title, made_);
  text.Put(CountsLine(static_cast<long long>(errorCount), static_cast<int>(words)).c_str());
  text.Body();
  const size_t links = std::min<uint64_t>({errorCount, kSequenceLinks, failList.size()});
  // The first link of each failing word, found once instead of per word.
  std::vector<int32_t> linkOf(words, -1);
  for (size_t i = 0; i < links; ++i) {
    const uint32_t j = failList[i];
    if (j < words && linkOf[j] < 0) linkOf[j] = static_cast<int32_t>(i);
    char number[16];
    std::snprintf(number, sizeof number, "%5d : ", static_cast<int>(i));
    text.PutSpacesAsNbsp(number);
    const uint32_t read = j < words ? readBack[j] : 0;
    text.Format("<a href=\"#link%d\">0x%04X - 0x%04X</a>%s\n", static_cast<int>(i), (startValue + j) & 0xFFFF, read, kNbsp5);
    if (i % 4 == 3) text.Put("<br>\n");
  }
  text.Put(("</samp><br><br>\n" + Word(kDataHeading) + "<br>").c_str());
  text.Put(kRule);
  text.Put("<samp><span style=\"font-family: monospace;\">");
  for (size_t i = 0; i < words; ++i) {
    text.Step(i);
    if (i % 8 == 0) text.Format("0x%08X : ", static_cast<uint32_t>(i));
    if (linkOf[i] >= 0) text.Format("<a name=\"link%d\">", linkOf[i]);
    if (i > 0 && readBack[i] != readBack[i - 1] + 1)
      text.Format("<span style=\"color: rgb(255, 0, 0);\">0x%04X</span> ", readBack[i]);
    else
      text.Format("0x%04X ", readBack[i]);
    if (i % 8 == 7) text.Put("<br>\n");
  }
  text.Tail();
  return Finish(text);
}

bool CTestReport::WriteMemoryReport(const std::string& title, int64_t wordsTested,
                                    std::span<const MemErrorEntry> entries, int64_t errorCount,
                                    uint32_t baseAddress) {
  if (!CreateReportFile()) return false;
  Text text(progress_, ProgressRange(errorCount));
  text.Head(title, made_);
  text.Put(CountsLine(errorCount, wordsTested).c_str());
  text.Body();
  text.EntryPairs(entries, Clamp(errorCount, std::min<size_t>(entries.size(), kMemEntries)), baseAddress);
  text.Tail();
  return Finish(text);
}

bool CTestReport::WriteSdramReport(const std::string& title, int64_t wordsTested, int64_t errorCount,
                                   int64_t entryCount, std::span<const DspErrorEntry> entries, uint32_t baseAddress) {
  if (!CreateReportFile()) return false;
  const size_t count = Clamp(entryCount, entries.size());
  Text text(progress_, static_cast<int>(count));
  text.Head(title, made_);
  text.Put(CountsLine(errorCount, wordsTested).c_str());
  text.Body();
  text.Put(Legend(kAddressWrittenRead, kAddressWrittenRead).c_str());
  text.Put(kRule);
  text.EntryPairs(entries, count, baseAddress);
  text.Tail();
  return Finish(text);
}

bool CTestReport::WriteDdcReport(const std::string& title, int64_t wordsTested, int64_t errorCount,
                                 int64_t entryCount, std::span<const DspErrorEntry> entries, uint32_t baseAddress) {
  return WriteChannelReport(title, Legend(kCounterPreviousRead, kAddressPreviousRead), true, wordsTested, errorCount, entryCount, entries, baseAddress);
}

bool CTestReport::WriteSkewReport(const std::string& title, int64_t wordsTested, int64_t errorCount,
                                  int64_t entryCount, std::span<const DspErrorEntry> entries, uint32_t baseAddress) {
  return WriteChannelReport(title, Legend(kCounterExpectedRead, kAddressExpectedRead), false, wordsTested, errorCount, entryCount, entries, baseAddress);
}

bool CTestReport::WriteChannelReport(const std::string& title, const std::string& legend, bool ruleAfterLegend,
                                     int64_t wordsTested, int64_t errorCount, int64_t entryCount,
                                     std::span<const DspErrorEntry> entries, uint32_t baseAddress) {
  if (!CreateReportFile()) return false;
  const size_t count = Clamp(entryCount, entries.size());
  Text text(progress_, static_cast<int>(count));
  text.Head(title, made_);
  text.Put(CountsLine(errorCount, wordsTested, true).c_str());
  text.Body();
  text.Put(legend.c_str());
  if (ruleAfterLegend) text.Put(kRule);
  for (int c = 0; c < kChannels; ++c) {
    const auto first = std::find_if(entries.begin(), entries.begin() + static_cast<ptrdiff_t>(count),
                                    [c](const DspErrorEntry& e) { return e.channel == static_cast<uint32_t>(c); });
    if (first == entries.begin() + static_cast<ptrdiff_t>(count)) continue;
    text.Put(kRule);
    text.Put(os::FormatString(Word(kChannelErrors).c_str(), c + 1).c_str());
    text.Put("\n");
    text.Put(kRule);
    for (size_t k = 0; k < count; ++k) {
      const DspErrorEntry& e = entries[k];
      if (e.channel != static_cast<uint32_t>(c)) continue;
      text.Step(k);
      text.Format("0x%08X: 0x%08X - 0x%08X%s\n", baseAddress + e.address, e.expected, e.read, kNbsp5);
      if (k % 2 == 1) text.Put("<br>\n");
    }
  }
  text.Tail();
  return Finish(text);
}

}  // namespace monitor
