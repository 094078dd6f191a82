// Fuzz target for the driver's request interface: every input is a short
// program of requests on a fresh handle (any of the seven codes and a few
// others, records and buffer lengths from the input). The driver must not
// crash, hang or leak whatever the records say.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "driver/KestrelIo.h"
#include "platform/kernel/Pnp.h"
#include "platform/os/Devices.h"
#include "tests/support/DeviceClient.h"

namespace {

constexpr uint32_t kCodes[] = {
    kestrel::IOCTL_KESTREL_NOP_READ,      kestrel::IOCTL_KESTREL_NOP_WRITE,   kestrel::IOCTL_KESTREL_CONTROL,
    kestrel::IOCTL_KESTREL_READ_WORDS,    kestrel::IOCTL_KESTREL_WRITE_WORDS, kestrel::IOCTL_KESTREL_DMA_FROM_DSP,
    kestrel::IOCTL_KESTREL_DMA_TO_DSP,    0x00222000,                         0x0022A00C,
};
constexpr size_t kMaxBuffer = 0x20000;

// Reads input bytes as a little-endian number, zero past the end.
struct Reader {
  const uint8_t* data;
  size_t size;
  uint32_t Take(size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes && size > 0; ++i, ++data, --size) value |= uint32_t{*data} << (8 * i);
    return value;
  }
};

// Writes that would stop the DSP's PCI master or reset the DSP leave a DMA
// waiting forever by design (the driver has no timeout); the fuzzer keeps away
// from that register block so that a hang it finds is a real one.
bool StopsTheMaster(uint32_t address, uint32_t count) {
  const uint64_t end = uint64_t{address} + 4 * uint64_t{count};
  return address < 0x01C40000 && end > 0x01C00000;
}

void RunOne(Reader in, os::Handle h) {
  while (in.size > 0) {
    const uint32_t code = kCodes[in.Take(1) % std::size(kCodes)];
    const uint32_t inputLength = in.Take(1) % 40;
    const uint32_t outputLength = in.Take(2) % kMaxBuffer;
    std::vector<uint32_t> input((inputLength + 3) / 4 + 2, 0);
    for (uint32_t& w : input) w = in.Take(4);
    if (code == kestrel::IOCTL_KESTREL_WRITE_WORDS && StopsTheMaster(input[0], input[1])) continue;
    if (code == kestrel::IOCTL_KESTREL_CONTROL && input[0] == kestrel::ConnectInterrupt) input[1] &= 0xFF;
    std::vector<uint8_t> output(outputLength + 1);
    uint32_t returned = 0;
    os::DeviceIoControl(h, code, input.data(), inputLength, output.data(), outputLength, &returned);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool booted = [] {
    kernel::EnsureBooted();
    return true;
  }();
  (void)booted;
  const os::Handle h = testing_support::OpenInterface(kestrel::kInterfaceGuid, 0);
  if (h == os::kInvalidHandle) __builtin_trap();  // the board must always be there
  RunOne(Reader{data, size}, h);
  os::CloseHandle(h);
  return 0;
}
