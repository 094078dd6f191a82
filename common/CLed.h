#pragma once
// A lamp: one 16 x 16 picture out of the lamp bitmap (resource BITMAP 191 of
// the module that owns the control), centred in the control, magenta
// transparent. The bitmap is three columns (lit, dark, grey) by eight rows of
// lamps; a disabled control shows the grey one. A replaced bitmap of the same
// layout changes every lamp.

#include <QImage>
#include <QWidget>

#include "platform/os/Resources.h"

class CLed : public QWidget {
 public:
  static constexpr uint32_t kBitmapId = 191;
  static constexpr int kSize = 16;
  // Row offsets of the lamps (pixels from the top of the bitmap).
  enum Lamp : int {
    kRoundRed = 0, kRoundGreen = 16, kRoundYellow = 32, kRoundBlue = 48,
    kSquareRed = 64, kSquareGreen = 80, kSquareYellow = 96, kSquareBlue = 112,
  };
  enum State : int { kLit = 0, kDark = 1, kGrey = 2 };

  explicit CLed(os::ModuleHandle module, QWidget* parent = nullptr);

  // Sets the lamp and its state and repaints at once.
  void SetLed(int rowOffset, int state);
  int RowOffset() const { return m_rowOffset; }
  int LedState() const { return m_state; }
  // False when the module has no usable lamp bitmap (the control then stays empty).
  bool HasBitmap() const { return !m_bitmap.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QImage m_bitmap;  // with magenta made transparent
  int m_rowOffset = kRoundGreen;
  int m_state = kDark;
};
