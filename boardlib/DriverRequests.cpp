/*
 * Wraps the driver's device-control calls. SendControl builds the control record in the caller's
 * reply and passes that same record as both input and output of length bytes. SendDma sends the
 * request record as input and uses the caller's buffer, record.byteCount bytes long, as output.
 * ReportFailure prints the last system error.
 */
#include "boardlib/DriverRequests.h"

#include <cstdio>

#include "platform/os/Devices.h"
#include "platform/os/Errors.h"

namespace xkestrel {

bool SendControl(os::Handle device, uint32_t command, uint32_t argument, uint32_t length,
                 kestrel::ControlRecord* reply) {
  *reply = kestrel::ControlRecord{command, argument, 0, 0, 0};
  uint32_t returned = 0;
  // Input and output share one record, so the driver's answer overwrites the request fields.
  return os::DeviceIoControl(device, kestrel::IOCTL_KESTREL_CONTROL, reply, length, reply, length, &returned);
}

bool SendDma(os::Handle device, uint32_t code, const kestrel::DmaRequestRecord& record, void* buffer) {
  uint32_t returned = 0;
  // The output length comes from the record, so the buffer must hold byteCount bytes.
  return os::DeviceIoControl(device, code, &record, sizeof record, buffer, record.byteCount, &returned);
}

void ReportFailure(const char* format) {
  // The error is read before printing, so the output calls cannot replace it.
  const uint32_t error = os::GetLastError();
  std::printf(format, error);
  // The line must be out before the caller reacts to the failure.
  std::fflush(stdout);
}

}  // namespace xkestrel
