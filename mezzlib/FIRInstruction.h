#pragma once
// One instruction of an ISL5216 channel's filter program: four words as they
// sit in the instruction memory (instruction n is words 4n..4n+3).

#include <cstdint>

namespace vornex {

struct FIRTemplate {
  uint32_t w[4];
};

// The instruction templates the program generator starts from.
namespace fir {
inline constexpr FIRTemplate kStart{{0x00000001, 0x00000000, 0x00000000, 0x00000000}};
inline constexpr FIRTemplate kHalfBand{{0x290000C0, 0x00000000, 0x00000007, 0x019FF000}};
inline constexpr FIRTemplate kPassThrough{{0x29040AC8, 0x00002000, 0x3FE01007, 0x011FF801}};
inline constexpr FIRTemplate kResampler{{0x290010E0, 0x24000000, 0x3F601007, 0x061FF805}};
inline constexpr FIRTemplate kResamplerHandOver{{0x00000104, 0x00000000, 0x00000000, 0x00000000}};
inline constexpr FIRTemplate kInterpolator1{{0x290012C0, 0x03E00000, 0x3EA01007, 0x015FF805}};
inline constexpr FIRTemplate kInterpolator2{{0x290012C0, 0x04A00000, 0x3F20200F, 0x015FF803}};
inline constexpr FIRTemplate kEnd{{0x00000107, 0x00000D80, 0x00000000, 0x00000000}};
inline constexpr FIRTemplate kFiller{{0x00000080, 0x00000000, 0x00000000, 0x00000000}};

inline constexpr int kSlots = 32;
inline constexpr uint32_t kOpHalfBand = 2;
inline constexpr uint32_t kOpPassThrough = 5;
inline constexpr uint32_t kOpResampler = 8;
inline constexpr uint32_t kOpInterpolator = 9;
}  // namespace fir

class CFIRInstruction {
 public:
  enum Type { kOther = 0, kFilter = 1, kControl = 2, kEnd = 3 };

  void Load(const uint32_t* words);
  void Store(uint32_t* words) const;
  const uint32_t* Words() const { return w_; }

  Type GetType() const;
  uint32_t Opcode() const { return (w_[0] >> 9) & 0x3F; }
  uint32_t Decimation() const { return (w_[1] >> 13) & 0xFF; }
  uint32_t Taps() const { return (w_[1] >> 21) & 0x3FF; }
  // Output path field as stored: path index + 1 on the last filter instruction.
  uint32_t OutputPath() const { return (w_[0] >> 25) & 0x3; }

  // Copies the template and sets the first-filter flag, the output path (on the
  // last filter instruction, slot == filterCount) and the next-slot field.
  void Initialise(const FIRTemplate& t, int slot, int filterCount, int outputPath);
  void SetStage(uint32_t opcode, uint32_t taps, uint32_t length);
  void SetBuffer(uint32_t base, uint32_t size, uint32_t decimation);
  void SetG(uint32_t g);
  void SetH(uint32_t h);

 private:
  uint32_t w_[4] = {};
};

// Size code of a data buffer: 16 -> 1 ... 1024 -> 7, anything else -> 0.
uint32_t BufferSizeCode(uint32_t size);

}  // namespace vornex
