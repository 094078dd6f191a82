/*
 * Runs one DMA read or write on a worker thread. Its buffer and result sit in a Job shared by the
 * worker and DmaTransfer, so either side can go away first. Start, then Done, then Finish is the
 * expected order; Abandon takes Finish's place when a transfer does not end.
 */
#include "monitor/core/DmaTransferThread.h"

#include "common/Status.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/core/DspAccess.h"
#include "platform/clock/MachineClock.h"

namespace monitor {

namespace dma_rules {

uint32_t UnitBytes(uint32_t address) { return IsExternalBus(address) ? 2 : 4; }

bool SetUp(CBoardDevice& device) {
  const int32_t unmap = device.UnmapWindow();
  const int32_t load = device.LoadProgramResource(kProgram, 1);
  const int32_t map = device.MapWindow(0);
  // All three steps run even when an earlier one fails; the result only reports whether every one
  // succeeded.
  return unmap >= 0 && load >= 0 && map >= 0;
}

}  // namespace dma_rules

DmaTransfer::~DmaTransfer() {
  if (!worker_.joinable()) return;
  if (Running()) {
    worker_.detach();
  } else {
    worker_.join();
  }
}

bool DmaTransfer::Start(CBoardDevice& device, Direction direction, uint32_t address, uint32_t flags,
                        std::vector<uint8_t> buffer, std::function<void()> done) {
  if (Running()) return false;
  if (worker_.joinable()) worker_.join();
  auto job = std::make_shared<Job>();
  job->buffer = std::move(buffer);
  job_ = job;
  // The lambda holds its own copy of job, so the buffer outlives job_ being reset by Abandon.
  // device is held by reference and must outlive the worker.
  worker_ = machine::StartThread(machine::Role::Host, [=, &device, done = std::move(done)] {
    const auto bytes = static_cast<uint32_t>(job->buffer.size());
    if (direction == Direction::kFromDsp) {
      job->status = device.DmaRead(address, bytes, flags, job->buffer.data());
    } else {
      job->status = device.DmaWrite(address, bytes, flags, job->buffer.data());
    }
    // The flag is set before the callback runs, so a caller told by it already sees Done() as
    // true.
    job->done.store(true);
    if (done) done();
  });
  return true;
}

void DmaTransfer::Abandon() {
  if (worker_.joinable()) Running() ? worker_.detach() : worker_.join();
  job_.reset();
}

std::vector<uint8_t> DmaTransfer::Finish(int32_t* status) {
  if (!job_ || Running()) return {};
  if (worker_.joinable()) worker_.join();
  *status = job_->status;
  std::vector<uint8_t> buffer = std::move(job_->buffer);
  job_.reset();
  return buffer;
}

}  // namespace monitor
