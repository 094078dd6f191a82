#pragma once
// The hex editor control: shows and edits a block of 16- or 32-bit words as
// hexadecimal text, with an optional address column, change marks in bold,
// alternating row colours, a context menu, the clipboard and files. A page
// puts it in place of one of its edit controls; the data lives in CHexBuffer.

#include <QAbstractScrollArea>
#include <QFont>

#include <memory>
#include <string>

#include "monitor/core/CHexBuffer.h"

class QMenu;

namespace monitor {

class CHexEdit : public QAbstractScrollArea {
 public:
  // Context menu commands, by the platform's numbers.
  enum Command : int {
    kClear = 57632, kCut = 57635, kCopy = 57634, kPaste = 57637, kSelectAll = 57642,
    kOpenFile = 57601, kSaveFile = 57603, kSaveFileAs = 57604,
  };
  static constexpr char kBinaryFormat[] = "BinaryData";

  explicit CHexEdit(QWidget* parent = nullptr);

  // Options; each re-lays the rows.
  void SetAddressColumn(bool on);
  void SetAddressDigits(int digits);  // 4 or 8
  void SetAddressOffset(uint32_t offset);
  bool SetElementSize(int bytes);
  void EnableChangeMarks(bool on);
  // Read only: caret, selection, copy and saving work; nothing changes the data.
  void SetReadOnly(bool on) { m_readOnly = on; }
  bool ReadOnly() const { return m_readOnly; }

  void SetData(const void* bytes, size_t length);
  const std::vector<uint8_t>& Data() const { return m_buffer.Data(); }
  CHexBuffer& Buffer() { return m_buffer; }
  const CHexBuffer& Buffer() const { return m_buffer; }
  const std::string& LastFile() const { return m_lastFile; }

  int ElementsPerRow() const;
  int VisibleRows() const;
  // The context menu as it would pop up now (items greyed by the state).
  std::unique_ptr<QMenu> CreateContextMenu();
  // Runs a context menu command.
  void OnCommand(int command);
  // The element and digit under a viewport position.
  CHexBuffer::Caret HitTest(QPoint at) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int CharWidth() const;
  int LineHeight() const;
  int AddressChars() const;
  int ElementChars() const { return m_buffer.DigitsPerElement() + 1; }
  void Relayout();
  void EnsureCaretVisible();
  bool NavigationKey(QKeyEvent* event);
  void CopyToClipboard();
  void PasteFromClipboard();
  bool ClipboardHasData() const;
  void OpenFile();
  void SaveFile(const std::string& path);
  void SaveFileAs();
  std::string InitialFolder() const;
  void FileError();
  static bool Changes(int command);

  CHexBuffer m_buffer;
  QFont m_font;
  QFont m_boldFont;
  bool m_readOnly = false;
  bool m_addressColumn = false;
  int m_addressDigits = 8;
  uint32_t m_addressOffset = 0;
  std::string m_lastFile;
};

}  // namespace monitor
