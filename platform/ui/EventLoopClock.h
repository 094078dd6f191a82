#pragma once
// A window thread's waits for events as clocked waits of the machine. While
// the thread's event loop blocks, the thread waits until its earliest window
// timer is due (or a deadline a caller of RunEventsUntil waits for), so under
// the fast clock the machine can jump there; a jump that reaches it wakes the
// loop, and timers that are due on the machine clock are delivered before the
// loop blocks again. Posting a message to a window counts its thread as
// running, and so does any clock code the thread runs in between.

#include <functional>

#include "platform/clock/MachineClock.h"

namespace ui {

class TimerTable;

// Window timer tables of the calling thread, whose due times the loop waits for.
void AddTimerTable(TimerTable* table);
void RemoveTimerTable(TimerTable* table);

// Runs the calling thread's events until done() holds or `limit` of machine
// time has passed; returns done(). done() is also asked between events, so it
// may read what other threads change.
bool RunEventsUntil(const std::function<bool()>& done, machine::Clock::duration limit);
// Runs the calling thread's events for `duration` of machine time.
void RunEventsFor(machine::Clock::duration duration);

}  // namespace ui
