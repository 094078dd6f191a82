/*
 * Implements handle-based events, waits and threads on top of the kernel object layer: each call
 * resolves a handle in the current process's table to a typed object and acts on it. Failures
 * record a system error in the calling thread's last error, so callers check the return value and
 * then GetLastError.
 */
#include "platform/os/Sync.h"

#include <thread>

#include "platform/clock/MachineClock.h"

#include "platform/os/Errors.h"

namespace os {
namespace {

// Resolves a handle to a shared reference of type T; any failure to resolve is reported as error 6
// and an empty pointer.
template <typename T>
std::shared_ptr<T> Lookup(Handle handle) {
  std::shared_ptr<T> object;
  if (!kernel::NtSuccess(kernel::ReferenceObjectByHandle(kernel::CurrentProcess(), handle, &object))) {
    SetLastError(kErrorInvalidHandle);
    return nullptr;
  }
  return object;
}

template <typename Action>
bool WithEvent(Handle handle, Action action) {
  const auto event = Lookup<kernel::Event>(handle);
  // A bad handle returns false, with the error already set by Lookup.
  if (!event) return false;
  action(*event);
  return true;
}

}  // namespace

bool CloseHandle(Handle handle) {
  if (kernel::CurrentProcess().Close(handle)) return true;
  SetLastError(kErrorInvalidHandle);
  return false;
}

Handle CreateEvent(bool manualReset, bool initialState) {
  return kernel::CurrentProcess().Insert(std::make_shared<kernel::Event>(manualReset, initialState));
}

bool SetEvent(Handle event) {
  return WithEvent(event, [](kernel::Event& e) { e.Set(); });
}
bool ResetEvent(Handle event) {
  return WithEvent(event, [](kernel::Event& e) { e.Reset(); });
}
bool PulseEvent(Handle event) {
  return WithEvent(event, [](kernel::Event& e) { e.Pulse(); });
}

uint32_t WaitForSingleObject(Handle object, uint32_t timeoutMs) {
  return WaitForMultipleObjects({object}, timeoutMs);
}

uint32_t WaitForMultipleObjects(const std::vector<Handle>& objects, uint32_t timeoutMs) {
  // A single bad handle fails the whole wait with error 6 before anything is waited on.
  std::vector<std::shared_ptr<kernel::Waitable>> held;  // keeps the objects alive during the wait
  std::vector<kernel::Waitable*> waitables;
  for (Handle h : objects) {
    auto object = Lookup<kernel::Waitable>(h);
    if (!object) return kWaitFailed;
    waitables.push_back(object.get());
    held.push_back(std::move(object));
  }
  // An empty handle list is rejected with error 87.
  if (waitables.empty()) {
    SetLastError(kErrorInvalidParameter);
    return kWaitFailed;
  }
  const auto index = kernel::WaitForAny(waitables, timeoutMs);
  // For example, if the third handle is signalled first the result is kWaitObject0 + 2; an empty
  // index means the timeout elapsed.
  return index ? kWaitObject0 + static_cast<uint32_t>(*index) : kWaitTimeout;
}

// The stack-size argument is ignored.
Handle CreateThread(ThreadRoutine routine, void* argument, size_t) {
  auto object = std::make_shared<kernel::ThreadObject>();
  kernel::Process& process = kernel::CurrentProcess();
  try {
    // The lambda holds its own shared reference to the thread object, so the object lives while
    // the thread runs even if the handle is closed. ScopedProcess makes the new thread resolve
    // handles in the creator's process.
    machine::StartThread(machine::Role::Host, [object, routine, argument, &process] {
      kernel::ScopedProcess inProcess(process);
      // The routine's return value is passed to Finish as the exit code.
      object->Finish(routine(argument));
    }).detach();
  } catch (const std::system_error&) {
    // A thread that cannot be started raises std::system_error, which is reported as error 8.
    SetLastError(kErrorNotEnoughMemory);
    return kInvalidHandle;
  }
  // The handle is inserted only after the thread has started, so a failed start leaves no handle
  // behind.
  return process.Insert(std::move(object));
}

bool GetExitCodeThread(Handle thread, uint32_t* exitCode) {
  const auto object = Lookup<kernel::ThreadObject>(thread);
  if (!object) return false;
  const auto code = object->ExitCode();
  // ExitCode is empty while the thread runs, and *exitCode is then left unchanged.
  if (!code) return false;
  *exitCode = *code;
  return true;
}

uint32_t GetTickCount() { return machine::TickCount(); }

void Sleep(uint32_t milliseconds) { machine::SleepFor(std::chrono::milliseconds(milliseconds)); }

}  // namespace os
