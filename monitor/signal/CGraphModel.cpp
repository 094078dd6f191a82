/*
 * Holds the graph's data and view state: per trace a ring of kSlots sample blocks whose first
 * m_averaging entries are averaged into m_y, the X positions of the points across the full X
 * range, full and viewed ranges of both axes with their zoom tables, two markers and the printf
 * formats. AddData queues copied blocks under m_lock, and TakeData moves them into the rings when
 * the subclass's DataArrived arranges for it to run. Setters check their input, change state and
 * call Invalidate; zoom and centre call Redraw directly.
 */
#include "monitor/signal/CGraphModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace monitor {

namespace {

// Each view is split into ten grid divisions, so a per-division value is the view width over 10.
constexpr int kDivisions = 10;

}  // namespace

// Accepts a format with exactly one floating conversion and no other: "%.3f" passes, "%d", "%lf"
// and "%f %f" fail, and "%%" counts as a literal.
bool IsDoubleFormat(const char* format) {
  if (!format) return false;
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    // A doubled percent is literal text, not a conversion.
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (!*p || !std::strchr("feEgGaAF", *p)) return false;
    ++conversions;
  }
  // A format with no conversion at all fails too.
  return conversions == 1;
}

CGraphModel::CGraphModel()
    : m_samples(size_t{kTraces} * kSlots * kMaxPoints, 0), m_x(kMaxPoints, 0) {
  m_averaging.fill(1);
  m_slot.fill(0);
  for (auto& y : m_y) y.assign(kMaxPoints, 0);
  m_formats.fill("%.3f");
  // Marker 1 starts on the last point, marker 0 on the first.
  m_markers[1].point = m_nPoints - 1;
  RecomputeX();
}

void CGraphModel::RecomputeX() {
  const int64_t width = m_fullX.Width();
  // Point i sits at min + width * i / (N - 1): full range 0..1000 with 5 points gives X at 0, 250,
  // 500, 750, 1000.
  for (int i = 0; i < m_nPoints; ++i) m_x[i] = static_cast<int>(m_fullX.min + width * i / (m_nPoints - 1));
}

void CGraphModel::RecomputeAverage(int k) {
  const int count = m_averaging[k];
  std::vector<int>& y = m_y[k];
  // Sums the first count slots and divides by count, truncating toward zero: slots holding 3 and 4
  // with count 2 give 3.
  std::fill(y.begin(), y.begin() + m_nPoints, 0);
  for (int s = 0; s < count; ++s) {
    const int16_t* slot = Slot(k, s);
    for (int i = 0; i < m_nPoints; ++i) y[i] += slot[i];
  }
  for (int i = 0; i < m_nPoints; ++i) y[i] /= count;
}

int32_t CGraphModel::SetPointCount(int n, bool redraw) {
  // Two points at least: the X spacing divides by N - 1.
  if (n < 2 || n > kMaxPoints) return E_INVALIDARG;
  // Every stored and averaged sample is cleared.
  std::fill(m_samples.begin(), m_samples.end(), int16_t{0});
  for (auto& y : m_y) std::fill(y.begin(), y.end(), 0);
  {
    // Blocks of the old length are dropped with the old samples.
    std::lock_guard lock(m_lock);
    m_arrived.clear();
    m_nPoints = n;
  }
  RecomputeX();
  // Both markers go back to the ends of the new point range.
  m_markers[0].point = 0;
  m_markers[1].point = n - 1;
  Invalidate(redraw);
  return S_OK;
}

int32_t CGraphModel::SetXRange(int min, int max, int divisor, bool redraw) {
  if (min >= max || divisor == 0) return E_INVALIDARG;
  // The view is reset to the whole new range.
  m_fullX = m_viewX = {min, max};
  m_xDivisor = divisor;
  m_xPerDiv = static_cast<int>(m_viewX.Width() / kDivisions);
  RecomputeX();
  Invalidate(redraw);
  return S_OK;
}

int32_t CGraphModel::SetYRange(int min, int max, int divisor, bool redraw) {
  if (min >= max || divisor == 0) return E_INVALIDARG;
  m_fullY = m_viewY = {min, max};
  m_yDivisor = divisor;
  m_yPerDiv = static_cast<int>(m_viewY.Width() / kDivisions);
  Invalidate(redraw);
  return S_OK;
}

