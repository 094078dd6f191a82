#pragma once
// The three McBSP ports used as plain pins: PCR bit 1 drives CLKX, bit 3 FSX
// and bit 5 DX. The board keeps the last value written to each port's PCR.

#include <cstdint>

#include "boardlib/Board.h"
#include "common/C6416Registers.h"

namespace xkestrel {

inline constexpr uint32_t kPinClock = c6416::mcbsp::kPcrClkx, kPinFrame = c6416::mcbsp::kPcrFsx,
                          kPinData = c6416::mcbsp::kPcrDx;
inline constexpr unsigned kSerialPortCount = 3;

// PCR of McBSP `port` (0-2).
uint32_t PinControlRegister(unsigned port);

// Writes `value` to the port's PCR and remembers it.
void SetPins(Board& board, unsigned port, uint32_t value);

// Sends `byte` to the receiver on the port's pins, least significant bit
// first: clock low, data, clock high for every bit. Other ports send nothing.
void SendSerialByte(Board& board, unsigned port, uint8_t byte);

}  // namespace xkestrel
