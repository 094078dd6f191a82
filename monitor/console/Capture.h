#pragma once
// One block of every channel of a signal program, fetched as the signal pages
// fetch it: the ADC inputs through program 203, the DDC outputs through
// program 193, as values or as the page's spectrum values. The console's
// `capture` and the Python module take their channels from here.

#include <cstdint>
#include <vector>

#include "monitor/signal/CSignalAcquisition.h"
#include "monitor/signal/SignalProgram.h"

namespace console {

class Session;

using Channels = std::vector<std::vector<int16_t>>;

// Loads and starts the program, asks for a fresh set of blocks, reads every
// channel in the mode's values (a spectrum in the page's order) and holds the
// DSP in reset however it ends. Throws BoardError with the console's message.
Channels CaptureChannels(Session& session, monitor::SignalKind kind, monitor::DisplayMode mode);

}  // namespace console
