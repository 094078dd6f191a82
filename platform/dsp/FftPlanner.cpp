/*
 * Every caller gets the same function-local static mutex, made on first use.
 */
#include "platform/dsp/FftPlanner.h"

namespace dsp {

std::mutex& FftPlannerLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace dsp
