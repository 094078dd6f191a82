#pragma once
// The base of every page in the page tree, the host's own and the libraries'.
// A page is a child dialog made from its template in its own module; the host
// drives it through the virtual protocol below.

#include <cstdint>

#include "platform/ui/Dialog.h"

class CSAPrefsSubDlg : public ui::Dialog {
 public:
  // module: the module whose resources hold the page's template.
  CSAPrefsSubDlg(uint32_t templateId, os::ModuleHandle module);
  ~CSAPrefsSubDlg() override;

  int32_t m_id;               // the template id
  bool m_bModified = false;   // a setting changed since the last Apply

  virtual void OnApply();       // clears m_bModified
  virtual void OnSetActive();   // the page is being shown
  virtual void OnKillActive();  // the page is being hidden

  // OK ends the page with "OK"; Cancel does nothing (pages revert in their override).
  void OnOK() override;
  void OnCancel() override;

  // Esc is swallowed; Enter goes as a character to a focused edit control of
  // this page that wants returns, otherwise the usual handling.
  bool PreTranslateKey(QKeyEvent& key, QWidget* target) override;
};
