// The library's exports: argument checks, then the module object does the work.

#include <memory>
#include <new>

#include "mezzlib/ConfigRecords.h"
#include "mezzlib/ScriptReader.h"
#include "mezzlib/ModuleTable.h"
#include "mezzlib/vornex.h"

using vornex::CVORNEX;
using vornex::ModuleTable;

namespace {

// Runs op on the module's object; E_FAIL for a bad index or an empty slot.
template <typename Op>
int32_t WithModule(int32_t module, Op op) {
  // The local shared_ptr copy keeps the object alive until op returns, even if VORNEX_Done or
  // VORNEX_Init clears the slot meanwhile.
  const std::shared_ptr<CVORNEX> object = ModuleTable::At(module);
  return object ? op(*object) : VORNEX_E_FAIL;
}

// A reader's failure stops the load before any register access.
template <typename Config, typename Read, typename Load>
int32_t ReadThenLoad(int32_t module, Read read, Load load) {
  return WithModule(module, [&](CVORNEX& m) {
    // The record lives only for this call and is freed when the lambda returns, whether read or
    // load failed.
    auto config = std::make_unique<Config>();
    const int32_t status = read(config.get());
    // A negative status from the reader is returned as it is; zero or a positive status lets load
    // run with the same record.
    return status < 0 ? status : load(m, config.get());
  });
}

}  // namespace

VORNEX_API int32_t VORNEX_Init(int32_t module, ModuleReadFn read, ModuleWriteFn write) {
  // The index is checked before the callbacks, so a bad index with null callbacks gives E_FAIL,
  // not E_INVALIDARG.
  if (!ModuleTable::ValidIndex(module)) return VORNEX_E_FAIL;
  if (!read || !write) return VORNEX_E_INVALIDARG;
  // The old object is dropped only after both checks pass, so a rejected call leaves the slot as
  // it was, and a repeated Init replaces the previous object.
  ModuleTable::Clear(module);
  // Allocation failure leaves the slot empty; the caller learns it from the next export.
  ModuleTable::Put(module, std::shared_ptr<CVORNEX>(new (std::nothrow) CVORNEX(read, write)));
  return VORNEX_S_OK;
}

VORNEX_API int32_t VORNEX_Done(int32_t module) {
  if (!ModuleTable::ValidIndex(module)) return VORNEX_E_FAIL;
  // Calls already inside WithModule hold their own reference, so the object is destroyed only when
  // the last of them returns.
  ModuleTable::Clear(module);
  return VORNEX_S_OK;
}

VORNEX_API int32_t VORNEX_IsPresent(int32_t module) {
  return WithModule(module, [](CVORNEX& m) { return m.IsPresent(); });
}

VORNEX_API int32_t VORNEX_Reset(int32_t module, int32_t on) {
  return WithModule(module, [&](CVORNEX& m) { return m.Reset(on); });
}

VORNEX_API int32_t VORNEX_GetDevices(int32_t module, int32_t* count) {
  // The module is checked first: a bad module with a null count gives E_FAIL, and INVALIDARG needs
  // a live module.
  return WithModule(module, [&](CVORNEX& m) { return count ? m.QueryDevices(count) : VORNEX_E_INVALIDARG; });
}

VORNEX_API int32_t VORNEX_Interrupt(int32_t module) {
  // Succeeds for any module that has an object and touches nothing else.
  return WithModule(module, [](CVORNEX&) { return VORNEX_S_OK; });
}

VORNEX_API int32_t VORNEX_ConfigLoad(int32_t module, ModuleConfig* config) {
  return WithModule(module, [&](CVORNEX& m) { return config ? m.LoadModule(config) : VORNEX_E_INVALIDARG; });
}

VORNEX_API int32_t VORNEX_ConfigLoadFile(int32_t module, const char* fileName) {
  // fileName goes to the reader unchecked, and the module's object must exist before the file is
  // read.
  return ReadThenLoad<ModuleConfig>(
      module, [&](ModuleConfig* c) { return vornex::ReadRecordFile(fileName, c); },
      [](CVORNEX& m, ModuleConfig* c) { return m.LoadModule(c); });
}

