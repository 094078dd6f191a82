#pragma once
// One bus-master transfer on the session's PCI-master page (program 198
// running), waited for within the page's time-out; Ctrl-C ends the wait. The
// console's `dma` commands and the Python module move their blocks through it.

#include <cstdint>
#include <vector>

#include "monitor/core/DmaTransferThread.h"

namespace console {

class Session;

// Moves buffer.size() bytes between buffer and the DSP address and returns
// the buffer as the transfer left it (the same storage, moved through).
// Throws BoardError with the console's message when the page cannot be set
// up, the transfer fails, times out or is interrupted.
std::vector<uint8_t> RunDmaTransfer(Session& session, monitor::DmaTransfer::Direction direction, uint32_t address,
                                    std::vector<uint8_t> buffer);

}  // namespace console
