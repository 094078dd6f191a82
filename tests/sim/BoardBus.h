#pragma once
// Reaches a board the way the driver and the libraries do: registers through
// BAR1, DSP memory through the paged BAR0 window, the host port through BAR2.

#include <chrono>
#include <cstdint>
#include <functional>

#include "sim/Board.h"
#include "tests/support/Eventually.h"

namespace simtest {

class BoardBus {
 public:
  explicit BoardBus(sim::Board& board) : board_(board) {}

  void WriteRegister(uint32_t dspAddress, uint32_t value);
  uint32_t ReadRegister(uint32_t dspAddress);
  void WritePort(uint32_t offset, uint32_t value);
  uint32_t ReadPort(uint32_t offset);

  // Memory window accesses: DSPP is moved to the address's page first.
  void Write(uint32_t dspAddress, bus::Width width, uint32_t value);
  uint32_t Read(uint32_t dspAddress, bus::Width width);
  void Write32(uint32_t dspAddress, uint32_t value) { Write(dspAddress, bus::Width::Word, value); }
  uint32_t Read32(uint32_t dspAddress) { return Read(dspAddress, bus::Width::Word); }
  void Write16(uint32_t dspAddress, uint32_t value) { Write(dspAddress, bus::Width::Half, value); }
  uint32_t Read16(uint32_t dspAddress) { return Read(dspAddress, bus::Width::Half); }

  // EMIFA set up for the SDRAM, as the board library does it.
  void SetUpSdram();

 private:
  uint64_t Select(uint32_t dspAddress);

  sim::Board& board_;
};

using testing_support::Eventually;

}  // namespace simtest
