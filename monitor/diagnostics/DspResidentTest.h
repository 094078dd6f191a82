#pragma once
// The host side of a test program resident in the DSP: load and start the
// program, map the window at DSP address 0, write the command block, interrupt
// the DSP; later read the block back and end the run. The front end polls
// from a 100 ms timer. A window that did not map is never touched.

#include <cstdint>
#include <span>
#include <utility>

namespace monitor {

class CBoardDevice;
class DspResult;

inline constexpr uint32_t kDspTestBlock = 0x00010000;
inline constexpr uint32_t kDspPollTimer = 100;
inline constexpr int kDspPollMs = 100;

// One word of the block: DSP address and value, written in the order given.
using BlockWord = std::pair<uint32_t, uint32_t>;

class DspResidentTest {
 public:
  explicit DspResidentTest(CBoardDevice& device) : device_(device) {}

  // Loads and starts program, maps the window at 0, writes params then the
  // words of `last` (the command and pass count, which start the run), and
  // interrupts the DSP. False when the load or the mapping failed; nothing
  // was written then.
  bool Start(uint32_t program, std::span<const BlockWord> params, std::span<const BlockWord> last);
  // The run's window is mapped at DSP address 0.
  bool Mapped() const;
  // A word of DSP memory through the window; 0 when it is not mapped.
  uint32_t ReadWord(uint32_t dspAddress) const;
  // Copies [0, bytes) of DSP memory into out (as many words as out holds);
  // false, and out left as it was, when the window is not mapped.
  bool Copy(std::span<uint32_t> out) const;
  // Unmaps the window and resets the DSP.
  void End();
  // Ends the run; before that, when copy is given, clears it and copies the
  // result area into it. True when a block was copied.
  bool End(DspResult* copy);

 private:
  CBoardDevice& device_;
  bool started_ = false;
};

}  // namespace monitor