int32_t CGraphModel::SetXView(int min, int max, bool redraw) {
  if (min >= max) return E_INVALIDARG;
  // The view is clipped to the full range; one entirely outside it is refused.
  min = std::max(min, m_fullX.min);
  max = std::min(max, m_fullX.max);
  if (min >= max) return E_INVALIDARG;
  m_viewX = {min, max};
  m_xPerDiv = static_cast<int>(m_viewX.Width() / kDivisions);
  Invalidate(redraw);
  return S_OK;
}

int32_t CGraphModel::SetYView(int min, int max, bool redraw) {
  // Unlike SetXView, any part outside the full range is refused rather than clipped.
  if (min >= max || min < m_fullY.min || max > m_fullY.max) return E_INVALIDARG;
  m_viewY = {min, max};
  m_yPerDiv = static_cast<int>(m_viewY.Width() / kDivisions);
  Invalidate(redraw);
  return S_OK;
}

void CGraphModel::SetXZoomTable(const int* values, int count) {
  // A negative count gives an empty table, and Zoom then does nothing; the level goes back to the
  // first entry.
  m_zoomX.values.assign(values, values + std::max(count, 0));
  m_zoomX.level = 0;
}

void CGraphModel::SetYZoomTable(const int* values, int count) {
  m_zoomY.values.assign(values, values + std::max(count, 0));
  m_zoomY.level = 0;
}

int32_t CGraphModel::SetGridMode(int mode, bool redraw) {
  // Only modes 0 to 2 are accepted.
  if (mode < 0 || mode > 2) return E_INVALIDARG;
  m_gridMode = mode;
  Invalidate(redraw);
  return S_OK;
}

void CGraphModel::SetChannelMask(uint32_t mask, bool redraw) {
  // One bit per trace; higher bits are dropped.
  m_channelMask = mask & 0xFFFF;
  Invalidate(redraw);
}

// Searches upward from `from`; cyclic wraps back to trace 0, otherwise the search stops at the
// last trace. From the last trace with only trace 2 enabled, cyclic gives 2 and non-cyclic gives
// -1.
int CGraphModel::NextEnabled(int from, bool cyclic) const {
  for (int i = 0; i < kTraces; ++i) {
    const int k = from + i;
    if (k >= kTraces && !cyclic) return -1;
    if (ChannelEnabled(k % kTraces)) return k % kTraces;
  }
  return -1;
}

int32_t CGraphModel::EnableChannel(int k, bool on, bool redraw) {
  if (k < 0 || k >= kTraces) return E_INVALIDARG;
  m_channelMask = on ? m_channelMask | (1u << k) : m_channelMask & ~(1u << k);
  for (Marker& m : m_markers) {
    if (!m.on) continue;
    // A marker that is on moves to the first enabled trace from its own, wrapping, so it stays put
    // if its trace is enabled; with no trace enabled it turns off.
    const int next = NextEnabled(m.trace, true);
    if (next < 0) m.on = false;
    else m.trace = next;
  }
  Invalidate(redraw);
  return S_OK;
}

void CGraphModel::SetNaming(bool letters, bool redraw) {
  m_letters = letters;
  Invalidate(redraw);
}

int32_t CGraphModel::SetFormats(int first, const char* const* formats, bool redraw) {
  // All four are checked before any is written, so one bad format leaves every slot unchanged.
  for (int i = 0; i < 4; ++i)
    if (!IsDoubleFormat(formats[i])) return E_INVALIDARG;
  // first picks which four format slots are written.
  for (int i = 0; i < 4; ++i) m_formats[first + i] = formats[i];
  Invalidate(redraw);
  return S_OK;
}

int32_t CGraphModel::SetMarkerFormats(const char* x1, const char* y1, const char* x2, const char* y2, bool redraw) {
  const char* const formats[] = {x1, y1, x2, y2};
  return SetFormats(kMarker1X, formats, redraw);
}

int32_t CGraphModel::SetAxisFormats(const char* x, const char* xPerDiv, const char* y, const char* yPerDiv,
                                    bool redraw) {
  const char* const formats[] = {x, xPerDiv, y, yPerDiv};
  return SetFormats(kAxisX, formats, redraw);
}

