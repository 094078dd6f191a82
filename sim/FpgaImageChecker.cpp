/*
 * Validates a configuration stream one byte at a time as a phase machine. It scans the preamble
 * for the sync word, then reads the little-endian design id and length, then the payload. A
 * trailing CRC is compared with the running CRC-32 of everything from the sync word on, and the
 * verdict in state_ is final once reached.
 */
#include "sim/FpgaImageChecker.h"

namespace sim {

namespace {
// Packed big-endian to match the preamble window, which shifts each new byte in at the bottom, so
// the sync matches when AA 99 55 66 arrive in that order.
constexpr uint32_t kSync = uint32_t(kFpgaSyncWord[0]) << 24 | uint32_t(kFpgaSyncWord[1]) << 16 |
                           uint32_t(kFpgaSyncWord[2]) << 8 | kFpgaSyncWord[3];
}  // namespace

FpgaImageChecker::State FpgaImageChecker::Reject() {
  state_ = State::Rejected;
  return state_;
}

bool FpgaImageChecker::FieldComplete(uint8_t byte) {
  // Fields are little-endian: the first byte lands in bits 0-7.
  field_ |= uint32_t(byte) << (8 * fieldBytes_);
  return ++fieldBytes_ == 4;
}

FpgaImageChecker::State FpgaImageChecker::Feed(uint8_t byte) {
  if (state_ != State::Receiving) return state_;
  ++seen_;
  if (phase_ == Phase::Preamble) {
    window_ = window_ << 8 | byte;
    if (window_ == kSync) {
      phase_ = Phase::DesignId;
      // The sync bytes have already gone past, so the CRC is seeded with them here.
      crc_ = Crc32(0, kFpgaSyncWord.data(), kFpgaSyncWord.size());
    } else if (seen_ > kFpgaMaxPreamble) {
      return Reject();
    }
    return state_;
  }
  // The CRC bytes themselves stay out of the running CRC they are compared against.
  if (phase_ != Phase::Crc) crc_ = Crc32(crc_, &byte, 1);
  switch (phase_) {
    case Phase::DesignId:
      if (FieldComplete(byte)) {
        designId_ = field_;
        phase_ = Phase::Length;
        field_ = 0;
        fieldBytes_ = 0;
      }
      break;
    case Phase::Length:
      if (FieldComplete(byte)) {
        // Any length other than the fixed payload size rejects, which also keeps remaining_ from
        // starting at 0.
        if (field_ != kFpgaPayloadSize) return Reject();
        remaining_ = field_;
        phase_ = Phase::Payload;
        field_ = 0;
        fieldBytes_ = 0;
      }
      break;
    case Phase::Payload:
      if (--remaining_ == 0) phase_ = Phase::Crc;
      break;
    case Phase::Crc:
      // The fourth CRC byte settles the verdict; a mismatch sets Rejected directly instead of
      // going through Reject.
      if (FieldComplete(byte)) state_ = field_ == crc_ ? State::Accepted : State::Rejected;
      break;
    case Phase::Preamble:
      break;
  }
  return state_;
}

}  // namespace sim
