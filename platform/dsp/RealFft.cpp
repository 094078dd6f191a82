#include "platform/dsp/RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <stdexcept>

#include "platform/dsp/FftPlanner.h"

namespace dsp {

RealFft::RealFft(int order) : size_(size_t{1} << order) {
  if (order < 1 || order > 24) throw std::invalid_argument("RealFft: order out of range");
  in_ = fftwf_alloc_real(size_);
  out_ = fftwf_alloc_complex(size_ / 2 + 1);
}

RealFft::~RealFft() {
  std::lock_guard lock(FftPlannerLock());
  if (plan_) fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
  fftwf_free(out_);
  fftwf_free(in_);
}

// Planning measures the machine for tens of milliseconds: a window holds
// several spectra that may never be shown, so the plan waits for the first
// transform. Measuring overwrites the buffers, which are filled afterwards.
void RealFft::Plan() {
  std::lock_guard lock(FftPlannerLock());
  plan_ = fftwf_plan_dft_r2c_1d(static_cast<int>(size_), in_, static_cast<fftwf_complex*>(out_), FFTW_MEASURE);
}

void RealFft::Forward(const float* in, std::complex<float>* out) {
  if (!plan_) Plan();
  std::copy_n(in, size_, in_);
  fftwf_execute(static_cast<fftwf_plan>(plan_));
  const auto* result = reinterpret_cast<const std::complex<float>*>(out_);
  std::copy_n(result, size_ / 2 + 1, out);
}

}  // namespace dsp
