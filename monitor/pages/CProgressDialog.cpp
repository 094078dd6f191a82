/*
 * Shows a modeless progress window and disables the caller's parent widget while it is up; a long
 * operation drives the bar through static calls. Open creates the dialog without a Qt parent, sets
 * the bar's range and title, shows it and centres it over the parent. Step sets the bar, drains
 * the event queue so that a Cancel click can arrive, and reports the cancel flag. Close re-enables
 * the parent and deletes the window. Step and Close accept null, so a failed Open can flow through
 * them unchanged.
 */
#include "monitor/pages/CProgressDialog.h"

#include <QCoreApplication>
#include <QProgressBar>

#include "platform/ui/StringTable.h"

namespace monitor {

CProgressDialog::CProgressDialog() : ui::Dialog(os::ExecutableModule(), kTemplateId) {}

CProgressDialog* CProgressDialog::Open(uint32_t titleStringId, int min, int max, QWidget* parent) {
  auto* dialog = new CProgressDialog;
  // Not a Qt child of parent: disabling the parent must not disable this window.
  if (!dialog->Create(nullptr)) {
    delete dialog;
    return nullptr;
  }
  dialog->m_parent = parent;
  if (auto* bar = dynamic_cast<QProgressBar*>(dialog->Item(kBarId))) {
    // A max below min collapses the range; for example, min 10 and max 5 gives 10..10.
    bar->setRange(min, std::max(min, max));
    bar->setValue(min);
  }
  if (titleStringId != 0) dialog->setWindowTitle(ui::LoadText(os::ExecutableModule(), titleStringId));
  // Shown first: the frame's size is known only once the window has one.
  dialog->show();
  if (parent) {
    parent->setEnabled(false);
    // A top-level parent is centred on by its frame; a child widget by its own rectangle mapped to
    // screen coordinates.
    const QRect p = parent->isWindow() ? parent->frameGeometry()
                                       : QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    const QSize d = dialog->frameGeometry().size();
    dialog->move(p.left() + (p.width() - d.width()) / 2, p.top() + (p.height() - d.height()) / 2);
  }
  return dialog;
}

bool CProgressDialog::Step(CProgressDialog* dialog, int position) {
  if (!dialog) return false;
  if (auto* bar = dynamic_cast<QProgressBar*>(dialog->Item(kBarId))) bar->setValue(position);
  // OnCancel can run inside this call, so the flag is read only after the queue is drained.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !dialog->m_bCancelled;
}

void CProgressDialog::Close(CProgressDialog* dialog) {
  if (!dialog) return;
  // m_parent is a QPointer, so a parent destroyed meanwhile reads as null and is skipped.
  if (dialog->m_parent) dialog->m_parent->setEnabled(true);
  delete dialog;
}

int CProgressDialog::Position() const {
  auto* bar = dynamic_cast<QProgressBar*>(Item(kBarId));
  return bar ? bar->value() : 0;
}

}  // namespace monitor
