/*
 * Moves blocks of DSP elements one ReadDsp or WriteDsp call at a time, packing them into or out of
 * a DspBlock's byte vector.
 */
#include "monitor/core/DspBlock.h"

#include <algorithm>
#include <cstring>

#include "monitor/core/CBoardDevice.h"
#include "monitor/core/DspAccess.h"

namespace monitor {
namespace {

uint32_t ElementAt(const std::vector<uint8_t>& bytes, size_t index, int size) {
  if (size == 2) {
    uint16_t half = 0;
    std::memcpy(&half, bytes.data() + index * 2, 2);
    return half;
  }
  uint32_t word = 0;
  std::memcpy(&word, bytes.data() + index * 4, 4);
  return word;
}

}  // namespace

DspBlock ReadDspBlock(CBoardDevice& device, uint32_t address, uint32_t length, bool increment) {
  DspBlock block;
  // The element size follows the start address only. With increment false the stride is 0, and
  // every read hits that one address.
  block.elementSize = IsExternalBus(address) ? 2 : 4;
  block.bytes.assign(static_cast<size_t>(length) * block.elementSize, 0);
  const uint32_t stride = increment ? static_cast<uint32_t>(block.elementSize) : 0;
  for (uint32_t i = 0; i < length; ++i) {
    uint32_t value = 0;
    if (device.ReadDsp(address + stride * i, &value) != 0) {
      value = 0;
      ++block.failures;
    }
    std::memcpy(block.bytes.data() + static_cast<size_t>(i) * block.elementSize, &value, block.elementSize);
  }
  return block;
}

uint32_t WriteDspBlock(CBoardDevice& device, uint32_t address, uint32_t length, bool increment,
                       const DspBlock& data, uint32_t* failures) {
  // Two-byte elements go out as 16-bit writes only when bound for the external bus; otherwise data
  // is read as 32-bit words. With 10 bytes of data and size 4, at most 2 elements are written,
  // whatever length asks for.
  const int size = data.elementSize == 2 && IsExternalBus(address) ? 2 : 4;
  const uint32_t count = static_cast<uint32_t>(std::min<size_t>(length, data.bytes.size() / size));
  const uint32_t stride = increment ? static_cast<uint32_t>(size) : 0;
  for (uint32_t i = 0; i < count; ++i)
    if (device.WriteDsp(address + stride * i, ElementAt(data.bytes, i, size)) != 0 && failures) ++*failures;
  return count;
}

}  // namespace monitor
