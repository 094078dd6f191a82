#pragma once
// A block of DSP registers that the address decoder reaches by offset from the
// block's base.

#include <cstdint>

#include "platform/bus/PciBus.h"

namespace sim {

class Peripheral {
 public:
  virtual bool Read(uint32_t offset, bus::Width width, uint32_t* value) = 0;
  virtual bool Write(uint32_t offset, bus::Width width, uint32_t value) = 0;

 protected:
  ~Peripheral() = default;
};

}  // namespace sim
