// Bus-master DMA through the bounce buffer, the interrupt service routine and
// the deferred call that drives the segment loop and pulses the client's event.
#include <cstring>

#include "driver/KestrelDevice.h"
#include "driver/KestrelIo.h"

namespace kestrel::driver {
namespace {

using namespace c6416::pci;
using c6416::hostport::kHsrIntSrc;

// Ends the request of the transfer that has no bytes left. dmaLock held.
void FinishTransfer(KestrelDevice& d, kernel::DmaTransfer* transfer, NTSTATUS status) {
  // The master is stopped before Terminate and Free, so the hardware no longer uses the bounce
  // buffer; both fields are cleared before completion, so the DPC and AbandonTransfer find no
  // transfer once the request is returned.
  WriteRegister(d, PCIMC, 0);
  transfer->Terminate();
  kernel::Request* request = d.dmaRequest;
  d.currentTransfer = nullptr;
  d.dmaRequest = nullptr;
  transfer->Free();
  kernel::CompleteRequest(request, status, 0);
}

// Called by Initiate and Continue with the next segment prepared. dmaLock held.
void OnDmaReady(kernel::DmaTransfer* transfer, void* context) {
  KestrelDevice& d = *static_cast<KestrelDevice*>(context);
  // When Initiate or Continue reports nothing left, the transfer ends successfully here rather
  // than in the DPC.
  if (transfer->BytesRemaining() == 0) return FinishTransfer(d, transfer, kernel::kStatusSuccess);
  const uint32_t length = static_cast<uint32_t>(transfer->SegmentLength());
  const bool step = (d.dmaFlags & kDmaStepAddress) != 0;
  // FromDevice always uses kStartToPci; ToDevice takes the prefetch variant only when the client
  // set kDmaPrefetch.
  uint32_t start = kStartToPci;
  if (transfer->Direction() == kernel::DmaDirection::ToDevice) {
    start = (d.dmaFlags & kDmaPrefetch) ? kStartFromPciPrefetch : kStartFromPci;
  }
  // Bits 1-0 of the DSP address are dropped; without kDmaStepAddress the fixed flag keeps the DSP
  // on one address, as for a FIFO.
  WriteRegister(d, DSPMA, (d.dmaAddress & ~3u) | (step ? 0 : kDspmaFixed));
  WriteRegister(d, PCIMA, static_cast<uint32_t>(transfer->SegmentBusAddress()));
  WriteRegister(d, PCIMC, Pcimc(length, start));
  // The next segment starts where this one ends: 0x1000 with a 0xF800-byte segment moves on to
  // 0x10800.
  if (step) d.dmaAddress += length;
}

void StartTransfer(KestrelDevice& d, kernel::Request* request) {
  // A record shorter than 12 bytes completes at once, before anything is published.
  if (request->inputLength < sizeof(DmaRequestRecord)) {
    return kernel::CompleteRequest(request, kernel::kStatusBufferTooSmall, 0);
  }
  DmaRequestRecord record;
  std::memcpy(&record, request->systemBuffer, sizeof record);
  kernel::DmaTransfer* transfer = kernel::DmaTransfer::Create(d.adapter);
  if (transfer == nullptr) return kernel::CompleteRequest(request, kernel::kStatusBufferTooSmall, 0);
  // ServeDmaQueue has already limited the code to the two DMA codes, so anything but FROM_DSP
  // means ToDevice.
  const auto direction = request->controlCode == IOCTL_KESTREL_DMA_FROM_DSP ? kernel::DmaDirection::FromDevice
                                                                            : kernel::DmaDirection::ToDevice;
  // The first segment is programmed and the transfer published under dmaLock:
  // the interrupt of a fast master then finds it when its DPC runs.
  kernel::SpinLockGuard guard(d.dmaLock);
  // Published before Initiate, because Initiate calls OnDmaReady, which reads dmaAddress and
  // dmaFlags.
  d.dmaAddress = record.dspAddress;
  d.dmaFlags = record.flags;
  d.dmaRequest = request;
  d.currentTransfer = transfer;
  const NTSTATUS status = transfer->Initiate(request->userBuffer, request->userLength, direction, OnDmaReady, &d,
                                             d.commonBuffer, d.commonBufferBus, kBounceSize);
  // On failure the published state is withdrawn while dmaLock is still held; on success the
  // request stays pending until FinishTransfer completes it.
  if (!kernel::NtSuccess(status)) {
    d.currentTransfer = nullptr;
    d.dmaRequest = nullptr;
    transfer->Free();
    kernel::CompleteRequest(request, status, 0);
  }
}

}  // namespace

void ServeDmaQueue(kernel::Request* request, void* context) {
  KestrelDevice& d = *static_cast<KestrelDevice*>(context);
  // stateLock keeps start and stop out while the transfer is set up.
  kernel::PassiveLockGuard state(d.stateLock);
  if (!d.started) return kernel::CompleteRequest(request, kernel::kStatusDeviceNotReady, 0);
  if (request->controlCode != IOCTL_KESTREL_DMA_FROM_DSP && request->controlCode != IOCTL_KESTREL_DMA_TO_DSP) {
    return kernel::CompleteRequest(request, kernel::kStatusInvalidParameter, 0);
  }
  StartTransfer(d, request);
}

bool InterruptService(void* context) {
  KestrelDevice& d = *static_cast<KestrelDevice*>(context);
  const uint32_t hsr = ReadPort(d, HSR);
  // Only the interrupt-source bit is written back; when it is clear the interrupt is not this
  // device's and false is returned.
  WritePort(d, HSR, hsr & kHsrIntSrc);
  if ((hsr & kHsrIntSrc) == 0) return false;
  // The HSR value reaches the DPC as its first argument.
  d.dpc.Insert(hsr, 0);
  return true;
}

void DeferredCall(kernel::Dpc*, void* context, uintptr_t, uintptr_t) {
  KestrelDevice& d = *static_cast<KestrelDevice*>(context);
  {
    kernel::SpinLockGuard guard(d.dmaLock);
    // A zero start field in PCIMC means the master finished the programmed segment; only then does
    // Continue prepare the next one, calling OnDmaReady under this same lock.
    if ((ReadRegister(d, PCIMC) & kPcimcStartMask) == 0 && d.currentTransfer) d.currentTransfer->Continue();
  }
  kernel::SpinLockGuard guard(d.EventLock);
  if (d.registeredEvent) {
    // Set followed at once by Reset leaves the event unsignalled afterwards.
    d.registeredEvent->Set();
    d.registeredEvent->Reset();
  }
}

void AbandonTransfer(KestrelDevice& d, NTSTATUS status) {
  kernel::SpinLockGuard guard(d.dmaLock);
  // With no transfer in flight this does nothing.
  if (d.currentTransfer) FinishTransfer(d, d.currentTransfer, status);
}

}  // namespace kestrel::driver
