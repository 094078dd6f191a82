/*
 * A Qt scroll area that draws a CHexBuffer as rows of hex elements, with an optional address
 * column. It turns keys, mouse clicks, the context menu and the clipboard into buffer edits. Each
 * row holds the largest power of two of elements that fits the viewport width, and the vertical
 * scroll bar's value is the first visible row. After a buffer change the code calls Relayout to
 * redo the scroll range and EnsureCaretVisible to bring the caret into view. Menu commands and
 * clipboard keys pass through OnCommand, which refuses changing commands while read-only; files
 * are read and written whole as raw bytes.
 */
#include "monitor/core/CHexEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <fstream>
#include <iterator>

#include "platform/ui/Shell.h"
#include "platform/ui/StringTable.h"

namespace monitor {

namespace {

// Indexed by the absolute row's parity, so the stripes stay with their rows while scrolling.
const QColor kRowColours[2] = {QColor(255, 255, 255), QColor(232, 240, 255)};

struct MenuItem {
  int command;  // 0: separator
  const char* text;
};

// The order here is the menu's order; a command of 0 becomes a separator.
constexpr MenuItem kMenu[] = {
    {CHexEdit::kClear, "Clear"},         {CHexEdit::kCut, "Cut"},
    {CHexEdit::kCopy, "Copy"},           {CHexEdit::kPaste, "Paste"},
    {0, nullptr},                        {CHexEdit::kSelectAll, "Select all"},
    {0, nullptr},                        {CHexEdit::kOpenFile, "Open File"},
    {CHexEdit::kSaveFile, "Save File"},  {CHexEdit::kSaveFileAs, "Save File As ..."},
};

// The file types of the open and save dialogs, named in the program's table.
std::vector<ui::FileFilter> FileFilters() {
  // The filter names come from the executable's string table; the patterns are fixed.
  const auto name = [](uint32_t id) { return ui::LoadText(os::ExecutableModule(), id).toStdString(); };
  return {{name(12803), "*.*"}, {name(12804), "*.bin"}};
}

}  // namespace

CHexEdit::CHexEdit(QWidget* parent)
    : QAbstractScrollArea(parent), m_font(QStringLiteral("Courier New")), m_boldFont(m_font) {
  m_font.setPixelSize(12);
  m_font.setStyleHint(QFont::Monospace);
  // Copied again after the pixel size is set, so the bold font has the same size.
  m_boldFont = m_font;
  m_boldFont.setBold(true);
  viewport()->setFont(m_font);
  viewport()->setCursor(Qt::IBeamCursor);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Relayout();
}

// Measured in the bold font so that bold, changed elements fit the same cells. The minimum of 1
// keeps the divisions in ElementsPerRow and HitTest away from zero.
int CHexEdit::CharWidth() const { return std::max(1, QFontMetrics(m_boldFont).horizontalAdvance(QLatin1Char('0'))); }

int CHexEdit::LineHeight() const { return std::max(1, QFontMetrics(m_font).height()); }

// The address digits plus the colon plus one blank: 4 digits take 6 characters, 8 take 10.
int CHexEdit::AddressChars() const { return m_addressColumn ? (m_addressDigits == 4 ? 6 : 10) : 0; }

// n doubles while twice as many elements still fit, and is at least 1 even in a narrow viewport.
// Example with 9-character elements and 60 free characters: 1, 2, 4; 8 would need 72.
int CHexEdit::ElementsPerRow() const {
  const int chars = viewport()->width() / CharWidth() - AddressChars();
  int n = 1;
  while ((n * 2) * ElementChars() <= chars) n *= 2;
  return n;
}

int CHexEdit::VisibleRows() const { return std::max(1, viewport()->height() / LineHeight()); }

// Rows round up, and the range ends so that the last page shows the last row. Example: 10 elements
// at 4 per row is 3 rows; with 2 visible rows the range is 0 to 1.
void CHexEdit::Relayout() {
  const long perRow = ElementsPerRow();
  const long rows = (static_cast<long>(m_buffer.ElementCount()) + perRow - 1) / perRow;
  verticalScrollBar()->setRange(0, static_cast<int>(std::max(0L, rows - VisibleRows())));
  verticalScrollBar()->setPageStep(VisibleRows());
  viewport()->update();
}

void CHexEdit::SetAddressColumn(bool on) {
  m_addressColumn = on;
  Relayout();
}

void CHexEdit::SetAddressDigits(int digits) {
  m_addressDigits = digits == 4 ? 4 : 8;
  Relayout();
}

// The offset only changes the printed addresses, not the layout, so a repaint is enough.
void CHexEdit::SetAddressOffset(uint32_t offset) {
  m_addressOffset = offset;
  viewport()->update();
}

bool CHexEdit::SetElementSize(int bytes) {
  if (!m_buffer.SetElementSize(bytes)) return false;
  Relayout();
  return true;
}

void CHexEdit::EnableChangeMarks(bool on) {
  m_buffer.EnableChangeMarks(on);
  viewport()->update();
}

// Scrolls to the top because the buffer has moved the caret to the start.
void CHexEdit::SetData(const void* bytes, size_t length) {
  m_buffer.SetData(static_cast<const uint8_t*>(bytes), length);
  verticalScrollBar()->setValue(0);
  Relayout();
}

void CHexEdit::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
}

