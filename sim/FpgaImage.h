#pragma once
// The configuration bitstream of the board's FPGA1, as the library sends it
// byte by byte (each byte least significant bit first):
//
//   offset     0  16 bytes 0xFF       dummy clocks
//   offset    16  AA 99 55 66         sync word
//   offset    20  uint32 LE           design id
//   offset    24  uint32 LE           payload length (97,991: the device's frames)
//   offset    28  payload             configuration frames
//   offset 98019  uint32 LE           CRC-32 of bytes 16 .. 98018
//
// 98,023 bytes in all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

inline constexpr size_t kFpgaImageSize = 98023;
inline constexpr size_t kFpgaPreambleSize = 16;
inline constexpr std::array<uint8_t, 4> kFpgaSyncWord{0xAA, 0x99, 0x55, 0x66};
inline constexpr size_t kFpgaHeaderSize = kFpgaPreambleSize + 4 + 4 + 4;
inline constexpr uint32_t kFpgaPayloadSize = kFpgaImageSize - kFpgaHeaderSize - 4;
inline constexpr uint32_t kFpgaDesignId = 1004;
// Bytes of dummy clocks the FPGA tolerates before it must see the sync word.
inline constexpr size_t kFpgaMaxPreamble = 64;

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t length);

// A well-formed image for the design id.
std::vector<uint8_t> BuildFpgaImage(uint32_t designId = kFpgaDesignId);

}  // namespace sim
