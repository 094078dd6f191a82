/*
 * Shows a report writer's progress in a CProgressDialog that exists only between Open and Close.
 */
#pragma once
// The report writers' progress shown in CProgressDialog over a window.

#include "monitor/pages/CProgressDialog.h"
#include "monitor/diagnostics/ReportProgress.h"

namespace monitor {

class DialogReportProgress final : public ReportProgress {
 public:
  explicit DialogReportProgress(QWidget* parent) : parent_(parent) {}
  ~DialogReportProgress() override { Close(); }

  void Open(uint32_t titleStringId, int min, int max) override {
    // A second Open replaces the earlier dialog instead of stacking another.
    Close();
    dialog_ = CProgressDialog::Open(titleStringId, min, max, parent_);
  }
  // Without an open dialog Step answers true, so the writer keeps going.
  bool Step(int position) override { return !dialog_ || CProgressDialog::Step(dialog_, position); }
  void Close() override {
    if (dialog_) CProgressDialog::Close(dialog_);
    dialog_ = nullptr;
  }

 private:
  QWidget* parent_;
  CProgressDialog* dialog_ = nullptr;
};

}  // namespace monitor
