#pragma once
// Where the graph control puts things, from its client size and text metrics:
// the plot, the two overview strips, the readout rows, the busy indicator, and
// the mapping between world values and pixels.

#include <QFontMetrics>
#include <QRect>

#include <cstdint>

#include "monitor/signal/CGraphModel.h"

namespace monitor {

class CGraphLayout {
 public:
  static constexpr int kBorder = 2;
  static constexpr int kMinLeftMargin = 40;

  CGraphLayout(QSize client, const QFontMetrics& text);

  QRect Client() const { return client_; }
  QRect Inner() const { return inner_; }
  QRect Plot() const { return plot_; }
  QRect XStrip() const { return xStrip_; }
  QRect YStrip() const { return yStrip_; }
  QRect Busy() const { return busy_; }
  int TextHeight() const { return textHeight_; }

  // World to pixel within the plot (Y upwards) for the model's view ranges.
  double PixelX(const CGraphModel& m, int64_t worldX) const;
  double PixelY(const CGraphModel& m, int64_t worldY) const;
  // Pixel to world: across the plot for the view, across a strip for the full range.
  int64_t PlotWorldX(const CGraphModel& m, int px) const;
  int64_t XStripWorld(const CGraphModel& m, int px) const;
  int64_t YStripWorld(const CGraphModel& m, int py) const;
  // The view's part of each strip.
  QRect XViewRect(const CGraphModel& m) const;
  QRect YViewRect(const CGraphModel& m) const;
  // Wheel zones: the strips widened by half their thickness on both sides.
  QRect XWheelZone() const;
  QRect YWheelZone() const;

 private:
  QRect client_, inner_, plot_, xStrip_, yStrip_, busy_;
  int textHeight_;
};

}  // namespace monitor
