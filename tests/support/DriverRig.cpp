/*
 * Builds a simulated machine from board configurations and offers helpers that talk to the driver
 * in the forms a client uses. The constructor owns one Board per configuration and hands raw
 * pointers to kernel::Boot as slot functions; the destructor shuts the kernel down while those
 * boards still exist. The request helpers either go through os::DeviceIoControl, as user mode
 * would, or, in KernelControl, build a device-control request directly and send it to the top of
 * the file's device stack.
 */
#include "tests/support/DriverRig.h"

#include <cstring>
#include <string>

#include "platform/kernel/Pnp.h"
#include "platform/os/Devices.h"
#include "platform/os/Errors.h"
#include "tests/support/DeviceClient.h"

namespace testing_support {

DriverRig::DriverRig(const std::vector<sim::BoardConfig>& configs) {
  kernel::BootOptions options;
  for (const sim::BoardConfig& config : configs) {
    // Boards are held by unique_ptr, so the pointers given to Boot stay valid as the vector grows.
    boards_.push_back(std::make_unique<sim::Board>(config));
    options.functions.emplace_back(boards_.back().get(), kernel::SlotOptions{});
  }
  std::string error;
  // A failed boot is recorded as a test failure with the kernel's message, but construction still
  // completes.
  EXPECT_EQ(kernel::Boot(options, &error), kernel::kStatusSuccess) << error;
}

// Runs before boards_ is destroyed, because members are destroyed only after the destructor body.
DriverRig::~DriverRig() { kernel::Shutdown(); }

os::Handle DriverRig::Open(uint32_t n) { return OpenInterface(kestrel::kInterfaceGuid, n); }

ControlReply Control(os::Handle h, uint32_t command, uint32_t argument, uint32_t length) {
  ControlReply reply;
  // The record is both the input and the output buffer, so whatever the driver writes replaces
  // what was sent; `length` sets both sizes, letting a test send a short or long record.
  reply.record = {command, argument, 0, 0xEEEEEEEE, 0xEEEEEEEE};
  reply.ok = os::DeviceIoControl(h, kestrel::IOCTL_KESTREL_CONTROL, &reply.record, length, &reply.record, length,
                                 &reply.returned);
  // GetLastError is read only on failure, so a success leaves error at 0.
  reply.error = reply.ok ? 0 : os::GetLastError();
  return reply;
}

KernelReply KernelControl(os::Handle h, uint32_t code, const std::vector<uint32_t>& input, uint32_t outputLength) {
  std::shared_ptr<kernel::FileObject> file;
  // The handle is resolved to its file object so the request can carry it and find the file's
  // device.
  EXPECT_EQ(kernel::ReferenceObjectByHandle(kernel::MainProcess(), h, &file), kernel::kStatusSuccess);
  const uint32_t inputLength = static_cast<uint32_t>(input.size() * 4);
  KernelReply reply;
  // The buffer takes the larger of the input words and the output length rounded up to whole
  // words: 2 input words and an outputLength of 10 give max(2, 13 / 4 = 3) = 3 words, zero-filled
  // past the input.
  reply.buffer.assign(std::max<size_t>(input.size(), (outputLength + 3) / 4), 0);
  std::memcpy(reply.buffer.data(), input.data(), inputLength);
  kernel::Request request = kernel::MakeRequest(kernel::Major::DeviceControl, file.get());
  request.controlCode = code;
  request.systemBuffer = reply.buffer.data();
  request.inputLength = inputLength;
  request.outputLength = outputLength;
  // The call waits for completion, so status and information are final here, and the buffer keeps
  // what the driver left in it even on failure.
  reply.status = kernel::CallDriverAndWait(kernel::TopOfStack(file->Device()), &request);
  reply.information = request.information;
  return reply;
}

bool ReadWords(os::Handle h, uint32_t address, uint32_t count, std::vector<uint32_t>* words) {
  // The input is the address then the word count, 8 bytes; the output is sized to `count` words
  // before the call.
  const uint32_t record[2] = {address, count};
  words->assign(count, 0);
  uint32_t returned = 0;
  return os::DeviceIoControl(h, kestrel::IOCTL_KESTREL_READ_WORDS, record, 8, words->data(), 4 * count, &returned);
}

bool WriteWords(os::Handle h, uint32_t address, const std::vector<uint32_t>& words) {
  // The input is one block of address, word count, then the words, so its length is 4 * (2 +
  // words.size()) bytes.
  std::vector<uint32_t> record{address, static_cast<uint32_t>(words.size())};
  record.insert(record.end(), words.begin(), words.end());
  uint32_t returned = 0;
  return os::DeviceIoControl(h, kestrel::IOCTL_KESTREL_WRITE_WORDS, record.data(),
                             static_cast<uint32_t>(record.size() * 4), nullptr, 0, &returned);
}

bool Dma(os::Handle h, uint32_t code, uint32_t dspAddress, uint32_t flags, std::vector<unsigned char>& buffer) {
  // The buffer's byte count goes both in the record and as the output length, so the two always
  // agree, whichever direction `code` moves data.
  const kestrel::DmaRequestRecord record{dspAddress, static_cast<uint32_t>(buffer.size()), flags};
  uint32_t returned = 0;
  return os::DeviceIoControl(h, code, &record, sizeof record, buffer.data(), static_cast<uint32_t>(buffer.size()),
                             &returned);
}

}  // namespace testing_support
