#pragma once
// The mark that tells the board model which behaviour a loaded DSP program has.
// The project's own program images carry these four words at a fixed address
// inside their first block; the model reads them when DSPINT starts the core.
// An image without them runs with no visible effect.

#include <array>
#include <cstdint>

namespace sim {

// Inside the 512-byte start block that every image begins with.
inline constexpr uint32_t kProgramSignatureAddress = 0x000001F0;

inline constexpr uint32_t kProgramSignatureMagic0 = 0x4B534D44;  // "KSMD"
inline constexpr uint32_t kProgramSignatureMagic1 = 0x50524F47;  // "PROG"

// Behaviours the model knows, by the id an image names.
enum class ProgramModelId : uint32_t {
  CounterDemo = 1,   // the counters of the demonstration programs
  AdcSignal = 2,     // image 203: ADC samples for the signal page
  FilterSignal = 3,  // image 193: filtered samples for the signal page
  DdcFifoTest = 4,   // image 200: the DDC FIFO tests
  SdramTest = 5,     // image 206: the SDRAM tests
  PciMaster = 6,     // image 198: the PCI-master transfers
  DemoCountOnly = 7,    // sample1.a0: counts, raises no interrupt
  DemoPeriodic = 8,     // sample2.a0: a DSP-to-host interrupt every 100 ms
  DemoAnswering = 9,    // sample3.a0: answers each host interrupt
};

// The four words as they stand in DSP memory, lowest address first: two magic
// words, the model id, and its complement as a check.
constexpr std::array<uint32_t, 4> ProgramSignatureWords(ProgramModelId id) {
  const auto value = static_cast<uint32_t>(id);
  return {kProgramSignatureMagic0, kProgramSignatureMagic1, value, ~value};
}

}  // namespace sim
