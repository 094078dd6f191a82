// Fuzz target for the KESTREL_SIM text: any bytes as the variable's value. The
// parser either builds a machine whose every value lies in its documented range
// or refuses with one message that names what is wrong.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/SimConfig.h"

namespace {

bool InRange(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

bool SignalsSound(const sim::BoardConfig& board) {
  for (const sim::ChannelSignal& signal : board.signals) {
    if (!InRange(signal.noise, 0.0, 1.0)) return false;
    for (const sim::Tone& tone : signal.tones) {
      if (!InRange(tone.frequencyHz, 0.0, 1e9) || !InRange(tone.amplitude, 0.0, 1.0)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sim::MachineConfig config;
  std::string error;
  if (sim::ParseMachineConfig(text, &config, &error)) {
    const sim::BoardConfig& board = config.board;
    if (config.boards < 1 || config.boards > 16) __builtin_trap();
    if (board.chips > 4 || (board.configuration != 1 && board.configuration != 2)) __builtin_trap();
    if (!SignalsSound(board)) __builtin_trap();
    // Fast time only when the text asked for it.
    if (config.fastClock && text.find("fast") == std::string_view::npos) __builtin_trap();
    return 0;
  }
  // One prefix, not two: the message is shown to a user as it stands (the
  // rest may quote the user's own text, which can hold anything).
  const std::string prefix = "KESTREL_SIM: ";
  if (error.rfind(prefix, 0) != 0 || error.rfind(prefix + prefix, 0) == 0) __builtin_trap();
  return 0;
}
