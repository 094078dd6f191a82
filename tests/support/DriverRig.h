#pragma once
// The driver on simulated boards, reached as a client reaches it: boards of
// the board model plugged into the bus, the driver module loaded by file name,
// handles opened through the device-setup calls, requests sent with device
// control. The rig shuts the machine down before the boards go.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "driver/KestrelIo.h"
#include "platform/kernel/Device.h"
#include "platform/os/Sync.h"
#include "sim/Board.h"
#include "sim/Inspector.h"

namespace testing_support {

class DriverRig {
 public:
  explicit DriverRig(const std::vector<sim::BoardConfig>& configs);
  ~DriverRig();

  sim::Board& Board(size_t i) { return *boards_.at(i); }
  sim::Inspector Inspect(size_t i) { return sim::Inspector(Board(i)); }
  // Opens board n's interface; kInvalidHandle when there is none.
  os::Handle Open(uint32_t n);

 private:
  std::vector<std::unique_ptr<sim::Board>> boards_;
};

struct ControlReply {
  bool ok = false;
  uint32_t error = 0;
  uint32_t returned = 0;
  kestrel::ControlRecord record{};
};

// IOCTL_KESTREL_CONTROL with a record of `length` bytes each way; the record's
// words 3-4 start as 0xEEEEEEEE so a test can see whether they were written.
ControlReply Control(os::Handle h, uint32_t command, uint32_t argument, uint32_t length = 20);

// A request sent at the kernel's level, so the system buffer can be seen even
// when the request fails (user mode then gets no data back).
struct KernelReply {
  kernel::NTSTATUS status = 0;
  uintptr_t information = 0;
  std::vector<uint32_t> buffer;
};
KernelReply KernelControl(os::Handle h, uint32_t code, const std::vector<uint32_t>& input, uint32_t outputLength);

// Word requests through user mode.
bool ReadWords(os::Handle h, uint32_t address, uint32_t count, std::vector<uint32_t>* words);
bool WriteWords(os::Handle h, uint32_t address, const std::vector<uint32_t>& words);

// DMA requests through user mode; the buffer is the data source or sink.
bool Dma(os::Handle h, uint32_t code, uint32_t dspAddress, uint32_t flags, std::vector<unsigned char>& buffer);

}  // namespace testing_support