// A click in the address column maps to column 0. A click past the row maps to its last element. A
// click on the gap after the digits maps to the last digit. The element may lie past the data;
// SetCaret clamps it.
CHexBuffer::Caret CHexEdit::HitTest(QPoint at) const {
  const int perRow = ElementsPerRow();
  const int row = verticalScrollBar()->value() + std::max(0, at.y()) / LineHeight();
  const int column = std::max(0, at.x() / CharWidth() - AddressChars());
  const int inRow = std::min(column / ElementChars(), perRow - 1);
  const int digit = std::min(column % ElementChars(), m_buffer.DigitsPerElement() - 1);
  return {static_cast<size_t>(row) * perRow + inRow, digit};
}

void CHexEdit::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const int cw = CharWidth(), lh = LineHeight();
  const int perRow = ElementsPerRow();
  const int first = verticalScrollBar()->value();
  const size_t count = m_buffer.ElementCount();
  const int digits = m_buffer.DigitsPerElement();
  const QPalette& pal = palette();
  const int ascent = QFontMetrics(m_font).ascent();
  // One row more than fits is drawn, so a partly visible bottom row is painted too.
  for (int r = 0; r <= VisibleRows(); ++r) {
    const size_t row = static_cast<size_t>(first + r);
    const int y = r * lh;
    p.fillRect(0, y, viewport()->width(), lh, kRowColours[row % 2]);
    const size_t start = row * perRow;
    if (start >= count) continue;
    if (m_addressColumn) {
      // The address is the offset plus the row's byte index, wrapped to 32 bits.
      const QString address = QStringLiteral("%1:").arg(
          static_cast<qulonglong>((m_addressOffset + start * m_buffer.ElementSize()) & 0xFFFFFFFFu),
          m_addressDigits, 16, QLatin1Char('0')).toUpper();
      p.setFont(m_font);
      p.setPen(Qt::darkGray);
      p.drawText(0, y + ascent, address);
    }
    for (size_t i = start; i < std::min(count, start + perRow); ++i) {
      const int x = (AddressChars() + static_cast<int>(i - start) * ElementChars()) * cw;
      const bool selected = i >= m_buffer.SelectionFirst() && i < m_buffer.SelectionLast();
      if (selected) p.fillRect(x, y, digits * cw, lh, pal.color(QPalette::Highlight));
      p.setPen(selected ? pal.color(QPalette::HighlightedText) : QColor(Qt::black));
      p.setFont(m_buffer.Marked(i) ? m_boldFont : m_font);
      p.drawText(x, y + ascent, QStringLiteral("%1").arg(m_buffer.Element(i), digits, 16, QLatin1Char('0')).toUpper());
      // The caret is a block over one digit cell, drawn by XOR and only while focused; the
      // composition mode is restored for the cells after it.
      if (hasFocus() && i == m_buffer.GetCaret().element) {
        const int cx = x + m_buffer.GetCaret().digit * cw;
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(cx, y, cw, lh, Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      }
    }
  }
}

