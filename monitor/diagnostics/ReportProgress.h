#pragma once
// The progress window of report writing and report pruning, as the writers
// see it: the window front end shows CProgressDialog, a console shows nothing.

#include <cstdint>

namespace monitor {

class ReportProgress {
 public:
  virtual ~ReportProgress() = default;
  virtual void Open(uint32_t titleStringId, int min, int max) = 0;
  // False once the user cancelled.
  virtual bool Step(int position) = 0;
  virtual void Close() = 0;
};

}  // namespace monitor
