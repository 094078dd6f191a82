#pragma once
// The DSP's view of its address space, as the EDMA, the PCI master engine and
// program models use it.

#include <cstddef>
#include <cstdint>

#include "platform/bus/PciBus.h"

namespace sim {

class DspBus {
 public:
  // A read of nothing returns all ones; a write to nothing is dropped.
  virtual uint32_t Read(uint32_t address, bus::Width width) = 0;
  virtual void Write(uint32_t address, bus::Width width, uint32_t value) = 0;
  // Word-wise block moves; fixed: every word at the same address (a FIFO port).
  virtual void ReadBlock(uint32_t address, void* destination, size_t length, bool fixed) = 0;
  virtual void WriteBlock(uint32_t address, const void* source, size_t length, bool fixed) = 0;

 protected:
  ~DspBus() = default;
};

}  // namespace sim