VORNEX_API int32_t VORNEX_ConfigLoadResource(int32_t module, int32_t resourceId) {
  return ReadThenLoad<ModuleConfig>(
      module, [&](ModuleConfig* c) { return vornex::ReadRecordResource(resourceId, c); },
      [](CVORNEX& m, ModuleConfig* c) { return m.LoadModule(c); });
}

VORNEX_API int32_t VORNEX_ConfigSave(int32_t module, ModuleConfig* config) {
  return WithModule(module, [&](CVORNEX& m) { return config ? m.SaveModule(config) : VORNEX_E_INVALIDARG; });
}

VORNEX_API int32_t VORNEX_ConfigSaveFile(int32_t module, const char* fileName) {
  return WithModule(module, [&](CVORNEX& m) {
    auto config = std::make_unique<ModuleConfig>();
    // SaveModule gets a record whose size field is set; if SaveModule fails, its status is
    // returned and no file is written.
    config->size = VORNEX_MODULE_CONFIG_SIZE;
    const int32_t status = m.SaveModule(config.get());
    return status < 0 ? status : vornex::WriteRecordFile(fileName, *config);
  });
}

VORNEX_API int32_t VORNEX_Device_IsPresent(int32_t module, int32_t chip) {
  // An absent chip is reported with S_FALSE, not an error code; only a bad module gives E_FAIL.
  return WithModule(module, [&](CVORNEX& m) { return m.ChipPresent(chip) ? VORNEX_S_OK : VORNEX_S_FALSE; });
}

VORNEX_API int32_t VORNEX_Device_Reset(int32_t module, int32_t chip, int32_t) {
  // The result depends only on whether the chip is present; the third argument has no name and is
  // not passed on.
  return WithModule(module, [&](CVORNEX& m) { return m.ChipPresent(chip) ? VORNEX_S_OK : VORNEX_E_FAIL; });
}

VORNEX_API int32_t VORNEX_Device_Synchro(int32_t module, int32_t chip, int32_t flags) {
  return WithModule(module, [&](CVORNEX& m) {
    // Reports S_OK whenever the module has an object; the chip index is passed to Synchro without
    // a presence check.
    m.Synchro(chip, flags);
    return VORNEX_S_OK;
  });
}

VORNEX_API int32_t VORNEX_Device_Read(int32_t module, int32_t chip, uint32_t address, uint32_t* value) {
  return WithModule(module, [&](CVORNEX& m) {
    // Presence is checked before the pointer, so an absent chip with a null value gives E_FAIL.
    if (!m.ChipPresent(chip)) return VORNEX_E_FAIL;
    return value ? m.ChipRead(chip, address, value) : VORNEX_E_INVALIDARG;
  });
}

VORNEX_API int32_t VORNEX_Device_Write(int32_t module, int32_t chip, uint32_t address, uint32_t value) {
  // There is no presence check here: the chip index goes straight to ChipWrite, whose status is
  // returned.
  return WithModule(module, [&](CVORNEX& m) { return m.ChipWrite(chip, address, value); });
}

VORNEX_API int32_t VORNEX_Device_ConfigLoad(int32_t module, int32_t chip, ChipConfig* config) {
  return WithModule(module, [&](CVORNEX& m) {
    if (!m.ChipPresent(chip)) return VORNEX_E_FAIL;
    return config ? m.LoadChip(chip, config) : VORNEX_E_INVALIDARG;
  });
}

VORNEX_API int32_t VORNEX_Device_ConfigLoadFile(int32_t module, int32_t chip, const char* fileName) {
  // Unlike VORNEX_Device_ConfigLoad, chip is not checked here; it reaches LoadChip only after the
  // file was read.
  return ReadThenLoad<ChipConfig>(
      module, [&](ChipConfig* c) { return vornex::ReadRecordFile(fileName, c); },
      [&](CVORNEX& m, ChipConfig* c) { return m.LoadChip(chip, c); });
}

VORNEX_API int32_t VORNEX_Device_ConfigLoadResource(int32_t module, int32_t chip, int32_t resourceId) {
  return ReadThenLoad<ChipConfig>(
      module, [&](ChipConfig* c) { return vornex::ReadRecordResource(resourceId, c); },
      [&](CVORNEX& m, ChipConfig* c) { return m.LoadChip(chip, c); });
}

