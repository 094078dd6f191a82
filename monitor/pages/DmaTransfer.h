#pragma once
// One bus-master transfer on a worker thread. The driver's transfers have no
// timeout: one that never completes must not freeze the user interface, so the
// page starts it here and hears of its end by a posted message.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "monitor/core/LibraryBinding.h"
#include "platform/ui/PostedMessage.h"

class DmaTransfer {
 public:
  enum class Direction { kFromDsp, kToDsp };

  DmaTransfer() = default;
  // Joins a finished worker. One still waiting in the library is let go: it
  // owns its buffer and ends when the device stops; its message then finds no
  // window.
  ~DmaTransfer();
  DmaTransfer(const DmaTransfer&) = delete;
  DmaTransfer& operator=(const DmaTransfer&) = delete;

  // Moves buffer.size() bytes between buffer and DSP address, then posts
  // `message` to window. False (nothing started) while a transfer runs.
  bool Start(const XkestrelEntryPoints& library, uint32_t board, Direction direction, uint32_t address,
             uint32_t flags, std::vector<uint8_t> buffer, ui::WindowHandle window, uint32_t message);
  bool Running() const { return job_ && !job_->done.load(); }
  // After the message: the buffer as the transfer left it, and its status.
  std::vector<uint8_t> Finish(int32_t* status);

 private:
  struct Job {
    std::vector<uint8_t> buffer;
    std::atomic<bool> done{false};
    int32_t status = 0;
  };

  std::shared_ptr<Job> job_;
  std::thread worker_;
};
