#pragma once
// Blocks of DSP words read and written one word at a time with
// CBoardDevice::ReadDsp and WriteDsp: 16-bit elements on the external bus, 32-bit words elsewhere;
// consecutive addresses, or every element at the start address.

#include <cstdint>
#include <vector>

namespace monitor {

class CBoardDevice;

// The longest block the DSP access page moves, in elements.
inline constexpr uint32_t kMaxBlockLength = 0x40000;

struct DspBlock {
  std::vector<uint8_t> bytes;  // the elements in host byte order
  int elementSize = 4;         // 2 or 4
  uint32_t failures = 0;       // elements whose access failed (read as 0)
};

// Reads length elements from address on. An element whose access fails keeps
// 0; a place where nothing answers reads as the board returns it.
DspBlock ReadDspBlock(CBoardDevice& device, uint32_t address, uint32_t length, bool increment);

// Writes up to length elements of data to address on and returns how many
// went out. 32-bit words at a stride of 4, as many as data holds whole; 2-byte
// elements bound for the external bus go as 16-bit values at a stride of 2.
// Never reads past data. failures, when given, counts the accesses that failed.
uint32_t WriteDspBlock(CBoardDevice& device, uint32_t address, uint32_t length, bool increment,
                       const DspBlock& data, uint32_t* failures = nullptr);

}  // namespace monitor
