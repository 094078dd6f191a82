#pragma once
// The board side of the ADC FIFO tests: FPGA1 set to its counter test mode,
// 2048 FIFO words fetched by the host over PCI or moved by the DSP's EDMA
// channel 5 into internal memory. Each call maps the window it needs.

#include <cstdint>
#include <span>

namespace monitor {

class CBoardDevice;

inline constexpr uint32_t kFifoBlockWords = 2048;
// Words checked from: the EDMA copy from word 2, the host's read from word 3.
inline constexpr uint32_t kFirstCheckedEdma = 2, kFirstCheckedPci = 3;
inline constexpr int kFifoReadyMs = 10, kEdmaCompleteMs = 100;

// Maps the window at 0x60000000 and puts FPGA1 into its counter test mode
// for the host (acquisition stopped, FIFO cleared, writing, no events); the
// acquisition is not started yet. False when the window would not map.
bool ArmFifoForHost(CBoardDevice& device);
// Starts the acquisition (window at 0x60000000) and polls the data-ready bit
// for up to kFifoReadyMs; true once it is set.
bool StartAndWaitFifoReady(CBoardDevice& device);
// Maps the window at the FIFO's read port and reads one block of 16-bit words
// into out (zero-extended). False when the window would not map.
bool ReadFifoByHost(CBoardDevice& device, std::span<uint32_t, kFifoBlockWords> out);

// The whole EDMA transfer of one block: FPGA1 armed with events, channel 5
// set up and started by event, the acquisition run until channel 0's
// transfer-complete bit (or channel 5's own) shows within kEdmaCompleteMs,
// then the channel and the acquisition stopped and the block copied from
// internal memory. False on a time-out or when a window would not map.
bool ReadFifoByEdma(CBoardDevice& device, std::span<uint32_t, kFifoBlockWords> out);

}  // namespace monitor
