/*
 * Exercises the preference-page framework: the base page's default Apply, Cancel and OK handling,
 * a page built by a separate library and driven only through the base pointer, the page list's
 * memory layout and title cutting, the caption bar's gradient, and the recording shell that stands
 * in for message boxes, file dialogs, documents and help. The library's two extern "C" functions
 * create its page and read its apply counter, which is -1 for any page not of the library's own
 * class. The shell tests rely on a ShellRecorder being the current shell for as long as it lives,
 * with the previous shell coming back afterwards.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <memory>
#include <typeinfo>

#include "common/CSAPrefsStatic.h"
#include "common/CSAPrefsSubDlg.h"
#include "common/PageListEntry.h"
#include "platform/ui/ShellRecorder.h"
#include "platform/ui/StringTable.h"
#include "QtApp.h"

// Defined in the page library; the test takes ownership of the created page with a unique_ptr.
extern "C" CSAPrefsSubDlg* PageLibraryCreatePage();
extern "C" int PageLibraryApplyCount(CSAPrefsSubDlg* page);

namespace {

TEST(PageFramework, BaseProtocolDefaults) {
  // The application has to exist before any page widget is built.
  QtApp();
  CSAPrefsSubDlg page(500, os::ExecutableModule());
  EXPECT_FALSE(page.m_bModified);
  page.m_bModified = true;
  // The base OnApply clears the modified flag.
  page.OnApply();
  EXPECT_FALSE(page.m_bModified);
  ASSERT_TRUE(page.Create(nullptr));
  page.show();
  // Cancel leaves the page shown, while OK sets the dialog's result to Accepted.
  page.OnCancel();
  EXPECT_TRUE(page.isVisible()) << "Cancel of a page does nothing";
  page.OnOK();
  EXPECT_EQ(page.result(), QDialog::Accepted);
}

TEST(PageFramework, APageFromAnotherModuleIsAPageHere) {
  QtApp();
  QWidget host;
  std::unique_ptr<CSAPrefsSubDlg> page(PageLibraryCreatePage());
  ASSERT_NE(page, nullptr);
  // Its template lives in the library, not in this executable.
  EXPECT_FALSE(ui::LoadDialogTemplate(os::ExecutableModule(), 501));
  // Create has to find template 501 through the page's own module, because the executable does not
  // have it.
  ASSERT_TRUE(page->Create(&host));
  EXPECT_EQ(page->ItemText(1071), "Чтение");
  EXPECT_NE(dynamic_cast<ui::Dialog*>(page.get()), nullptr);
  // The host's calls reach the library's overrides, and the shared members are shared.
  host.show();
  page->show();
  // The click reaches the library's OnCommand override, which is the only code that sets
  // m_bModified for item 1071.
  QTest::mouseClick(static_cast<QPushButton*>(page->Item(1071)), Qt::LeftButton);
  EXPECT_TRUE(page->m_bModified);
  page->OnApply();
  EXPECT_FALSE(page->m_bModified);
  // One OnApply through the base pointer ran the library's override once, so virtual calls cross
  // the module boundary.
  EXPECT_EQ(PageLibraryApplyCount(page.get()), 1);
  CSAPrefsSubDlg own(500, os::ExecutableModule());
  EXPECT_EQ(PageLibraryApplyCount(&own), -1) << "a host page is not the library's class";
}

TEST(PageList, EntriesArePointerSizedAndTitlesFit) {
  PageList* list = AllocatePageList(3);
  EXPECT_EQ(list->count, 0u);
  // Entries start right after the count, at pointer alignment: offset 8 where pointers align to
  // more than 4 bytes, otherwise 4.
  EXPECT_EQ(reinterpret_cast<char*>(&list->entries[0]) - reinterpret_cast<char*>(list), alignof(void*) > 4 ? 8 : 4);
  // Each entry holds two pointers and an 80-byte title buffer.
  EXPECT_EQ(sizeof(PageListEntry), 2 * sizeof(void*) + 80);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(list->entries[i].page, nullptr);
  SetPageTitle(&list->entries[0], "Мезонин VORNEX");
  EXPECT_STREQ(list->entries[0].title, "Мезонин VORNEX");
  // 50 two-byte letters are 100 bytes: cut to 78 bytes, never inside a letter.
  std::string longTitle;
  for (int i = 0; i < 50; ++i) longTitle += "Ж";
  SetPageTitle(&list->entries[1], longTitle);
  // Of 80 bytes, 79 could hold text, but 79 would split the 40th letter, so the title stops at 78
  // bytes, which is 39 whole letters.
  EXPECT_EQ(std::strlen(list->entries[1].title), 78u);
  EXPECT_EQ(std::string(list->entries[1].title), longTitle.substr(0, 78));
  FreePageList(list);
}

TEST(CaptionBar, FadesFromBlackAtTheLeftToTheCaptionColourAtTheRight) {
  QtApp();
  // Column 0 is black, and the last column, width minus 1, has the full caption colour.
  EXPECT_EQ(CSAPrefsStatic::FadeColour(0, 500), QColor(0, 0, 0));
  EXPECT_EQ(CSAPrefsStatic::FadeColour(499, 500), CSAPrefsStatic::ActiveCaptionColour());
  const QColor mid = CSAPrefsStatic::FadeColour(250, 501);
  // Column 250 of 501 is halfway along 500 steps; 0.5 squared gives 0.25 of the caption's blue.
  EXPECT_EQ(mid.blue(), static_cast<int>(CSAPrefsStatic::ActiveCaptionColour().blue() * 0.25)) << "quadratic";
  CSAPrefsStatic bar;
  bar.resize(500, 20);
  bar.SetTitleFont("Verdana", 14, 700);
  bar.SetTextColour(Qt::white);
  bar.SetTitle("Тестирование - Оперативная память");
  const QImage image = bar.grab().toImage();
  // Bands of 500 / 128 = 3 pixels: the last one starts at 498.
  EXPECT_EQ(image.pixelColor(499, 1), CSAPrefsStatic::FadeColour(498, 500));
  // Column 497 lies in the band 495 to 497, so it has that band's starting colour.
  EXPECT_EQ(image.pixelColor(497, 1), CSAPrefsStatic::FadeColour(495, 500));
  int textPixels = 0;
  for (int x = 0; x < 250; ++x)
    for (int y = 0; y < 20; ++y) textPixels += image.pixelColor(x, y).lightness() > 200;
  EXPECT_GT(textPixels, 20) << "the title is drawn";
  int leftOfText = 0;
  for (int y = 0; y < 20; ++y) leftOfText += image.pixelColor(2, y).lightness() > 200;
  EXPECT_EQ(leftOfText, 0) << "text starts 5 pixels in";
}

TEST(Shell, MessageBoxOfAStringRecordsIdAndText) {
  QtApp();
  ui::ShellRecorder shell;
  // The queued answer is what the first message box returns.
  shell.messageBoxAnswers.push_back(ui::kResultCancel);
  EXPECT_EQ(ui::MessageBoxString(nullptr, os::ExecutableModule(), 12050, ui::kMbIconStop | ui::kMbOkCancel),
            ui::kResultCancel);
  // FormatText fills the string's two placeholders with 0 and 0xFFFF, which come out as
  // eight-digit hex in the recorded text.
  const std::string text = ui::FormatText(os::LoadString(os::ExecutableModule(), 10004)->c_str(), 0u, 0xFFFFu);
  ui::MessageBoxText(nullptr, 10004, text, "KESTREL", ui::kMbIconStop);
  ASSERT_EQ(shell.messageBoxes.size(), 2u);
  EXPECT_EQ(shell.messageBoxes[0].stringId, 12050u);
  EXPECT_EQ(shell.messageBoxes[0].text, "Мезонин VORNEX");
  EXPECT_EQ(shell.messageBoxes[0].flags, ui::kMbIconStop | ui::kMbOkCancel);
  EXPECT_EQ(shell.messageBoxes[1].text, "Введите число в диапазоне от 0x00000000 до 0x0000FFFF.");
  // While it lives, the recorder is the current shell.
  EXPECT_EQ(&ui::CurrentShell(), &shell);
}

TEST(Shell, RecorderStandsInForDialogsDocumentsAndHelp) {
  // Saved so the test can check that the desktop shell is current again once the recorder's scope
  // ends.
  ui::Shell* desktop = &ui::CurrentShell();
  {
    ui::ShellRecorder shell;
    shell.fileDialogAnswers.push_back("/tmp/a.bin");
    ui::FileDialogRequest request;
    // Name and pattern alternate between the bars, and a double bar ends the list, which gives two
    // filters.
    request.filters = ui::ParseFileFilters("Двоичные файлы (*.bin)|*.bin|Все файлы (*.*)|*.*||");
    EXPECT_EQ(ui::CurrentShell().FileDialog(nullptr, request), std::optional<std::string>("/tmp/a.bin"));
    // With the answer queue empty, the dialog reports a cancel as nullopt.
    EXPECT_EQ(ui::CurrentShell().FileDialog(nullptr, request), std::nullopt) << "no answer left: cancelled";
    ASSERT_EQ(shell.fileDialogs[0].filters.size(), 2u);
    EXPECT_EQ(shell.fileDialogs[0].filters[1].name, "Все файлы (*.*)");
    EXPECT_EQ(shell.fileDialogs[0].filters[1].pattern, "*.*");
    EXPECT_TRUE(ui::CurrentShell().OpenDocument("/tmp/report.html"));
    ui::CurrentShell().ShowHelp(1210);
    EXPECT_EQ(shell.openedDocuments, std::vector<std::string>{"/tmp/report.html"});
    EXPECT_EQ(shell.helpContexts, std::vector<uint32_t>{1210});
  }
  EXPECT_EQ(&ui::CurrentShell(), desktop);
}

// A file dialog lists each filter once with its patterns: names that carry
// them already are shown as they are.
TEST(FileFilters, DialogTextShowsThePatternsOnce) {
  struct Case {
    ui::FileFilter filter;
    const char* text;
  };
  // The patterns are appended in brackets, with semicolons turned into spaces, unless the name
  // already shows exactly that bracketed list; a different bracket in the name gets a second one.
  const Case cases[] = {
      {{"Программы TMS320C64xx (*.a0)", "*.a0"}, "Программы TMS320C64xx (*.a0)"},
      {{"Все файлы (*.*)", "*.*"}, "Все файлы (*.*)"},
      {{"Настройки", "*.isl;*.bat"}, "Настройки (*.isl *.bat)"},
      {{"Записи (*.isl *.bat)", "*.isl;*.bat"}, "Записи (*.isl *.bat)"},
      {{"Программы (*.a0)", "*.a0;*.hex"}, "Программы (*.a0) (*.a0 *.hex)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::FileFilterText(c.filter), c.text) << c.filter.name;
}

}  // namespace
