/*
 * Create attaches to a window, records its size and installs a Watcher whose resize events feed
 * Resize. Add registers controls with their four percentages and their current geometry. Resize
 * turns the size change into new rectangles through Apply and only then moves the controls. The
 * window's destruction runs Destroy, which detaches and drops every entry.
 */
#include "common/CResizeCtrl.h"

#include <QEvent>
#include <QResizeEvent>

// Follows the window's resizes and its destruction.
class CResizeCtrl::Watcher : public QObject {
 public:
  explicit Watcher(CResizeCtrl* owner) : owner_(owner) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) owner_->Resize(static_cast<QResizeEvent*>(event)->size());
    // Returning false lets the window handle its own resize as usual.
    return false;
  }

 private:
  CResizeCtrl* owner_;
};

CResizeCtrl::CResizeCtrl() = default;

CResizeCtrl::~CResizeCtrl() { Destroy(); }

bool CResizeCtrl::Create(QWidget* window) {
  // The property marks the window as taken, so a second object's Create on it fails.
  if (!window || window_ || window->property(kPropertyName).isValid()) return false;
  window_ = window;
  size_ = window->size();
  window->setProperty(kPropertyName, QVariant::fromValue(static_cast<void*>(this)));
  watcher_ = new Watcher(this);
  window->installEventFilter(watcher_);
  QObject::connect(window, &QObject::destroyed, watcher_, [this] {
    // window_ is cleared first so that Destroy does not touch the window being destroyed.
    window_ = nullptr;
    Destroy();
  });
  return true;
}

void CResizeCtrl::Destroy() {
  if (window_) {
    window_->removeEventFilter(watcher_);
    window_->setProperty(kPropertyName, QVariant());
  }
  window_ = nullptr;
  delete watcher_;
  watcher_ = nullptr;
  entries_.clear();
}

bool CResizeCtrl::Add(QWidget* control, int left, int top, int width, int height) {
  const int p[4] = {left, top, width, height};
  for (int v : p)
    if (v < 0 || v > 100) return false;
  if (!control || left + width > 100 || top + height > 100) return false;
  for (const Entry& e : entries_)
    if (e.control == control) return false;
  entries_.push_back({control, {left, top, width, height}, {0, 0, 0, 0}, control->geometry()});
  return true;
}

void CResizeCtrl::SetMinimumTrackingSize(QSize size) {
  if (!window_) return;
  window_->setMinimumSize(size.isEmpty() ? window_->size() : size);
}

void CResizeCtrl::Apply(Entry& e, int dx, int dy) {
  const int d[4] = {dx, dy, dx, dy};
  int delta[4];
  for (int k = 0; k < 4; ++k) {
    // Integer division truncates toward zero, so what is left carries into the next resize. For
    // example, dx 3 at 50% gives a = 150, a move of 1 and 50 carried; a second dx 3 gives 200, a
    // move of 2, which totals 3 of the 6.
    const int a = d[k] * e.percent[k] + e.remainder[k];
    delta[k] = a / 100;
    e.remainder[k] = a % 100;
  }
  int width = e.rect.width() + delta[2];
  int height = e.rect.height() + delta[3];
  // A size cannot go below 0; what it could not lose is owed to the next growth.
  if (width < 0) {
    // For example, a width of -5 adds -500, so the next 5 pixels of growth only cancel the debt.
    e.remainder[2] += width * 100;
    width = 0;
  }
  if (height < 0) {
    e.remainder[3] += height * 100;
    height = 0;
  }
  e.rect = QRect(e.rect.x() + delta[0], e.rect.y() + delta[1], width, height);
}

void CResizeCtrl::Resize(QSize newClientSize) {
  const int dx = newClientSize.width() - size_.width();
  const int dy = newClientSize.height() - size_.height();
  // The new size is stored even when nothing changed, so the next change is measured from it.
  size_ = newClientSize;
  if (dx == 0 && dy == 0) return;
  for (Entry& e : entries_) Apply(e, dx, dy);
  // All moves of one resize are applied together, after all are computed.
  for (Entry& e : entries_)
    if (e.control) e.control->setGeometry(e.rect);
}
