/*
 * Redraws one progress line in place after a carriage return; shown_ lets Clear wipe only a line
 * the bar drew.
 */
#include "monitor/console/ProgressBar.h"

#include <algorithm>

namespace console {
namespace {
constexpr uint32_t kBarWidth = 30;
}

void ProgressBar::Show(const std::string& name, uint32_t percent, const std::string& status) {
  if (!stream_) return;
  percent = std::min<uint32_t>(percent, 100);
  // Rounds down: 50% fills 15 of the 30 cells, and 99% fills 29.
  const uint32_t filled = percent * kBarWidth / 100;
  std::string bar(filled, '#');
  bar.append(kBarWidth - filled, '.');
  // \x1b[K wipes what a longer line before left behind.
  std::fprintf(stream_, "\r%-12s [%s] %3u%%  %s\x1b[K", name.c_str(), bar.c_str(), percent, status.c_str());
  std::fflush(stream_);
  shown_ = true;
}

void ProgressBar::Clear() {
  if (!stream_ || !shown_) return;
  std::fprintf(stream_, "\r\x1b[K");
  std::fflush(stream_);
  shown_ = false;
}

}  // namespace console
