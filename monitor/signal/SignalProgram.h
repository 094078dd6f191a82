#pragma once
// The DSP-memory protocol of the two signal programs: the ADC program (image
// 203) leaves four blocks of 2048 samples, the filter program (image 193)
// sixteen blocks of 1024 (real, imaginary) pairs. Both keep a status word in
// which bit 1 reports an error, and fetch the next blocks when the host sets
// bit 0 and interrupts the DSP. The host reads the blocks through the memory
// window, which must show DSP address 0.

#include <cstdint>
#include <span>

namespace monitor {

class CBoardDevice;

enum class SignalKind { Adc, Filter };

struct SignalProgram {
  SignalKind kind;
  uint32_t image;          // built-in "PROGRAM" resource
  uint32_t statusAddress;  // DSP byte address of the status word
  uint32_t blockBase;      // block k at blockBase + blockStride x k
  uint32_t blockStride;
  int traces;              // number of blocks
  int blockValues;         // 16-bit values per block
};

const SignalProgram& ProgramOf(SignalKind kind);

inline constexpr uint32_t kStatusStart = 1;         // written when the page starts the program
inline constexpr uint32_t kStatusNextBlocks = 1u << 0;
inline constexpr uint32_t kStatusError = 1u << 1;

// Reads block `trace` into out (program.blockValues values). False, with out
// untouched, when the window does not show the block or trace is out of range.
bool ReadSignalBlock(CBoardDevice& device, const SignalProgram& program, int trace, std::span<int16_t> out);

// Bit 1 of the status word; false when the window does not show it.
bool SignalProgramError(CBoardDevice& device, const SignalProgram& program);

// Whether the program has answered the last request (bit 0 cleared); false
// while it has not, or when the window does not show the status word.
bool SignalBlocksAnswered(CBoardDevice& device, const SignalProgram& program);

// Writes the 32-bit start value to the status word; negative when the window
// does not show it.
int32_t StartSignalProgram(CBoardDevice& device, const SignalProgram& program);

// Asks for the next blocks: the ADC program gets the 16-bit value 3 (bit 0
// asks, bit 1 pre-set so that a program that never answers shows as an
// error), the filter program bit 0 set in its 32-bit word; then the host
// interrupt. Negative when either step failed.
int32_t RequestSignalBlocks(CBoardDevice& device, const SignalProgram& program);

}  // namespace monitor
