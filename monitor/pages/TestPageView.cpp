/*
 * Drawing helpers shared by the test pages: texts from the executable's string table, the error
 * texts, a row's button, bar and status updates, bar reset, and the report and stop-failure
 * dialogs. The setters compare before writing, so repeated progress messages leave unchanged
 * controls alone.
 */
#include "monitor/pages/TestPageView.h"

#include <QProgressBar>

#include "platform/ui/StringTable.h"

namespace monitor {

namespace test_page {

QString Text(uint32_t stringId) { return ui::LoadText(os::ExecutableModule(), stringId); }

QString ErrorsText(int64_t errors, bool finishedClean) {
  // Only a finished run with zero errors shows the no-errors text; a running count of 0 still
  // shows the number.
  if (finishedClean && errors == 0) return Text(kNoErrorsText);
  return QString::fromStdString(
      ui::FormatText(Text(kErrorsText).toStdString().c_str(), static_cast<long long>(errors)));
}

QString ErrorsOfWordsText(int64_t errors, int64_t words) {
  return QString::fromStdString(ui::FormatText(Text(kErrorsOfWordsText).toStdString().c_str(),
                                               static_cast<long long>(errors), static_cast<long long>(words)));
}

void ApplyRow(ui::Dialog& page, const TestRow& row, const RowState& state) {
  // A running row's button offers its stop label instead of its start label.
  const QString label = Text(state.running ? row.stopLabel : row.label);
  if (page.ItemText(row.button) != label) page.SetItemText(row.button, label);
  for (uint32_t id : {row.button, row.bar, row.text}) page.EnableItem(id, state.enabled);
  page.EnableItem(row.loop, state.loopEnabled);
}

void SetStatus(ui::Dialog& page, uint32_t textId, const QString& text) {
  if (page.ItemText(textId) != text) page.SetItemText(textId, text);
}

void SetBar(ui::Dialog& page, uint32_t barId, int value) {
  if (auto* bar = dynamic_cast<QProgressBar*>(page.Item(barId))) bar->setValue(value);
}

// Every row's bar gets range 0 to 100 and starts at 0.
void InitBars(ui::Dialog& page, const TestRow* rows, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (auto* bar = dynamic_cast<QProgressBar*>(page.Item(rows[i].bar))) {
      bar->setRange(0, 100);
      bar->setValue(0);
    }
}

void ShowReport(ui::Dialog& page, CTestReport& report, bool& reportShown, const std::function<bool()>& write) {
  // Writes only while no report has been shown this run; a failed write names the report folder in
  // a message and returns without opening anything.
  if (!reportShown && !write()) {
    const std::string text =
        ui::FormatText(Text(kReportFailedMessage).toStdString().c_str(), report.Folder().c_str());
    ui::MessageBoxText(&page, kReportFailedMessage, text, page.window()->windowTitle().toStdString(),
                       ui::kMbOk | ui::kMbIconStop);
    return;
  }
  std::string path;
  // reportShown is set only once a path is found, so without one the next call writes again.
  if (!report.GetReportPath(&path)) return;
  reportShown = true;
  ui::CurrentShell().OpenDocument(path);
}

void StopFailed(ui::Dialog& page) {
  ui::MessageBoxString(&page, os::ExecutableModule(), kStopFailedMessage, ui::kMbOk | ui::kMbIconStop);
  // The page's top-level window is closed unless the page is itself that window.
  if (QWidget* top = page.window(); top && top != &page) top->close();
}

}  // namespace test_page

}  // namespace monitor
