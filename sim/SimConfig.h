#pragma once
// What a simulated machine is made of: how many boards, and for each board its
// configuration, identity, mezzanine, ADC signal sources and injected faults.
// Built from code in tests, or parsed from the KESTREL_SIM text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Tone {
  double frequencyHz = 0;
  double amplitude = 0;  // fraction of full scale
};

// What the ADC sees on one input (A-D).
struct ChannelSignal {
  std::vector<Tone> tones;
  double noise = 0;  // standard deviation, fraction of full scale
};

struct StuckLine {
  unsigned bit = 0;  // EMIFB data line 0-15
  bool level = false;
};

struct BadWord {
  uint32_t address = 0;   // DSP byte address, word aligned
  uint32_t xorMask = 0x00000100;  // bits that read back inverted
};

struct DroppedBit {
  unsigned chip = 0;      // ISL5216 position 0-3
  uint32_t address = 0;   // chip register address 0x0000-0xFFFF
  unsigned bit = 0;       // 0-31: always stored as 0
};

struct LateChannel {
  unsigned channel = 0;   // DDC channel 0-15 (chip x 4 + channel)
  uint32_t samples = 0;   // its outputs come this many samples late
};

struct ProgramStall {
  uint32_t program = 0;   // image id: 200 or 206
  std::optional<uint32_t> command;  // only runs of this command; none: every run
};

struct DdcChannelRef {
  unsigned chip = 0;     // ISL5216 position 0-3
  unsigned channel = 0;  // 0-3
};

// Named faults, each making one test or failure path fail for its own reason.
struct Faults {
  std::optional<StuckLine> emifbStuckLine;
  std::vector<BadWord> internalBadWords;
  std::vector<BadWord> sdramBadWords;
  std::vector<DroppedBit> chipDroppedBits;
  std::optional<uint32_t> fifoDropAfter;    // the word after this many reads is lost
  std::optional<uint32_t> fifoRepeatAfter;  // the word after this many reads comes twice
  bool fifoNeverReady = false;
  bool fpgaDoneStuckHigh = false;
  bool fpgaStatusNeverRises = false;
  bool dspNoHostInterrupt = false;  // after a master transfer
  bool noMezzanine = false;
  std::optional<uint32_t> ddcFifoDropAfter;  // the DDC FIFO word after this many reads is lost
  std::optional<LateChannel> ddcChannelLate;
  std::optional<unsigned> edmaNeverCompletes;  // EDMA channel whose transfers never complete
  std::optional<ProgramStall> programStall;    // the program stops advancing once its run starts
  bool signalProgramError = false;  // the signal programs (203, 193) report an error on every request
  std::optional<DdcChannelRef> ddcStuck;  // this DDC channel's output never changes
};

struct BoardConfig {
  uint32_t configuration = 1;  // 1 or 2, the PCI revision
  uint16_t vendor = 0x6E2C;
  uint16_t device = 0x0010;
  bool mezzanine = true;
  unsigned chips = 4;          // ISL5216 chips on the mezzanine, 0-4
  bool fpgaLoaded = false;     // FPGA1 already configured at power-up
  std::array<ChannelSignal, 4> signals = DefaultSignals();
  Faults faults;

  static std::array<ChannelSignal, 4> DefaultSignals();
};

struct MachineConfig {
  unsigned boards = 1;
  // The machine clock: real time, or fast (pauses skipped while every thread waits).
  bool fastClock = false;
  BoardConfig board;  // every board of the machine is built from this
};

// Parses "key=value;key=value". Every key is checked and every value parsed in
// full; on a bad key or value returns false with a message naming the key.
bool ParseMachineConfig(std::string_view text, MachineConfig* out, std::string* error);

}  // namespace sim
