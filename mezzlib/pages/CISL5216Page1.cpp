/*
 * Handles a chip's page: it edits the module clock, reads and writes single registers by address,
 * starts the chip, and supplies the file hooks that CConfigFilePage calls. The clock is stored
 * both by StoreSettings and on leaving the page. Storing a changed clock recomputes every present
 * chip's output rates. ReadFile fills m_work from the chip image and then the file, and LoadWork
 * loads m_work into the device. SaveWork fills a fresh m_work from the device, and WriteFile
 * writes it out, so each of LoadWork and WriteFile relies on m_work from its partner call.
 */
#include "mezzlib/pages/CISL5216Page1.h"

#include "mezzlib/ConfigRecords.h"
#include "mezzlib/FieldText.h"
#include "mezzlib/vornex.h"
#include "platform/ui/StringTable.h"

namespace vornex {
namespace {

constexpr uint32_t kReadFailed = 10100;
constexpr uint32_t kWriteFailed = 10101;
constexpr uint32_t kBadAddress = 10106;
constexpr uint32_t kBadData = 10107;

}  // namespace

CISL5216Page1::CISL5216Page1(int32_t module, int32_t chip)
    : CConfigFilePage(165, module, chip, kNoChannel, ChipFileType(), {10102, 10104, 10105, 10103}) {}

void CISL5216Page1::SetUpControls() {
  const SettingRange& range = RangeOf(Setting::kClockFrequency);
  SetSpinRange(kClockSpin, static_cast<int>(range.low), static_cast<int>(range.high));
  OnSpin(kClockSpin, [this](int position) { SetFieldText(kClock, std::to_string(position)); });
}

void CISL5216Page1::DecodeFields() { ShowClock(); }

// The clock is the module's, and the input pages of every chip show it: the
// page shows it afresh and hands it back as it goes.
void CISL5216Page1::OnSetActive() {
  if (Object()) ShowClock();
}

void CISL5216Page1::OnKillActive() { StoreClock(); }

void CISL5216Page1::ShowClock() {
  const uint32_t clock = Object()->Clock();
  SetFieldText(kClock, std::to_string(clock));
  SetSpinPosition(kClockSpin, static_cast<int>(clock));
}

void CISL5216Page1::StoreClock() {
  const std::shared_ptr<CVORNEX> object = Object();
  // Nothing happens without a module object or before the page window exists.
  if (!object || !Created()) return;
  const std::optional<int64_t> clock = ParseInteger(FieldText(kClock));
  // Unparsable, unchanged or out-of-range text is not stored; ShowClock below then replaces it
  // with the module's clock either way.
  const bool changed = clock && *clock != object->Clock();
  if (changed && InRange(Setting::kClockFrequency, static_cast<double>(*clock)) &&
      object->SetClock(static_cast<uint32_t>(*clock))) {
    // Every chip runs on the module's clock.
    for (int32_t chip = 0; chip < 4; ++chip)
      if (object->ChipPresent(chip)) object->RecomputeOutputRates(chip, 0);
  }
  ShowClock();
}

void CISL5216Page1::OnControl(uint32_t id, int code) {
  if (code != ui::kClicked) return CConfigFilePage::OnControl(id, code);
  switch (id) {
    case kRead: return ReadRegister();
    case kWrite: return WriteRegister();
    case kStart: VORNEX_Device_Synchro(m_module, m_chip, 1); return;
    case kReset: return;  // the chip has no reset of its own
    default: return CConfigFilePage::OnControl(id, code);
  }
}

std::optional<uint32_t> CISL5216Page1::TakeAddress() {
  const std::optional<uint64_t> address = ParseRegisterNumber(FieldText(kAddress));
  // Addresses are limited to 16 bits, and an accepted one is shown back as four hex digits: a
  // parsed 0x12 shows as 0x0012.
  if (!address || *address > 0xFFFF) {
    RefuseField(kAddress, kBadAddress);
    return std::nullopt;
  }
  SetFieldText(kAddress, ui::FormatText("0x%04X", static_cast<unsigned>(*address)));
  return static_cast<uint32_t>(*address);
}

void CISL5216Page1::ReadRegister() {
  const std::optional<uint32_t> address = TakeAddress();
  if (!address) return;
  uint32_t value = 0;
  // A negative result from the device call counts as failure and leaves the data field as it was.
  if (VORNEX_Device_Read(m_module, m_chip, *address, &value) < 0) return ShowError(kReadFailed);
  SetFieldText(kData, ui::FormatText("0x%08X", value));
}

void CISL5216Page1::WriteRegister() {
  const std::optional<uint32_t> address = TakeAddress();
  if (!address) return;
  const std::optional<uint64_t> data = ParseRegisterNumber(FieldText(kData));
  // Data is limited to 32 bits and is reformatted to eight hex digits before the write is tried.
  if (!data || *data > 0xFFFFFFFFull) return RefuseField(kData, kBadData);
  SetFieldText(kData, ui::FormatText("0x%08X", static_cast<unsigned>(*data)));
  if (VORNEX_Device_Write(m_module, m_chip, *address, static_cast<uint32_t>(*data)) < 0) ShowError(kWriteFailed);
}

// A script names only some words: the others keep the chip's stored values.
int32_t CISL5216Page1::ReadFile(const std::string& path) {
  m_work = std::make_unique<ChipConfig>(Object()->Image().chips[m_chip]);
  return ReadChipConfigFile(path.c_str(), m_work.get());
}

int32_t CISL5216Page1::LoadWork() { return VORNEX_Device_ConfigLoad(m_module, m_chip, m_work.get()); }

int32_t CISL5216Page1::SaveWork() {
  // SaveWork always starts from an empty configuration that the device fills.
  m_work = std::make_unique<ChipConfig>();
  return VORNEX_Device_ConfigSave(m_module, m_chip, m_work.get());
}

int32_t CISL5216Page1::WriteFile(const std::string& path) { return WriteRecordFile(path.c_str(), *m_work); }

}  // namespace vornex
