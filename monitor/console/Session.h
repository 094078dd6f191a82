#pragma once
// One board for the life of the console program, opened the way the monitor
// starts (libraries bound, board found, mezzanine checked) by the first
// command that needs it, and shut down at the end. The board is configured
// only when no earlier call has done it since power-up, so that what one
// call started (a DSP program) is still there for the next.
// Ctrl-C asks whatever runs to stop.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "monitor/core/LibraryBinding.h"

namespace monitor {
class CBoardDevice;
}  // namespace monitor

namespace console {

class Session {
 public:
  Session(int32_t board, monitor::LibraryFiles files, const std::atomic<bool>& stop, std::FILE* progress);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int32_t Board() const { return board_; }
  // The set-up board; throws ConsoleError (exit 2, the monitor's start-up
  // message) when it cannot be had. Leaves the PCI-master page first.
  monitor::CBoardDevice& Device();
  // The board as the PCI-master page has it while shown: program 198 running,
  // the window at DSP address 0. Consecutive DMA commands stay on the page,
  // as the page's buttons do, so the program is not loaded again over what
  // they moved; any other command leaves it (the DSP reset), as does the end.
  monitor::CBoardDevice& DmaPage();
  bool Opened() const { return device_ != nullptr; }

  // Set by Ctrl-C: a running test stops the way the page's Stop stops it.
  bool StopRequested() const { return stop_.load(); }
  // Standard error when it is a terminal, for progress bars; else nullptr.
  std::FILE* ProgressStream() const { return progress_; }

  // Kept until the board is shut down: a transfer that never ended is let go
  // only once closing the board has ended its wait.
  void Keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

 private:
  int32_t board_;
  monitor::LibraryFiles files_;
  const std::atomic<bool>& stop_;
  std::FILE* progress_;
  monitor::CBoardDevice& Open();
  void LeaveDmaPage();

  bool onDmaPage_ = false;
  std::vector<std::shared_ptr<void>> kept_;
  std::unique_ptr<monitor::CBoardDevice> device_;
};

}  // namespace console
