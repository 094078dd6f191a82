/*
 * Keeps each thread's last system error and maps kernel status values to system errors through a
 * fixed table. GetLastError and SetLastError touch only the calling thread's copy, and
 * ErrorFromStatus scans the table in order.
 */
#include "platform/os/Errors.h"

namespace os {
namespace {

// Declared thread_local, so one thread's failure never overwrites the error another thread is
// about to read.
thread_local uint32_t tLastError = kErrorSuccess;

struct Translation {
  kernel::NTSTATUS status;
  uint32_t error;
};

// Several statuses share one error; for example, both name-not-found and no-such-device report
// kErrorFileNotFound.
constexpr Translation kTranslations[] = {
    {kernel::kStatusSuccess, kErrorSuccess},
    {kernel::kStatusUnsuccessful, kErrorGenFailure},
    {kernel::kStatusNotImplemented, kErrorInvalidFunction},
    {kernel::kStatusInvalidHandle, kErrorInvalidHandle},
    {kernel::kStatusInvalidParameter, kErrorInvalidParameter},
    {kernel::kStatusNoSuchDevice, kErrorFileNotFound},
    {kernel::kStatusInvalidDeviceRequest, kErrorInvalidFunction},
    {kernel::kStatusAccessDenied, kErrorAccessDenied},
    {kernel::kStatusBufferTooSmall, kErrorInsufficientBuffer},
    {kernel::kStatusObjectTypeMismatch, kErrorInvalidHandle},
    {kernel::kStatusObjectNameNotFound, kErrorFileNotFound},
    {kernel::kStatusObjectNameCollision, kErrorAlreadyExists},
    {kernel::kStatusDeletePending, kErrorAccessDenied},
    {kernel::kStatusInsufficientResources, kErrorNotEnoughMemory},
    {kernel::kStatusNotSupported, kErrorNotSupported},
    {kernel::kStatusDeviceNotReady, kErrorNotReady},
    {kernel::kStatusCancelled, kErrorOperationAborted},
};

}  // namespace

uint32_t GetLastError() { return tLastError; }
void SetLastError(uint32_t error) { tLastError = error; }

// This is a linear scan in which the first row with a matching status wins; a status that is in no
// row yields kErrorMrMidNotFound.
uint32_t ErrorFromStatus(kernel::NTSTATUS status) {
  for (const Translation& t : kTranslations) {
    if (t.status == status) return t.error;
  }
  return kErrorMrMidNotFound;
}

}  // namespace os
