/*
 * Packs and unpacks the four words of one filter-program instruction. Generators call Initialise
 * on a template, then the setters, which OR their fields into the copied words, then Store.
 */
#include "mezzlib/FIRInstruction.h"

#include <cstring>

namespace vornex {

void CFIRInstruction::Load(const uint32_t* words) { std::memcpy(w_, words, sizeof w_); }

void CFIRInstruction::Store(uint32_t* words) const { std::memcpy(words, w_, sizeof w_); }

CFIRInstruction::Type CFIRInstruction::GetType() const {
  // Bit 8 marks a control instruction. With bit 7 set, a low nine bits of exactly 0x080 counts as
  // end and anything else as a filter.
  const uint32_t kind = w_[0] & 0x1FF;
  if (kind & 0x100) return kControl;
  if (kind & 0x080) return kind == 0x080 ? kEnd : kFilter;
  return kOther;
}

void CFIRInstruction::Initialise(const FIRTemplate& t, int slot, int filterCount, int outputPath) {
  std::memcpy(w_, t.w, sizeof w_);
  // Slot 0 holds the start instruction, so slot 1 is the first filter and gets bit 3.
  if (slot == 1) w_[0] |= 0x8;
  if (slot == filterCount) w_[0] |= (static_cast<uint32_t>(outputPath + 1) << 25) & 0x6000000;
  uint32_t next = static_cast<uint32_t>(slot) + 1;
  // A resampler that hands over to an interpolator skips the hand-over slot.
  if (slot != filterCount && (w_[0] & 0x7E00) == (fir::kOpResampler << 9)) ++next;
  w_[0] |= (next & 0x1F) << 18;
}

void CFIRInstruction::SetStage(uint32_t opcode, uint32_t taps, uint32_t length) {
  w_[0] |= opcode << 9;
  w_[1] |= taps << 21;
  // Stores 1 - length in 9 bits, so length 7 gives 0x1FA; word 3 gets (7 + 1) / 4 = 2.
  w_[2] |= ((1 - length) & 0x1FF) << 21;
  w_[3] |= ((length + 1) / 4) & 0x1FF;
}

void CFIRInstruction::SetBuffer(uint32_t base, uint32_t size, uint32_t decimation) {
  w_[1] |= (base & 0x3FF) | (BufferSizeCode(size) << 10) | ((decimation & 0xFF) << 13);
}

void CFIRInstruction::SetG(uint32_t g) { w_[2] |= (g & 0x1FF) << 12; }

void CFIRInstruction::SetH(uint32_t h) {
  // Masking with 0xFF8 leaves (h - 1) << 3, so h = 4 stores 24.
  if (h != 0) w_[2] |= (h * 8 - 1) & 0xFF8;
}

uint32_t BufferSizeCode(uint32_t size) {
  for (uint32_t code = 1, s = 16; s <= 1024; ++code, s *= 2) {
    if (size == s) return code;
  }
  return 0;
}

}  // namespace vornex