// Scrolls only as far as needed to bring the caret's row into view.
void CHexEdit::EnsureCaretVisible() {
  const int row = static_cast<int>(m_buffer.GetCaret().element / ElementsPerRow());
  QScrollBar* bar = verticalScrollBar();
  if (row < bar->value()) bar->setValue(row);
  else if (row >= bar->value() + VisibleRows()) bar->setValue(row - VisibleRows() + 1);
  viewport()->update();
}

// Returns false for keys it does not handle, so keyPressEvent goes on to try them as hex digits.
// Shift extends the selection.
bool CHexEdit::NavigationKey(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const long perRow = ElementsPerRow();
  const CHexBuffer::Caret caret = m_buffer.GetCaret();
  const size_t rowStart = caret.element / perRow * perRow;
  switch (event->key()) {
    case Qt::Key_Left: m_buffer.MoveDigits(-1, shift); break;
    case Qt::Key_Right: m_buffer.MoveDigits(+1, shift); break;
    case Qt::Key_Up: m_buffer.MoveElements(-perRow, shift); break;
    case Qt::Key_Down: m_buffer.MoveElements(+perRow, shift); break;
    case Qt::Key_PageUp: m_buffer.MoveElements(-perRow * VisibleRows(), shift); break;
    case Qt::Key_PageDown: m_buffer.MoveElements(+perRow * VisibleRows(), shift); break;
    case Qt::Key_Home:
      m_buffer.SetCaret(ctrl ? 0 : rowStart, 0, shift);
      break;
    case Qt::Key_End:
      // Ctrl+End asks for element ElementCount(), and the row's end may lie past the data;
      // SetCaret clamps both to the last element.
      m_buffer.SetCaret(ctrl ? m_buffer.ElementCount() : rowStart + perRow - 1, m_buffer.DigitsPerElement() - 1,
                        shift);
      break;
    default: return false;
  }
  return true;
}

void CHexEdit::keyPressEvent(QKeyEvent* event) {
  // Tab is taken here so that focus moves on instead of the key reaching the editing code below.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
    return;
  }
  if (event->matches(QKeySequence::Copy)) OnCommand(kCopy);
  else if (event->matches(QKeySequence::Cut)) OnCommand(kCut);
  else if (event->matches(QKeySequence::Paste)) OnCommand(kPaste);
  else if (event->key() == Qt::Key_Delete) {
    if (!m_readOnly) m_buffer.Delete();
  } else if (NavigationKey(event)) {
  } else if (m_readOnly || event->text().size() != 1 || !m_buffer.TypeDigit(event->text().at(0).toLatin1())) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  Relayout();
  EnsureCaretVisible();
}

void CHexEdit::mousePressEvent(QMouseEvent* event) {
  // Focus is taken for any button, but only the left button places the caret.
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  const CHexBuffer::Caret at = HitTest(event->position().toPoint());
  m_buffer.SetCaret(at.element, at.digit, event->modifiers() & Qt::ShiftModifier);
  viewport()->update();
}

void CHexEdit::mouseMoveEvent(QMouseEvent* event) {
  // Dragging extends the selection from the anchor set on the press, and scrolls when the mouse
  // goes past an edge.
  if (!(event->buttons() & Qt::LeftButton)) return;
  const CHexBuffer::Caret at = HitTest(event->position().toPoint());
  m_buffer.SetCaret(at.element, at.digit, true);
  EnsureCaretVisible();
}

bool CHexEdit::ClipboardHasData() const {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  // Paste is offered for the binary format or for any text.
  return mime && (mime->hasFormat(kBinaryFormat) || mime->hasText());
}

std::unique_ptr<QMenu> CHexEdit::CreateContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  QMenu* edit = menu->addMenu(QStringLiteral("Edit"));
  const bool selection = m_buffer.HasSelection();
  const bool data = m_buffer.ElementCount() != 0;
  for (const MenuItem& item : kMenu) {
    if (!item.command) {
      edit->addSeparator();
      continue;
    }
    QAction* action = edit->addAction(QString::fromUtf8(item.text));
    action->setData(item.command);
    bool enabled = true;
    switch (item.command) {
      case kClear:
      case kCut:
      case kCopy: enabled = selection; break;
      case kPaste: enabled = ClipboardHasData(); break;
      case kSelectAll:
      case kSaveFile:
      case kSaveFileAs: enabled = data; break;
      default: break;
    }
    // Commands that change the data stay disabled while read-only.
    action->setEnabled(enabled && !(m_readOnly && Changes(item.command)));
    const int command = item.command;
    // The command is captured by value, so each action runs its own command from inside exec.
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
  }
  return menu;
}

