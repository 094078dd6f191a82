#pragma once
// Opening devices by interface path and sending them requests synchronously.
// Ordinary files are the standard library's business; only device paths open here.

#include <cstdint>

#include "platform/os/Sync.h"

namespace os {

inline constexpr uint32_t kGenericRead = 0x80000000;
inline constexpr uint32_t kGenericWrite = 0x40000000;
inline constexpr uint32_t kFileShareRead = 0x1;
inline constexpr uint32_t kFileShareWrite = 0x2;
inline constexpr uint32_t kOpenExisting = 3;
inline constexpr uint32_t kFileAttributeNormal = 0x80;

// Opens the device behind an interface path; kInvalidHandle with the last
// error set on failure. Handles are for synchronous use.
Handle CreateFile(const char* path, uint32_t access, uint32_t share, uint32_t disposition, uint32_t flagsAndAttributes);

// Sends a device-control request and waits for it. On failure returns false
// with the status translated into the last error.
bool DeviceIoControl(Handle device, uint32_t controlCode, const void* input, uint32_t inputLength, void* output,
                     uint32_t outputLength, uint32_t* bytesReturned);

// Read and write requests to a device.
bool ReadFile(Handle device, void* buffer, uint32_t length, uint32_t* bytesRead);
bool WriteFile(Handle device, const void* buffer, uint32_t length, uint32_t* bytesWritten);

}  // namespace os
