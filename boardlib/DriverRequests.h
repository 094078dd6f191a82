#pragma once
// Requests to the KESTREL driver on a board's handle, and the one-line report
// of a request that failed.

#include <cstdint>

#include "driver/KestrelIo.h"
#include "platform/os/Sync.h"

namespace xkestrel {

// IOCTL_KESTREL_CONTROL with `command` and `argument`; the record goes in and
// comes back in `length` bytes (12, or 20 for the identity words). False when
// the driver refused it; the system error is then in os::GetLastError().
bool SendControl(os::Handle device, uint32_t command, uint32_t argument, uint32_t length,
                 kestrel::ControlRecord* reply);

// A bus-master transfer between `buffer` and DSP memory; blocks until it ends.
bool SendDma(os::Handle device, uint32_t code, const kestrel::DmaRequestRecord& record, void* buffer);

// Prints `format` (one %x conversion) with the last system error to standard output.
void ReportFailure(const char* format);

}  // namespace xkestrel
