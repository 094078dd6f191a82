#pragma once
// Forward real FFT of 2^order points, not normalised:
//   X[k] = sum x[n] e^(-2 pi i k n / N), k = 0 .. N/2.
// The plan is made once, on the first transform; Forward may be called freely
// (one call at a time per object).

#include <complex>
#include <cstddef>

namespace dsp {

class RealFft {
 public:
  explicit RealFft(int order);
  ~RealFft();
  RealFft(const RealFft&) = delete;
  RealFft& operator=(const RealFft&) = delete;

  size_t Size() const { return size_; }
  // in: Size() reals; out: Size() / 2 + 1 complex values.
  void Forward(const float* in, std::complex<float>* out);

 private:
  void Plan();

  size_t size_;
  float* in_;
  void* out_;             // fftwf_complex[size_ / 2 + 1]
  void* plan_ = nullptr;  // fftwf_plan
};

}  // namespace dsp
