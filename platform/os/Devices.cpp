/*
 * Implements the user-mode file calls over kernel requests. Each call finds the handle's file
 * object in the current process, builds a request, sends it to the top of that file's device stack
 * and waits. Finish then turns the status into the thread's last error. Reads and writes share
 * Transfer. DeviceIoControl passes data through a system buffer, which also returns the output for
 * buffered codes.
 */
#include "platform/os/Devices.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kernel/Device.h"
#include "platform/os/Errors.h"

namespace os {
namespace {

std::shared_ptr<kernel::FileObject> FileOf(Handle handle) {
  std::shared_ptr<kernel::FileObject> file;
  // Null when the handle does not name a file object of the current process.
  if (!kernel::NtSuccess(kernel::ReferenceObjectByHandle(kernel::CurrentProcess(), handle, &file))) return nullptr;
  return file;
}

bool Finish(const kernel::NTSTATUS status) {
  if (kernel::NtSuccess(status)) {
    // Success also clears the last error, so a stale value is not left behind.
    SetLastError(kErrorSuccess);
    return true;
  }
  SetLastError(ErrorFromStatus(status));
  return false;
}

// Sends a request on a file and waits for it.
kernel::NTSTATUS Send(kernel::FileObject& file, kernel::Request& request) {
  request.file = &file;
  // Always the top of the stack of the device the file was opened on.
  return kernel::CallDriverAndWait(kernel::TopOfStack(file.Device()), &request);
}

bool Transfer(Handle device, kernel::Major major, void* buffer, uint32_t length, uint32_t* done) {
  const auto file = FileOf(device);
  if (!file) {
    SetLastError(kErrorInvalidHandle);
    return false;
  }
  kernel::Request request = kernel::MakeRequest(major, file.get());
  request.length = length;
  request.userBuffer = buffer;
  request.userLength = length;
  const kernel::NTSTATUS status = Send(*file, request);
  // Unlike DeviceIoControl, the count is passed on even when the status is a failure.
  if (done) *done = static_cast<uint32_t>(request.information);
  return Finish(status);
}

}  // namespace

Handle CreateFile(const char* path, uint32_t, uint32_t, uint32_t disposition, uint32_t) {
  // Only opening an existing device is supported; the access, share and flag arguments are
  // ignored.
  if (path == nullptr || disposition != kOpenExisting) {
    SetLastError(kErrorInvalidParameter);
    return kInvalidHandle;
  }
  Handle handle = kInvalidHandle;
  if (!Finish(kernel::OpenDevice(path, &handle))) return kInvalidHandle;
  return handle;
}

bool DeviceIoControl(Handle device, uint32_t controlCode, const void* input, uint32_t inputLength, void* output,
                     uint32_t outputLength, uint32_t* bytesReturned) {
  const auto file = FileOf(device);
  if (!file) {
    SetLastError(kErrorInvalidHandle);
    return false;
  }
  // The low two bits of the code pick the transfer method; only 0 is buffered.
  const uint32_t method = controlCode & 3;
  const bool buffered = method == 0;
  // The system buffer carries the input, and for buffered requests the output too.
  std::vector<unsigned char> system(buffered ? std::max(inputLength, outputLength) : inputLength);
  if (input && inputLength) std::memcpy(system.data(), input, inputLength);
  kernel::Request request = kernel::MakeRequest(kernel::Major::DeviceControl, file.get());
  request.controlCode = controlCode;
  request.systemBuffer = system.empty() ? nullptr : system.data();
  request.inputLength = inputLength;
  request.outputLength = outputLength;
  if (!buffered) {
    request.userBuffer = output;
    request.userLength = outputLength;
  }
  const kernel::NTSTATUS status = Send(*file, request);
  // Clamped to outputLength, so a larger count from the driver cannot overrun the copy or the
  // reported size.
  const uint32_t returned = static_cast<uint32_t>(std::min<uintptr_t>(request.information, outputLength));
  if (buffered && output && returned && kernel::NtSuccess(status)) std::memcpy(output, system.data(), returned);
  if (bytesReturned) *bytesReturned = kernel::NtSuccess(status) ? returned : 0;
  return Finish(status);
}

bool ReadFile(Handle device, void* buffer, uint32_t length, uint32_t* bytesRead) {
  return Transfer(device, kernel::Major::Read, buffer, length, bytesRead);
}

bool WriteFile(Handle device, const void* buffer, uint32_t length, uint32_t* bytesWritten) {
  return Transfer(device, kernel::Major::Write, const_cast<void*>(buffer), length, bytesWritten);
}

}  // namespace os
