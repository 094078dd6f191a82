/*
 * Brings the board up on a start request and tears it down again. StartDevice acquires, in order,
 * a DMA adapter with its bounce buffer, the PCI configuration header, the two memory mappings, the
 * port and the interrupt. It then puts the host port and DSP interrupt registers into a known
 * state and sets started. Every failure goes through Fail, which calls ReleaseDevice; that routine
 * frees each resource only if it is set, so it undoes exactly what was acquired and also serves a
 * normal stop. The register and port accessors add an offset to the mapping or port base that
 * StartDevice stored, so they only make sense while started.
 */
#include <cstring>

#include "driver/KestrelDevice.h"
#include "driver/KestrelIo.h"
#include "platform/io/DeviceMemory.h"
#include "platform/kernel/PciBus.h"

namespace kestrel::driver {
namespace {

// The n-th resource of a kind, counted among the resources of that kind only.
const kernel::ResourceDescriptor* NthResource(const kernel::ResourceList& list, kernel::ResourceKind kind, int n) {
  // n counts down only on descriptors of the wanted kind, and the post-decrement tests the old
  // value: n = 1 returns the second Memory descriptor and skips any Port or Interrupt entries
  // between them.
  for (const kernel::ResourceDescriptor& r : list) {
    if (r.kind == kind && n-- == 0) return &r;
  }
  // Fewer than n + 1 descriptors of that kind; the caller treats nullptr as missing resources.
  return nullptr;
}

uint32_t ConfigWord(const KestrelDevice& d, size_t offset) {
  uint32_t word;
  // The byte array has no alignment guarantee for a uint32_t, so the word is copied out rather
  // than read through a cast.
  std::memcpy(&word, d.config + offset, 4);
  return word;
}

// Undoes whatever was acquired so far and passes the status back, so each failure site in
// StartDevice is a single return.
NTSTATUS Fail(KestrelDevice& d, NTSTATUS status) {
  ReleaseDevice(d);
  return status;
}

}  // namespace

uint32_t ReadRegister(KestrelDevice& d, uint32_t offset) { return io::Read32(static_cast<char*>(d.registers) + offset); }
void WriteRegister(KestrelDevice& d, uint32_t offset, uint32_t value) {
  io::Write32(static_cast<char*>(d.registers) + offset, value);
}
uint32_t ReadPort(KestrelDevice& d, uintptr_t offset) { return io::ReadPort32(d.portBase + offset); }
void WritePort(KestrelDevice& d, uintptr_t offset, uint32_t value) { io::WritePort32(d.portBase + offset, value); }

NTSTATUS StartDevice(KestrelDevice& d, const kernel::ResourceList& raw, const kernel::ResourceList& translated) {
  // The bounce buffer and the adapter that owns it.
  kernel::DmaDescription dma;
  dma.master = true;
  dma.scatterGather = false;
  dma.addresses32Bit = true;
  dma.maximumLength = kBounceSize;
  // One map register per 4 KB page of the bounce buffer, plus one for a buffer that does not start
  // on a page boundary: 0xF800 >> 12 = 15, giving 16.
  d.mapRegisters = (kBounceSize >> 12) + 1;
  d.adapter = kernel::GetDmaAdapter(d.physical, dma, &d.mapRegisters);
  if (d.adapter == nullptr) return Fail(d, kernel::kStatusInsufficientResources);
  // The bounce buffer that every DMA segment goes through; its bus address is handed, with it, to
  // each transfer's Initiate.
  d.commonBuffer = d.adapter->AllocateCommonBuffer(kBounceSize, &d.commonBufferBus);
  if (d.commonBuffer == nullptr) return Fail(d, kernel::kStatusInsufficientResources);

  // Identity.
  if (kernel::GetBusData(d.physical, d.config, 0, sizeof d.config) != sizeof d.config) {
    // Anything short of the full 64-byte header fails, since later fields are read from fixed
    // offsets in it.
    return Fail(d, kernel::kStatusUnsuccessful);
  }
  // Vendor in the low 16 bits, device in the high 16; the same word is returned to clients in word
  // 3 of a control record.
  d.identity = ConfigWord(d, bus::config::kVendorDevice);
  if ((d.identity & 0xFFFF) != kVendorId || (d.identity >> 16) != kDeviceId) {
    return Fail(d, kernel::kStatusNoSuchDevice);
  }
  d.revision = d.config[bus::config::kClassRevision];

  // Resources.
  const auto* window = NthResource(translated, kernel::ResourceKind::Memory, 0);
  // Memory descriptors are picked by their order among memory descriptors: the first is the paged
  // window (BAR 0), the second the register space (BAR 1).
  const auto* registers = NthResource(translated, kernel::ResourceKind::Memory, 1);
  const auto* port = NthResource(translated, kernel::ResourceKind::Port, 0);
  const auto* interrupt = NthResource(translated, kernel::ResourceKind::Interrupt, 0);
  // The raw list must also carry a port, though only the translated port's start is used.
  if (!window || !registers || !port || !interrupt || !NthResource(raw, kernel::ResourceKind::Port, 0)) {
    return Fail(d, kernel::kStatusInsufficientResources);
  }
  d.memoryWindow = kernel::MapIoSpace(window->start, window->length);
  if (d.memoryWindow == nullptr) return Fail(d, kernel::kStatusInsufficientResources);
  // The lengths are kept so that ReleaseDevice unmaps the same sizes.
  d.memoryWindowLength = window->length;
  d.registers = kernel::MapIoSpace(registers->start, registers->length);
  if (d.registers == nullptr) return Fail(d, kernel::kStatusInsufficientResources);
  d.registersLength = registers->length;
  d.portBase = static_cast<uintptr_t>(port->start);
  d.portAcquired = true;
  // User views are built from these BAR values, not from the translated starts; EnsureView strips
  // their low 8 flag bits.
  d.memoryWindowPhysical = ConfigWord(d, bus::config::kBar0);
  d.registersPhysical = ConfigWord(d, bus::config::kBar0 + 4);

  // The interrupt, and its deferred call.
  d.dpc.Initialize(DeferredCall, &d);
  // The DPC is set up before the interrupt is connected, so an interrupt that arrives at once
  // finds a usable deferred call.
  const NTSTATUS connected = kernel::ConnectInterrupt(*interrupt, InterruptService, &d, &d.interrupt);
  if (!kernel::NtSuccess(connected)) return Fail(d, connected);

  // A known state: no pending host interrupt, the DSP in warm reset, page 0.
  WritePort(d, HSR, c6416::hostport::kHsrIntSrc);
  WritePort(d, HDCR, c6416::hostport::kHdcrWarmReset);
  WritePort(d, DSPP, 0);
  d.pageBase = 0;
  // PCIIS is written with its own current value, so every bit pending at this moment is written
  // back before PCIIEN enables all sources.
  WriteRegister(d, PCIIS, ReadRegister(d, PCIIS));
  WriteRegister(d, PCIIEN, c6416::pci::kPciisAll);
  // Set last: the queue handlers test started under stateLock, which Start holds for this whole
  // routine.
  d.started = true;
  return kernel::kStatusSuccess;
}

void ReleaseDevice(KestrelDevice& d) {
  // Cleared first, so the queues refuse new work once stateLock is released, whichever path called
  // this.
  d.started = false;
  if (d.interrupt) {
    kernel::DisconnectInterrupt(d.interrupt);
    d.interrupt = nullptr;
    // No deferred call of this device may run once the interrupt is gone.
    d.dpc.Remove();
    kernel::FlushQueuedDpcs();
  }
  // With the DPC gone nothing can continue the transfer; its request completes as cancelled.
  AbandonTransfer(d, kernel::kStatusCancelled);
  {
    kernel::SpinLockGuard guard(d.EventLock);
    // Under EventLock, which DeferredCall also holds while it pulses the event.
    d.registeredEvent.reset();
  }
  if (d.memoryWindow) kernel::UnmapIoSpace(d.memoryWindow, d.memoryWindowLength);
  d.memoryWindow = nullptr;
  if (d.registers) kernel::UnmapIoSpace(d.registers, d.registersLength);
  d.registers = nullptr;
  d.portAcquired = false;
  d.portBase = 0;
  // The bounce buffer is freed through the adapter that allocated it, before that adapter is
  // released.
  if (d.commonBuffer) d.adapter->FreeCommonBuffer(d.commonBuffer, kBounceSize, d.commonBufferBus);
  d.commonBuffer = nullptr;
  if (d.adapter) d.adapter->Release();
  d.adapter = nullptr;
}

}  // namespace kestrel::driver