VORNEX_API int32_t VORNEX_Device_ScriptLoadFile(int32_t module, int32_t chip, const char* fileName) {
  return WithModule(module, [&](CVORNEX& m) {
    auto config = std::make_unique<ChipConfig>();
    // The record is first filled with the chip's stored configuration, so the script is read on
    // top of it, and any field ReadScriptFile leaves untouched keeps its stored value.
    int32_t status = m.SaveChip(chip, config.get());
    // A null fileName is found only after SaveChip has run; the chip is loaded only when both
    // steps gave a non-negative status.
    if (status >= 0) status = fileName ? vornex::ReadScriptFile(fileName, config.get()) : VORNEX_E_INVALIDARG;
    return status < 0 ? status : m.LoadChip(chip, config.get());
  });
}

VORNEX_API int32_t VORNEX_Device_ConfigSave(int32_t module, int32_t chip, ChipConfig* config) {
  return WithModule(module, [&](CVORNEX& m) {
    if (!m.ChipPresent(chip)) return VORNEX_E_FAIL;
    return config ? m.SaveChip(chip, config) : VORNEX_E_INVALIDARG;
  });
}

VORNEX_API int32_t VORNEX_Device_ConfigSaveFile(int32_t module, int32_t chip, const char* fileName) {
  return WithModule(module, [&](CVORNEX& m) {
    auto config = std::make_unique<ChipConfig>();
    const int32_t status = m.SaveChip(chip, config.get());
    return status < 0 ? status : vornex::WriteRecordFile(fileName, *config);
  });
}

VORNEX_API int32_t VORNEX_Filter_ConfigLoad(int32_t module, int32_t chip, int32_t channel, ChannelConfig* config) {
  return WithModule(module, [&](CVORNEX& m) {
    // Channels 0 to 3 are accepted; 4 or -1 give E_FAIL, as does an absent chip, before the
    // pointer is checked.
    if (!m.ChipPresent(chip) || channel < 0 || channel > 3) return VORNEX_E_FAIL;
    return config ? m.LoadChannel(chip, channel, config) : VORNEX_E_INVALIDARG;
  });
}

VORNEX_API int32_t VORNEX_Filter_ConfigLoadFile(int32_t module, int32_t chip, int32_t channel, const char* fileName) {
  return ReadThenLoad<ChannelConfig>(
      module, [&](ChannelConfig* c) { return vornex::ReadRecordFile(fileName, c); },
      [&](CVORNEX& m, ChannelConfig* c) { return m.LoadChannel(chip, channel, c); });
}

VORNEX_API int32_t VORNEX_Filter_ConfigLoadResource(int32_t module, int32_t chip, int32_t channel,
                                                    int32_t resourceId) {
  return ReadThenLoad<ChannelConfig>(
      module, [&](ChannelConfig* c) { return vornex::ReadRecordResource(resourceId, c); },
      [&](CVORNEX& m, ChannelConfig* c) { return m.LoadChannel(chip, channel, c); });
}

VORNEX_API int32_t VORNEX_Filter_ConfigSave(int32_t module, int32_t chip, int32_t channel, ChannelConfig* config) {
  return WithModule(module, [&](CVORNEX& m) {
    if (!m.ChipPresent(chip) || channel < 0 || channel > 3) return VORNEX_E_FAIL;
    return config ? m.SaveChannel(chip, channel, config) : VORNEX_E_INVALIDARG;
  });
}

VORNEX_API int32_t VORNEX_Filter_ConfigSaveFile(int32_t module, int32_t chip, int32_t channel,
                                                const char* fileName) {
  return WithModule(module, [&](CVORNEX& m) {
    auto config = std::make_unique<ChannelConfig>();
    // Chip and channel are not range-checked here; SaveChannel's status decides whether the file
    // is written.
    const int32_t status = m.SaveChannel(chip, channel, config.get());
    return status < 0 ? status : vornex::WriteRecordFile(fileName, *config);
  });
}
