/*
 * Runs one bus-master transfer to its end on the session's PCI-master page. It starts a
 * DmaTransfer whose completion callback sets a one-shot Signal. The calling thread waits on that
 * Signal in short slices, checking for Ctrl-C and the overall time-out between slices. Only after
 * the Signal is set does Finish hand back the buffer and status.
 */
#include "monitor/console/DmaRun.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "monitor/console/ConsoleError.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/Session.h"
#include "platform/clock/MachineClock.h"

namespace console {
namespace {

constexpr auto kTransferLimit = std::chrono::milliseconds(monitor::dma_rules::kTransferTimeoutMs);
// Ctrl-C is noticed within about one slice.
constexpr auto kStopSlice = std::chrono::milliseconds(50);

// A one-shot flag. The predicate makes a Set that comes before the wait, or a spurious wakeup,
// still give the right answer.
struct Signal {
  std::mutex mutex;
  std::condition_variable cv;
  bool set = false;
  void Set() {
    std::lock_guard lock(mutex);
    set = true;
    machine::NotifyAll(cv);
  }
  bool WaitFor(std::chrono::milliseconds ms) {
    std::unique_lock lock(mutex);
    return machine::WaitFor(cv, lock, ms, [this] { return set; });
  }
};

}  // namespace

std::vector<uint8_t> RunDmaTransfer(Session& session, monitor::DmaTransfer::Direction direction, uint32_t address,
                                    std::vector<uint8_t> buffer) {
  monitor::CBoardDevice& device = session.DmaPage();
  // Kept until the board is shut down: a transfer that never ends is let go
  // only once closing the board has ended its wait.
  auto transfer = std::make_shared<monitor::DmaTransfer>();
  session.Keep(transfer);
  // Shared with the completion callback, so a Set after this function has thrown still has a live
  // Signal to set.
  auto signal = std::make_shared<Signal>();
  transfer->Start(device, direction, address, monitor::dma_rules::kIncrementFlag, std::move(buffer), [signal] { signal->Set(); });
  const auto end = machine::Clock::now() + kTransferLimit;
  // Finish is reached only after the callback has fired. On interruption or time-out the function
  // throws, and the transfer stays with the session.
  while (!signal->WaitFor(kStopSlice)) {
    if (session.StopRequested()) throw BoardError(Text(kMsgInterrupted));
    if (machine::Clock::now() > end) throw BoardError(Text(kMsgDmaTimeout));
  }
  int32_t status = 0;
  std::vector<uint8_t> result = transfer->Finish(&status);
  // A negative status is a failure. It is shown as unsigned in the message.
  if (status < 0) throw BoardError(Format(kMsgDmaFailed, static_cast<unsigned>(status)));
  return result;
}

}  // namespace console
