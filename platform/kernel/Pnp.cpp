/*
 * Keeps one process-wide plug-and-play manager behind a recursive mutex and moves each slot
 * through Absent, Added, Started or StartFailed, Stopped and Removed by sending PnP requests down
 * the slot's device stack. Boot plugs the functions, which are either given or built by the board
 * model module, loads the driver, then adds each slot. Adding a slot creates its physical device,
 * calls the driver's add-device routine and starts the device with the slot's raw and translated
 * resources. The queries read slot state under the same lock. Shutdown removes every live device,
 * unloads the driver and releases the machine, at most once.
 */
#include "platform/kernel/Pnp.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/kernel/Interrupt.h"
#include "platform/os/Modules.h"

namespace kernel {
namespace {

struct SlotState {
  DeviceObject* physical = nullptr;
  DeviceState state = DeviceState::Absent;
  NTSTATUS lastStart = kStatusSuccess;
};

struct PnpManager {
  // Recursive because locked paths re-enter it: EnsureBooted calls Boot, AddSlot calls
  // StartDevice, and Shutdown calls RemoveDevice, all while the lock is held.
  std::recursive_mutex lock;  // serialises plug-and-play work
  bool booted = false;
  bool shutDown = false;
  std::string refusal;  // why the default boot refused the machine; empty: it did not
  std::unique_ptr<bus::Machine> machine;
  DriverObject* driver = nullptr;
  std::vector<SlotState> slots;
};

PnpManager& Pnp() {
  // Allocated and never freed, so the manager outlives static destruction and Shutdown can still
  // use it when it runs at exit.
  static PnpManager* pnp = new PnpManager;
  return *pnp;
}

// Null for a slot past the end of the vector; callers hold p.lock.
SlotState* SlotLocked(PnpManager& p, size_t slot) { return slot < p.slots.size() ? &p.slots[slot] : nullptr; }

NTSTATUS SendPnp(SlotState& s, PnpMinor minor, const ResourceList* raw, const ResourceList* translated) {
  // A PnP request carries no file object; the resource pointers only need to live for the call,
  // because CallDriverAndWait returns after completion.
  Request request = MakeRequest(Major::Pnp, nullptr);
  request.minor = minor;
  request.resources = raw;
  request.translatedResources = translated;
  return CallDriverAndWait(TopOfStack(s.physical), &request);
}

NTSTATUS LoadDriver(PnpManager& p, const std::string& module, std::string* error) {
  // An empty module name loads nothing and succeeds, leaving p.driver null, so slots get physical
  // devices but are never added or started.
  if (module.empty()) return kStatusSuccess;
  std::string why;
  os::ModuleHandle handle = os::LoadModule(module, &why);
  if (handle == nullptr) {
    if (error) *error = "cannot load the driver " + module + ": " + why;
    return kStatusObjectNameNotFound;
  }
  auto entry = reinterpret_cast<DriverEntryRoutine>(os::GetExport(handle, kDriverEntryName));
  if (entry == nullptr) {
    if (error) *error = module + " has no " + kDriverEntryName;
    return kStatusInvalidParameter;
  }
  // Kept in p.driver on success; freed here only when the entry point fails.
  auto* driver = new DriverObject;
  const NTSTATUS status = entry(driver, kDriverRegistryPath);
  if (!NtSuccess(status)) {
    delete driver;
    if (error) *error = module + ": the driver's entry point failed";
    return status;
  }
  p.driver = driver;
  return kStatusSuccess;
}

// Creates the physical device of a slot, lets the driver add its device, and starts it.
void AddSlot(PnpManager& p, size_t slot) {
  SlotState s;
  DeviceObject* physical = nullptr;
  const std::string name = "\\Device\\NTPNP_PCI" + std::to_string(slot);
  // If the device cannot be created, the slot is not recorded; if it lies inside the vector, it
  // keeps its default Absent state.
  if (!NtSuccess(CreateDevice(nullptr, 0, name.c_str(), kDeviceTypeUnknown, &physical))) return;
  physical->slot = static_cast<int>(slot);
  s.physical = physical;
  // Grows the vector to cover the slot. For example, adding slot 2 to a one-entry vector makes
  // three entries, and slot 1 stays Absent with no physical device.
  if (p.slots.size() <= slot) p.slots.resize(slot + 1);
  p.slots[slot] = s;
  // Without a driver or an add-device routine the slot keeps its device but stays Absent, so
  // StartDevice and Shutdown's removal skip it.
  if (p.driver == nullptr || p.driver->addDevice == nullptr) return;
  if (!NtSuccess(p.driver->addDevice(p.driver, physical))) return;
  p.slots[slot].state = DeviceState::Added;
  // The state must be Added first, because StartDevice refuses Absent slots.
  StartDevice(slot);
}

}  // namespace

NTSTATUS Boot(const BootOptions& options, std::string* error) {
  PnpManager& p = Pnp();
  std::lock_guard guard(p.lock);
  if (p.booted) {
    if (error) *error = "the machine is booted already";
    return kStatusUnsuccessful;
  }
  std::vector<std::pair<bus::Function*, SlotOptions>> functions = options.functions;
  if (functions.empty()) {
    std::string why;
    os::ModuleHandle model = os::LoadModule(bus::kMachineModule, &why);
    // A missing module or export leaves build null; functions stays empty and the machine boots
    // with no slots.
    auto build = model ? reinterpret_cast<bus::BuildMachineFn>(os::GetExport(model, bus::kBuildMachineEntry)) : nullptr;
    if (build != nullptr) {
      const char* env = std::getenv("KESTREL_SIM");
      // An explicit configuration wins over KESTREL_SIM; with neither, the model gets an empty
      // string.
      const std::string config = options.machineConfig.value_or(env ? env : "");
      char message[512] = {};
      p.machine.reset(build(config.c_str(), message, sizeof message));
      // Returns before booted is set, so nothing is plugged and a later Boot may try again.
      if (!p.machine) {
        if (error) *error = message;  // the model's message names the variable
        return kStatusInvalidParameter;
      }
      for (size_t i = 0; i < p.machine->FunctionCount(); ++i) functions.emplace_back(&p.machine->FunctionAt(i), SlotOptions{});
    }
  }
  // Set before plugging, so the booted check keeps atexit from registering Shutdown twice.
  p.booted = true;
  std::atexit(Shutdown);
  for (auto& [function, slotOptions] : functions) PlugFunction(*function, slotOptions);
  // A driver load failure does not stop the boot: slots are still added without a driver, and Boot
  // returns the load status with booted already true.
  const NTSTATUS loaded = LoadDriver(p, options.driverModule, error);
  for (size_t slot = 0; slot < SlotCount(); ++slot) AddSlot(p, slot);
  return loaded;
}

bool EnsureBooted() {
  PnpManager& p = Pnp();
  std::lock_guard guard(p.lock);
  if (p.booted) return true;
  std::string error;
  const NTSTATUS status = Boot(BootOptions{}, &error);
  // Only a model refusal leaves booted false. A driver entry point can also return
  // kStatusInvalidParameter, but booted is then true, so that case counts as booted.
  if (status == kStatusInvalidParameter && !p.booted) {
    p.refusal = error;
    return false;
  }
  return true;
}

std::string BootRefusal() {
  PnpManager& p = Pnp();
  std::lock_guard guard(p.lock);
  return p.refusal;
}

bool Booted() {
  PnpManager& p = Pnp();
  std::lock_guard guard(p.lock);
  return p.booted;
}

DeviceState StateOf(size_t slot) {
  PnpManager& p = Pnp();
  std::lock_guard guard(p.lock);
  const SlotState* s = SlotLocked(p, slot);
  return s ? s->state : DeviceState::Absent;
}

DeviceObject* PhysicalDevice(size_t slot) {
  PnpManager& p = Pnp();
  std::lock_guard guard(p.lock);
  const SlotState* s = SlotLocked(p, slot);
  return s ? s->physical : nullptr;
}

NTSTATUS LastStartStatus(size_t slot) {
  PnpManager& p = Pnp();
  std::lock_guard guard(p.lock);
  const SlotState* s = SlotLocked(p, slot);
  // A slot that was never started reports success, the field's default.
  return s ? s->lastStart : kStatusNoSuchDevice;
}

NTSTATUS StartDevice(size_t slot) {
  PnpManager& p = Pnp();
  std::lock_guard guard(p.lock);
  SlotState* s = SlotLocked(p, slot);
  // Start is accepted from Added, Stopped or StartFailed, so a failed start can be retried.
  if (!s || (s->state != DeviceState::Added && s->state != DeviceState::Stopped && s->state != DeviceState::StartFailed)) {
    return kStatusInvalidDeviceRequest;
  }
  // Resources are recomputed on each start; SendPnp waits, so pointers to these locals stay valid
  // throughout.
  const ResourceList raw = SlotResources(slot, false);
  const ResourceList translated = SlotResources(slot, true);
  s->lastStart = SendPnp(*s, PnpMinor::StartDevice, &raw, &translated);
  s->state = NtSuccess(s->lastStart) ? DeviceState::Started : DeviceState::StartFailed;
  return s->lastStart;
}

NTSTATUS StopDevice(size_t slot) {
  PnpManager& p = Pnp();
  std::lock_guard guard(p.lock);
  SlotState* s = SlotLocked(p, slot);
  if (!s || s->state != DeviceState::Started) return kStatusInvalidDeviceRequest;
  const NTSTATUS status = SendPnp(*s, PnpMinor::StopDevice, nullptr, nullptr);
  // A failed stop leaves the slot Started.
  if (NtSuccess(status)) s->state = DeviceState::Stopped;
  return status;
}

NTSTATUS RemoveDevice(size_t slot) {
  PnpManager& p = Pnp();
  std::lock_guard guard(p.lock);
  SlotState* s = SlotLocked(p, slot);
  if (!s || s->state == DeviceState::Absent || s->state == DeviceState::Removed) return kStatusInvalidDeviceRequest;
  const NTSTATUS status = SendPnp(*s, PnpMinor::RemoveDevice, nullptr, nullptr);
  // The slot is marked Removed and its device deleted whatever status the driver returns.
  s->state = DeviceState::Removed;
  DeleteDevice(s->physical);
  return status;
}

void Shutdown() {
  PnpManager& p = Pnp();
  std::lock_guard guard(p.lock);
  // Nothing to do before boot; the flag makes a second call, such as the atexit one after an
  // explicit Shutdown, return at once.
  if (!p.booted || p.shutDown) return;
  p.shutDown = true;
  for (size_t slot = 0; slot < p.slots.size(); ++slot) {
    const DeviceState state = p.slots[slot].state;
    // Removes every slot in Added, Started, Stopped or StartFailed, so the driver is unloaded only
    // after all of its devices are gone.
    if (state != DeviceState::Absent && state != DeviceState::Removed) RemoveDevice(slot);
  }
  if (p.driver && p.driver->unload) p.driver->unload(p.driver);
  for (size_t slot = 0; slot < SlotCount(); ++slot) SlotFunction(slot).Connect(nullptr);
  // Board-built functions were taken from the machine, so it is released only after they have been
  // disconnected.
  p.machine.reset();
  StopInterruptThreads();
}

}  // namespace kernel
