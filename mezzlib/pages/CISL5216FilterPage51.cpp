/*
 * A popup dialog holding one list: Open fills the QComboBox, places the dialog over a cell and
 * keeps the callback. Close hides the dialog and runs the callback with the current index. A
 * selection change and a loss of focus that is not to the list's own drop-down both call Close.
 */
#include "mezzlib/pages/CISL5216FilterPage51.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>

namespace vornex {

CISL5216FilterPage51::CISL5216FilterPage51() : ui::Dialog(os::ThisModule(), kTemplateId) {}

bool CISL5216FilterPage51::Open(QWidget* parent, const QRect& cell, const std::vector<std::string>& choices,
                                int current, Chosen chosen) {
  // Refuses to open before Create, or under another parent, since the cell is given in the
  // parent's coordinates.
  if (!Created() || parentWidget() != parent) return false;
  auto* list = static_cast<QComboBox*>(Item(kList));
  list->clear();
  for (const std::string& c : choices) list->addItem(QString::fromStdString(c));
  list->setCurrentIndex(current);
  list->installEventFilter(this);
  setGeometry(cell);
  list->setGeometry(0, 0, cell.width(), cell.height());
  m_chosen = std::move(chosen);
  show();
  raise();
  list->setFocus(Qt::OtherFocusReason);
  return true;
}

void CISL5216FilterPage51::Close() {
  if (!m_chosen) return;
  // The callback is moved out and cleared before hide and the call, so a repeated Close returns at
  // the first check and the callback runs once.
  const Chosen chosen = std::move(m_chosen);
  m_chosen = nullptr;
  hide();
  chosen(static_cast<QComboBox*>(Item(kList))->currentIndex());
}

void CISL5216FilterPage51::OnCommand(uint32_t id, int code) {
  if (id == kList && code == ui::kSelectionChange) return Close();
  ui::Dialog::OnCommand(id, code);
}

// Clicking elsewhere closes the list with the entry it shows.
bool CISL5216FilterPage51::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watched == Item(kList)) {
    // The list's own drop-down takes the focus for a moment; that is no leaving.
    const auto* focus = static_cast<QFocusEvent*>(event);
    auto* list = static_cast<QComboBox*>(Item(kList));
    // Focus taken by the list's own popup, or lost while its view is visible, keeps the list open.
    if (focus->reason() != Qt::PopupFocusReason && !list->view()->isVisible()) Close();
  }
  return ui::Dialog::eventFilter(watched, event);
}

}  // namespace vornex
