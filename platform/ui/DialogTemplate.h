#pragma once
// Dialog templates as data. A template is a small text file, one statement a line:
//   DIALOG <id> <width> <height>         size in dialog units
//   CAPTION "<text>"
//   FONT <points> "<face>"
//   STYLE <word> ...                     child, resizable, sysmenu, ...
//   CONTROL <id> <kind> <x> <y> <cx> <cy> ["<text>"] [<style> ...]
// Texts are UTF-8 in double quotes with \" \\ \n \t escapes; '#' starts a
// comment line. Kinds and styles are the closed sets below, so a typo in a
// template is an error, not a silently different control.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

enum class ControlKind {
  PushButton, DefPushButton, CheckBox, RadioButton, GroupBox,
  LeftText, CentreText, RightText, Frame,
  Edit, ComboBox, ListBox, TreeView, ListView, UpDown, Progress, Custom,
};

struct ControlTemplate {
  uint32_t id = 0;
  ControlKind kind = ControlKind::LeftText;
  std::string className;  // Custom controls only: the window class that replaces the placeholder
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string text;
  std::set<std::string> styles;

  bool Has(std::string_view style) const { return styles.count(std::string(style)) != 0; }
};

struct DialogTemplate {
  uint32_t id = 0;
  int cx = 0, cy = 0;  // dialog units
  std::string caption;
  int fontPoints = 8;
  std::string fontFace = "MS Shell Dlg";
  std::set<std::string> styles;
  std::vector<ControlTemplate> controls;

  bool Has(std::string_view style) const { return styles.count(std::string(style)) != 0; }
  const ControlTemplate* Control(uint32_t controlId) const;
};

// Parses a template; on a malformed line *error names the line and the fault.
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error);

// The kind for a template keyword ("PUSHBUTTON", "EDIT", "CUSTOM:MFCGraphCtrl" ...).
std::optional<ControlKind> ControlKindFromKeyword(std::string_view keyword);

}  // namespace ui
