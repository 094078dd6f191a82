#pragma once
// Reads a number from an edit control of a page with the rules of
// ParseNumberField. On a bad number the user is told the bounds (message
// 10004, stop icon), the field's text is selected and gets the focus, and the
// caller abandons its command. Every page that parses a field uses this.

#include <cstdint>

namespace ui {
class Dialog;
}

namespace monitor {

inline constexpr uint32_t kNumberRangeMessage = 10004;

// True with *value set when the field holds a number in [lower, upper].
bool ReadNumberField(ui::Dialog& page, uint32_t id, uint32_t lower, uint32_t upper, uint32_t* value);

}  // namespace monitor
