/*
 * Paints the whole graph control into an off-screen RGB32 image, each step drawn over the ones
 * before it: black fill, grid, the enabled traces clipped to the plot, the overview strips, the
 * two markers, axis labels, marker readouts and the busy indicator, then a focus rectangle. Every
 * step reads values from the model and takes its rectangles and its world-to-pixel mapping from
 * the layout. One point buffer is shared by all the traces. Paint returns where the markers were
 * drawn so that mouse handling can hit-test them against the last picture.
 */
#include "monitor/signal/CGraphPainter.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <vector>

namespace monitor {

namespace {

// Indexed by trace number; TraceColour wraps the index modulo the table size.
constexpr std::array<QRgb, CGraphModel::kTraces> kTraceColours{
    qRgb(0, 255, 255),   qRgb(0, 255, 0),   qRgb(255, 0, 0),     qRgb(255, 255, 0),
    qRgb(0, 128, 255),   qRgb(255, 0, 255), qRgb(255, 255, 255), qRgb(128, 0, 255),
    qRgb(0, 0, 150),     qRgb(0, 150, 0),   qRgb(150, 0, 0),     qRgb(150, 150, 0),
    qRgb(0, 150, 150),   qRgb(150, 0, 150), qRgb(192, 192, 192), qRgb(192, 128, 0)};

// Eleven lines give ten divisions each way; 49 ticks split the plot into 50 steps, so every fifth
// tick falls on a grid line.
constexpr int kGridLines = 11;
constexpr int kTicks = 49;
constexpr int kTickLength = 10;

QString Text(const std::string& s) { return QString::fromStdString(s); }

// Pixel Y held well outside the plot so a far-off value cannot overflow, while
// the slope of a line leaving the plot barely changes.
int HoldY(double y, const QRect& plot) {
  // Example: with a plot 200 pixels high, Y is held between 800 pixels above the top and 800 below
  // the bottom.
  const double reach = 4.0 * plot.height();
  return static_cast<int>(std::clamp(y, plot.top() - reach, plot.bottom() + reach));
}

void PaintGrid(QPainter& p, const CGraphModel& m, const QRect& plot) {
  if (m.GridMode() == 0) return;
  p.setPen(CGraphPainter::GridColour());
  for (int i = 0; i < kGridLines; ++i) {
    const int x = plot.left() + (plot.width() - 1) * i / (kGridLines - 1);
    const int y = plot.top() + (plot.height() - 1) * i / (kGridLines - 1);
    p.drawLine(x, plot.top(), x, plot.bottom());
    p.drawLine(plot.left(), y, plot.right(), y);
  }
  // Mode 1 draws the lines only; mode 2 also adds short ticks along the two centre lines.
  if (m.GridMode() != 2) return;
  const QPoint c = plot.center();
  for (int i = 1; i <= kTicks; ++i) {
    const int x = plot.left() + (plot.width() - 1) * i / (kTicks + 1);
    const int y = plot.top() + (plot.height() - 1) * i / (kTicks + 1);
    p.drawLine(x, c.y() - kTickLength / 2, x, c.y() + kTickLength / 2);
    p.drawLine(c.x() - kTickLength / 2, y, c.x() + kTickLength / 2, y);
  }
}

// One trace as a polyline; with more points than pixel columns, each column
// becomes its vertical extent, which draws the same picture far faster.
void PaintTrace(QPainter& p, const CGraphModel& m, const CGraphLayout& l, int k, std::vector<QPoint>& line) {
  const int first = m.FirstVisible(), last = m.LastVisible();
  const QRect plot = l.Plot();
  const int* xs = m.TraceX();
  const int* ys = m.TraceY(k);
  line.clear();
  // More than two points per pixel column switches to decimation: with 400 columns and 1000
  // visible points, each column gives at most four vertices.
  if (last - first > 2 * plot.width()) {
    int column = INT32_MIN, low = 0, high = 0, entry = 0, exit = 0;
    // A column yields entry, top, bottom and exit, so the line arrives where the previous column
    // left off and leaves from its last point; INT32_MIN means no column has started yet.
    auto flush = [&] {
      if (column == INT32_MIN) return;
      line.emplace_back(column, entry);
      line.emplace_back(column, high);
      line.emplace_back(column, low);
      line.emplace_back(column, exit);
    };
    for (int i = first; i < last; ++i) {
      const int x = static_cast<int>(l.PixelX(m, xs[i]));
      const int y = HoldY(l.PixelY(m, ys[i]), plot);
      // A change of pixel X closes the current column; consecutive points on the same X merge into
      // it.
      if (x != column) {
        flush();
        column = x;
        low = high = entry = y;
      }
      // Pixel Y grows downward, so low keeps the largest pixel Y and high the smallest.
      low = std::max(low, y);
      high = std::min(high, y);
      exit = y;
    }
    flush();
  } else {
    for (int i = first; i < last; ++i)
      line.emplace_back(static_cast<int>(l.PixelX(m, xs[i])), HoldY(l.PixelY(m, ys[i]), plot));
  }
  p.setPen(CGraphPainter::TraceColour(k));
  p.drawPolyline(line.data(), static_cast<int>(line.size()));
}

void PaintStrips(QPainter& p, const CGraphModel& m, const CGraphLayout& l) {
  p.setPen(CGraphPainter::GridColour());
  p.setBrush(Qt::NoBrush);
  // Shrinking by one keeps the one-pixel outline inside the strip instead of one pixel past its
  // right and bottom edges.
  p.drawRect(l.XStrip().adjusted(0, 0, -1, -1));
  p.drawRect(l.YStrip().adjusted(0, 0, -1, -1));
  // The view rectangles are filled after the outlines, so they cover them where they meet.
  p.fillRect(l.XViewRect(m), CGraphPainter::StripViewColour());
  p.fillRect(l.YViewRect(m), CGraphPainter::StripViewColour());
}

void PaintAxisLabels(QPainter& p, const CGraphModel& m, const CGraphLayout& l) {
  const QRect plot = l.Plot();
  const int th = l.TextHeight();
  p.setPen(CGraphPainter::TextColour());
  // A row one text height tall just below the plot: view minimum at the left, maximum at the
  // right, X per division in the middle.
  const QRect below(plot.left(), plot.bottom() + 2, plot.width(), th);
  p.drawText(below, Qt::AlignLeft | Qt::AlignTop, Text(m.FormatX(CGraphModel::kAxisX, m.ViewX().min)));
  p.drawText(below, Qt::AlignRight | Qt::AlignTop, Text(m.FormatX(CGraphModel::kAxisX, m.ViewX().max)));
  p.drawText(below, Qt::AlignHCenter | Qt::AlignTop, Text(m.FormatX(CGraphModel::kAxisXPerDiv, m.XPerDivision())));
  // The column from the inner edge to 2 pixels short of the plot: view maximum at the top, minimum
  // at the bottom, the size of one Y division centred between them.
  const QRect left(l.Inner().left(), plot.top(), plot.left() - l.Inner().left() - 2, plot.height());
  p.drawText(left, Qt::AlignLeft | Qt::AlignTop, Text(m.FormatY(CGraphModel::kAxisY, m.ViewY().max)));
  p.drawText(left, Qt::AlignLeft | Qt::AlignBottom, Text(m.FormatY(CGraphModel::kAxisY, m.ViewY().min)));
  p.drawText(left, Qt::AlignLeft | Qt::AlignVCenter,
             Text(m.FormatY(CGraphModel::kAxisYPerDiv, std::abs(int64_t{m.YPerDivision()}))));
}

QPoint MarkerPoint(const CGraphModel& m, const CGraphLayout& l, const CGraphModel::Marker& marker) {
  // The clamp keeps the index within 0 .. N - 1 even when the point count has shrunk since the
  // marker was placed.
  const int i = std::clamp(marker.point, 0, m.PointCount() - 1);
  return QPoint(static_cast<int>(l.PixelX(m, m.PointX(i))),
                HoldY(l.PixelY(m, m.PointY(marker.trace, i)), l.Plot()));
}

void PaintMarker(QPainter& p, const CGraphModel& m, const CGraphLayout& l, int index, CGraphHits& hits) {
  const CGraphModel::Marker& marker = m.MarkerAt(index);
  if (!marker.on) return;
  const QRect plot = l.Plot();
  const QPoint c = MarkerPoint(m, l, marker);
  const int r = std::max(2, l.TextHeight() / 3);
  // Clipping to the plot cuts the cross lines and the name where they would leave it; it is
  // switched off at the end so the later text is not clipped.
  p.setClipRect(plot);
  p.setPen(QPen(CGraphPainter::MarkerColour(), 1, index == 0 ? Qt::SolidLine : Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, r, r);
  // The four cross lines stop at the circle's edge, leaving its inside open.
  p.drawLine(plot.left(), c.y(), c.x() - r, c.y());
  p.drawLine(c.x() + r, c.y(), plot.right(), c.y());
  p.drawLine(c.x(), plot.top(), c.x(), c.y() - r);
  p.drawLine(c.x(), c.y() + r, c.x(), plot.bottom());
  // The second marker's name carries a prime, matching its dashed pen.
  const QString name = Text(m.TraceName(marker.trace)) + (index == 1 ? "'" : "");
  // The bounding rectangle is relative to a baseline at the origin, so moving it to the circle's
  // top-left corner places the name just above the circle and starting at its left edge.
  const QRect nameRect = p.fontMetrics().boundingRect(name).translated(c.x() - r, c.y() - r - 2);
  p.setPen(CGraphPainter::TraceColour(marker.trace));
  p.drawText(nameRect, Qt::AlignLeft | Qt::AlignBottom, name);
  p.setClipping(false);
  hits.markerShown[index] = true;
  // A square of side 2r + 1 centred on the point, stored with the name box for hit-testing.
  hits.markerCircle[index] = QRect(c.x() - r, c.y() - r, 2 * r + 1, 2 * r + 1);
  hits.markerName[index] = nameRect;
}

void PaintReadouts(QPainter& p, const CGraphModel& m, const CGraphLayout& l) {
  const QRect inner = l.Inner();
  const int th = l.TextHeight();
  // Three equal columns along the top, for marker 1, marker 2 and their difference, each with X on
  // the first row and Y on the second.
  const int third = inner.width() / 3;
  auto column = [&](int slot, QColor colour, const std::string& x, const std::string& y) {
    p.setPen(colour);
    p.drawText(QRect(inner.left() + slot * third, inner.top(), third, th), Qt::AlignLeft | Qt::AlignVCenter, Text(x));
    p.drawText(QRect(inner.left() + slot * third, inner.top() + th, third, th), Qt::AlignLeft | Qt::AlignVCenter,
               Text(y));
  };
  auto world = [&](const CGraphModel::Marker& mk) {
    const int i = std::clamp(mk.point, 0, m.PointCount() - 1);
    return std::pair<int64_t, int64_t>(m.PointX(i), m.PointY(mk.trace, i));
  };
  const auto& m1 = m.MarkerAt(0);
  const auto& m2 = m.MarkerAt(1);
  if (m1.on) {
    const auto [x, y] = world(m1);
    column(0, CGraphPainter::TraceColour(m1.trace), m.FormatX(CGraphModel::kMarker1X, x),
           m.FormatY(CGraphModel::kMarker1Y, y));
  }
  if (m2.on) {
    const auto [x, y] = world(m2);
    column(1, CGraphPainter::TraceColour(m2.trace), m.FormatX(CGraphModel::kMarker2X, x),
           m.FormatY(CGraphModel::kMarker2Y, y));
  }
  if (m1.on && m2.on) {
    const auto [x1, y1] = world(m1);
    const auto [x2, y2] = world(m2);
    // The difference uses marker 2's formats; with X values 1000 and 3500 it shows 2500.
    column(2, CGraphPainter::MarkerColour(), m.FormatX(CGraphModel::kMarker2X, x2 - x1),
           m.FormatY(CGraphModel::kMarker2Y, y2 - y1));
  }
}

void PaintBusy(QPainter& p, const CGraphModel& m, const CGraphLayout& l) {
  const QRect r = l.Busy();
  p.setPen(CGraphPainter::TextColour());
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(r);
  // Phase 0 leaves the outline only.
  if (m.BusyPhase() == 0) return;
  p.setBrush(CGraphPainter::TextColour());
  // Clockwise from twelve o'clock, a seventeenth of the circle per phase.
  p.drawPie(r, 90 * 16, -m.BusyPhase() * 360 * 16 / CGraphModel::kBusyPhases);
}

}  // namespace

// The style hints let Qt fall back to some sans-serif or monospace face when the named family is
// not installed.
CGraphPainter::CGraphPainter() : label_(QStringLiteral("MS Sans Serif")), readout_(QStringLiteral("Courier New")) {
  label_.setPixelSize(16);
  readout_.setPixelSize(16);
  label_.setStyleHint(QFont::SansSerif);
  readout_.setStyleHint(QFont::Monospace);
}

QColor CGraphPainter::TraceColour(int k) { return QColor(kTraceColours[static_cast<size_t>(k) % kTraceColours.size()]); }

QColor CGraphPainter::StripViewColour() {
  const QColor g = GridColour();
  // With the grid at (128, 128, 128), the mean is 128, darken is 64, and the view colour is (64,
  // 64, 64).
  const int darken = (g.red() + g.green() + g.blue()) / 3 / 2;
  return QColor(std::max(0, g.red() - darken), std::max(0, g.green() - darken), std::max(0, g.blue() - darken));
}

CGraphHits CGraphPainter::Paint(QImage& image, const CGraphModel& m, const CGraphLayout& l, bool focused) const {
  const QSize size = l.Client().size();
  // The image is reallocated only when the size changes; otherwise it is reused, and the black
  // fill below covers all of it.
  if (image.size() != size) image = QImage(size, QImage::Format_RGB32);
  CGraphHits hits;
  QPainter p(&image);
  p.fillRect(image.rect(), Qt::black);
  p.setFont(label_);
  PaintGrid(p, m, l.Plot());
  p.setClipRect(l.Plot());
  std::vector<QPoint> line;
  // Reserved once; every trace clears and refills the same buffer.
  line.reserve(static_cast<size_t>(CGraphModel::kMaxPoints) * 2);
  for (int k = 0; k < CGraphModel::kTraces; ++k)
    if (m.ChannelEnabled(k)) PaintTrace(p, m, l, k, line);
  p.setClipping(false);
  PaintStrips(p, m, l);
  // The markers are drawn after the strips, and drawing them fills the hit record that Paint
  // returns.
  for (int i = 0; i < 2; ++i) PaintMarker(p, m, l, i, hits);
  PaintAxisLabels(p, m, l);
  p.setFont(readout_);
  PaintReadouts(p, m, l);
  PaintBusy(p, m, l);
  if (focused) {
    p.setPen(QPen(CGraphPainter::TextColour(), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(l.Inner().adjusted(0, 0, -1, -1));
  }
  return hits;
}

}  // namespace monitor
