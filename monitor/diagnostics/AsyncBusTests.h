#pragma once
// The word accesses of the EMIFB bus tests: FPGA1's and FPGA2's test
// registers, and a register of one ISL5216 chip through the mezzanine library.
// Each writes the word, then its complement elsewhere so that a floating bus
// cannot hand the word back, then reads the word.

#include <cstdint>
#include <memory>

#include "monitor/diagnostics/HostTestWorker.h"

namespace monitor {

class CBoardDevice;

enum class AsyncBusKind { Fpga1, Fpga2, Isl5216 };

// The test for a run mode (1-12) of the asynchronous page, or nullptr for
// another mode.
std::unique_ptr<BusWordTest> MakeAsyncBusTest(CBoardDevice& device, uint32_t mode);

// The kind and chip a mode tests.
AsyncBusKind AsyncBusKindOf(uint32_t mode);
uint32_t AsyncChipOf(uint32_t mode);

}  // namespace monitor
