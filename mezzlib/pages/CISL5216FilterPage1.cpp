/*
 * Shows a channel's input, carrier and output frequencies and handles its configuration file
 * through a ChannelConfig work image. ReadFile and SaveWork each start a fresh record. LoadWork
 * and WriteFile use the record the preceding step left, in the order CConfigFilePage calls them.
 */
#include "mezzlib/pages/CISL5216FilterPage1.h"

#include "mezzlib/ConfigRecords.h"
#include "mezzlib/SettingsEditor.h"
#include "mezzlib/vornex.h"
#include "platform/os/Strings.h"
#include "platform/ui/StringTable.h"

namespace vornex {
namespace {

constexpr uint32_t kHertzFormat = 10222;

}  // namespace

CISL5216FilterPage1::CISL5216FilterPage1(int32_t module, int32_t chip, int32_t channel)
    : CConfigFilePage(168, module, chip, channel, ChannelFileType(), {10102, 10104, 10105, 10103}) {}

// Other pages change what the frequencies follow (clock, routing, chain).
void CISL5216FilterPage1::OnSetActive() {
  if (Object()) ShowFrequencies();
}

void CISL5216FilterPage1::ShowFrequencies() {
  SettingsEditor editor(*Object(), m_chip, m_channel);
  // Without the localized format string, the values print as plain integers.
  const std::string format = os::LoadString(os::ThisModule(), kHertzFormat).value_or("%d");
  const struct {
    uint32_t id;
    int64_t hz;
  } lines[] = {{kInputLine, editor.InputFrequency()},
               {kCarrierLine, editor.CarrierFrequency()},
               {kOutputLine, editor.OutputFrequency()}};
  for (const auto& line : lines) {
    // The label comes from the template, not from the field, so repeated calls replace the value
    // instead of appending another one.
    const std::string& label = Template().Control(line.id)->text;
    SetFieldText(line.id, label + " " + ui::FormatText(format.c_str(), static_cast<int>(line.hz)));
  }
}

int32_t CISL5216FilterPage1::ReadFile(const std::string& path) {
  m_work = std::make_unique<ChannelConfig>();
  return ReadRecordFile(path.c_str(), m_work.get());
}

int32_t CISL5216FilterPage1::LoadWork() {
  return VORNEX_Filter_ConfigLoad(m_module, m_chip, m_channel, m_work.get());
}

int32_t CISL5216FilterPage1::SaveWork() {
  m_work = std::make_unique<ChannelConfig>();
  return VORNEX_Filter_ConfigSave(m_module, m_chip, m_channel, m_work.get());
}

int32_t CISL5216FilterPage1::WriteFile(const std::string& path) { return WriteRecordFile(path.c_str(), *m_work); }

}  // namespace vornex
