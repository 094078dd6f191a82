#include "platform/ui/TimerTable.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include "platform/ui/EventLoopClock.h"

namespace ui {

namespace {
// Qt may offer a tick a little before the period is over.
constexpr auto kEarlyTick = std::chrono::milliseconds(1);
}  // namespace

TimerTable::TimerTable(QObject* owner) : owner_(owner) { AddTimerTable(this); }

TimerTable::~TimerTable() { RemoveTimerTable(this); }

void TimerTable::Set(uint32_t id, int periodMs) {
  Kill(id);
  const auto period = std::chrono::milliseconds(periodMs);
  byId_[id] = {owner_->startTimer(periodMs, Qt::PreciseTimer), period, machine::Clock::now() + period};
}

bool TimerTable::Kill(uint32_t id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return false;
  owner_->killTimer(it->second.qtId);
  byId_.erase(it);
  return true;
}

std::optional<uint32_t> TimerTable::Find(int qtTimerId) const {
  for (const auto& [id, timer] : byId_)
    if (timer.qtId == qtTimerId) return id;
  return std::nullopt;
}

bool TimerTable::Due(uint32_t id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return false;
  Timer& timer = it->second;
  timer.posted = false;
  const auto now = machine::Clock::now();
  if (now + kEarlyTick < timer.due) return false;
  // Ticks missed while the window was busy are not made up, as on the platform.
  timer.due = std::max(timer.due + timer.period, now + timer.period - kEarlyTick);
  return true;
}

machine::TimePoint TimerTable::NextDue() const {
  machine::TimePoint next = machine::kNever;
  for (const auto& [id, timer] : byId_) next = std::min(next, timer.due);
  return next;
}

bool TimerTable::PostDue(machine::TimePoint now) {
  bool posted = false;
  for (auto& [id, timer] : byId_) {
    if (timer.posted || now + kEarlyTick < timer.due) continue;
    // The same event Qt's timer would send: timerEvent asks Due as for any tick.
    QCoreApplication::postEvent(owner_, new QTimerEvent(timer.qtId));
    timer.posted = posted = true;
  }
  return posted;
}

}  // namespace ui
