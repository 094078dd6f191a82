#pragma once
// What the test pages share in drawing: a row's controls from its state, the
// status texts, the report opened or its failure told, the stop that failed.

#include <QString>

#include <cstdint>
#include <functional>

#include "monitor/tests/CTestReport.h"
#include "monitor/tests/TestPageRules.h"
#include "platform/ui/Dialog.h"

namespace test_page {

inline constexpr uint32_t kErrorsText = 12115, kNoErrorsText = 12116, kWaitErrorText = 12117,
                          kErrorsOfWordsText = 12118;
inline constexpr uint32_t kDeviceInitMessage = 10006, kStopFailedMessage = 10007, kReportFailedMessage = 10020;
inline constexpr int kWorkerWaitMs = 1000;

QString Text(uint32_t stringId);
// "Ошибок: %d" with errors, or "Ошибок нет" when a finished run found none.
QString ErrorsText(int32_t errors, bool finishedClean);
QString ErrorsOfWordsText(int32_t errors, int32_t words);

// Button label and enabling of one row.
void ApplyRow(ui::Dialog& page, const TestRow& row, const RowState& state);
// The row's text, replaced only when it changed.
void SetStatus(ui::Dialog& page, uint32_t textId, const QString& text);
void SetBar(ui::Dialog& page, uint32_t barId, int value);
void InitBars(ui::Dialog& page, const TestRow* rows, size_t count);

// Writes the report once per run (write returns false when it could not),
// then opens it maximised with the desktop's default action. A report that
// could not be written is told in a message naming its folder.
void ShowReport(ui::Dialog& page, CTestReport& report, bool& reportShown, const std::function<bool()>& write);

// A worker that would not stop: message 10007, then the program ends.
void StopFailed(ui::Dialog& page);

}  // namespace test_page
