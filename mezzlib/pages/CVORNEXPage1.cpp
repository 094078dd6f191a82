/*
 * Runs the module page: direct register reads and writes by address, start and reset buttons, and
 * the hooks through which CConfigFilePage reads, loads, saves and writes the module's
 * configuration record. m_work holds that record between the file step and the module step.
 * Register fields are checked and then rewritten in hex before each access. None of its controls
 * counts as a setting, so using them never marks the page modified.
 */
#include "mezzlib/pages/CVORNEXPage1.h"

#include "common/CLed.h"
#include "mezzlib/ConfigRecords.h"
#include "mezzlib/FieldText.h"
#include "mezzlib/vornex.h"
#include "platform/ui/StringTable.h"

namespace vornex {
namespace {

constexpr uint32_t kReadFailed = 10000;
constexpr uint32_t kWriteFailed = 10001;
constexpr uint32_t kBadAddress = 10006;
constexpr uint32_t kBadData = 10007;
constexpr int kInterruptLamp = CLed::kRoundGreen;  // colour index 16

}  // namespace

CVORNEXPage1::CVORNEXPage1(int32_t module)
    : CConfigFilePage(164, module, kNoChip, kNoChannel, ModuleFileType(), {10002, 10004, 10005, 10003}) {}

void CVORNEXPage1::SetUpControls() {
  auto* led = new CLed(os::ThisModule());
  SubclassItem(kLed, led);
  led->SetLed(kInterruptLamp, CLed::kLit);
}

void CVORNEXPage1::OnControl(uint32_t id, int code) {
  // Only clicks reach the page's own buttons; any other notice goes to the file page.
  if (code != ui::kClicked) return CConfigFilePage::OnControl(id, code);
  switch (id) {
    case kRead: return ReadRegister();
    case kWrite: return WriteRegister();
    case kStart: VORNEX_Device_Synchro(m_module, -1, 0); return;
    case kReset:
      // VORNEX_Reset is called with 1 and then 0, in that order.
      VORNEX_Reset(m_module, 1);
      VORNEX_Reset(m_module, 0);
      return;
    default: return CConfigFilePage::OnControl(id, code);
  }
}

std::optional<int32_t> CVORNEXPage1::TakeAddress() {
  const std::optional<uint64_t> address = ParseRegisterNumber(FieldText(kAddress));
  // An address above 0xFF is refused; the field is focused with its text selected.
  if (!address || *address > kLastRegister) {
    RefuseField(kAddress, kBadAddress);
    return std::nullopt;
  }
  // The accepted address is shown again in hex, e.g. 26 shows as 0x1A.
  SetFieldText(kAddress, ui::FormatText("0x%02X", static_cast<unsigned>(*address)));
  return static_cast<int32_t>(*address);
}

void CVORNEXPage1::ReadRegister() {
  const std::shared_ptr<const CVORNEX> object = Object();
  // The address is checked even when no module is open, so bad text is still refused.
  const std::optional<int32_t> address = TakeAddress();
  if (!object || !address) return;
  uint16_t value = 0;
  // A negative return is a failure; the data field then keeps its old text.
  if (object->RegisterRead(*address, &value) < 0) return ShowError(kReadFailed);
  SetFieldText(kData, ui::FormatText("0x%04X", static_cast<unsigned>(value)));
}

void CVORNEXPage1::WriteRegister() {
  const std::shared_ptr<const CVORNEX> object = Object();
  const std::optional<int32_t> address = TakeAddress();
  if (!object || !address) return;
  const std::optional<uint64_t> data = ParseRegisterNumber(FieldText(kData));
  // Data must fit in 16 bits; the field is reformatted in hex before the write, e.g. 4660 becomes
  // 0x1234.
  if (!data || *data > 0xFFFF) return RefuseField(kData, kBadData);
  SetFieldText(kData, ui::FormatText("0x%04X", static_cast<unsigned>(*data)));
  if (object->RegisterWrite(*address, static_cast<uint16_t>(*data)) < 0) ShowError(kWriteFailed);
}

int32_t CVORNEXPage1::ReadFile(const std::string& path) {
  // A fresh record is made with its size set before the file is read into it.
  m_work = std::make_unique<ModuleConfig>();
  m_work->size = VORNEX_MODULE_CONFIG_SIZE;
  return ReadRecordFile(path.c_str(), m_work.get());
}

int32_t CVORNEXPage1::LoadWork() { return VORNEX_ConfigLoad(m_module, m_work.get()); }

int32_t CVORNEXPage1::SaveWork() {
  // A fresh, sized record is handed to VORNEX_ConfigSave; WriteFile then writes that same record
  // to the file.
  m_work = std::make_unique<ModuleConfig>();
  m_work->size = VORNEX_MODULE_CONFIG_SIZE;
  return VORNEX_ConfigSave(m_module, m_work.get());
}

int32_t CVORNEXPage1::WriteFile(const std::string& path) { return WriteRecordFile(path.c_str(), *m_work); }

}  // namespace vornex
