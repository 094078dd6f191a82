/*
 * Computes every rectangle of the graph once, from the client size and font height, then converts
 * between pixels and world values with linear maps over the plot and the strips. The plot leaves
 * room on the left for the Y labels, three text rows above for the readouts and X strip, and one
 * and a half rows at right and bottom; the Y strip sits just right of the plot and the busy square
 * in the top right corner.
 */
#include "monitor/signal/CGraphLayout.h"

#include <algorithm>

namespace monitor {

CGraphLayout::CGraphLayout(QSize client, const QFontMetrics& text)
    : client_(QPoint(0, 0), client), textHeight_(std::max(1, text.height())) {
  inner_ = client_.adjusted(kBorder, kBorder, -kBorder, -kBorder);
  const int th = textHeight_;
  // Room for the widest Y label the formats are designed for.
  const int labels = std::max(text.horizontalAdvance(QStringLiteral("-500.000___")),
                              text.horizontalAdvance(QStringLiteral("500.000___")));
  const int left = std::max(kMinLeftMargin, labels);
  const int rightBottom = th * 3 / 2;
  // Width and height are at least 1. Example: client 400x300, text height 16, margin 80 give a
  // plot at (82, 50), 292 wide and 224 high.
  plot_ = QRect(inner_.left() + left, inner_.top() + 3 * th, std::max(1, inner_.width() - left - rightBottom),
                std::max(1, inner_.height() - 3 * th - rightBottom));
  // A fifth of the text height comes off each side of a strip's thickness: height 16 gives inset 3
  // and thickness 10.
  const int inset = th / 5;
  xStrip_ = QRect(plot_.left(), plot_.top() - th + inset, plot_.width(), std::max(1, th - 2 * inset));
  yStrip_ = QRect(plot_.right() + 1 + th / 4 + inset, plot_.top(), std::max(1, th - 2 * inset), plot_.height());
  busy_ = QRect(inner_.right() - th + 1, inner_.top(), th - 2, th - 2);
}

double CGraphLayout::PixelX(const CGraphModel& m, int64_t worldX) const {
  const auto& v = m.ViewX();
  // Scaled to width - 1, so view.max lands on the last column: view 0..1000 over a plot at 82, 292
  // wide, puts world 500 at 227.5.
  return plot_.left() + static_cast<double>(worldX - v.min) * (plot_.width() - 1) / static_cast<double>(v.Width());
}

double CGraphLayout::PixelY(const CGraphModel& m, int64_t worldY) const {
  const auto& v = m.ViewY();
  // Measured up from the plot's bottom row.
  return plot_.bottom() - static_cast<double>(worldY - v.min) * (plot_.height() - 1) / static_cast<double>(v.Width());
}

int64_t CGraphLayout::PlotWorldX(const CGraphModel& m, int px) const {
  const auto& v = m.ViewX();
  // Integer division truncates toward zero; a pixel left of the plot gives a value below view.min.
  return v.min + v.Width() * (px - plot_.left()) / std::max(1, plot_.width());
}

int64_t CGraphLayout::XStripWorld(const CGraphModel& m, int px) const {
  const auto& f = m.FullX();
  // Clamped to the strip, so dragging past its ends stops at the ends of the full range.
  return f.min + f.Width() * std::clamp(px - xStrip_.left(), 0, xStrip_.width()) / std::max(1, xStrip_.width());
}

int64_t CGraphLayout::YStripWorld(const CGraphModel& m, int py) const {
  const auto& f = m.FullY();
  // Measured up from the strip's bottom.
  return f.min + f.Width() * std::clamp(yStrip_.bottom() - py, 0, yStrip_.height()) / std::max(1, yStrip_.height());
}

QRect CGraphLayout::XViewRect(const CGraphModel& m) const {
  const auto& f = m.FullX();
  const auto& v = m.ViewX();
  const double scale = static_cast<double>(xStrip_.width()) / static_cast<double>(f.Width());
  const int left = xStrip_.left() + static_cast<int>((v.min - f.min) * scale);
  const int right = xStrip_.left() + static_cast<int>((v.max - f.min) * scale);
  // At least 2 pixels, so a narrow view stays visible; the intersection keeps it inside the strip.
  return QRect(left, xStrip_.top(), std::max(2, right - left), xStrip_.height()).intersected(xStrip_);
}

QRect CGraphLayout::YViewRect(const CGraphModel& m) const {
  const auto& f = m.FullY();
  const auto& v = m.ViewY();
  const double scale = static_cast<double>(yStrip_.height()) / static_cast<double>(f.Width());
  const int bottom = yStrip_.bottom() - static_cast<int>((v.min - f.min) * scale);
  const int top = yStrip_.bottom() - static_cast<int>((v.max - f.min) * scale);
  return QRect(yStrip_.left(), top, yStrip_.width(), std::max(2, bottom - top)).intersected(yStrip_);
}

QRect CGraphLayout::XWheelZone() const {
  // A strip 10 high gives a zone reaching 5 pixels beyond it on each side.
  const int half = xStrip_.height() / 2;
  return xStrip_.adjusted(0, -half, 0, half);
}

QRect CGraphLayout::YWheelZone() const {
  const int half = yStrip_.width() / 2;
  return yStrip_.adjusted(-half, 0, half, 0);
}

}  // namespace monitor
