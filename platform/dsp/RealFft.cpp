#include "platform/dsp/RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <stdexcept>

#include "platform/dsp/FftPlanner.h"

namespace dsp {

RealFft::RealFft(int order) : size_(size_t{1} << order) {
  if (order < 1 || order > 24) throw std::invalid_argument("RealFft: order out of range");
  std::lock_guard lock(FftPlannerLock());
  in_ = fftwf_alloc_real(size_);
  auto* out = fftwf_alloc_complex(size_ / 2 + 1);
  out_ = out;
  plan_ = fftwf_plan_dft_r2c_1d(static_cast<int>(size_), in_, out, FFTW_MEASURE);
}

RealFft::~RealFft() {
  std::lock_guard lock(FftPlannerLock());
  fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
  fftwf_free(out_);
  fftwf_free(in_);
}

void RealFft::Forward(const float* in, std::complex<float>* out) {
  std::copy_n(in, size_, in_);
  fftwf_execute(static_cast<fftwf_plan>(plan_));
  const auto* result = reinterpret_cast<const std::complex<float>*>(out_);
  std::copy_n(result, size_ / 2 + 1, out);
}

}  // namespace dsp
