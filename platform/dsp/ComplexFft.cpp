#include "platform/dsp/ComplexFft.h"

#include <fftw3.h>

#include <algorithm>
#include <stdexcept>

#include "platform/dsp/FftPlanner.h"

namespace dsp {

ComplexFft::ComplexFft(int order) : size_(size_t{1} << order) {
  if (order < 1 || order > 24) throw std::invalid_argument("ComplexFft: order out of range");
  buffer_ = reinterpret_cast<std::complex<float>*>(fftwf_alloc_complex(size_));
}

ComplexFft::~ComplexFft() {
  std::lock_guard lock(FftPlannerLock());
  if (plan_) fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
  fftwf_free(buffer_);
}

// Planned on the first transform, as RealFft is: measuring is slow and many
// spectra are never shown. Measuring overwrites the buffer, filled afterwards.
void ComplexFft::Plan() {
  std::lock_guard lock(FftPlannerLock());
  auto* buffer = reinterpret_cast<fftwf_complex*>(buffer_);
  plan_ = fftwf_plan_dft_1d(static_cast<int>(size_), buffer, buffer, FFTW_FORWARD, FFTW_MEASURE);
}

void ComplexFft::Forward(const std::complex<float>* in, std::complex<float>* out) {
  if (!plan_) Plan();
  std::copy_n(in, size_, buffer_);
  fftwf_execute(static_cast<fftwf_plan>(plan_));
  std::copy_n(buffer_, size_, out);
}

}  // namespace dsp
