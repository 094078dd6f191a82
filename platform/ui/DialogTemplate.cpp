/*
 * Parses the line-based dialog template text into a DialogTemplate. Each line is tokenised into
 * bare words and quoted strings, then skipped if it is empty or a '#' comment, otherwise handed to
 * ParseStatement. ParseStatement requires the DIALOG header first and checks every keyword, number
 * and style against closed tables. The first bad line stops parsing, and its line number and
 * message go to *error.
 */
#include "platform/ui/DialogTemplate.h"

#include <array>
#include <charconv>
#include <utility>

namespace ui {
namespace {

// Custom is absent from this table because it is recognised by its CUSTOM: prefix instead.
constexpr std::array<std::pair<std::string_view, ControlKind>, 16> kKinds{{
    {"PUSHBUTTON", ControlKind::PushButton}, {"DEFPUSHBUTTON", ControlKind::DefPushButton},
    {"CHECKBOX", ControlKind::CheckBox},     {"RADIOBUTTON", ControlKind::RadioButton},
    {"GROUPBOX", ControlKind::GroupBox},     {"LTEXT", ControlKind::LeftText},
    {"CTEXT", ControlKind::CentreText},      {"RTEXT", ControlKind::RightText},
    {"FRAME", ControlKind::Frame},           {"EDIT", ControlKind::Edit},
    {"COMBOBOX", ControlKind::ComboBox},     {"LISTBOX", ControlKind::ListBox},
    {"TREEVIEW", ControlKind::TreeView},     {"LISTVIEW", ControlKind::ListView},
    {"UPDOWN", ControlKind::UpDown},         {"PROGRESS", ControlKind::Progress},
}};

// These are the only styles a CONTROL line may carry; any other word, or any quoted word, fails
// the line.
const std::set<std::string> kControlStyles{
    "invisible", "disabled", "tabstop", "group", "multiline", "wantreturn", "readonly", "number",
    "autohscroll", "autovscroll", "vscroll", "hscroll", "password", "uppercase", "border", "sunken",
    "etched", "dropdownlist", "dropdown", "sort", "buttons", "lines", "linesatroot", "showselalways",
    "disabledragdrop", "report", "singlesel", "alignright", "setbuddyint", "autobuddy", "arrowkeys",
    "nothousands", "smooth", "notify", "auto", "pushlike", "center", "ownerdraw"};

const std::set<std::string> kDialogStyles{"child", "resizable", "sysmenu", "minimizebox",
                                           "maximizebox", "popup", "border", "visible", "control"};

// Splits a line into tokens: bare words and quoted strings (with escapes).
struct Token {
  std::string text;
  bool quoted = false;
};

// Blanks are space, tab and carriage return, so CRLF lines tokenise like LF ones. Inside quotes a
// backslash takes the next character literally, except n and t; e.g. "a\"b" yields a"b.
bool Tokenise(std::string_view line, std::vector<Token>* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    Token t;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          char e = line[i++];
          c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
        t.text += c;
      }
      // A line that ends inside quotes fails the whole template.
      if (!closed) {
        *error = "unterminated text";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
    }
    out->push_back(std::move(t));
  }
  return true;
}

// Quoted tokens never count as numbers, and from_chars must consume the whole text, so "12px" or
// an empty word fails.
bool ToInt(const Token& t, int* value) {
  if (t.quoted) return false;
  const char* end = t.text.data() + t.text.size();
  auto [p, ec] = std::from_chars(t.text.data(), end, *value);
  return ec == std::errc() && p == end;
}

// Positions and sizes in dialog units up to what a screen can hold (4096
// units are several screens wide), so the conversion to pixels never overflows.
constexpr int kMaxUnits = 4096;
constexpr int kMaxFontPoints = 72;

// lowest is 0 for control positions and sizes and 1 for the dialog's own size.
bool ToUnits(const Token& t, int* value, int lowest) {
  return ToInt(t, value) && *value >= lowest && *value <= kMaxUnits;
}

// Every token from index `from` on must be an unquoted allowed style; repeated styles collapse in
// the set.
bool ParseStyles(const std::vector<Token>& tokens, size_t from, const std::set<std::string>& allowed,
                 std::set<std::string>* out, std::string* error) {
  for (size_t i = from; i < tokens.size(); ++i) {
    if (tokens[i].quoted || !allowed.count(tokens[i].text)) {
      *error = "unknown style '" + tokens[i].text + "'";
      return false;
    }
    out->insert(tokens[i].text);
  }
  return true;
}

