#pragma once
// Key pre-translation: every key press and release is offered first to the
// windows from the one that has the focus up to its top-level window,
// innermost first; the first that consumes it ends its journey.

class QKeyEvent;
class QWidget;

namespace ui {

class KeyTranslator {
 public:
  // target: the widget the key is addressed to. True consumes the key.
  virtual bool PreTranslateKey(QKeyEvent& key, QWidget* target) = 0;

 protected:
  ~KeyTranslator() = default;
};

// Installs the application-wide filter once; safe to call repeatedly.
void InstallKeyFilter();

}  // namespace ui
