// Fuzz target for dialog templates: any bytes as a template's text. A template
// is either refused with a message or every size and position lies within what
// a screen can hold, so the conversion to pixels cannot overflow.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/DialogTemplate.h"

namespace {

constexpr int kMaxUnits = 4096;

bool Bounded(int v) { return v >= 0 && v <= kMaxUnits; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto dialog = ui::ParseDialogTemplate(text, &error);
  if (!dialog) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (dialog->cx < 1 || !Bounded(dialog->cx) || dialog->cy < 1 || !Bounded(dialog->cy)) __builtin_trap();
  if (dialog->fontPoints < 1 || dialog->fontPoints > 72) __builtin_trap();
  for (const ui::ControlTemplate& c : dialog->controls) {
    if (!Bounded(c.x) || !Bounded(c.y) || !Bounded(c.cx) || !Bounded(c.cy)) __builtin_trap();
    if (c.id > 0xFFFF) __builtin_trap();
  }
  return 0;
}
