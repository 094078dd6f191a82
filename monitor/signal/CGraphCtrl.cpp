/*
 * A QWidget that draws a CGraphModel and turns mouse, wheel and key input into model calls. Each
 * paint asks CGraphPainter to render into m_image using a CGraphLayout built from the current
 * size, and keeps the hit rectangles it returns. A press uses those hits and the layout's strips
 * to start a marker or view drag, and FollowPointer carries the drag on every move. Keys reach
 * OfferKey from the page or from Qt's key events, and the modifier word is read from the thread's
 * CGraphKeyHook, not from the event.
 */
#include "monitor/signal/CGraphCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QWheelEvent>

#include "monitor/signal/CGraphKeyHook.h"

namespace monitor {

namespace {

// One notch of a standard wheel; a smaller delta divides to 0 steps and changes no zoom level.
constexpr int kWheelStep = 120;

// Marker steps speed up as a key is held: repeats beyond each threshold.
int StepForRepeats(int repeats) {
  struct Threshold { int above; int step; };
  constexpr Threshold kSteps[] = {{30, 50}, {20, 20}, {10, 10}, {5, 5}};
  // Checked from the highest threshold down: 31 repeats give 50, 12 give 10, 6 give 5, and 5 or
  // fewer give 1.
  for (const Threshold& t : kSteps)
    if (repeats > t.above) return t.step;
  return 1;
}

}  // namespace

CGraphCtrl::CGraphCtrl(QWidget* parent) : QWidget(parent) {
  setObjectName(kClassName);
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent draws the whole image, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Move events arrive without a button held, so the cursor shape follows the pointer.
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
}

// Leaves no key filter installed for a control that is gone.
CGraphCtrl::~CGraphCtrl() { RemoveKeyHook(); }

void CGraphCtrl::InstallKeyHook() { CGraphKeyHook::Install(this); }

void CGraphCtrl::RemoveKeyHook() { CGraphKeyHook::Remove(this); }

CGraphLayout CGraphCtrl::Layout() const { return CGraphLayout(size(), QFontMetrics(m_painter.LabelFont())); }

// Hit rectangles are refreshed on every paint, so presses are tested against what was last drawn.
void CGraphCtrl::Draw() { m_hits = m_painter.Paint(m_image, *this, Layout(), hasFocus()); }

QImage CGraphCtrl::Render() {
  Draw();
  return m_image;
}

void CGraphCtrl::paintEvent(QPaintEvent*) {
  Draw();
  QPainter(this).drawImage(0, 0, m_image);
}

void CGraphCtrl::FollowPointer(QPoint at) {
  const CGraphLayout l = Layout();
  switch (m_drag) {
    case Drag::Marker: {
      // The pointer's X becomes a point index and the marker moves by the difference; MoveMarker
      // keeps it among the visible points.
      const int point = PointAtWorldX(l.PlotWorldX(*this, at.x()));
      MoveMarker(m_dragMarker, point - MarkerAt(m_dragMarker).point, true);
      break;
    }
    // Dragging in a strip centres the view on the full-range value under the pointer.
    case Drag::XView: CentreX(static_cast<int>(l.XStripWorld(*this, at.x()))); break;
    case Drag::YView: CentreY(static_cast<int>(l.YStripWorld(*this, at.y()))); break;
    case Drag::None: break;
  }
}

void CGraphCtrl::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const CGraphLayout l = Layout();
  if (l.XStrip().contains(at)) {
    m_drag = Drag::XView;
  } else if (l.YStrip().contains(at)) {
    m_drag = Drag::YView;
  } else if (l.Plot().contains(at)) {
    // Shift, or a press on the second marker's label while it is shown, picks marker 1; anything
    // else picks marker 0.
    const bool second = (event->modifiers() & Qt::ShiftModifier) ||
                        (m_hits.markerShown[1] && m_hits.markerName[1].contains(at));
    m_dragMarker = second ? 1 : 0;
    // A marker that is off cannot be dragged, and the press does nothing.
    if (!MarkerAt(m_dragMarker).on) return;
    m_drag = Drag::Marker;
    // A press on the marker's circle grabs it in place instead of jumping it to the pointer.
    if (m_hits.markerShown[m_dragMarker] && m_hits.markerCircle[m_dragMarker].contains(at)) {
      UpdateCursor(at);
      return;  // grabbed where it is
    }
  } else {
    // Presses outside the strips and the plot start no drag.
    return;
  }
  FollowPointer(at);
  UpdateCursor(at);
}

void CGraphCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (m_drag != Drag::None) FollowPointer(at);
  UpdateCursor(at);
}

void CGraphCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // Only the left button's release ends a drag.
  if (event->button() != Qt::LeftButton) return;
  m_drag = Drag::None;
  UpdateCursor(event->position().toPoint());
}

