#pragma once
// The two channel-skew rules of program 200, applied to the frames of one
// pass read from FPGA2's DDC FIFO. Both compare each slot's word, after the
// mask, with a reference and fail it when the two differ by more than the
// tolerance (as signed 16-bit numbers); a failure names the word counter, the
// reference (in the slot's own terms), the word read and the slot.
//
//   GeneratorSkew   the reference is the median of the frame's sixteen words:
//                   the internal generator puts the same value in every slot.
//   ChannelSkew     the synchronised ISL5216 outputs. Only channels tuned
//                   alike can agree in value, and the module configuration
//                   the test loads tunes the four channels of a chip 10 kHz
//                   apart while giving channel c of every chip the same
//                   carrier and filters (the chips differ in their input,
//                   AIN-DIN, and chip 0 in a CIC shift one higher: twice the
//                   level). So a slot is compared with its column, the same
//                   channel on the four chips: each word is first brought to
//                   the column's level (the median of the four channels' peak
//                   magnitudes over the pass, each against its own), and the
//                   reference is the median of the column's four scaled words.
//                   A late or unsynchronised channel is out of step with the
//                   other chips' channel and fails; so does a slot whose chip
//                   is absent (all ones).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

struct DdcFrame {
  uint64_t first = 0;  // word counter of slot 0
  std::array<uint16_t, 16> words{};
};

struct SkewFailure {
  uint64_t counter = 0;
  uint32_t reference = 0, value = 0, channel = 0;
};

std::vector<SkewFailure> GeneratorSkew(std::span<const DdcFrame> frames, uint32_t mask, uint32_t tolerance);
std::vector<SkewFailure> ChannelSkew(std::span<const DdcFrame> frames, uint32_t mask, uint32_t tolerance);

}  // namespace sim
