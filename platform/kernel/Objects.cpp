/*
 * Implements waiting on events and thread objects under one global dispatcher lock. WaitForAny
 * first takes any object already signalled, in list order; otherwise it links a stack WaitBlock
 * onto every object's waiter list and sleeps on the block's condition variable. Signalling an
 * object walks its waiters in arrival order. For each waiter it records which index satisfied it,
 * unlinks the block from all of its objects and consumes the object, stopping once the object is
 * no longer signalled. Processes keep handle tables of shared objects, where slot i is handle 4 *
 * (i + 1).
 */
#include "platform/kernel/Objects.h"

#include <algorithm>
#include <condition_variable>

#include "platform/clock/MachineClock.h"

#include "platform/kernel/Irql.h"

namespace kernel {

struct WaitBlock {
  std::condition_variable wake;
  std::vector<Waitable*> objects;
  std::optional<size_t> satisfied;
};

struct Dispatcher {
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static void Detach(WaitBlock& block) {
    // Unlinks the block from every object it waits on, so a wait is satisfied at most once even
    // when several of its objects are signalled later.
    for (Waitable* object : block.objects) std::erase(object->waiters_, &block);
  }
};

Waitable::~Waitable() = default;

size_t Waitable::WaiterCount() const {
  std::lock_guard guard(Dispatcher::Lock());
  return waiters_.size();
}

void Waitable::WakeWaitersLocked() {
  // First come, first served, until the object is consumed.
  while (SignalledLocked() && !waiters_.empty()) {
    WaitBlock* block = waiters_.front();
    const auto it = std::find(block->objects.begin(), block->objects.end(), this);
    // The index in the waiter's own list, which its WaitForAny returns.
    block->satisfied = static_cast<size_t>(it - block->objects.begin());
    Dispatcher::Detach(*block);
    ConsumeLocked();
    machine::NotifyAll(block->wake);
  }
}

Event::Event(bool manualReset, bool initialState) : manualReset_(manualReset), signalled_(initialState) {}

void Event::Set() {
  std::lock_guard guard(Dispatcher::Lock());
  signalled_ = true;
  WakeWaitersLocked();
}

void Event::Reset() {
  std::lock_guard guard(Dispatcher::Lock());
  signalled_ = false;
}

void Event::Pulse() {
  std::lock_guard guard(Dispatcher::Lock());
  signalled_ = true;
  WakeWaitersLocked();
  // Waiters present now were released while signalled_ was true; clearing it afterwards leaves no
  // signal for later waits.
  signalled_ = false;
}

bool Event::IsSignalled() const {
  std::lock_guard guard(Dispatcher::Lock());
  return signalled_;
}

void ThreadObject::Finish(uint32_t exitCode) {
  std::lock_guard guard(Dispatcher::Lock());
  exitCode_ = exitCode;
  finished_ = true;
  WakeWaitersLocked();
}

std::optional<uint32_t> ThreadObject::ExitCode() const {
  std::lock_guard guard(Dispatcher::Lock());
  if (!finished_) return std::nullopt;
  return exitCode_;
}

std::optional<size_t> WaitForAny(const std::vector<Waitable*>& objects, uint32_t timeoutMs) {
  if (timeoutMs != 0) RequirePassive("WaitForAny");
  std::unique_lock guard(Dispatcher::Lock());
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->SignalledLocked()) {
      objects[i]->ConsumeLocked();
      return i;
    }
  }
  if (timeoutMs == 0 || objects.empty()) return std::nullopt;
  WaitBlock block;
  block.objects = objects;
  for (Waitable* object : objects) object->waiters_.push_back(&block);
  const auto done = [&] { return block.satisfied.has_value(); };
  const machine::TimePoint deadline =
      timeoutMs == kInfinite ? machine::kNever : machine::After(std::chrono::milliseconds(timeoutMs));
  machine::WaitUntil(block.wake, guard, deadline, done);
  // On time-out the block is still linked and must be unlinked before it leaves the stack; a
  // satisfied block was already detached by the waker.
  if (!block.satisfied) Dispatcher::Detach(block);
  return block.satisfied;
}

Handle Process::Insert(std::shared_ptr<Object> object) {
  std::lock_guard guard(lock_);
  auto free = std::find(table_.begin(), table_.end(), nullptr);
  // Reuses the lowest freed slot first; otherwise appends a slot.
  if (free == table_.end()) free = table_.insert(table_.end(), nullptr);
  *free = std::move(object);
  return 4 * static_cast<Handle>(free - table_.begin() + 1);
}

std::shared_ptr<Object> Process::Lookup(Handle handle) const {
  std::lock_guard guard(lock_);
  // handle / 4 > size rejects handles past the table; handle 4 maps to slot 0.
  if (handle == 0 || handle % 4 != 0 || handle / 4 > table_.size()) return nullptr;
  return table_[handle / 4 - 1];
}

bool Process::Close(Handle handle) {
  std::shared_ptr<Object> object;
  {
    std::lock_guard guard(lock_);
    if (handle == 0 || handle % 4 != 0 || handle / 4 > table_.size()) return false;
    object = std::move(table_[handle / 4 - 1]);
  }
  // A slot already closed holds null, so closing it twice returns false.
  if (!object) return false;
  object->OnHandleClosed();
  return true;
}

size_t Process::HandleCount() const {
  std::lock_guard guard(lock_);
  return static_cast<size_t>(std::count_if(table_.begin(), table_.end(), [](const auto& o) { return o != nullptr; }));
}

namespace {
thread_local Process* tProcess = nullptr;
}

Process& MainProcess() {
  static Process* main = new Process(4);  // lives as long as the process
  return *main;
}

Process& CurrentProcess() { return tProcess ? *tProcess : MainProcess(); }

ScopedProcess::ScopedProcess(Process& process) : previous_(tProcess) { tProcess = &process; }
ScopedProcess::~ScopedProcess() { tProcess = previous_; }

}  // namespace kernel
