#pragma once
// Draws the graph control into an off-screen image: grid, traces, overview
// strips, markers with their readouts, axis labels, busy indicator, focus.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

#include <array>

#include "monitor/signal/CGraphLayout.h"
#include "monitor/signal/CGraphModel.h"

namespace monitor {

// What the mouse needs of the last drawing.
struct CGraphHits {
  std::array<bool, 2> markerShown{};
  std::array<QRect, 2> markerCircle{};
  std::array<QRect, 2> markerName{};
};

class CGraphPainter {
 public:
  CGraphPainter();

  static QColor TraceColour(int k);
  static QColor GridColour() { return QColor(128, 128, 128); }
  static QColor MarkerColour() { return QColor(96, 192, 192); }
  static QColor TextColour() { return QColor(192, 192, 192); }
  // The strips' view rectangles: the grid colour darkened by half its mean brightness.
  static QColor StripViewColour();

  const QFont& LabelFont() const { return label_; }
  const QFont& ReadoutFont() const { return readout_; }

  // Paints everything into image (resized to the layout's client when needed).
  CGraphHits Paint(QImage& image, const CGraphModel& model, const CGraphLayout& layout, bool focused) const;

 private:
  QFont label_;
  QFont readout_;
};

}  // namespace monitor
