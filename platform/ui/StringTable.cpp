/*
 * Loads string-table texts as Qt strings, formats them by printf rules, and sends message boxes
 * through CurrentShell(), so a recorder in tests sees the string id, text, caption and flags.
 */
#include "platform/ui/StringTable.h"

#include <QWidget>

#include <cstdarg>

namespace ui {

QString LoadText(os::ModuleHandle module, uint32_t id) {
  const auto text = os::LoadString(module, id);
  return text ? QString::fromStdString(*text) : QString();
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = os::FormatStringV(format, args);
  va_end(args);
  return out;
}

int MessageBoxText(QWidget* parent, uint32_t id, const std::string& text, const std::string& caption,
                   uint32_t flags) {
  return CurrentShell().MessageBox(parent, MessageBoxRequest{id, text, caption, flags});
}

int MessageBoxString(QWidget* parent, os::ModuleHandle module, uint32_t id, uint32_t flags) {
  // Without a parent the caption is empty; an id the module lacks shows an empty text rather than
  // failing.
  const std::string caption = parent ? parent->window()->windowTitle().toStdString() : std::string();
  return MessageBoxText(parent, id, os::LoadString(module, id).value_or(std::string()), caption, flags);
}

}  // namespace ui
