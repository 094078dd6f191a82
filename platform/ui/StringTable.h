#pragma once
// Texts of a module's string table for the user interface, and message boxes
// that show one of them.

#include <QString>

#include <cstdint>
#include <string>

#include "platform/os/Strings.h"
#include "platform/ui/Shell.h"

class QWidget;

namespace ui {

// The text, or an empty string when the module has no such id.
QString LoadText(os::ModuleHandle module, uint32_t id);

// printf-style formatting of a table text (the tables keep the C format rules).
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shows string id of module in a message box with flags; the caption is the
// top-level window's title. Returns the box's result.
int MessageBoxString(QWidget* parent, os::ModuleHandle module, uint32_t id, uint32_t flags);
// The same for a text already formatted from string id.
int MessageBoxText(QWidget* parent, uint32_t id, const std::string& text, const std::string& caption,
                   uint32_t flags);

}  // namespace ui
