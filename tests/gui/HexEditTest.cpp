/*
 * Drives the hex edit widget through real key, mouse and menu events in a shown window. Each test
 * loads words, acts on the widget, then checks its buffer, the system clipboard, or what the
 * recording shell saw. The fixture clears the clipboard first, so Paste's enabled state and any
 * pasted data come only from the test. ui::ShellRecorder answers file dialogs from a queue and
 * records the dialogs and message boxes, so file commands run without user input. Column positions
 * are worked from the width of '0' in a bold 12-pixel Courier New.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fstream>
#include <map>

#include "monitor/core/CHexEdit.h"
#include "platform/ui/ShellRecorder.h"
#include "QtApp.h"

using namespace monitor;

namespace {

class HexEditTest : public WithQtApp, public ::testing::Test {
 protected:
  void SetUp() override {
    edit.resize(500, 200);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    // Cleared so that each test starts with an empty clipboard; the context menu's Paste state
    // depends on it.
    QGuiApplication::clipboard()->clear();
  }
  void Load(std::initializer_list<uint32_t> words) {
    std::vector<uint32_t> v(words);
    // SetData takes a byte count, four bytes per word.
    edit.SetData(v.data(), v.size() * 4);
  }
  // Enabled state of each context menu command.
  std::map<int, bool> MenuState() {
    std::map<int, bool> state;
    auto menu = edit.CreateContextMenu();
    // The menu's first action carries the Edit submenu, and each command's id is stored as its
    // action's data.
    QMenu* popup = menu->actions().front()->menu();
    for (QAction* a : popup->actions())
      if (!a->isSeparator()) state[a->data().toInt()] = a->isEnabled();
    return state;
  }

  CHexEdit edit;
  // Answers file dialogs from fileDialogAnswers in order and records the file dialogs and message
  // boxes the edit asks for.
  ui::ShellRecorder shell;
};

TEST_F(HexEditTest, TypingThroughTheKeyboard) {
  edit.SetElementSize(2);
  const uint16_t word = 0x1234;
  edit.SetData(&word, 2);
  // The caret starts on the first digit, so 7 replaces the top nibble: 0x1234 becomes 0x7234.
  QTest::keyClick(&edit, Qt::Key_7);
  uint16_t now;
  std::memcpy(&now, edit.Data().data(), 2);
  EXPECT_EQ(now, 0x7234);
  // Right moves from digit 1 to digit 2, and A replaces the 3, giving 0x72A4.
  QTest::keyClick(&edit, Qt::Key_Right);
  QTest::keyClick(&edit, Qt::Key_A);
  std::memcpy(&now, edit.Data().data(), 2);
  EXPECT_EQ(now, 0x72A4);
}

TEST_F(HexEditTest, NavigationKeysMoveByDigitRowPageAndEnds) {
  std::vector<uint32_t> words(256);
  edit.SetData(words.data(), words.size() * 4);
  const size_t row = static_cast<size_t>(edit.ElementsPerRow());
  const size_t page = row * static_cast<size_t>(edit.VisibleRows());
  ASSERT_GE(row, 2u);
  struct Step { int key; Qt::KeyboardModifiers mods; size_t element; int digit; };
  // Each step starts where the previous one ended: Right to digit 1; Down one row on; End to the
  // row's last element and digit 7; Home to the row's first digit; Left from digit 0 to the
  // previous element's last digit; PageDown and PageUp by a page of rows; Ctrl+End and Ctrl+Home
  // to the buffer's ends.
  const Step steps[] = {
      {Qt::Key_Right, Qt::NoModifier, 0, 1},           {Qt::Key_Down, Qt::NoModifier, row, 1},
      {Qt::Key_End, Qt::NoModifier, 2 * row - 1, 7},   {Qt::Key_Home, Qt::NoModifier, row, 0},
      {Qt::Key_Left, Qt::NoModifier, row - 1, 7},      {Qt::Key_PageDown, Qt::NoModifier, row - 1 + page, 7},
      {Qt::Key_PageUp, Qt::NoModifier, row - 1, 7},    {Qt::Key_End, Qt::ControlModifier, 255, 7},
      {Qt::Key_Up, Qt::NoModifier, 255 - row, 7},      {Qt::Key_Home, Qt::ControlModifier, 0, 0},
  };
  for (const Step& s : steps) {
    QTest::keyClick(&edit, static_cast<Qt::Key>(s.key), s.mods);
    EXPECT_EQ(edit.Buffer().GetCaret(), (CHexBuffer::Caret{s.element, s.digit})) << s.key;
    EXPECT_FALSE(edit.Buffer().HasSelection());
  }
  // Shift+Down from 0,0 selects through the element a row below, half-open 0..row + 1.
  QTest::keyClick(&edit, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(edit.Buffer().SelectionFirst(), 0u);
  EXPECT_EQ(edit.Buffer().SelectionLast(), row + 1);
}

TEST_F(HexEditTest, DeleteKeyAndSelectionByShift) {
  Load({1, 2, 3, 4});
  // The caret starts on element 0, which Delete removes.
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(edit.Buffer().ElementCount(), 3u);
  // Shift+End selects to the row's end; the three elements fit in one row.
  QTest::keyClick(&edit, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(edit.Buffer().SelectionLast(), 3u) << "the row holds all three";
  // With a selection, Delete zeroes instead of removing.
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(edit.Buffer().ElementCount(), 3u);
  EXPECT_EQ(edit.Buffer().Element(2), 0u);
}

TEST_F(HexEditTest, CopyPutsBothFormats) {
  Load({0x00000001, 0x12345678});
  edit.Buffer().SelectAll();
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), "00000001 12345678 ");
  ASSERT_TRUE(mime->hasFormat("BinaryData"));
  // The binary format carries the raw bytes: two 4-byte words, 8 bytes.
  EXPECT_EQ(mime->data("BinaryData").size(), 8);
}

TEST_F(HexEditTest, PastePrefersBinaryDataElseTheTextsBytes) {
  Load({0xAAAAAAAA});
  auto* both = new QMimeData;
  const uint32_t word = 0x01020304;
  both->setData("BinaryData", QByteArray(reinterpret_cast<const char*>(&word), 4));
  both->setText("ignored");
  // The clipboard takes ownership of the QMimeData, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(both);
  // BinaryData wins over the text and is inserted at the caret, element 0, pushing the old word to
  // 1.
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(edit.Buffer().ElementCount(), 2u);
  EXPECT_EQ(edit.Buffer().Element(0), 0x01020304u);
  QGuiApplication::clipboard()->setText("WXYZ");
  edit.Buffer().SetCaret(0, 0, false);
  edit.OnCommand(CHexEdit::kPaste);
  ASSERT_EQ(edit.Buffer().ElementCount(), 3u);
  // Text alone is pasted as its bytes: 'W' 'X' 'Y' 'Z' are 0x57..0x5A, read back as the word
  // 0x5A595857.
  EXPECT_EQ(edit.Buffer().Element(0), 0x5A595857u);
}

TEST_F(HexEditTest, CutCopiesThenRemoves) {
  Load({1, 2, 3});
  edit.Buffer().Select(0, 2);
  QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
  // Elements 0 and 1 go to the clipboard as text and out of the buffer.
  EXPECT_EQ(edit.Buffer().ElementCount(), 1u);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "00000001 00000002 ");
}

TEST_F(HexEditTest, ContextMenuGreysByState) {
  auto state = MenuState();
  const std::map<int, bool> empty{{CHexEdit::kClear, false},     {CHexEdit::kCut, false},
                                  {CHexEdit::kCopy, false},      {CHexEdit::kPaste, false},
                                  {CHexEdit::kSelectAll, false}, {CHexEdit::kOpenFile, true},
                                  {CHexEdit::kSaveFile, false},  {CHexEdit::kSaveFileAs, false}};
  // With no data, only Open File is enabled.
  EXPECT_EQ(state, empty);
  Load({1, 2});
  QGuiApplication::clipboard()->setText("x");
  state = MenuState();
  // Copy stays off without a selection; Paste is on because the clipboard now holds text.
  EXPECT_FALSE(state[CHexEdit::kCopy]);
  EXPECT_TRUE(state[CHexEdit::kPaste]);
  EXPECT_TRUE(state[CHexEdit::kSelectAll]);
  EXPECT_TRUE(state[CHexEdit::kSaveFile]);
  edit.OnCommand(CHexEdit::kSelectAll);
  state = MenuState();
  EXPECT_TRUE(state[CHexEdit::kClear]);
  EXPECT_TRUE(state[CHexEdit::kCut]);
  EXPECT_TRUE(state[CHexEdit::kCopy]);
  auto menu = edit.CreateContextMenu();
  EXPECT_EQ(menu->actions().front()->text(), "Edit");
  QStringList texts;
  for (QAction* a : menu->actions().front()->menu()->actions()) texts << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(texts, QStringList({"Clear", "Cut", "Copy", "Paste", "-", "Select all", "-", "Open File", "Save File",
                                "Save File As ..."}));
  edit.OnCommand(CHexEdit::kClear);
  // Clear zeroes the selection, here all elements.
  EXPECT_EQ(edit.Buffer().Element(1), 0u);
}

TEST_F(HexEditTest, ReadOnlyKeepsTheDataButStillCopies) {
  Load({0x11111111, 0x22222222});
  edit.SetReadOnly(true);
  QTest::keyClick(&edit, Qt::Key_5);
  QTest::keyClick(&edit, Qt::Key_Delete);
  QGuiApplication::clipboard()->setText("abcd");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  edit.Buffer().SelectAll();
  QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
  edit.OnCommand(CHexEdit::kClear);
  // None of the typing, Delete, paste, cut or Clear above changed the data.
  ASSERT_EQ(edit.Buffer().ElementCount(), 2u);
  EXPECT_EQ(edit.Buffer().Element(0), 0x11111111u);
  EXPECT_EQ(edit.Buffer().Element(1), 0x22222222u);
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "11111111 22222222 ");
  auto state = MenuState();
  EXPECT_FALSE(state[CHexEdit::kClear]);
  EXPECT_FALSE(state[CHexEdit::kCut]);
  EXPECT_FALSE(state[CHexEdit::kPaste]);
  // Read-only greys every command that would change the data, Open File included; Copy and Save
  // File As remain.
  EXPECT_FALSE(state[CHexEdit::kOpenFile]);
  EXPECT_TRUE(state[CHexEdit::kCopy]);
  EXPECT_TRUE(state[CHexEdit::kSaveFileAs]);
}

TEST_F(HexEditTest, FilesOpenAndSaveWhole) {
  QTemporaryDir dir;
  const std::string in = (dir.path() + "/in.bin").toStdString();
  const std::string out = (dir.path() + "/out.bin").toStdString();
  // Eight known bytes, so the saved file can be compared byte for byte.
  std::ofstream(in, std::ios::binary) << std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  // The queued answer is what the open dialog returns.
  shell.fileDialogAnswers.push_back(in);
  edit.OnCommand(CHexEdit::kOpenFile);
  ASSERT_EQ(edit.Data().size(), 8u);
  EXPECT_EQ(edit.LastFile(), in);
  ASSERT_EQ(shell.fileDialogs.size(), 1u);
  EXPECT_FALSE(shell.fileDialogs[0].save);
  ASSERT_EQ(shell.fileDialogs[0].filters.size(), 2u);
  EXPECT_EQ(shell.fileDialogs[0].filters[0].name, "Все файлы (*.*)");
  EXPECT_EQ(shell.fileDialogs[0].filters[1].name, "Бинарные файлы (*.bin)");
  // Typing F over the first digit changes element 0's top nibble, which the saved bytes show as
  // the fourth byte, 04 becoming F4.
  edit.Buffer().TypeDigit('F');
  shell.fileDialogAnswers.push_back(out);
  edit.OnCommand(CHexEdit::kSaveFileAs);
  EXPECT_EQ(shell.fileDialogs[1].initialFolder, dir.path().toStdString()) << "the last file's folder";
  std::ifstream saved(out, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, std::string("\x01\x02\x03\xF4\x05\x06\x07\x08", 8));
  EXPECT_EQ(edit.LastFile(), out);
  EXPECT_TRUE(shell.messageBoxes.empty());
}

TEST_F(HexEditTest, FileErrorsShowTheMessageAndKeepTheData) {
  Load({7});
  shell.fileDialogAnswers.push_back("/nonexistent/folder/x.bin");
  edit.OnCommand(CHexEdit::kOpenFile);
  shell.fileDialogAnswers.push_back("/nonexistent/folder/y.bin");
  edit.OnCommand(CHexEdit::kSaveFileAs);
  ASSERT_EQ(shell.messageBoxes.size(), 2u);
  // The open failure shows this message; the save failure adds the second box.
  EXPECT_EQ(shell.messageBoxes[0].text, "Could not access to file");
  EXPECT_EQ(shell.messageBoxes[0].caption, "Error");
  EXPECT_EQ(edit.Buffer().Element(0), 7u);
  EXPECT_TRUE(edit.LastFile().empty());
  // With no last file, the dialog starts in the application's folder.
  EXPECT_EQ(shell.fileDialogs[0].initialFolder, QCoreApplication::applicationDirPath().toStdString());
}

TEST_F(HexEditTest, ElementsPerRowIsAPowerOfTwoThatFits) {
  const int cw = QFontMetrics([] {
                   QFont f("Courier New");
                   f.setPixelSize(12);
                   f.setBold(true);
                   return f;
                 }()).horizontalAdvance('0');
  struct Case { int size; bool address; int chars; int perRow; };
  // At size 4 without an address, an element is 8 digits and a space, 9 characters: 36 fit 4, one
  // less fits only 2, the next lower power of two rather than 3. At size 2 with a 10-character
  // address column an element is 5: 10 + 40 fits 8, 10 + 35 only 4.
  const Case cases[] = {{4, false, 9 * 4, 4}, {4, false, 9 * 4 - 1, 2}, {2, true, 10 + 5 * 8, 8}, {2, true, 10 + 5 * 7, 4}};
  for (const Case& c : cases) {
    edit.SetElementSize(c.size);
    edit.SetAddressColumn(c.address);
    edit.SetAddressDigits(8);
    edit.viewport()->setFixedWidth(c.chars * cw + cw / 2);
    EXPECT_EQ(edit.ElementsPerRow(), c.perRow) << c.size << " " << c.chars;
  }
}

TEST_F(HexEditTest, MouseClickPlacesTheCaretDragSelects) {
  edit.SetAddressColumn(false);
  Load({1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_GE(edit.ElementsPerRow(), 4);
  QFont bold("Courier New");
  bold.setPixelSize(12);
  bold.setBold(true);
  const int cw = QFontMetrics(bold).horizontalAdvance('0');
  // Aims at the middle of a digit cell: elements are 9 characters apart with no address column,
  // plus the digit and half a character.
  auto at = [&](int element, int digit) { return QPoint((element * 9 + digit) * cw + cw / 2, 3); };
  // Clicking element 1's third digit puts the caret there.
  QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, at(1, 2));
  EXPECT_EQ(edit.Buffer().GetCaret(), (CHexBuffer::Caret{1, 2}));
  QMouseEvent move(QEvent::MouseMove, QPointF(at(3, 0)), edit.viewport()->mapToGlobal(QPointF(at(3, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit.viewport(), &move);
  EXPECT_EQ(edit.Buffer().SelectionFirst(), 1u);
  // Dragging to element 3 with the button held selects from the clicked element through the one
  // under the pointer, half-open 1..4.
  EXPECT_EQ(edit.Buffer().SelectionLast(), 4u);
}

}  // namespace
