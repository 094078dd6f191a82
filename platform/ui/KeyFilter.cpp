/*
 * Installs one application-wide filter that offers each key press and release to the KeyTranslator
 * widgets from the addressed widget up to its window, innermost first, until one consumes it. The
 * last offered key is remembered, so Qt's later delivery of that same unaccepted event to a parent
 * passes through without being offered again.
 */
#include "platform/ui/KeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace ui {
namespace {

class KeyFilterObject : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* target = dynamic_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!target || Redelivery(*key, target)) return false;
    bool consumed = false;
    for (QWidget* w = target; w && !consumed; w = w->parentWidget()) {
      if (auto* t = dynamic_cast<KeyTranslator*>(w)) consumed = t->PreTranslateKey(*key, target);
      // The walk ends at the window, so translators in an owning window never see keys addressed
      // to a child window.
      if (w->isWindow()) break;
    }
    last_ = {key, key->type(), key->key(), key->timestamp(), target};
    return consumed;
  }

 private:
  // Qt hands a key that was not accepted on to the parent again, as the same
  // event; it was offered already.
  bool Redelivery(const QKeyEvent& key, QWidget* target) const {
    // Pointer, type, key and timestamp must all match, because a new event may reuse a freed one's
    // address; a destroyed last target empties the QPointer and ends any match.
    if (&key != last_.event || key.type() != last_.type || key.key() != last_.key ||
        key.timestamp() != last_.timestamp || !last_.target)
      return false;
    return target != last_.target && target->isAncestorOf(last_.target);
  }

  struct Last {
    const QKeyEvent* event = nullptr;
    QEvent::Type type = QEvent::None;
    int key = 0;
    quint64 timestamp = 0;
    QPointer<QWidget> target;
  } last_;
};

}  // namespace

void InstallKeyFilter() {
  static KeyFilterObject* filter = nullptr;
  if (filter || !qApp) return;
  filter = new KeyFilterObject;
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace ui
