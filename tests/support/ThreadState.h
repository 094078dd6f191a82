#pragma once
// Whether another thread of the test has come to rest in a wait: a test that
// must show a call is held up waits for the caller's thread to block, instead
// of sleeping for a while and hoping the call got that far.

#include <sys/types.h>

namespace testing_support {

// The calling thread's id in the kernel.
pid_t CurrentThreadId();
// True while thread `tid` of this process sleeps in the kernel (blocked on a
// lock, a condition or an event).
bool Blocked(pid_t tid);

}  // namespace testing_support
