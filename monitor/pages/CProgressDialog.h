#pragma once
// The progress window of long operations: a bar and a Cancel button over a
// disabled parent (which keeps every click but Cancel's away, so no mouse
// capture is needed). The caller steps it at its own cadence; each step lets the
// user interface catch up and tells whether Cancel was pressed. Cancel only
// raises the flag; the window stays until Close.

#include <QPointer>

#include <cstdint>

#include "platform/ui/Dialog.h"

namespace monitor {

class CProgressDialog : public ui::Dialog {
 public:
  static constexpr uint32_t kTemplateId = 137;
  static constexpr uint32_t kBarId = 1001;

  // Creates and shows the window over parent (template and title string from
  // the program's resources; title 0 keeps the template's caption). Null when
  // the template is missing.
  static CProgressDialog* Open(uint32_t titleStringId, int min, int max, QWidget* parent);
  // Sets the bar, dispatches what is waiting in this thread's queue; false once
  // Cancel was pressed.
  static bool Step(CProgressDialog* dialog, int position);
  // Re-enables the parent and destroys the window.
  static void Close(CProgressDialog* dialog);

  bool Cancelled() const { return m_bCancelled; }
  int Position() const;

 protected:
  void OnCancel() override { m_bCancelled = true; }
  void OnOK() override {}

 private:
  CProgressDialog();

  QPointer<QWidget> m_parent;
  bool m_bCancelled = false;
};

}  // namespace monitor