void CHexEdit::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu = CreateContextMenu();
  // Opens the Edit submenu directly: the top menu's first action is that submenu's. The whole menu
  // is destroyed when exec returns.
  menu->actions().front()->menu()->exec(event->globalPos());
}

void CHexEdit::CopyToClipboard() {
  const CHexBuffer::ClipboardData data = m_buffer.Copy();
  auto* mime = new QMimeData;
  // Both formats are set: raw bytes for this editor and hex text for other programs. The clipboard
  // takes ownership of the QMimeData.
  mime->setData(kBinaryFormat, QByteArray(reinterpret_cast<const char*>(data.binary.data()),
                                          static_cast<qsizetype>(data.binary.size())));
  mime->setText(QString::fromStdString(data.text));
  QGuiApplication::clipboard()->setMimeData(mime);
}

void CHexEdit::PasteFromClipboard() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime) return;
  // The binary format wins. Text is inserted as its UTF-8 bytes, not as the hex values it spells.
  const QByteArray bytes = mime->hasFormat(kBinaryFormat) ? mime->data(kBinaryFormat) : mime->text().toUtf8();
  m_buffer.Insert(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Commands that alter the data; saving only writes it out and stays allowed while read-only.
bool CHexEdit::Changes(int command) {
  return command == kClear || command == kCut || command == kPaste || command == kOpenFile;
}

void CHexEdit::OnCommand(int command) {
  if (m_readOnly && Changes(command)) return;
  switch (command) {
    case kClear: m_buffer.ClearSelection(); break;
    case kCut:
      if (!m_buffer.HasSelection()) return;
      CopyToClipboard();
      m_buffer.RemoveSelection();
      break;
    case kCopy:
      if (m_buffer.HasSelection()) CopyToClipboard();
      // Copy changes nothing, so it returns before the relayout.
      return;
    case kPaste: PasteFromClipboard(); break;
    case kSelectAll: m_buffer.SelectAll(); break;
    case kOpenFile: OpenFile(); break;
    case kSaveFile:
      // Nothing opened or saved yet: there is no last file to write to.
      if (m_lastFile.empty()) SaveFileAs();
      else SaveFile(m_lastFile);
      break;
    case kSaveFileAs: SaveFileAs(); break;
    default: return;
  }
  Relayout();
  EnsureCaretVisible();
}

// The last file's folder, or the program's folder before any file was used.
std::string CHexEdit::InitialFolder() const {
  if (m_lastFile.empty()) return QCoreApplication::applicationDirPath().toStdString();
  return QFileInfo(QString::fromStdString(m_lastFile)).absolutePath().toStdString();
}

void CHexEdit::FileError() { ui::MessageBoxText(this, 0, "Could not access to file", "Error", ui::kMbOk); }

void CHexEdit::OpenFile() {
  ui::FileDialogRequest request;
  request.filters = FileFilters();
  request.initialFolder = InitialFolder();
  request.mustExist = true;
  const auto path = ui::CurrentShell().FileDialog(this, request);
  if (!path) return;
  std::ifstream in(*path, std::ios::binary);
  if (!in.is_open()) return FileError();
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() catches a read failure partway through. m_lastFile is set only after a good read, so
  // Save then writes back to this file.
  if (in.bad()) return FileError();
  m_lastFile = *path;
  SetData(bytes.data(), bytes.size());
}

void CHexEdit::SaveFile(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(m_buffer.Data().data()), static_cast<std::streamsize>(m_buffer.Data().size()));
  // The stream is closed before the check, so a failed final flush is reported too. m_lastFile
  // changes only after a good write.
  out.close();
  if (!out) return FileError();
  m_lastFile = path;
}

void CHexEdit::SaveFileAs() {
  ui::FileDialogRequest request;
  request.save = true;
  request.filters = FileFilters();
  request.initialFolder = InitialFolder();
  const auto path = ui::CurrentShell().FileDialog(this, request);
  // A cancelled dialog returns no path, and nothing is written.
  if (path) SaveFile(*path);
}

}  // namespace monitor
