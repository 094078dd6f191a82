#include "platform/ui/TimerTable.h"

namespace ui {

void TimerTable::Set(uint32_t id, int periodMs) {
  Kill(id);
  byId_[id] = owner_->startTimer(periodMs, Qt::PreciseTimer);
}

bool TimerTable::Kill(uint32_t id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return false;
  owner_->killTimer(it->second);
  byId_.erase(it);
  return true;
}

std::optional<uint32_t> TimerTable::Find(int qtTimerId) const {
  for (const auto& [id, qtId] : byId_)
    if (qtId == qtTimerId) return id;
  return std::nullopt;
}

}  // namespace ui
