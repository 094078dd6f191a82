/*
 * Runs one DMA read or write on its own thread, keeping buffer, status and done flag in a shared
 * Job that the thread holds too, so they outlive a detached worker.
 */
#include "monitor/pages/DmaTransfer.h"

#include "common/Status.h"

DmaTransfer::~DmaTransfer() {
  if (!worker_.joinable()) return;
  // A worker still inside the library is detached so destruction does not block on it.
  if (Running()) {
    worker_.detach();
  } else {
    worker_.join();
  }
}

bool DmaTransfer::Start(const XkestrelEntryPoints& library, uint32_t board, Direction direction, uint32_t address,
                        uint32_t flags, std::vector<uint8_t> buffer, ui::WindowHandle window, uint32_t message) {
  if (Running()) return false;
  // Assigning to a joinable std::thread would terminate, so the last finished worker is joined
  // first.
  if (worker_.joinable()) worker_.join();
  auto job = std::make_shared<Job>();
  job->buffer = std::move(buffer);
  job_ = job;
  // Copied out so the thread never reads library after Start returns.
  auto read = library.DMARead;
  auto write = library.DMAWrite;
  worker_ = std::thread([=] {
    const auto bytes = static_cast<uint32_t>(job->buffer.size());
    if (direction == Direction::kFromDsp) {
      job->status = read ? read(board, address, bytes, flags, job->buffer.data(), 0) : E_FAIL;
    } else {
      job->status = write ? write(board, address, bytes, flags, job->buffer.data(), 0) : E_FAIL;
    }
    // Set before the post, so Running is already false when the message is handled.
    job->done.store(true);
    ui::PostMessage(window, message, 0, 0);
  });
  return true;
}

std::vector<uint8_t> DmaTransfer::Finish(int32_t* status) {
  if (!job_ || Running()) return {};
  if (worker_.joinable()) worker_.join();
  *status = job_->status;
  std::vector<uint8_t> buffer = std::move(job_->buffer);
  job_.reset();
  return buffer;
}