int32_t CGraphModel::SetAveraging(int k, int count, bool redraw) {
  // A new count restarts the ring at slot 0 and averages at once over the slots it now covers.
  if (k < 0 || k >= kTraces || count < 1 || count > kSlots) return E_INVALIDARG;
  m_averaging[k] = count;
  m_slot[k] = 0;
  RecomputeAverage(k);
  Invalidate(redraw);
  return S_OK;
}

int32_t CGraphModel::AddData(int k, const int16_t* samples, bool redraw) {
  if (k < 0 || k >= kTraces || !samples) return E_INVALIDARG;
  {
    std::lock_guard lock(m_lock);
    // Copies m_nPoints samples under the lock, so samples must hold that many and may be reused
    // after return.
    m_arrived.push_back({k, redraw, std::vector<int16_t>(samples, samples + m_nPoints)});
  }
  // Called outside the lock.
  DataArrived();
  return S_OK;
}

void CGraphModel::TakeData() {
  std::vector<Block> blocks;
  {
    std::lock_guard lock(m_lock);
    // Swapped, so the lock is held only for the exchange.
    blocks.swap(m_arrived);
  }
  bool redraw = false;
  for (const Block& b : blocks) {
    // Copies at most m_nPoints samples into the trace's current write slot.
    std::copy_n(b.samples.begin(), std::min<size_t>(b.samples.size(), m_nPoints), Slot(b.trace, m_slot[b.trace]));
    // The write slot wraps at the averaging count: count 3 writes slots 0, 1, 2, 0 and so on.
    m_slot[b.trace] = (m_slot[b.trace] + 1) % m_averaging[b.trace];
    RecomputeAverage(b.trace);
    // One redraw for the whole batch if any block asked for it.
    redraw = redraw || b.redraw;
  }
  Invalidate(redraw);
}

int32_t CGraphModel::ToggleMarker(int m, bool redraw) {
  if (m < 0 || m > 1) return E_INVALIDARG;
  Marker& marker = m_markers[m];
  // A marker that is on steps to the next enabled trace after its own; past the last it turns off
  // and returns to trace 0. One that is off turns on at the first enabled trace from its stored
  // one, wrapping.
  if (marker.on) {
    const int next = NextEnabled(marker.trace + 1, false);
    marker.on = next >= 0;
    marker.trace = next >= 0 ? next : 0;
  } else if (const int first = NextEnabled(marker.trace, true); first >= 0) {
    marker.on = true;
    marker.trace = first;
  }
  Invalidate(redraw);
  return S_OK;
}

int CGraphModel::FirstVisible() const {
  // Index of view.min among the points: 100 points over 0..1000 with a view starting at 250 gives
  // 25.
  const int64_t first = int64_t{m_nPoints} * (int64_t{m_viewX.min} - m_fullX.min) / m_fullX.Width();
  // A view wider than the full range would reach outside the store.
  return static_cast<int>(std::clamp<int64_t>(first, 0, m_nPoints - 1));
}

int CGraphModel::LastVisible() const {
  // One past the last visible point: 100 points over 0..1000 with a view ending at 500 give 50,
  // raised to 51, and never less than FirstVisible + 1.
  int64_t last = m_nPoints - (int64_t{m_fullX.max} - m_viewX.max) * m_nPoints / m_fullX.Width();
  if (last < m_nPoints) ++last;
  return static_cast<int>(std::clamp<int64_t>(last, FirstVisible() + 1, m_nPoints));
}

int32_t CGraphModel::MoveMarker(int m, int delta, bool redraw) {
  if (m < 0 || m > 1) return E_INVALIDARG;
  Marker& marker = m_markers[m];
  const int64_t wanted = int64_t{marker.point} + delta;
  // The marker stays among the visible points; S_FALSE tells the caller it was held short.
  const int64_t held = std::clamp<int64_t>(wanted, FirstVisible(), LastVisible() - 1);
  marker.point = static_cast<int>(held);
  Invalidate(redraw);
  return held != wanted ? S_FALSE : S_OK;
}

