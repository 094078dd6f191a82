#pragma once
// What the test pages share in drawing: a row's controls from its state, the
// status texts, a host worker's progress, the report opened or its failure
// told, the stop that failed.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

#include "monitor/diagnostics/CTestReport.h"
#include "monitor/diagnostics/TestPageRules.h"
#include "monitor/diagnostics/TestProgress.h"
#include "platform/ui/Dialog.h"

namespace monitor {

namespace test_page {

inline constexpr uint32_t kDeviceInitMessage = 10006, kStopFailedMessage = 10007, kReportFailedMessage = 10020;
inline constexpr int kWorkerWaitMs = 1000;

QString Text(uint32_t stringId);
// "Ошибок: %lld" with errors, or "Ошибок нет" when a finished run found none.
// Counts are 64-bit: a loop run's grow for as long as it goes.
QString ErrorsText(int64_t errors, bool finishedClean);
QString ErrorsOfWordsText(int64_t errors, int64_t words);

// Button label and enabling of one row.
void ApplyRow(ui::Dialog& page, const TestRow& row, const RowState& state);
// The row's text, replaced only when it changed.
void SetStatus(ui::Dialog& page, uint32_t textId, const QString& text);
void SetBar(ui::Dialog& page, uint32_t barId, int value);
void InitBars(ui::Dialog& page, const TestRow* rows, size_t count);

// What a host worker's progress message (layout A) shows on its page's rows:
// a running mode's row gets its error text and bar; at the end of a run
// (mode 0) that never reached the hardware, the row of lastMode reads
// "Ошибка ожидания". The page keeps its own state.
template <size_t N>
void ShowHostProgress(ui::Dialog& page, const std::array<TestRow, N>& rows, uint32_t lastMode, bool waitedInVain,
                      uintptr_t wParam, intptr_t lParam) {
  const uint32_t mode = layout_a::Mode(lParam);
  const TestRow* row = RowOfMode(rows, mode != 0 ? mode : lastMode);
  if (!row) return;
  if (mode == 0) {
    if (waitedInVain) SetStatus(page, row->text, Text(kWaitErrorText));
    return;
  }
  SetStatus(page, row->text, ErrorsText(static_cast<int64_t>(wParam), layout_a::Final(lParam)));
  SetBar(page, row->bar, static_cast<int>(lParam & 0xFF));
}

// Writes the report once per run (write returns false when it could not),
// then opens it maximised with the desktop's default action. A report that
// could not be written is told in a message naming its folder.
void ShowReport(ui::Dialog& page, CTestReport& report, bool& reportShown, const std::function<bool()>& write);

// A worker that would not stop: message 10007, then the program ends.
void StopFailed(ui::Dialog& page);

}  // namespace test_page

}  // namespace monitor
