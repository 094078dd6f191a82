/*
 * Hands out DMA adapters, page-aligned zeroed common buffers with bus addresses, and transfer
 * objects that move a host buffer through a caller-supplied bounce buffer. A transfer runs as a
 * chain: Initiate prepares the first segment and calls the callback. Each Continue finishes the
 * segment in flight, advances and calls the callback again, until the callback sees zero bytes
 * remaining.
 */
#include "platform/kernel/Dma.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/Faults.h"
#include "platform/kernel/PciBus.h"

namespace kernel {

DmaAdapter* GetDmaAdapter(DeviceObject* physicalDevice, const DmaDescription& description, uint32_t* mapRegisters) {
  if (physicalDevice == nullptr || physicalDevice->slot < 0 || !description.master) return nullptr;
  if (TakeFault(Fault::DmaAdapter)) return nullptr;
  auto* adapter = new DmaAdapter;
  // The requested count is granted as it stands, and *mapRegisters is not written.
  adapter->mapRegisters_ = *mapRegisters;
  adapter->maximumLength_ = description.maximumLength;
  return adapter;
}

void* DmaAdapter::AllocateCommonBuffer(size_t length, uint64_t* busAddress) {
  if (length == 0 || TakeFault(Fault::CommonBuffer)) return nullptr;
  // aligned_alloc needs a size that is a multiple of the alignment: a request of 5000 bytes rounds
  // to 8192.
  const size_t rounded = (length + 4095) / 4096 * 4096;
  void* memory = std::aligned_alloc(4096, rounded);
  if (memory == nullptr) return nullptr;
  std::memset(memory, 0, rounded);
  *busAddress = ExposeHostMemory(memory, length);
  return memory;
}

void DmaAdapter::FreeCommonBuffer(void* buffer, size_t, uint64_t busAddress) {
  if (buffer == nullptr) return;
  // The bus address is withdrawn before the memory is freed, so it never names freed memory.
  WithdrawHostMemory(busAddress);
  std::free(buffer);
}

void DmaAdapter::Release() { delete this; }

DmaTransfer* DmaTransfer::Create(DmaAdapter* adapter) {
  if (adapter == nullptr || TakeFault(Fault::DmaTransfer)) return nullptr;
  auto* transfer = new DmaTransfer;
  transfer->adapter_ = adapter;
  return transfer;
}

NTSTATUS DmaTransfer::Initiate(void* hostBuffer, size_t length, DmaDirection direction, Callback callback,
                               void* context, void* bounce, uint64_t bounceBusAddress, size_t bounceLength) {
  if (callback == nullptr || bounce == nullptr || bounceLength == 0 || (hostBuffer == nullptr && length > 0)) {
    return kStatusInvalidParameter;
  }
  host_ = static_cast<unsigned char*>(hostBuffer);
  length_ = length;
  position_ = 0;
  direction_ = direction;
  callback_ = callback;
  context_ = context;
  bounce_ = static_cast<unsigned char*>(bounce);
  bounceBusAddress_ = bounceBusAddress;
  bounceLength_ = bounceLength;
  terminated_ = false;
  PrepareSegment();
  // The callback runs synchronously, before Initiate returns.
  callback_(this, context_);
  return kStatusSuccess;
}

void DmaTransfer::PrepareSegment() {
  // With 10000 bytes and a 4096-byte bounce buffer the segments are 4096, 4096, 1808, then 0.
  segmentLength_ = std::min(bounceLength_, BytesRemaining());
  if (direction_ == DmaDirection::ToDevice && segmentLength_ > 0) {
    std::memcpy(bounce_, host_ + position_, segmentLength_);
  }
}

void DmaTransfer::Continue() {
  if (terminated_) return;
  if (direction_ == DmaDirection::FromDevice && segmentLength_ > 0) {
    // Copied out before position advances, so it lands at the offset where this segment began.
    std::memcpy(host_ + position_, bounce_, segmentLength_);
  }
  position_ += segmentLength_;
  PrepareSegment();
  callback_(this, context_);
}

void DmaTransfer::Terminate() { terminated_ = true; }

}  // namespace kernel
