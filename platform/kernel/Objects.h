#pragma once
// Kernel objects, processes and their handle tables, and waiting. Waits use one
// dispatcher lock, as the real dispatcher does, which keeps pulses exact: a
// pulse releases the threads waiting at that moment and leaves nothing behind.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Status.h"

namespace kernel {

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  virtual const char* TypeName() const = 0;
  // Called when a handle to the object is closed (files send clean-up and close).
  virtual void OnHandleClosed() {}
};

struct WaitBlock;

// An object threads can wait for.
class Waitable : public Object {
 public:
  ~Waitable() override;
  // Threads blocked on the object right now (for debuggers and tests).
  size_t WaiterCount() const;

 protected:
  friend struct Dispatcher;
  friend std::optional<size_t> WaitForAny(const std::vector<Waitable*>& objects, uint32_t timeoutMs);
  // Under the dispatcher lock.
  virtual bool SignalledLocked() const = 0;
  virtual void ConsumeLocked() {}
  void WakeWaitersLocked();
  std::vector<WaitBlock*> waiters_;
};

// Event object: manual reset (stays signalled) or auto reset (releases one
// waiter, then resets).
class Event final : public Waitable {
 public:
  explicit Event(bool manualReset, bool initialState = false);
  const char* TypeName() const override { return "Event"; }
  void Set();
  void Reset();
  // Releases the threads waiting now (one for an auto-reset event) and leaves
  // the event non-signalled.
  void Pulse();
  bool IsSignalled() const;

 private:
  bool SignalledLocked() const override { return signalled_; }
  void ConsumeLocked() override {
    if (!manualReset_) signalled_ = false;
  }
  const bool manualReset_;
  bool signalled_;
};

// A thread: signalled when it has ended; carries its exit code.
class ThreadObject final : public Waitable {
 public:
  const char* TypeName() const override { return "Thread"; }
  void Finish(uint32_t exitCode);
  std::optional<uint32_t> ExitCode() const;

 private:
  bool SignalledLocked() const override { return finished_; }
  bool finished_ = false;
  uint32_t exitCode_ = 0;
};

inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Waits until one of the objects is signalled (consuming it if it resets
// itself). Returns its index, or nullopt on time-out. Objects are checked in
// order, so the first in the list wins when several are signalled.
std::optional<size_t> WaitForAny(const std::vector<Waitable*>& objects, uint32_t timeoutMs);

using Handle = uintptr_t;
inline constexpr Handle kInvalidHandle = ~Handle{0};

// A process: its identity and its handle table. Handle values are small
// multiples of four, so they fit the 32-bit words of request records.
class Process {
 public:
  explicit Process(uint32_t id) : id_(id) {}
  uint32_t Id() const { return id_; }

  Handle Insert(std::shared_ptr<Object> object);
  std::shared_ptr<Object> Lookup(Handle handle) const;
  // Removes the handle; the object hears OnHandleClosed. False for a bad handle.
  bool Close(Handle handle);
  size_t HandleCount() const;

 private:
  const uint32_t id_;
  mutable std::mutex lock_;
  std::vector<std::shared_ptr<Object>> table_;  // slot i is handle 4 * (i + 1)
};

// The process the calling thread runs in. Threads start in the main process;
// tests can run a thread in another process with ScopedProcess.
Process& CurrentProcess();
Process& MainProcess();

class ScopedProcess {
 public:
  explicit ScopedProcess(Process& process);
  ~ScopedProcess();
  ScopedProcess(const ScopedProcess&) = delete;
  ScopedProcess& operator=(const ScopedProcess&) = delete;

 private:
  Process* previous_;
};

// Looks a handle up in a process and checks the object's type; takes a reference.
template <typename T>
NTSTATUS ReferenceObjectByHandle(Process& process, Handle handle, std::shared_ptr<T>* out) {
  std::shared_ptr<Object> object = process.Lookup(handle);
  if (!object) return kStatusInvalidHandle;
  auto typed = std::dynamic_pointer_cast<T>(object);
  if (!typed) return kStatusObjectTypeMismatch;
  *out = std::move(typed);
  return kStatusSuccess;
}

}  // namespace kernel
