#pragma once
// The plot control of the signal pages: up to 16 traces with averaging, a
// zoomable and pannable view, two measuring markers, driven by mouse, wheel
// and keyboard. A page turns its placeholder (class "MFCGraphCtrl") into one.

#include <QImage>
#include <QWidget>

#include "monitor/signal/CGraphModel.h"
#include "monitor/signal/CGraphPainter.h"

namespace monitor {

class CGraphCtrl : public QWidget, public CGraphModel {
 public:
  static constexpr char kClassName[] = "MFCGraphCtrl";

  explicit CGraphCtrl(QWidget* parent = nullptr);
  ~CGraphCtrl() override;

  // Modifier tracking while the page is shown.
  void InstallKeyHook();
  void RemoveKeyHook();
  // Key-down (down) or key-up offered by the page before anything else; true
  // when the control consumed it. The modifiers come from the key hook.
  bool OfferKey(int key, bool down);
  int KeyStep() const { return m_step; }

  // The picture as the screen would show it.
  QImage Render();

 protected:
  void Redraw() override { update(); }
  // Blocks from another thread are taken on the control's own thread.
  void DataArrived() override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  enum class Drag { None, Marker, XView, YView };

  CGraphLayout Layout() const;
  void Draw();
  void FollowPointer(QPoint at);
  void UpdateCursor(QPoint at);
  bool ArrowKey(int key, uint32_t modifiers);
  void Pan(bool horizontal, int direction);

  CGraphPainter m_painter;
  QImage m_image;
  CGraphHits m_hits;
  Drag m_drag = Drag::None;
  int m_dragMarker = 0;
  int m_repeat = 0;
  int m_step = 1;
};

}  // namespace monitor
