#pragma once
// One bus-master transfer on a worker thread, by the rules of the PCI-master
// page: program 198 runs on the DSP, the external bus (0x6xxxxxxx) moves in
// 16-bit units, everything else in 32-bit words, and writes start no lower
// than 0x00020000, where the program ends. The driver's transfers have no
// timeout: one that never completes must not freeze its caller, so it runs
// here and its end is told through a callback.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace monitor {

class CBoardDevice;

namespace dma_rules {
inline constexpr uint32_t kProgram = 198;
// Writes below this DSP address are refused: the program lives there.
inline constexpr uint32_t kLowestWriteAddress = 0x00020000;
// Flag bit 0: the DSP address steps through the transfer.
inline constexpr uint32_t kIncrementFlag = 1;
// A transfer of the largest block takes milliseconds; one that has not ended
// after this never will (the DSP raised no interrupt).
inline constexpr int kTransferTimeoutMs = 10000;
// Bytes of one unit at address: 2 on the external bus, else 4.
uint32_t UnitBytes(uint32_t address);
// Unmaps the window, loads and starts program 198, maps the window at DSP
// address 0; true when all three succeeded.
bool SetUp(CBoardDevice& device);
}  // namespace dma_rules

class DmaTransfer {
 public:
  enum class Direction { kFromDsp, kToDsp };

  DmaTransfer() = default;
  // Joins a finished worker. One still waiting in the library is let go: it
  // owns its buffer and ends when the device stops.
  ~DmaTransfer();
  DmaTransfer(const DmaTransfer&) = delete;
  DmaTransfer& operator=(const DmaTransfer&) = delete;

  // Moves buffer.size() bytes between buffer and DSP address, then calls
  // done on the worker thread. False (nothing started) while a transfer runs.
  // The device is used only as the transfer starts, on the worker thread.
  bool Start(CBoardDevice& device, Direction direction, uint32_t address, uint32_t flags,
             std::vector<uint8_t> buffer, std::function<void()> done);
  bool Running() const { return job_ && !job_->done.load(); }
  // A transfer has ended and is not finished yet.
  bool Done() const { return job_ && job_->done.load(); }
  // After done: the buffer as the transfer left it, and its status.
  std::vector<uint8_t> Finish(int32_t* status);
  // Gives up a transfer that does not end: it is let go (it owns its buffer,
  // and its late end is nobody's), and a new one may start.
  void Abandon();

 private:
  struct Job {
    std::vector<uint8_t> buffer;
    std::atomic<bool> done{false};
    int32_t status = 0;
  };

  std::shared_ptr<Job> job_;
  std::thread worker_;
};

}  // namespace monitor
