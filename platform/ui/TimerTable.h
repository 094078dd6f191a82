#pragma once
// Window timers by id: SetTimer(id, period) starts or restarts timer id on the
// owner, KillTimer(id) stops it; the owner's timerEvent asks Find for the id
// and Due whether its period has passed. Periods are measured on the machine
// clock: a Qt timer only offers the moment, so a window never ticks ahead of
// a board whose model is behind.

#include <QObject>

#include <cstdint>
#include <map>
#include <optional>

#include "platform/clock/MachineClock.h"

namespace ui {

class TimerTable {
 public:
  explicit TimerTable(QObject* owner);
  ~TimerTable();
  TimerTable(const TimerTable&) = delete;
  TimerTable& operator=(const TimerTable&) = delete;
  void Set(uint32_t id, int periodMs);
  bool Kill(uint32_t id);
  bool Running(uint32_t id) const { return byId_.count(id) != 0; }
  bool Any() const { return !byId_.empty(); }
  // The id of a Qt timer of this table, if it is one.
  std::optional<uint32_t> Find(int qtTimerId) const;
  // True when timer id's period has passed on the machine clock; the next
  // period then starts. A tick that comes early is left for the next one.
  bool Due(uint32_t id);

  // For the thread's event loop (EventLoopClock): the earliest due time, and
  // a tick posted to the owner for each timer due at `now` that has none
  // waiting yet; true when one was posted.
  machine::TimePoint NextDue() const;
  bool PostDue(machine::TimePoint now);

 private:
  struct Timer {
    int qtId;
    machine::Clock::duration period;
    machine::TimePoint due;
    bool posted = false;  // a tick posted by PostDue not yet handled
  };
  QObject* owner_;
  std::map<uint32_t, Timer> byId_;
};

}  // namespace ui
