#include "sim/RamRegion.h"

#include <algorithm>
#include <cstring>

namespace sim {

RamRegion::RamRegion(uint32_t base, uint32_t size, std::vector<BadWord> badWords)
    : base_(base), size_(size), chunks_(new std::atomic<unsigned char*>[(size + kChunkSize - 1) / kChunkSize]) {
  const size_t count = (size + kChunkSize - 1) / kChunkSize;
  for (size_t i = 0; i < count; ++i) chunks_[i].store(nullptr, std::memory_order_relaxed);
  for (const BadWord& w : badWords)
    if (Contains(w.address)) badWords_.push_back(BadWord{w.address - base, w.xorMask});
}

RamRegion::~RamRegion() {
  const size_t count = (size_ + kChunkSize - 1) / kChunkSize;
  for (size_t i = 0; i < count; ++i) delete[] chunks_[i].load(std::memory_order_relaxed);
}

unsigned char* RamRegion::Chunk(uint32_t offset) const {
  return chunks_[offset >> kChunkBits].load(std::memory_order_acquire);
}

unsigned char* RamRegion::ChunkForWrite(uint32_t offset) {
  auto& slot = chunks_[offset >> kChunkBits];
  unsigned char* chunk = slot.load(std::memory_order_acquire);
  if (chunk) return chunk;
  auto* fresh = new unsigned char[kChunkSize]();
  if (slot.compare_exchange_strong(chunk, fresh, std::memory_order_acq_rel)) return fresh;
  delete[] fresh;  // another thread allocated it first
  return chunk;
}

void RamRegion::ApplyBadWords(uint32_t offset, unsigned char* data, size_t length) const {
  for (const BadWord& w : badWords_) {
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t byte = w.address + i;
      if (byte >= offset && byte < offset + length) data[byte - offset] ^= static_cast<unsigned char>(w.xorMask >> (8 * i));
    }
  }
}

uint32_t RamRegion::Read(uint32_t offset, bus::Width width) const {
  unsigned char bytes[4] = {};
  const size_t n = static_cast<size_t>(width);
  if (const unsigned char* chunk = Chunk(offset)) std::memcpy(bytes, chunk + (offset & (kChunkSize - 1)), n);
  if (!badWords_.empty()) ApplyBadWords(offset, bytes, n);
  uint32_t value = 0;
  for (size_t i = 0; i < n; ++i) value |= uint32_t(bytes[i]) << (8 * i);
  return value;
}

void RamRegion::Write(uint32_t offset, bus::Width width, uint32_t value) {
  unsigned char* target = ChunkForWrite(offset) + (offset & (kChunkSize - 1));
  for (size_t i = 0; i < static_cast<size_t>(width); ++i) target[i] = static_cast<unsigned char>(value >> (8 * i));
}

void RamRegion::ReadBlock(uint32_t offset, void* destination, size_t length) const {
  auto* out = static_cast<unsigned char*>(destination);
  for (size_t done = 0; done < length;) {
    const uint32_t at = offset + static_cast<uint32_t>(done);
    const size_t piece = std::min<size_t>(length - done, kChunkSize - (at & (kChunkSize - 1)));
    if (const unsigned char* chunk = Chunk(at))
      std::memcpy(out + done, chunk + (at & (kChunkSize - 1)), piece);
    else
      std::memset(out + done, 0, piece);
    done += piece;
  }
  if (!badWords_.empty()) ApplyBadWords(offset, out, length);
}

void RamRegion::WriteBlock(uint32_t offset, const void* source, size_t length) {
  const auto* in = static_cast<const unsigned char*>(source);
  for (size_t done = 0; done < length;) {
    const uint32_t at = offset + static_cast<uint32_t>(done);
    const size_t piece = std::min<size_t>(length - done, kChunkSize - (at & (kChunkSize - 1)));
    std::memcpy(ChunkForWrite(at) + (at & (kChunkSize - 1)), in + done, piece);
    done += piece;
  }
}

size_t RamRegion::AllocatedChunks() const {
  size_t n = 0;
  for (size_t i = 0; i < (size_ + kChunkSize - 1) / kChunkSize; ++i) n += Chunk(uint32_t(i) << kChunkBits) != nullptr;
  return n;
}

}  // namespace sim
