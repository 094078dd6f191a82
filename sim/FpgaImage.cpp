/*
 * Builds the FPGA configuration image in the byte layout the checker expects. It also provides the
 * CRC-32 that both sides use over everything from the sync word to the end of the payload.
 */
#include "sim/FpgaImage.h"

namespace sim {

namespace {
// Builds the table for byte-at-a-time reflected CRC-32: entry i is i shifted through eight rounds
// of the polynomial.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

// Running CRC-32 (IEEE): start with 0, feed pieces in order.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t length) {
  // Inverting on entry and on exit lets calls chain: Crc32(Crc32(0, a), b) equals the CRC of a
  // followed by b.
  crc = ~crc;
  for (size_t i = 0; i < length; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::vector<uint8_t> BuildFpgaImage(uint32_t designId) {
  std::vector<uint8_t> image;
  image.reserve(kFpgaImageSize);
  image.resize(kFpgaPreambleSize, 0xFF);
  for (uint8_t byte : kFpgaSyncWord) image.push_back(byte);
  PutLe32(image, designId);
  PutLe32(image, kFpgaPayloadSize);
  // The frames: a fixed pseudo-random fill, so every build yields the same image.
  uint32_t state = 0x2545F491u ^ designId;
  for (uint32_t i = 0; i < kFpgaPayloadSize; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    image.push_back(static_cast<uint8_t>(state));
  }
  // The CRC skips the 16 preamble bytes. 16 preamble, 12 sync, id and length bytes, 97,991 payload
  // bytes and 4 CRC bytes give 98,023.
  PutLe32(image, Crc32(0, image.data() + kFpgaPreambleSize, image.size() - kFpgaPreambleSize));
  return image;
}

}  // namespace sim
