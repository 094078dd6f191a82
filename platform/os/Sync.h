#pragma once
// Handles, events, waits, threads, critical sections, interlocked operations,
// the tick count and sleeping.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/kernel/Objects.h"

namespace os {

using Handle = kernel::Handle;
inline constexpr Handle kInvalidHandle = kernel::kInvalidHandle;
inline constexpr uint32_t kInfinite = kernel::kInfinite;

inline constexpr uint32_t kWaitObject0 = 0;
inline constexpr uint32_t kWaitTimeout = 258;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFF;

// Closes a handle of the current process; false (error 6) for a bad one.
bool CloseHandle(Handle handle);

// nullptr-free event creation: returns kInvalidHandle only when out of handles.
Handle CreateEvent(bool manualReset, bool initialState);
bool SetEvent(Handle event);
bool ResetEvent(Handle event);
// Releases the threads waiting at this moment (one for an auto-reset event);
// nothing is remembered for later waiters.
bool PulseEvent(Handle event);

// kWaitObject0 + i for the first signalled object, kWaitTimeout, or kWaitFailed
// (a bad handle; error 6).
uint32_t WaitForSingleObject(Handle object, uint32_t timeoutMs);
uint32_t WaitForMultipleObjects(const std::vector<Handle>& objects, uint32_t timeoutMs);

using ThreadRoutine = uint32_t (*)(void* argument);
// Starts a thread; its handle is signalled when it ends. The stack size is
// advisory. Returns kInvalidHandle when no thread can be started.
Handle CreateThread(ThreadRoutine routine, void* argument, size_t stackSize);
// False while the thread runs (or for a bad handle).
bool GetExitCodeThread(Handle thread, uint32_t* exitCode);

// A recursive lock, like the platform's critical section.
class CriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Interlocked operations on plain 32-bit integers shared between threads.
inline int32_t InterlockedIncrement(int32_t* value) { return std::atomic_ref(*value).fetch_add(1) + 1; }
inline int32_t InterlockedDecrement(int32_t* value) { return std::atomic_ref(*value).fetch_sub(1) - 1; }
inline int32_t InterlockedExchange(int32_t* target, int32_t value) { return std::atomic_ref(*target).exchange(value); }
inline int32_t InterlockedExchangeAdd(int32_t* target, int32_t value) { return std::atomic_ref(*target).fetch_add(value); }
inline int32_t InterlockedCompareExchange(int32_t* target, int32_t exchange, int32_t comparand) {
  std::atomic_ref(*target).compare_exchange_strong(comparand, exchange);
  return comparand;
}

// Milliseconds since an arbitrary start; wraps at 2^32.
uint32_t GetTickCount();
void Sleep(uint32_t milliseconds);

}  // namespace os
