#pragma once
// The progress of a long test on one terminal line, redrawn in place; nothing
// at all when there is no terminal to draw on.

#include <cstdint>
#include <cstdio>
#include <string>

namespace console {

class ProgressBar {
 public:
  // stream: a terminal, or nullptr for no bar.
  explicit ProgressBar(std::FILE* stream) : stream_(stream) {}
  ~ProgressBar() { Clear(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // percent 0-100 of the test `name`; status: the row's text so far.
  void Show(const std::string& name, uint32_t percent, const std::string& status);
  // Wipes the line, so what follows starts on a clean one.
  void Clear();

 private:
  std::FILE* stream_;
  bool shown_ = false;
};

}  // namespace console
