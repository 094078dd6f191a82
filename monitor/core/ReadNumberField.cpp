/*
 * Reads a dialog field through ParseNumberField. When the field is refused, it shows message 10004
 * with the bounds under the page window's title, then selects the field's text and gives it the
 * focus so the user can correct it.
 */
#include "monitor/core/ReadNumberField.h"

#include "monitor/core/NumberField.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/StringTable.h"

namespace monitor {

bool ReadNumberField(ui::Dialog& page, uint32_t id, uint32_t lower, uint32_t upper, uint32_t* value) {
  const std::string text = page.ItemText(id).toStdString();
  if (const auto number = ParseNumberField(text, lower, upper)) {
    *value = *number;
    return true;
  }
  const std::string format = ui::LoadText(os::ExecutableModule(), kNumberRangeMessage).toStdString();
  const std::string caption = page.window()->windowTitle().toStdString();
  // The format takes lower, then upper; a byte field would show 0 and 255.
  ui::MessageBoxText(&page, kNumberRangeMessage, ui::FormatText(format.c_str(), lower, upper), caption,
                     ui::kMbIconStop);
  page.SelectItemText(id);
  page.FocusItem(id);
  return false;
}

}  // namespace monitor
