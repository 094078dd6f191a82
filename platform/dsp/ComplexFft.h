#pragma once
// Forward complex FFT of 2^order points, not normalised:
//   Z[k] = sum z[n] e^(-2 pi i k n / N).
// The plan is made once, on the first transform.

#include <complex>
#include <cstddef>

namespace dsp {

class ComplexFft {
 public:
  explicit ComplexFft(int order);
  ~ComplexFft();
  ComplexFft(const ComplexFft&) = delete;
  ComplexFft& operator=(const ComplexFft&) = delete;

  size_t Size() const { return size_; }
  // in and out: Size() values each; they may be the same array.
  void Forward(const std::complex<float>* in, std::complex<float>* out);

 private:
  void Plan();

  size_t size_;
  std::complex<float>* buffer_;
  void* plan_ = nullptr;  // fftwf_plan, in place on buffer_
};

}  // namespace dsp
