// DSP-side RAM: narrow accesses within words, bad words, blocks at any
// alignment, and whole-word accesses under concurrent writers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "sim/RamRegion.h"

namespace {

using bus::Width;

TEST(RamRegion, NarrowWritesChangeOnlyTheirBytes) {
  // 2 << 20 is a 2 MB region based at 0, so offsets equal addresses.
  sim::RamRegion ram(0, 2 << 20, {});
  ram.Write(0x10, Width::Word, 0x11223344);
  ram.Write(0x11, Width::Byte, 0xAA);
  EXPECT_EQ(ram.Read(0x10, Width::Word), 0x1122AA44u);
  ram.Write(0x12, Width::Half, 0xBEEF);
  // The half write replaces bytes 2-3, giving 0xBEEFAA44.
  EXPECT_EQ(ram.Read(0x10, Width::Word), 0xBEEFAA44u);
  struct Case {
    uint32_t offset;
    Width width;
    uint32_t value;
  } reads[] = {{0x10, Width::Byte, 0x44}, {0x11, Width::Byte, 0xAA}, {0x13, Width::Byte, 0xBE},
               {0x10, Width::Half, 0xAA44}, {0x12, Width::Half, 0xBEEF}, {0x14, Width::Word, 0}};
  for (const Case& c : reads) EXPECT_EQ(ram.Read(c.offset, c.width), c.value) << std::hex << c.offset;
  // Reading a chunk that was never written returns 0 without allocating it, so the one write at
  // 0x10 leaves a single chunk.
  EXPECT_EQ(ram.Read(0x100000, Width::Word), 0u) << "a chunk never written reads zero";
  EXPECT_EQ(ram.AllocatedChunks(), 1u);
}

TEST(RamRegion, BadWordsReadInvertedWhateverTheWidth) {
  // The bad word at 0x80000040 has mask 0xFF00, so its byte 1 reads inverted: 0x56 ^ 0xFF = 0xA9.
  sim::RamRegion ram(0x80000000, 2 << 20, {{0x80000040, 0x0000FF00}});
  ram.Write(0x40, Width::Word, 0x12345678);
  EXPECT_EQ(ram.Read(0x40, Width::Word), 0x1234A978u);
  EXPECT_EQ(ram.Read(0x41, Width::Byte), 0xA9u);
  EXPECT_EQ(ram.Read(0x40, Width::Half), 0xA978u);
  EXPECT_EQ(ram.Read(0x42, Width::Half), 0x1234u);
  EXPECT_EQ(ram.Read(0x44, Width::Word), 0u) << "the next word is sound";
  unsigned char block[12];
  // A block starting at 0x3F has 0x41 at index 2, so block reads apply the mask as well.
  ram.ReadBlock(0x3F, block, sizeof block);
  EXPECT_EQ(block[2], 0xA9) << "byte 0x41 in a block that starts off a word";
}

TEST(RamRegion, BlocksAtAnyAlignmentMatchByteAccesses) {
  sim::RamRegion ram(0, 4 << 20, {});
  std::vector<unsigned char> bytes(0x2000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  // Across the first chunk boundary, with odd starts and lengths.
  for (uint32_t start : {0xFF000u - 3, 0xFFFFEu, 0x100001u}) {
    for (size_t length : {size_t{1}, size_t{5}, size_t{4099}}) {
      ram.WriteBlock(start, bytes.data(), length);
      for (size_t i = 0; i < length; ++i)
        ASSERT_EQ(ram.Read(start + uint32_t(i), Width::Byte), bytes[i]) << std::hex << start << "+" << i;
      // One guard byte before and after the block checks that ReadBlock writes exactly length
      // bytes.
      std::vector<unsigned char> back(length + 2, 0xEE);
      ram.ReadBlock(start, back.data() + 1, length);
      EXPECT_EQ(std::memcmp(back.data() + 1, bytes.data(), length), 0);
      EXPECT_EQ(back.front(), 0xEE);
      EXPECT_EQ(back.back(), 0xEE) << "nothing past the block";
    }
  }
}

// Whole-word writes and 8-byte block writes alternate between all zeros and all ones. Any other
// value seen by the reader counts as a torn read.
TEST(RamRegion, AReaderNeverSeesHalfAWord) {
  sim::RamRegion ram(0, 1 << 20, {});
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (uint32_t n = 0; !stop.load(std::memory_order_relaxed); ++n) {
      ram.Write(0x100, Width::Word, n & 1 ? 0xFFFFFFFF : 0);
      const uint32_t block[2] = {n & 1 ? 0u : 0xFFFFFFFF, n & 1 ? 0u : 0xFFFFFFFF};
      ram.WriteBlock(0x200, block, sizeof block);
    }
  });
  int torn = 0;
  for (int i = 0; i < 200000; ++i) {
    const uint32_t a = ram.Read(0x100, Width::Word);
    uint32_t b[2];
    ram.ReadBlock(0x200, b, sizeof b);
    torn += (a != 0 && a != 0xFFFFFFFF) + (b[0] != 0 && b[0] != 0xFFFFFFFF) + (b[1] != 0 && b[1] != 0xFFFFFFFF);
  }
  stop = true;
  writer.join();
  EXPECT_EQ(torn, 0);
}

TEST(RamRegion, WritersOfDifferentBytesOfOneWordDoNotUndoEachOther) {
  sim::RamRegion ram(0, 1 << 20, {});
  auto writer = [&](uint32_t byte) {
    // Four threads each write only their own byte of one word. Their last writes must all survive:
    // 0xA0 to 0xA3, reading 0xA3A2A1A0.
    for (uint32_t n = 0; n < 50000; ++n) ram.Write(0x40 + byte, Width::Byte, (n + byte) & 0xFF);
    ram.Write(0x40 + byte, Width::Byte, 0xA0 + byte);
  };
  std::thread a(writer, 0), b(writer, 1), c(writer, 2), d(writer, 3);
  a.join();
  b.join();
  c.join();
  d.join();
  EXPECT_EQ(ram.Read(0x40, Width::Word), 0xA3A2A1A0u);
}

}  // namespace
