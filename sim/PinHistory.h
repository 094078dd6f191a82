#pragma once
// A bounded record of pin levels as they changed, for inspection: the last
// kDepth changes and the total number seen.

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

class PinHistory {
 public:
  static constexpr size_t kDepth = 4096;

  void Record(uint32_t levels) {
    ring_[count_ % kDepth] = levels;
    ++count_;
  }
  uint64_t Count() const { return count_; }
  std::vector<uint32_t> Last() const {  // oldest first
    std::vector<uint32_t> out;
    for (uint64_t i = count_ > kDepth ? count_ - kDepth : 0; i < count_; ++i) out.push_back(ring_[i % kDepth]);
    return out;
  }

 private:
  std::array<uint32_t, kDepth> ring_{};
  uint64_t count_ = 0;
};

}  // namespace sim
