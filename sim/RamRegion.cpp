/*
 * Stores DSP RAM in chunks of kChunkSize (1 MB), indexed by offset >> 20 and allocated on first
 * write. Readers go through Word, which gives null for an unallocated chunk so it reads as zero;
 * writers go through WordForWrite, whose compare-exchange makes racing first writes agree on one
 * chunk. Every word access is a relaxed atomic on the whole word, and narrower writes merge their
 * bytes with a compare-exchange loop. Bad words XOR their mask into every value read, never into
 * what is stored. Block copies handle unaligned ends a byte at a time and the middle in whole-word
 * runs that stay inside one chunk.
 */
#include "sim/RamRegion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace sim {
namespace {

// Word accesses are relaxed atomics: whole, and as cheap as plain ones.
uint32_t Load(const uint32_t* word) { return std::atomic_ref<uint32_t>(*const_cast<uint32_t*>(word)).load(std::memory_order_relaxed); }
void Store(uint32_t* word, uint32_t value) { std::atomic_ref<uint32_t>(*word).store(value, std::memory_order_relaxed); }

// Four bytes is a special case because shifting by 32 is undefined; 2 bytes gives 0xFFFF.
constexpr uint32_t WidthMask(size_t bytes) { return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1; }

}  // namespace

// The chunk count rounds up: a 1.5 MB region has 2 chunks. Contains wraps below the base, so bad
// words outside the region are dropped and the rest are kept as offsets from the base.
RamRegion::RamRegion(uint32_t base, uint32_t size, std::vector<BadWord> badWords)
    : base_(base), size_(size), chunks_(new std::atomic<uint32_t*>[(size + kChunkSize - 1) / kChunkSize]) {
  const size_t count = (size + kChunkSize - 1) / kChunkSize;
  for (size_t i = 0; i < count; ++i) chunks_[i].store(nullptr, std::memory_order_relaxed);
  for (const BadWord& w : badWords)
    if (Contains(w.address)) badWords_.push_back(BadWord{w.address - base, w.xorMask});
}

RamRegion::~RamRegion() {
  const size_t count = (size_ + kChunkSize - 1) / kChunkSize;
  for (size_t i = 0; i < count; ++i) std::free(chunks_[i].load(std::memory_order_relaxed));
}

uint32_t* RamRegion::Word(uint32_t offset) const {
  uint32_t* chunk = chunks_[offset >> kChunkBits].load(std::memory_order_acquire);
  // For example offset 0x00123456 is chunk 1, word 0x8D15 within it.
  return chunk ? chunk + ((offset & (kChunkSize - 1)) >> 2) : nullptr;
}

uint32_t* RamRegion::WordForWrite(uint32_t offset) {
  auto& slot = chunks_[offset >> kChunkBits];
  uint32_t* chunk = slot.load(std::memory_order_acquire);
  if (!chunk) {
    // calloc takes fresh pages from the system already zeroed, so the first
    // write is the only pass over them: no clearing pass before it.
    auto* fresh = static_cast<uint32_t*>(std::calloc(kChunkWords, sizeof(uint32_t)));
    if (!fresh) throw std::bad_alloc();
    // On failure chunk receives the winner's pointer; acq_rel with acquire loads lets later users
    // of the chunk see it zeroed.
    if (slot.compare_exchange_strong(chunk, fresh, std::memory_order_acq_rel)) {
      chunk = fresh;
    } else {
      std::free(fresh);  // another thread allocated it first
    }
  }
  return chunk + ((offset & (kChunkSize - 1)) >> 2);
}

// The bits a bad word at this word offset reads inverted.
uint32_t RamRegion::BadBits(uint32_t wordOffset) const {
  uint32_t bits = 0;
  for (const BadWord& w : badWords_)
    if ((w.address & ~3u) == wordOffset) bits ^= w.xorMask << (8 * (w.address & 3));
  return bits;
}

uint32_t RamRegion::LoadWord(uint32_t offset) const {
  const uint32_t* word = Word(offset);
  const uint32_t value = word ? Load(word) : 0;
  // The scan is skipped when there are no bad words, the common case.
  return badWords_.empty() ? value : value ^ BadBits(offset & ~3u);
}

