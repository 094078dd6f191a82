#pragma once
// Bus-master DMA: an adapter with map registers, common buffers with a bus
// address, and transfer objects that move a host buffer through a bounce
// buffer one segment at a time (Initiate, Continue, Terminate).

#include <cstddef>
#include <cstdint>

#include "platform/kernel/Device.h"

namespace kernel {

struct DmaDescription {
  bool master = true;
  bool scatterGather = false;
  bool addresses32Bit = true;
  uint32_t maximumLength = 0;
};

class DmaAdapter {
 public:
  // Allocates zeroed, non-cached memory that bus masters reach at *busAddress.
  void* AllocateCommonBuffer(size_t length, uint64_t* busAddress);
  void FreeCommonBuffer(void* buffer, size_t length, uint64_t busAddress);
  // Gives the adapter back; the pointer is dead afterwards.
  void Release();
  uint32_t MapRegisters() const { return mapRegisters_; }
  uint32_t MaximumLength() const { return maximumLength_; }

 private:
  friend DmaAdapter* GetDmaAdapter(DeviceObject*, const DmaDescription&, uint32_t*);
  uint32_t mapRegisters_ = 0;
  uint32_t maximumLength_ = 0;
};

// Asks for *mapRegisters map registers; on return it holds the number granted.
DmaAdapter* GetDmaAdapter(DeviceObject* physicalDevice, const DmaDescription& description, uint32_t* mapRegisters);

enum class DmaDirection : uint8_t { ToDevice, FromDevice };

class DmaTransfer {
 public:
  using Callback = void (*)(DmaTransfer* transfer, void* context);

  // nullptr when no transfer object can be had.
  static DmaTransfer* Create(DmaAdapter* adapter);
  void Free() { delete this; }

  // Prepares the first segment (for a transfer to the device its bytes are
  // copied into the bounce buffer first) and calls the callback.
  NTSTATUS Initiate(void* hostBuffer, size_t length, DmaDirection direction, Callback callback, void* context,
                    void* bounce, uint64_t bounceBusAddress, size_t bounceLength);
  // Declares the segment in flight finished (copying it to the host buffer for
  // a transfer from the device), prepares the next one and calls the callback;
  // with nothing left the callback sees 0 bytes remaining.
  void Continue();
  // Releases the adapter resources; Continue does nothing afterwards.
  void Terminate();

  // Bytes not yet finished, including the segment in flight.
  size_t BytesRemaining() const { return length_ - position_; }
  uint64_t SegmentBusAddress() const { return bounceBusAddress_; }
  size_t SegmentLength() const { return segmentLength_; }
  DmaDirection Direction() const { return direction_; }

 private:
  DmaTransfer() = default;
  void PrepareSegment();

  DmaAdapter* adapter_ = nullptr;
  unsigned char* host_ = nullptr;
  size_t length_ = 0;
  size_t position_ = 0;
  size_t segmentLength_ = 0;
  DmaDirection direction_ = DmaDirection::ToDevice;
  Callback callback_ = nullptr;
  void* context_ = nullptr;
  unsigned char* bounce_ = nullptr;
  uint64_t bounceBusAddress_ = 0;
  size_t bounceLength_ = 0;
  bool terminated_ = false;
};

}  // namespace kernel
