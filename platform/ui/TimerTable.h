#pragma once
// Window timers by id: SetTimer(id, period) starts or restarts timer id on the
// owner, KillTimer(id) stops it; the owner's timerEvent asks Find for the id.

#include <QObject>

#include <cstdint>
#include <map>
#include <optional>

namespace ui {

class TimerTable {
 public:
  explicit TimerTable(QObject* owner) : owner_(owner) {}
  void Set(uint32_t id, int periodMs);
  bool Kill(uint32_t id);
  bool Running(uint32_t id) const { return byId_.count(id) != 0; }
  bool Any() const { return !byId_.empty(); }
  // The id of a Qt timer of this table, if it is one.
  std::optional<uint32_t> Find(int qtTimerId) const;

 private:
  QObject* owner_;
  std::map<uint32_t, int> byId_;
};

}  // namespace ui
