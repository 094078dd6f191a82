/*
 * Tests CSAPrefsSubDlg and ui::Dialog built from templates under a Qt application. A RecordingPage
 * child page is created inside a host widget, then the tests cover item access by id, commands
 * from clicks and edits, replacing a placeholder control, Escape and Enter handling, and window
 * timers. RecordingPage overrides the init, command and timer hooks to log what arrives, passing
 * commands on to the base. The fixture creates the page, shows host and page, and waits until they
 * are exposed. The last two tests build dialogs with no parent.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <vector>

#include "common/CSAPrefsSubDlg.h"
#include "QtApp.h"

namespace {

// A page that records what reaches it.
class RecordingPage : public CSAPrefsSubDlg {
 public:
  // Template 500 from the executable's own resources.
  RecordingPage() : CSAPrefsSubDlg(500, os::ExecutableModule()) {}
  // Pairs of control id and notification code, in arrival order.
  std::vector<std::pair<uint32_t, int>> commands;
  std::vector<uint32_t> timers;
  bool initialised = false;

 protected:
  bool OnInitDialog() override {
    initialised = true;
    return true;
  }
  void OnCommand(uint32_t id, int code) override {
    commands.emplace_back(id, code);
    // Logs first, then hands the command to the base so the page's own handling still runs.
    CSAPrefsSubDlg::OnCommand(id, code);
  }
  // Only records the id; the base timer handler is not called.
  void OnTimer(uint32_t id) override { timers.push_back(id); }
};

class DialogTest : public WithQtApp, public ::testing::Test {
 protected:
  // Create must attach the page to host before showing; waiting for exposure lets geometry and
  // visibility checks see the shown widgets.
  void SetUp() override {
    QtApp();
    host.resize(400, 300);
    ASSERT_TRUE(page.Create(&host));
    host.show();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  // Declared before page, so page is destroyed first; host, as page's Qt parent, would otherwise
  // delete it again in its own destructor.
  QWidget host;
  RecordingPage page;
};

TEST_F(DialogTest, ChildPageIsBuiltFromItsTemplate) {
  EXPECT_TRUE(page.initialised);
  EXPECT_EQ(page.parentWidget(), &host);
  EXPECT_FALSE(page.isWindow());
  EXPECT_EQ(page.m_id, 500);
  // The page's pixel size is its template size of 200 by 120 dialog units passed through the
  // page's own Units.
  EXPECT_EQ(page.size(), QSize(page.Units().ToPixelsX(200), page.Units().ToPixelsY(120)));
  const QRect r = page.Units().ToPixels(130, 10, 50, 14);
  ASSERT_NE(page.Item(1036), nullptr);
  EXPECT_EQ(page.Item(1036)->geometry(), r);
  EXPECT_EQ(page.ItemText(1036), "Чтение");
  EXPECT_EQ(page.Item(4242), nullptr);
  // isVisibleTo(&page) tests the item's own hidden flag relative to the page.
  EXPECT_FALSE(page.Item(1)->isVisibleTo(&page)) << "invisible style";
  EXPECT_FALSE(page.IsItemEnabled(1101)) << "disabled style";
  // A multi-line edit is built as a QPlainTextEdit and a single-line one as a QLineEdit, which the
  // later tests rely on when they cast items.
  EXPECT_NE(dynamic_cast<QPlainTextEdit*>(page.Item(1066)), nullptr);
  EXPECT_NE(dynamic_cast<QLineEdit*>(page.Item(1065)), nullptr);
}

TEST_F(DialogTest, ControlAccessById) {
  page.SetItemText(1065, "0x00010000");
  EXPECT_EQ(page.ItemText(1065), "0x00010000");
  page.CheckItem(1250, true);
  EXPECT_TRUE(page.IsItemChecked(1250));
  page.CheckItem(1250, false);
  EXPECT_FALSE(page.IsItemChecked(1250));
  page.EnableItem(1036, false);
  EXPECT_FALSE(page.IsItemEnabled(1036));
  page.ShowItem(1036, false);
  EXPECT_FALSE(page.Item(1036)->isVisible());
  page.FocusItem(1065);
  page.SelectItemText(1065);
  EXPECT_EQ(static_cast<QLineEdit*>(page.Item(1065))->selectedText(), "0x00010000");
  // ItemId is the reverse of Item, mapping a widget back to its template id.
  EXPECT_EQ(page.ItemId(page.Item(1250)), 1250u);
}

TEST_F(DialogTest, ClicksAndEditsArriveAsCommands) {
  QTest::mouseClick(static_cast<QPushButton*>(page.Item(1036)), Qt::LeftButton);
  page.FocusItem(1065);
  QTest::keyClick(page.Item(1065), Qt::Key_7);
  // An exact match, so focusing the edit must add no command and one keystroke must add exactly
  // one kEditChange.
  const std::vector<std::pair<uint32_t, int>> expected{{1036, ui::kClicked}, {1065, ui::kEditChange}};
  EXPECT_EQ(page.commands, expected);
}

TEST_F(DialogTest, SubclassedControlTakesThePlaceholdersPlaceAndId) {
  const QRect where = page.Item(1043)->geometry();
  auto* replacement = new QWidget;
  // The replacement is created without a parent; SubclassItem must give it the page as parent and
  // the placeholder's geometry and id.
  ASSERT_TRUE(page.SubclassItem(1043, replacement));
  EXPECT_EQ(page.Item(1043), replacement);
  EXPECT_EQ(replacement->geometry(), where);
  EXPECT_EQ(replacement->parentWidget(), &page);
  // An unknown id is refused; the widget passed in already has the page as parent.
  EXPECT_FALSE(page.SubclassItem(4242, new QWidget(&page)));
}

TEST_F(DialogTest, PageSwallowsEscape) {
  page.FocusItem(1065);
  QTest::keyClick(page.Item(1065), Qt::Key_Escape);
  EXPECT_TRUE(page.isVisible()) << "Esc must not close a page";
}

// 1066 keeps the Return as a newline; 1067 drops it.
TEST_F(DialogTest, EnterBreaksTheLineOnlyInAWantReturnEdit) {
  auto* wants = static_cast<QPlainTextEdit*>(page.Item(1066));
  auto* plain = static_cast<QPlainTextEdit*>(page.Item(1067));
  wants->setFocus();
  QTest::keyClicks(wants, "ab");
  QTest::keyClick(wants, Qt::Key_Return);
  QTest::keyClicks(wants, "c");
  EXPECT_EQ(wants->toPlainText(), "ab\nc");
  plain->setFocus();
  QTest::keyClicks(plain, "ab");
  QTest::keyClick(plain, Qt::Key_Return);
  EXPECT_EQ(plain->toPlainText(), "ab");
}

TEST_F(DialogTest, EnterInAPlainMultiLineEditPressesTheDefaultButton) {
  // Item 1 starts hidden by its invisible style; once shown, Enter in edit 1067 arrives as a click
  // command for id 1.
  page.ShowItem(1, true);
  auto* plain = static_cast<QPlainTextEdit*>(page.Item(1067));
  plain->setFocus();
  QTest::keyClick(plain, Qt::Key_Return);
  ASSERT_FALSE(page.commands.empty());
  EXPECT_EQ(page.commands.back(), std::make_pair(uint32_t{1}, int{ui::kClicked}));
}

TEST_F(DialogTest, WindowTimersFireByIdUntilKilled) {
  page.SetTimer(100, 1);
  page.SetTimer(200, 1);
  EXPECT_TRUE(page.TimerRunning(100));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return std::count(page.timers.begin(), page.timers.end(), 100u) >= 2 &&
           std::count(page.timers.begin(), page.timers.end(), 200u) >= 2;
  }));
  EXPECT_TRUE(page.KillTimer(100));
  // A second kill of the same id reports false, so KillTimer returns whether a timer was running.
  EXPECT_FALSE(page.KillTimer(100));
  EXPECT_FALSE(page.TimerRunning(100));
  // The clear lets the wait below show that timer 200 keeps firing while timer 100 adds nothing.
  page.timers.clear();
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::count(page.timers.begin(), page.timers.end(), 200u) >= 3; }));
  EXPECT_EQ(std::count(page.timers.begin(), page.timers.end(), 100u), 0);
}

TEST(Dialog, MissingTemplateFailsCreation) {
  QtApp();
  ui::Dialog d(os::ExecutableModule(), 4321);
  // Template 4321 does not exist, so Create fails and the dialog reports it was not created.
  EXPECT_FALSE(d.Create(nullptr));
  EXPECT_FALSE(d.Created());
}

// Template 102 with no parent gives a top-level window whose title and pixel size come from the
// template's caption and 438 by 225 units.
TEST(Dialog, TopLevelTemplateGivesAWindowWithCaption) {
  QtApp();
  ui::Dialog d(os::ExecutableModule(), 102);
  ASSERT_TRUE(d.Create(nullptr));
  EXPECT_TRUE(d.isWindow());
  EXPECT_EQ(d.windowTitle(), "KESTREL - монитор");
  EXPECT_EQ(d.size(), QSize(d.Units().ToPixelsX(438), d.Units().ToPixelsY(225)));
}

}  // namespace
