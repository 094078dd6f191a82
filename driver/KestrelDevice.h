#pragma once
// The KESTREL driver's device state (the device extension), the per-handle
// context and the routines that work on them, one family per source file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/C6416Registers.h"
#include "platform/kernel/Device.h"
#include "platform/kernel/Dma.h"
#include "platform/kernel/Interrupt.h"
#include "platform/kernel/Locks.h"
#include "platform/kernel/Memory.h"
#include "platform/kernel/Queue.h"
#include "platform/kernel/RemoveLock.h"

namespace kestrel::driver {

using kernel::NTSTATUS;

inline constexpr uint16_t kVendorId = 0x6E2C;
inline constexpr uint16_t kDeviceId = 0x0010;
inline constexpr uint32_t kBounceSize = 0xF800;

// Host port registers (port offsets).
inline constexpr uintptr_t HSR = c6416::hostport::kHsr;
inline constexpr uintptr_t HDCR = c6416::hostport::kHdcr;
inline constexpr uintptr_t DSPP = c6416::hostport::kDspp;
// DSP registers used by the driver (register space offsets).
inline constexpr uint32_t PCIIS = c6416::RegisterSpaceOffset(c6416::kPciis);
inline constexpr uint32_t PCIIEN = c6416::RegisterSpaceOffset(c6416::kPciien);
inline constexpr uint32_t DSPMA = c6416::RegisterSpaceOffset(c6416::kDspma);
inline constexpr uint32_t PCIMA = c6416::RegisterSpaceOffset(c6416::kPcima);
inline constexpr uint32_t PCIMC = c6416::RegisterSpaceOffset(c6416::kPcimc);

// One mapping of a physical range into the process that asked for it.
struct MemoryView {
  uint64_t physical = 0;
  uint32_t length = 0;
  void* kernelMapping = nullptr;
  void* viewBase = nullptr;
  std::shared_ptr<kernel::Section> section;
  void* address = nullptr;  // handed to the requester: view base + physical mod 4096
};

// Creates a view of [physical, physical + length) in the requesting process;
// nullptr when any step fails (nothing is kept then). Passive level.
std::unique_ptr<MemoryView> CreateMemoryView(uint64_t physical, uint32_t length);
// Unmaps the view from the calling process and drops what it holds.
void RemoveMemoryView(std::unique_ptr<MemoryView>& view);

// One per open handle.
struct HandleContext {
  std::unique_ptr<MemoryView> windowView;
  std::unique_ptr<MemoryView> registerView;
};

// The device extension.
struct KestrelDevice {
  KestrelDevice();

  kernel::DeviceObject* self = nullptr;
  kernel::DeviceObject* physical = nullptr;
  kernel::DeviceObject* lower = nullptr;
  uint32_t unit = 0;
  std::string interfaceLink;

  // Hardware, valid while started.
  bool started = false;
  uint8_t config[64] = {};
  uint32_t identity = 0;  // device ID << 16 | vendor ID
  uint32_t revision = 0;
  void* memoryWindow = nullptr;  // kernel mapping of BAR 0
  uint32_t memoryWindowLength = 0;
  void* registers = nullptr;  // kernel mapping of BAR 1
  uint32_t registersLength = 0;
  uintptr_t portBase = 0;
  bool portAcquired = false;
  uint64_t memoryWindowPhysical = 0;
  uint64_t registersPhysical = 0;
  kernel::DmaAdapter* adapter = nullptr;
  uint32_t mapRegisters = 0;
  void* commonBuffer = nullptr;
  uint64_t commonBufferBus = 0;
  kernel::InterruptConnection* interrupt = nullptr;
  kernel::Dpc dpc;

  // The page shown in the memory window; one piece of state with DSPP.
  uint32_t pageBase = 0;
  uint32_t WindowInUse = 0;
  std::shared_ptr<kernel::Event> registeredEvent;

  kernel::SpinLock PageLock;
  kernel::PassiveLock MapLock;
  kernel::SpinLock EventLock;
  // Start, stop and removal against the requests being served.
  kernel::PassiveLock stateLock;
  kernel::RemoveLock removeLock;
  // The DMA that is in progress; dmaLock covers programming a segment and
  // publishing the transfer, so the DPC never sees half of it.
  kernel::SpinLock dmaLock;
  kernel::DmaTransfer* currentTransfer = nullptr;
  kernel::Request* dmaRequest = nullptr;
  uint32_t dmaAddress = 0;
  uint32_t dmaFlags = 0;

  kernel::Queue ControlQueue;
  kernel::Queue DmaQueue;

  // The contexts of the open handles (MapLock), so removal can free what
  // handles still open at that moment left behind.
  std::vector<HandleContext*> handles;
};

// Register access through the kernel mappings and the port.
uint32_t ReadRegister(KestrelDevice& d, uint32_t offset);
void WriteRegister(KestrelDevice& d, uint32_t offset, uint32_t value);
uint32_t ReadPort(KestrelDevice& d, uintptr_t offset);
void WritePort(KestrelDevice& d, uintptr_t offset, uint32_t value);

// Device start and release.
NTSTATUS StartDevice(KestrelDevice& d, const kernel::ResourceList& raw, const kernel::ResourceList& translated);
void ReleaseDevice(KestrelDevice& d);

// The queue handlers.
void ServeControlQueue(kernel::Request* request, void* context);
void ServeDmaQueue(kernel::Request* request, void* context);

// Interrupts and DMA.
bool InterruptService(void* context);
void DeferredCall(kernel::Dpc* dpc, void* context, uintptr_t hsr, uintptr_t);
// Ends a transfer in flight (stop and removal): the request completes with `status`.
void AbandonTransfer(KestrelDevice& d, NTSTATUS status);

// Views a closing handle left behind are removed with it.
void RemoveHandleViews(KestrelDevice& d, HandleContext& context);
// A handle's context comes and goes with the handle.
HandleContext* OpenHandleContext(KestrelDevice& d);
void CloseHandleContext(KestrelDevice& d, HandleContext* context);

inline KestrelDevice& DeviceOf(kernel::DeviceObject* device) {
  return *static_cast<KestrelDevice*>(device->Extension());
}

}  // namespace kestrel::driver
