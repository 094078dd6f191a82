/*
 * Looks texts up in a module's string table and builds formatted and single-line console texts
 * from them.
 */
#include "monitor/console/ConsoleText.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/os/Strings.h"

namespace console {

// A missing id yields a visible placeholder, e.g. "#13301", so a gap in the table shows up in the
// output rather than as an empty line.
std::string Text(os::ModuleHandle module, uint32_t id) {
  if (auto text = os::LoadString(module, id)) return *text;
  std::string missing(1, '#');
  missing += std::to_string(id);
  return missing;
}

std::string Text(uint32_t id) { return Text(os::ExecutableModule(), id); }

// Measures first and then prints. The first vsnprintf consumes args, so the second pass needs the
// copy made before it. A result of 0 or less gives an empty string.
std::string Format(uint32_t id, ...) {
  const std::string format = Text(id);
  va_list args;
  va_start(args, id);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format.c_str(), args);
  va_end(args);
  std::string out;
  if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), again);
    out.assign(buffer.data(), static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

// Tabs and line breaks become blanks and runs of blanks collapse, with none kept at either end:
// "a\n  b\t" becomes "a b".
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
    line += c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace console
