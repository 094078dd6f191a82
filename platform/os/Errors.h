#pragma once
// System error codes of the user-mode services, the calling thread's last
// error, and the translation of kernel status values into them.

#include <cstdint>

#include "platform/kernel/Status.h"

namespace os {

inline constexpr uint32_t kErrorSuccess = 0;
inline constexpr uint32_t kErrorInvalidFunction = 1;
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorNotEnoughMemory = 8;
inline constexpr uint32_t kErrorNotReady = 21;
inline constexpr uint32_t kErrorGenFailure = 31;
inline constexpr uint32_t kErrorNotSupported = 50;
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorInsufficientBuffer = 122;
inline constexpr uint32_t kErrorModNotFound = 126;
inline constexpr uint32_t kErrorProcNotFound = 127;
inline constexpr uint32_t kErrorAlreadyExists = 183;
inline constexpr uint32_t kErrorNoMoreItems = 259;
inline constexpr uint32_t kErrorNoSuchDevice = 433;
inline constexpr uint32_t kErrorOperationAborted = 995;
inline constexpr uint32_t kErrorMrMidNotFound = 317;  // a status with no translation

uint32_t GetLastError();
void SetLastError(uint32_t error);

// The system error a failed request reports for its status.
uint32_t ErrorFromStatus(kernel::NTSTATUS status);

}  // namespace os