// Bytes outside mask keep what another writer put there meanwhile.
void RamRegion::StoreBytes(uint32_t offset, uint32_t value, uint32_t mask) {
  uint32_t* word = WordForWrite(offset);
  // A whole-word write needs no merge; otherwise the loop retries until the bytes outside mask are
  // unchanged.
  if (mask == 0xFFFFFFFFu) return Store(word, value);
  std::atomic_ref<uint32_t> ref(*word);
  uint32_t old = ref.load(std::memory_order_relaxed);
  while (!ref.compare_exchange_weak(old, (old & ~mask) | (value & mask), std::memory_order_relaxed)) {
  }
}

uint32_t RamRegion::Read(uint32_t offset, bus::Width width) const {
  const size_t n = static_cast<size_t>(width);
  // A halfword at offset 6 comes from the word at 4, shifted right 16 and masked to 0xFFFF.
  return (LoadWord(offset) >> (8 * (offset & 3))) & WidthMask(n);
}

void RamRegion::Write(uint32_t offset, bus::Width width, uint32_t value) {
  const uint32_t shift = 8 * (offset & 3);
  StoreBytes(offset, value << shift, WidthMask(static_cast<size_t>(width)) << shift);
}

void RamRegion::ReadBlock(uint32_t offset, void* destination, size_t length) const {
  auto* out = static_cast<unsigned char*>(destination);
  size_t done = 0;
  // Whole words in the middle, the odd bytes at the ends one by one.
  for (; done < length && ((offset + done) & 3); ++done) out[done] = static_cast<unsigned char>(Read(uint32_t(offset + done), bus::Width::Byte));
  while (length - done >= 4) {
    const uint32_t at = offset + static_cast<uint32_t>(done);
    // A run stops at the chunk end so one pointer covers it: 100 bytes left at chunk offset
    // 0xFFFF8 give 2 words this pass.
    const size_t words = std::min<size_t>((length - done) / 4, (kChunkSize - (at & (kChunkSize - 1))) / 4);
    if (const uint32_t* word = Word(at)) {
      for (size_t i = 0; i < words; ++i) {
        const uint32_t value = Load(word + i);
        std::memcpy(out + done + 4 * i, &value, 4);
      }
    } else {
      // An unallocated chunk is filled with zeros without being allocated.
      std::memset(out + done, 0, 4 * words);
    }
    // Bad bits are applied after the copy, as LoadWord applies them.
    if (!badWords_.empty())
      for (size_t i = 0; i < words; ++i) {
        uint32_t value;
        std::memcpy(&value, out + done + 4 * i, 4);
        value ^= BadBits(at + static_cast<uint32_t>(4 * i));
        std::memcpy(out + done + 4 * i, &value, 4);
      }
    done += 4 * words;
  }
  for (; done < length; ++done) out[done] = static_cast<unsigned char>(Read(uint32_t(offset + done), bus::Width::Byte));
}

void RamRegion::WriteBlock(uint32_t offset, const void* source, size_t length) {
  const auto* in = static_cast<const unsigned char*>(source);
  size_t done = 0;
  for (; done < length && ((offset + done) & 3); ++done) Write(uint32_t(offset + done), bus::Width::Byte, in[done]);
  while (length - done >= 4) {
    const uint32_t at = offset + static_cast<uint32_t>(done);
    const size_t words = std::min<size_t>((length - done) / 4, (kChunkSize - (at & (kChunkSize - 1))) / 4);
    // The chunk is fetched or allocated once per run, and whole words are stored directly without
    // the merge.
    uint32_t* word = WordForWrite(at);
    for (size_t i = 0; i < words; ++i) {
      uint32_t value;
      std::memcpy(&value, in + done + 4 * i, 4);
      Store(word + i, value);
    }
    done += 4 * words;
  }
  for (; done < length; ++done) Write(uint32_t(offset + done), bus::Width::Byte, in[done]);
}

size_t RamRegion::AllocatedChunks() const {
  size_t n = 0;
  // Each chunk is probed through its first byte's offset, i << 20.
  for (size_t i = 0; i < (size_ + kChunkSize - 1) / kChunkSize; ++i) n += Word(uint32_t(i) << kChunkBits) != nullptr;
  return n;
}

}  // namespace sim
