#pragma once
// A block of DSP-side RAM (internal memory, SDRAM). Storage is allocated in
// 1 MB chunks on first write, so 128 MB of SDRAM costs nothing until used;
// unwritten memory reads as zero. Bad words read back with some bits inverted.
// Like real 32-bit RAM, every access to a word is whole: the DSP program and
// EDMA threads write while the host reads, and a reader never sees half an
// old word and half a new one. Narrower writes change only their bytes of the
// word. Beyond that the model does not order memory traffic.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bus/PciBus.h"
#include "sim/SimConfig.h"

namespace sim {

class RamRegion {
 public:
  RamRegion(uint32_t base, uint32_t size, std::vector<BadWord> badWords);
  ~RamRegion();
  RamRegion(const RamRegion&) = delete;
  RamRegion& operator=(const RamRegion&) = delete;

  uint32_t Base() const { return base_; }
  uint32_t Size() const { return size_; }
  bool Contains(uint32_t address) const { return address - base_ < size_; }

  // Offsets are relative to the base and naturally aligned for the width.
  uint32_t Read(uint32_t offset, bus::Width width) const;
  void Write(uint32_t offset, bus::Width width, uint32_t value);
  // Blocks must lie inside the region.
  void ReadBlock(uint32_t offset, void* destination, size_t length) const;
  void WriteBlock(uint32_t offset, const void* source, size_t length);

  size_t AllocatedChunks() const;

 private:
  static constexpr uint32_t kChunkBits = 20;
  static constexpr uint32_t kChunkSize = 1u << kChunkBits;
  static constexpr uint32_t kChunkWords = kChunkSize / 4;
  // The word that holds byte offset, or null for a chunk never written.
  uint32_t* Word(uint32_t offset) const;
  uint32_t* WordForWrite(uint32_t offset);
  uint32_t LoadWord(uint32_t offset) const;
  void StoreBytes(uint32_t offset, uint32_t value, uint32_t mask);
  uint32_t BadBits(uint32_t wordOffset) const;

  uint32_t base_;
  uint32_t size_;
  std::vector<BadWord> badWords_;
  std::unique_ptr<std::atomic<uint32_t*>[]> chunks_;
};

}  // namespace sim
