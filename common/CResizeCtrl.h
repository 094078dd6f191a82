#pragma once
// Keeps a window's controls in place as it is resized. Each control gets four
// percentages of the change of the window's client size: how far its left and
// top edges move and how much its width and height grow. Fractions of a pixel
// are carried per control and per edge, so any sequence of resizes that ends
// at the start size puts every control back exactly where it was.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

class CResizeCtrl {
 public:
  static constexpr char kPropertyName[] = "___CResizeCtrl___Class___";

  CResizeCtrl();
  ~CResizeCtrl();
  CResizeCtrl(const CResizeCtrl&) = delete;
  CResizeCtrl& operator=(const CResizeCtrl&) = delete;

  // Attaches to the window: records its client size and follows its resizes.
  // False when the window already has a CResizeCtrl or is null.
  bool Create(QWidget* window);
  // Detaches (also done when the window is destroyed).
  void Destroy();
  QWidget* Window() const { return window_; }

  // Registers a child control; false for percentages outside 0..100 or with
  // left + width or top + height above 100, or a control not registered yet twice.
  bool Add(QWidget* control, int left, int top, int width, int height);
  // The window cannot be made smaller than this; the current size when empty.
  void SetMinimumTrackingSize(QSize size = QSize());

  // Applies a change of the client size to every control (the window's resize
  // event calls it; tests may call it directly).
  void Resize(QSize newClientSize);

 private:
  struct Entry {
    QPointer<QWidget> control;
    int percent[4];    // left, top, width, height
    int remainder[4];  // hundredths of a pixel carried
    QRect rect;        // where this object put the control last
  };
  class Watcher;

  static void Apply(Entry& entry, int dx, int dy);

  QPointer<QWidget> window_;
  Watcher* watcher_ = nullptr;
  QSize size_;
  std::vector<Entry> entries_;
};
