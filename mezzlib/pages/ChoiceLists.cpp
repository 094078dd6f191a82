/*
 * Splits one string-table text at each '|' into list items; a missing or empty text gives no
 * items.
 */
#include "mezzlib/pages/ChoiceLists.h"

#include <string_view>

#include "platform/os/Strings.h"

namespace vornex::choices {

List Items(ListId list) {
  const std::string text = os::LoadString(os::ThisModule(), list).value_or(std::string());
  List items;
  if (text.empty()) return items;
  for (size_t begin = 0;;) {
    const size_t bar = text.find('|', begin);
    // Empty items are kept: "a||b" yields "a", "" and "b".
    items.push_back(text.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin));
    if (bar == std::string::npos) return items;
    begin = bar + 1;
  }
}

}  // namespace vornex::choices
