#pragma once
// What the graph control shows, apart from how: the sample store and its
// averaging, the drawn points, the full and visible ranges with their zoom
// tables, the two markers, the trace naming and the text formats. All values
// are integers in the page's world units. Every setter with a redraw flag asks
// for a repaint through Redraw() when the flag is set.

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/Status.h"

namespace monitor {

class CGraphModel {
 public:
  static constexpr int kTraces = 16;
  static constexpr int kSlots = 16;
  static constexpr int kMaxPoints = 4096;
  static constexpr int kBusyPhases = 17;

  enum Format { kMarker1X, kMarker1Y, kMarker2X, kMarker2Y, kAxisX, kAxisXPerDiv, kAxisY, kAxisYPerDiv, kFormats };

  struct Marker {
    bool on = false;
    int trace = 0;
    int point = 0;
  };

  struct Range {
    int min;
    int max;
    int64_t Width() const { return int64_t{max} - min; }
  };

  CGraphModel();
  virtual ~CGraphModel() = default;

  int32_t SetPointCount(int n, bool redraw);
  int32_t SetXRange(int min, int max, int divisor, bool redraw);
  int32_t SetYRange(int min, int max, int divisor, bool redraw);
  int32_t SetXView(int min, int max, bool redraw);
  int32_t SetYView(int min, int max, bool redraw);
  void SetXZoomTable(const int* values, int count);
  void SetYZoomTable(const int* values, int count);
  int32_t SetGridMode(int mode, bool redraw);
  void SetChannelMask(uint32_t mask, bool redraw);
  int32_t EnableChannel(int k, bool on, bool redraw);
  void SetNaming(bool letters, bool redraw);
  // printf formats of one double each; a format that is not exactly one
  // floating-point conversion is refused and the old ones stay.
  int32_t SetMarkerFormats(const char* x1, const char* y1, const char* x2, const char* y2, bool redraw);
  int32_t SetAxisFormats(const char* x, const char* xPerDiv, const char* y, const char* yPerDiv, bool redraw);
  int32_t SetAveraging(int k, int count, bool redraw);
  // Takes PointCount() samples of trace k, from any thread. They reach the
  // drawn points through DataArrived, on the thread the model belongs to, so
  // whatever draws the points never sees a block half taken.
  int32_t AddData(int k, const int16_t* samples, bool redraw);
  // Moves the blocks AddData took into the store and the drawn points (the
  // model's own thread only).
  void TakeData();
  int32_t ToggleMarker(int m, bool redraw);
  // S_FALSE (1) when the marker had to stop at an edge of the visible points.
  int32_t MoveMarker(int m, int delta, bool redraw);
  void ZoomX(int steps);
  void ZoomY(int steps);
  void CentreX(int world);
  void CentreY(int world);
  void SetBusyPhase(int phase, bool redraw);
  void AdvanceBusyPhase(bool redraw);

  int PointCount() const { return m_nPoints; }
  const Range& FullX() const { return m_fullX; }
  const Range& FullY() const { return m_fullY; }
  const Range& ViewX() const { return m_viewX; }
  const Range& ViewY() const { return m_viewY; }
  int XPerDivision() const { return m_xPerDiv; }
  int YPerDivision() const { return m_yPerDiv; }
  int XZoomLevel() const { return m_zoomX.level; }
  int YZoomLevel() const { return m_zoomY.level; }
  int GridMode() const { return m_gridMode; }
  uint32_t ChannelMask() const { return m_channelMask; }
  bool ChannelEnabled(int k) const { return k >= 0 && k < kTraces && (m_channelMask >> k & 1); }
  int Averaging(int k) const { return m_averaging[k]; }
  const Marker& MarkerAt(int m) const { return m_markers[m]; }
  int BusyPhase() const { return m_busyPhase; }
  int PointX(int i) const { return m_x[i]; }
  int PointY(int k, int i) const { return m_y[k][i]; }
  const int* TraceY(int k) const { return m_y[k].data(); }
  const int* TraceX() const { return m_x.data(); }

  // Points first .. last - 1 lie in the visible X range.
  int FirstVisible() const;
  int LastVisible() const;
  // The point whose X is nearest below world x, within 0 .. N - 1.
  int PointAtWorldX(int64_t x) const;
  std::string TraceName(int k) const;
  // Readouts: world X as X / divisor x 0.001, world Y as Y / divisor x 0.01.
  std::string FormatX(Format format, int64_t worldX) const;
  std::string FormatY(Format format, int64_t worldY) const;
  const std::string& FormatString(Format f) const { return m_formats[f]; }

 protected:
  virtual void Redraw() {}
  // AddData took a block: by default it is taken into the drawn points at once.
  virtual void DataArrived() { TakeData(); }

 private:
  struct ZoomTable {
    std::vector<int> values;
    int level = 0;
  };

  void Invalidate(bool redraw) {
    if (redraw) Redraw();
  }
  void RecomputeX();
  void RecomputeAverage(int k);
  int16_t* Slot(int k, int slot) { return &m_samples[(size_t(k) * kSlots + slot) * kMaxPoints]; }
  // Index of the next enabled trace from 'from' onwards (wrapping when cyclic), or -1.
  int NextEnabled(int from, bool cyclic) const;
  static void Zoom(ZoomTable& table, int steps, const Range& full, Range& view, int& perDiv);
  static void Centre(const ZoomTable& table, int world, const Range& full, Range& view, int& perDiv);
  static void ShiftInside(const Range& full, int64_t start, int64_t end, Range& view);
  int32_t SetFormats(int first, const char* const* formats, bool redraw);

  int m_nPoints = kMaxPoints;
  std::vector<int16_t> m_samples;  // 16 traces x 16 slots x 4096
  std::vector<int> m_x;            // one X per point, the same for every trace
  std::array<std::vector<int>, kTraces> m_y;
  std::array<int, kTraces> m_averaging;
  std::array<int, kTraces> m_slot;
  uint32_t m_channelMask = 0;
  Range m_fullX{0, 100000}, m_fullY{-10000, 10000};
  int m_xDivisor = 1, m_yDivisor = 1;
  Range m_viewX{0, 100000}, m_viewY{-10000, 10000};
  int m_xPerDiv = 10000, m_yPerDiv = 2000;
  ZoomTable m_zoomX, m_zoomY;
  int m_gridMode = 2;
  std::array<Marker, 2> m_markers;
  bool m_letters = true;
  int m_busyPhase = 0;
  std::array<std::string, kFormats> m_formats;

  // Blocks handed over by AddData, waiting for TakeData.
  struct Block {
    int trace;
    bool redraw;
    std::vector<int16_t> samples;
  };
  std::mutex m_lock;  // guards m_arrived, and m_nPoints against AddData's read
  std::vector<Block> m_arrived;
};

// True for a printf format that converts exactly one double (%f %e %g %a and
// their capitals, with flags, width and precision) and otherwise holds only
// text and "%%".
bool IsDoubleFormat(const char* format);

}  // namespace monitor