// The line reads CONTROL id kind x y cx cy, then an optional quoted text, then styles; ids
// 0..0xFFFF are accepted.
bool ParseControl(const std::vector<Token>& t, ControlTemplate* c, std::string* error) {
  int id = 0;
  if (t.size() < 7 || !ToInt(t[1], &id) || id < 0 || id > 0xFFFF) {
    *error = "CONTROL needs <id> <kind> <x> <y> <cx> <cy>";
    return false;
  }
  c->id = static_cast<uint32_t>(id);
  auto kind = ControlKindFromKeyword(t[2].text);
  if (!kind) {
    *error = "unknown control kind '" + t[2].text + "'";
    return false;
  }
  c->kind = *kind;
  // For CUSTOM:Graph the class name is everything after the first colon, here Graph.
  if (*kind == ControlKind::Custom) c->className = t[2].text.substr(t[2].text.find(':') + 1);
  if (!ToUnits(t[3], &c->x, 0) || !ToUnits(t[4], &c->y, 0) || !ToUnits(t[5], &c->cx, 0) ||
      !ToUnits(t[6], &c->cy, 0)) {
    *error = "bad control geometry (0.." + std::to_string(kMaxUnits) + " dialog units)";
    return false;
  }
  size_t next = 7;
  // Text is taken only when it is quoted and follows the geometry directly; a quoted token later
  // on fails as a style.
  if (next < t.size() && t[next].quoted) c->text = t[next++].text;
  return ParseStyles(t, next, kControlStyles, &c->styles, error);
}

// One statement into the template; false with *error on a fault.
bool ParseStatement(const std::vector<Token>& t, DialogTemplate* d, bool* haveHeader, std::string* error) {
  const std::string& keyword = t[0].text;
  if (keyword == "DIALOG") {
    int id = 0;
    // A second DIALOG line is rejected, and the dialog id must be 1..0xFFFF, while a control id
    // may be 0.
    if (*haveHeader || t.size() != 4 || !ToInt(t[1], &id) || id <= 0 || id > 0xFFFF || !ToUnits(t[2], &d->cx, 1) ||
        !ToUnits(t[3], &d->cy, 1)) {
      *error = "DIALOG needs one <id> <width> <height> line (1.." + std::to_string(kMaxUnits) + " dialog units)";
      return false;
    }
    d->id = static_cast<uint32_t>(id);
    *haveHeader = true;
    return true;
  }
  // Every other statement needs the header first, so only blank lines and comments may come before
  // DIALOG.
  if (!*haveHeader) {
    *error = "DIALOG must come first";
    return false;
  }
  if (keyword == "CAPTION") {
    if (t.size() != 2 || !t[1].quoted) {
      *error = "CAPTION needs one quoted text";
      return false;
    }
    d->caption = t[1].text;
    return true;
  }
  if (keyword == "FONT") {
    if (t.size() != 3 || !ToInt(t[1], &d->fontPoints) || d->fontPoints <= 0 || d->fontPoints > kMaxFontPoints ||
        !t[2].quoted) {
      *error = "FONT needs <points> (1.." + std::to_string(kMaxFontPoints) + ") \"<face>\"";
      return false;
    }
    d->fontFace = t[2].text;
    return true;
  }
  // STYLE lines may repeat; their words accumulate into one set.
  if (keyword == "STYLE") return ParseStyles(t, 1, kDialogStyles, &d->styles, error);
  if (keyword == "CONTROL") {
    ControlTemplate c;
    if (!ParseControl(t, &c, error)) return false;
    // Ids must be unique, except 0xFFFF, which may repeat because Dialog leaves such controls out
    // of its id map.
    if (d->Control(c.id) && c.id != 0xFFFF) {
      *error = "duplicate control id " + std::to_string(c.id);
      return false;
    }
    d->controls.push_back(std::move(c));
    return true;
  }
  *error = "unknown statement '" + keyword + "'";
  return false;
}

}  // namespace

// Returns the first control with that id; for a repeated 0xFFFF that is the earliest one.
const ControlTemplate* DialogTemplate::Control(uint32_t controlId) const {
  for (const ControlTemplate& c : controls)
    if (c.id == controlId) return &c;
  return nullptr;
}

std::optional<ControlKind> ControlKindFromKeyword(std::string_view keyword) {
  // At least one character must follow the prefix, so a bare CUSTOM: is unknown.
  if (keyword.starts_with("CUSTOM:") && keyword.size() > 7) return ControlKind::Custom;
  for (const auto& [name, kind] : kKinds)
    if (name == keyword) return kind;
  return std::nullopt;
}

std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error) {
  DialogTemplate d;
  bool haveHeader = false;
  int lineNumber = 0;
  // Lines are split at '\n'; a last line without a newline is still parsed, and a trailing newline
  // adds no extra line.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    std::vector<Token> tokens;
    std::string fault;
    const bool ok = Tokenise(line, &tokens, &fault) &&
                    (tokens.empty() || tokens[0].text.starts_with('#') ||
                     ParseStatement(tokens, &d, &haveHeader, &fault));
    if (!ok) {
      if (error) *error = "line " + std::to_string(lineNumber) + ": " + fault;
      return std::nullopt;
    }
  }
  // Empty text, or text holding only comments, fails here.
  if (!haveHeader) {
    if (error) *error = "no DIALOG line";
    return std::nullopt;
  }
  return d;
}

}  // namespace ui