// Keeps the width and moves the span inside full: full 0..1000 and span 900..1100 give 800..1000.
void CGraphModel::ShiftInside(const Range& full, int64_t start, int64_t end, Range& view) {
  const int64_t width = end - start;
  if (start < full.min) {
    start = full.min;
    end = start + width;
  }
  if (end > full.max) {
    end = full.max;
    start = end - width;
  }
  view = {static_cast<int>(start), static_cast<int>(end)};
}

void CGraphModel::Zoom(ZoomTable& table, int steps, const Range& full, Range& view, int& perDiv) {
  if (table.values.empty()) return;
  const int count = static_cast<int>(table.values.size());
  // Clamped to the table; a step that stays at the same level changes nothing.
  const int level = std::clamp(table.level + steps, 0, count - 1);
  if (level == table.level) return;
  table.level = level;
  // The new view is ten table values wide around the current centre: value 20 and centre 500 give
  // 400..600.
  const int64_t half = int64_t{table.values[level]} * (kDivisions / 2);
  const int64_t centre = (int64_t{view.min} + view.max) / 2;
  ShiftInside(full, centre - half, centre + half, view);
  perDiv = static_cast<int>(view.Width() / kDivisions);
}

void CGraphModel::Centre(const ZoomTable& table, int world, const Range& full, Range& view, int& perDiv) {
  if (table.values.empty() || table.values[table.level] <= 0) return;
  const int64_t b = table.values[table.level];
  Range moved{};
  // Snaps to a multiple of the table value: value 20 and world 537 give 520 as the centre and a
  // view of 420..620, then shifted inside the full range.
  ShiftInside(full, b * (world / b - kDivisions / 2), b * (world / b + kDivisions / 2), moved);
  // An unchanged view keeps its per-division value.
  if (moved.min == view.min && moved.max == view.max) return;
  view = moved;
  perDiv = static_cast<int>(view.Width() / kDivisions);
}

void CGraphModel::ZoomX(int steps) {
  Zoom(m_zoomX, steps, m_fullX, m_viewX, m_xPerDiv);
  Redraw();
}

void CGraphModel::ZoomY(int steps) {
  Zoom(m_zoomY, steps, m_fullY, m_viewY, m_yPerDiv);
  Redraw();
}

void CGraphModel::CentreX(int world) {
  Centre(m_zoomX, world, m_fullX, m_viewX, m_xPerDiv);
  Redraw();
}

void CGraphModel::CentreY(int world) {
  Centre(m_zoomY, world, m_fullY, m_viewY, m_yPerDiv);
  Redraw();
}

void CGraphModel::SetBusyPhase(int phase, bool redraw) {
  // Wraps into 0..kBusyPhases - 1, negatives too: -1 becomes kBusyPhases - 1.
  m_busyPhase = ((phase % kBusyPhases) + kBusyPhases) % kBusyPhases;
  Invalidate(redraw);
}

void CGraphModel::AdvanceBusyPhase(bool redraw) { SetBusyPhase(m_busyPhase + 1, redraw); }

int CGraphModel::PointAtWorldX(int64_t x) const {
  // The same index mapping as FirstVisible, clamped to a stored point.
  const int64_t i = int64_t{m_nPoints} * (x - m_fullX.min) / m_fullX.Width();
  return static_cast<int>(std::clamp<int64_t>(i, 0, m_nPoints - 1));
}

std::string CGraphModel::TraceName(int k) const {
  // Traces are named A, B, C... with letters, otherwise 1, 2, 3....
  return m_letters ? std::string(1, static_cast<char>('A' + k)) : std::to_string(k + 1);
}

std::string CGraphModel::FormatX(Format format, int64_t worldX) const {
  char text[128];
  // The world value is divided by the divisor and then multiplied by 0.001: 5000 with divisor 1
  // prints as 5.0 under "%.1f".
  std::snprintf(text, sizeof text, m_formats[format].c_str(), static_cast<double>(worldX) / m_xDivisor * 0.001);
  return text;
}

std::string CGraphModel::FormatY(Format format, int64_t worldY) const {
  char text[128];
  // Y uses the Y divisor and a factor of 0.01: 250 with divisor 1 prints as 2.5 under "%.1f".
  std::snprintf(text, sizeof text, m_formats[format].c_str(), static_cast<double>(worldY) / m_yDivisor * 0.01);
  return text;
}

}  // namespace monitor