void CGraphCtrl::UpdateCursor(QPoint at) {
  const CGraphLayout l = Layout();
  Qt::CursorShape shape = Qt::ArrowCursor;
  // While a drag runs, the cursor shows its axis; otherwise a hand marks the strips and the shown
  // marker labels.
  if (m_drag == Drag::XView || m_drag == Drag::Marker) shape = Qt::SizeHorCursor;
  else if (m_drag == Drag::YView) shape = Qt::SizeVerCursor;
  else if (l.XStrip().contains(at) || l.YStrip().contains(at) ||
           (m_hits.markerShown[0] && m_hits.markerName[0].contains(at)) ||
           (m_hits.markerShown[1] && m_hits.markerName[1].contains(at)))
    shape = Qt::PointingHandCursor;
  // The cursor is set only when its shape changes.
  if (cursor().shape() != shape) setCursor(shape);
}

void CGraphCtrl::wheelEvent(QWheelEvent* event) {
  const QPoint at = event->position().toPoint();
  const int steps = event->angleDelta().y() / kWheelStep;
  const CGraphLayout l = Layout();
  // Only a wheel over a strip, or within half its thickness of it, zooms; elsewhere the event is
  // ignored, so it goes on to the parent.
  if (l.XWheelZone().contains(at)) ZoomX(steps);
  else if (l.YWheelZone().contains(at)) ZoomY(steps);
  else return event->ignore();
  event->accept();
}

void CGraphCtrl::Pan(bool horizontal, int direction) {
  const Range& full = horizontal ? FullX() : FullY();
  const Range& view = horizontal ? ViewX() : ViewY();
  // A tenth of the view width: a view of 0..1000 pans by 100, and a view narrower than 10 gives
  // step 0 and no pan.
  const int64_t step = view.Width() / 10 * direction;
  const int64_t min = view.min + step, max = view.max + step;
  if (min < full.min || max > full.max || step == 0) return;  // only whole steps inside the range
  if (horizontal) SetXView(static_cast<int>(min), static_cast<int>(max), true);
  else SetYView(static_cast<int>(min), static_cast<int>(max), true);
}

bool CGraphCtrl::ArrowKey(int key, uint32_t modifiers) {
  const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
  const int sign = (key == Qt::Key_Left || key == Qt::Key_Down) ? -1 : +1;
  using H = CGraphKeyHook;
  // The modifier word must match a case exactly: Shift+Alt, for example, falls to default and is
  // consumed only if the Win bit is also set.
  switch (modifiers) {
    case 0:
      // An arrow alone moves marker 0 by the accelerated step; vertical arrows are consumed
      // without effect.
      if (horizontal && MarkerAt(0).on) MoveMarker(0, sign * m_step, true);
      return true;
    case H::kShift:
      if (horizontal && MarkerAt(1).on) MoveMarker(1, sign * m_step, true);
      return true;
    case H::kCtrl:
      Pan(horizontal, sign);
      return true;
    case H::kAlt:
      // Left and Up zoom in, Right and Down out.
      if (horizontal) ZoomX(key == Qt::Key_Left ? +1 : -1);
      else ZoomY(key == Qt::Key_Up ? +1 : -1);
      return true;
    // Ctrl+Shift, with or without Alt, is swallowed without action.
    case H::kCtrl | H::kShift:
    case H::kCtrl | H::kShift | H::kAlt:
      return true;
    default:
      return (modifiers & H::kWin) != 0;
  }
}

bool CGraphCtrl::OfferKey(int key, bool down) {
  // A key-up resets the acceleration and is never consumed.
  if (!down) {
    m_repeat = 0;
    m_step = 1;
    return false;
  }
  // Every key-down, auto-repeats included, raises the count, so a held arrow speeds up through
  // StepForRepeats.
  m_step = StepForRepeats(++m_repeat);
  const CGraphKeyHook* hook = CGraphKeyHook::Current();
  const uint32_t modifiers = hook ? hook->Modifiers() : 0;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return ArrowKey(key, modifiers);
    case Qt::Key_F5:
    case Qt::Key_F6:
      // F5 and F6 toggle the markers only with no modifier held.
      if (modifiers != 0) return false;
      ToggleMarker(key == Qt::Key_F5 ? 0 : 1, true);
      return true;
    default: return false;
  }
}

void CGraphCtrl::keyPressEvent(QKeyEvent* event) {
  if (!OfferKey(event->key(), true)) QWidget::keyPressEvent(event);
}

void CGraphCtrl::keyReleaseEvent(QKeyEvent* event) {
  if (!OfferKey(event->key(), false)) QWidget::keyReleaseEvent(event);
}

void CGraphCtrl::DataArrived() {
  // On the control's own thread the blocks are taken at once.
  if (QThread::currentThread() == thread()) {
    TakeData();
    return;
  }
  // Queued to this control: dropped if the control is gone before it runs.
  QMetaObject::invokeMethod(this, [this] { TakeData(); }, Qt::QueuedConnection);
}

// Focus changes repaint, since Paint is given hasFocus.
void CGraphCtrl::focusInEvent(QFocusEvent*) { update(); }

void CGraphCtrl::focusOutEvent(QFocusEvent*) { update(); }

}  // namespace monitor
