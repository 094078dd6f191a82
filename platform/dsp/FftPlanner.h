#pragma once
// FFTW's planner is not thread-safe; every plan of the process is made and
// destroyed under this one lock. Executing a plan needs no lock.

#include <mutex>

namespace dsp {

std::mutex& FftPlannerLock();

}  // namespace dsp
