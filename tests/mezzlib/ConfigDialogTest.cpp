/*
 * Exercises the preferences dialog in two ways. A Rig builds a CSAPrefsDialog over six
 * RecordingPage objects that log each protocol call and message, and the PrefsDialog tests drive
 * it by choosing tree items, clicking buttons and posting messages. ConfigDialogExport then calls
 * the VORNEX_ConfigDialog export against FakeModule with the library's own pages. Page switches
 * are posted, so each choice must be followed by sendPostedEvents before the new page shows. Walk
 * flattens the tree in pre-order so rows, items and page indices line up, and Run uses a
 * zero-delay timer to reach the modal dialog once its loop starts.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/CSAPrefsStatic.h"
#include "common/PageMessages.h"
#include "mezzlib/pages/CSAPrefsDialog.h"
#include "mezzlib/pages/CVornexPage.h"
#include "mezzlib/vornex.h"
#include "platform/ui/ShellRecorder.h"
#include "tests/gui/QtApp.h"
#include "tests/mezzlib/FakeModule.h"

namespace {

using vornex::CSAPrefsDialog;

// The library's own module: it holds the dialog's template and the pages'.
os::ModuleHandle LibraryModule() { return os::ModuleFromAddress(dlsym(RTLD_DEFAULT, "VORNEX_ConfigDialog")); }

// The tree in pre-order (the order the pages were added in): each item's
// text and the pre-order index of its parent item, -1 at the top.
struct TreeRow {
  std::string title;
  int parent;
  // Defaulted equality lets whole walks be compared in one EXPECT_EQ.
  bool operator==(const TreeRow&) const = default;
};

// Appends the item before recursing, so a child's parent index is the slot its parent just took;
// rows and items grow in the same call, so rows[i] and items[i] describe the same tree item.
void AppendRows(QTreeWidgetItem* item, int parent, std::vector<TreeRow>* rows, std::vector<QTreeWidgetItem*>* items) {
  const int index = static_cast<int>(rows->size());
  rows->push_back({item->text(0).toStdString(), parent});
  items->push_back(item);
  for (int c = 0; c < item->childCount(); ++c) AppendRows(item->child(c), index, rows, items);
}

struct TreeWalk {
  std::vector<TreeRow> rows;
  std::vector<QTreeWidgetItem*> items;
};

// Top-level items get parent -1, and each subtree is listed in full before the next top-level
// item.
TreeWalk Walk(const QTreeWidget& tree) {
  TreeWalk walk;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) AppendRows(tree.topLevelItem(i), -1, &walk.rows, &walk.items);
  return walk;
}

// Chooses the item as a user would; the switch waits for the posted message.
void ChooseItem(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->setCurrentItem(item);
  // Without delivering the posted show-page message here, CurrentPage would still report the old
  // page.
  QCoreApplication::sendPostedEvents();
}

// Only direct children that are pages and are visible count; with correct switching the result
// holds exactly one page.
std::vector<CSAPrefsSubDlg*> VisiblePages(const QWidget& dialog) {
  std::vector<CSAPrefsSubDlg*> visible;
  for (QObject* child : dialog.children())
    if (auto* page = dynamic_cast<CSAPrefsSubDlg*>(child); page && page->isVisible()) visible.push_back(page);
  return visible;
}

// The ASSERT ends only this helper, failing the test, when the id is not a push button.
void Click(const ui::Dialog& dialog, uint32_t id) {
  auto* button = dynamic_cast<QPushButton*>(dialog.Item(id));
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

// ---------------------------------------------------------------------------
// The dialog with pages of the test's own, which record the page protocol.

class RecordingPage : public CSAPrefsSubDlg {
 public:
  RecordingPage() : CSAPrefsSubDlg(164, LibraryModule()) {}

  bool UpdateData(bool save) override {
    // Logs "take" for a save and "show" otherwise; the OK tests treat a false return, made by
    // setting refuse, as the page refusing its data.
    calls.push_back(save ? "take" : "show");
    return !refuse;
  }
  void OnApply() override {
    calls.push_back("apply");
    // Calling the base lets it clear m_bModified, which the Apply and OK tests check.
    CSAPrefsSubDlg::OnApply();
  }
  // Records only, without calling the base.
  void OnCancel() override { calls.push_back("cancel"); }
  void OnSetActive() override { calls.push_back("set-active"); }
  void OnKillActive() override { calls.push_back("kill-active"); }

  bool refuse = false;
  std::vector<std::string> calls;
  std::vector<std::tuple<uint32_t, ui::WParam, ui::LParam>> messages;

 protected:
  // Every message the page receives is kept for the Help test to inspect.
  void OnMessage(uint32_t message, ui::WParam wParam, ui::LParam lParam) override {
    messages.emplace_back(message, wParam, lParam);
  }
};

// 0 Модуль           4 Второй
// 1   Первая         5   Третья
// 2   Вторая
// 3     Вложенная
struct PageRow {
  const char* title;
  int parent;
};
// Each parent index points at an earlier row, so the Rig can find the parent page while adding
// pages in order.
constexpr PageRow kPageRows[] = {
    {"Модуль", -1}, {"Первая", 0}, {"Вторая", 0}, {"Вложенная", 2}, {"Второй", -1}, {"Третья", 4},
};
constexpr int kPageCount = static_cast<int>(std::size(kPageRows));

// The dialog owns the pages AddPage takes; pages keeps raw pointers that stay valid only while the
// dialog lives.
struct Rig : WithQtApp {
  Rig() {
    for (const PageRow& row : kPageRows) {
      CSAPrefsSubDlg* parent = row.parent < 0 ? nullptr : pages[row.parent];
      // AddPage returns the base type; every page added here is a RecordingPage, so the cast
      // restores the test type.
      pages.push_back(
          static_cast<RecordingPage*>(dialog.AddPage(std::make_unique<RecordingPage>(), row.title, parent)));
    }
    dialog.SetTitle("Настройка");
    // The constant text starts every caption, as in "VORNEX-2 - Модуль".
    dialog.SetConstantText("VORNEX-2");
  }

  void Open() {
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.show();
  }
  // The tree is walked afresh each time; its pre-order index equals the kPageRows index.
  void Choose(int index) { ChooseItem(dialog.Tree(), Walk(*dialog.Tree()).items[index]); }
  // Clearing lets a test see only the calls its next step causes.
  void ClearCalls() {
    for (RecordingPage* page : pages) page->calls.clear();
  }
  // Indices of the pages that logged the call at least once.
  std::set<int> PagesThatGot(const std::string& call) const {
    std::set<int> got;
    for (int i = 0; i < kPageCount; ++i)
      for (const std::string& c : pages[i]->calls)
        if (c == call) got.insert(i);
    return got;
  }
  QString Caption() const { return dialog.CaptionBar()->Title(); }

  // Declared before pages, the dialog exists before the constructor body adds pages to it.
  CSAPrefsDialog dialog{LibraryModule()};
  std::vector<RecordingPage*> pages;
};

class PrefsDialog : public ::testing::Test {
 protected:
  // Every PrefsDialog test starts with the dialog open and page 0 shown.
  void SetUp() override { rig_.Open(); }
  CSAPrefsDialog& dialog() { return rig_.dialog; }
  RecordingPage& page(int index) { return *rig_.pages[index]; }

  Rig rig_;
};

TEST_F(PrefsDialog, TheTreeHoldsEveryPageUnderItsParentAndTheFirstPageIsShown) {
  std::vector<TreeRow> expected;
  for (const PageRow& row : kPageRows) expected.push_back({row.title, row.parent});
  // The tree's pre-order must match kPageRows exactly, in titles and in parents.
  EXPECT_EQ(Walk(*dialog().Tree()).rows, expected);
  EXPECT_EQ(dialog().windowTitle().toStdString(), "Настройка");
  EXPECT_EQ(dialog().CurrentPage(), 0);
  EXPECT_EQ(VisiblePages(dialog()), std::vector<CSAPrefsSubDlg*>{&page(0)});
  EXPECT_EQ(rig_.Caption().toStdString(), "VORNEX-2 - Модуль");
  // Opening shows page 0 with a single set-active and nothing else.
  EXPECT_EQ(page(0).calls, std::vector<std::string>{"set-active"});
  // The others get their windows only when they are first shown.
  for (int i = 1; i < kPageCount; ++i) EXPECT_FALSE(page(i).Created()) << i;
}

TEST_F(PrefsDialog, ChoosingATreeItemShowsItsPageAndHidesTheShownOne) {
  struct Step {
    int index;
    const char* caption;
  };
  // The steps cross between the two top-level branches and come back to page 3, whose window
  // already exists by then.
  const Step steps[] = {
      {3, "VORNEX-2 - Модуль - Вторая - Вложенная"},
      {5, "VORNEX-2 - Второй - Третья"},
      {1, "VORNEX-2 - Модуль - Первая"},
      {3, "VORNEX-2 - Модуль - Вторая - Вложенная"},
      {0, "VORNEX-2 - Модуль"},
  };
  int previous = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.index);
    rig_.ClearCalls();
    // Setting the item directly, without ChooseItem, lets the test look at the dialog before the
    // posted switch runs.
    dialog().Tree()->setCurrentItem(Walk(*dialog().Tree()).items[step.index]);
    EXPECT_EQ(dialog().CurrentPage(), previous) << "the switch waits for its message";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog().CurrentPage(), step.index);
    EXPECT_EQ(VisiblePages(dialog()), std::vector<CSAPrefsSubDlg*>{&page(step.index)});
    EXPECT_EQ(page(previous).calls, std::vector<std::string>{"kill-active"});
    EXPECT_EQ(page(step.index).calls, std::vector<std::string>{"set-active"});
    // The shown page is reparented to the dialog and fills PageArea.
    EXPECT_EQ(page(step.index).parentWidget(), &dialog());
    EXPECT_EQ(page(step.index).geometry(), dialog().PageArea());
    // The caption joins the constant text and each title from the top item down to the page with "
    // - "; step 3, for example, gives Модуль, Вторая, Вложенная.
    EXPECT_EQ(rig_.Caption().toStdString(), step.caption);
    previous = step.index;
  }
}

TEST_F(PrefsDialog, AShowMessageWithoutAPageChangesNothing) {
  rig_.Choose(2);
  rig_.ClearCalls();
  // -1, kPageCount and 1000 all fall outside the page indices 0 to 5.
  for (int index : {-1, kPageCount, 1000}) {
    ASSERT_TRUE(ui::PostMessage(dialog().Handle(), WM_SHOWPAGE, static_cast<ui::WParam>(index), 0));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog().CurrentPage(), 2) << index;
    EXPECT_EQ(VisiblePages(dialog()), std::vector<CSAPrefsSubDlg*>{&page(2)}) << index;
  }
  // No kill-active anywhere shows the shown page was never left.
  EXPECT_TRUE(rig_.PagesThatGot("kill-active").empty());
}

TEST_F(PrefsDialog, TheShownPageFollowsTheFrameWhenTheDialogGrows) {
  rig_.Choose(4);
  const QRect before = dialog().PageArea();
  // Growing the dialog by 100 by 50 widens the page area by 90 and heightens it by 50, and the
  // shown page is moved to the new area.
  dialog().resize(dialog().size() + QSize(100, 50));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(dialog().PageArea().width(), before.width() + 90);
  EXPECT_EQ(dialog().PageArea().height(), before.height() + 50);
  EXPECT_EQ(page(4).geometry(), dialog().PageArea());
}

TEST_F(PrefsDialog, OkAppliesEveryPageWhoseWindowExistsAndEnds) {
  // With pages 0, 3 and 5 created and pages 1, 2 and 4 never shown, OK touches just the three with
  // windows.
  rig_.Choose(3);
  rig_.Choose(5);
  for (RecordingPage* p : rig_.pages) p->m_bModified = true;
  rig_.ClearCalls();
  Click(dialog(), ui::kIdOk);
  EXPECT_EQ(dialog().result(), QDialog::Accepted);
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_EQ(rig_.PagesThatGot("take"), (std::set<int>{0, 3, 5}));
  EXPECT_EQ(rig_.PagesThatGot("apply"), (std::set<int>{0, 3, 5}));
  // The shown page is left before the pages store their settings.
  EXPECT_EQ(page(5).calls, (std::vector<std::string>{"take", "kill-active", "apply"}));
  // m_bModified ends false on exactly the created pages; the others keep the true set above.
  for (int i = 0; i < kPageCount; ++i) EXPECT_EQ(page(i).m_bModified, !page(i).Created()) << i;
  // Ending the dialog stops the Apply timer.
  EXPECT_FALSE(dialog().TimerRunning(CSAPrefsDialog::kApplyTimer));
}

TEST_F(PrefsDialog, OkWithAPageThatRefusesShowsTheFirstSuchPageAndStays) {
  rig_.Choose(1);
  rig_.Choose(4);
  rig_.Choose(5);
  // Pages 1 and 4 refuse; page 1 comes first in page order, so it is the one shown and selected in
  // the tree.
  page(1).refuse = true;
  page(4).refuse = true;
  rig_.ClearCalls();
  Click(dialog(), ui::kIdOk);
  EXPECT_TRUE(dialog().isVisible());
  EXPECT_EQ(dialog().CurrentPage(), 1);
  EXPECT_EQ(VisiblePages(dialog()), std::vector<CSAPrefsSubDlg*>{&page(1)});
  EXPECT_EQ(dialog().Tree()->currentItem(), Walk(*dialog().Tree()).items[1]);
  EXPECT_TRUE(rig_.PagesThatGot("apply").empty()) << "nothing is stored while a page refuses";
  // The dialog stays open, so its Apply timer keeps running.
  EXPECT_TRUE(dialog().TimerRunning(CSAPrefsDialog::kApplyTimer));

  page(1).refuse = false;
  page(4).refuse = false;
  Click(dialog(), ui::kIdOk);
  EXPECT_EQ(dialog().result(), QDialog::Accepted);
  // Once no page refuses, OK applies all four pages with windows: page 0 plus the three chosen.
  EXPECT_EQ(rig_.PagesThatGot("apply"), (std::set<int>{0, 1, 4, 5}));
}

TEST(PrefsDialogCancel, EveryWayOutReloadsThePagesWhoseWindowsExistAndEnds) {
  struct Case {
    const char* name;
    std::function<void(CSAPrefsDialog&)> leave;
  };
  const Case cases[] = {
      {"Cancel", [](CSAPrefsDialog& d) { Click(d, ui::kIdCancel); }},
      {"Esc", [](CSAPrefsDialog& d) { QTest::keyClick(d.Tree(), Qt::Key_Escape); }},
      {"the close button", [](CSAPrefsDialog& d) { d.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each way out ends the dialog, so every case builds a fresh Rig.
    Rig rig;
    rig.Open();
    rig.Choose(2);
    for (RecordingPage* p : rig.pages) p->m_bModified = true;
    rig.ClearCalls();
    c.leave(rig.dialog);
    EXPECT_FALSE(rig.dialog.isVisible());
    EXPECT_EQ(rig.dialog.result(), QDialog::Rejected);
    // Only the pages with windows, 0 and 2, reload; page 2, the shown one, is left first.
    EXPECT_EQ(rig.PagesThatGot("cancel"), (std::set<int>{0, 2}));
    EXPECT_EQ(rig.pages[2]->calls, (std::vector<std::string>{"kill-active", "cancel"}));
    EXPECT_TRUE(rig.PagesThatGot("apply").empty());
    EXPECT_FALSE(rig.dialog.TimerRunning(CSAPrefsDialog::kApplyTimer));
  }
}

TEST_F(PrefsDialog, ApplyStoresTheShownPageOnly) {
  page(0).m_bModified = true;
  page(2).m_bModified = true;
  rig_.Choose(2);
  // Choosing the modified page 2 enables Apply at once, which this step needs before the click.
  ASSERT_TRUE(dialog().IsItemEnabled(CSAPrefsDialog::kApply));
  rig_.ClearCalls();
  Click(dialog(), CSAPrefsDialog::kApply);
  EXPECT_EQ(rig_.PagesThatGot("apply"), std::set<int>{2});
  // Applying the shown page clears its flag, so Apply becomes disabled, while page 0 keeps its
  // change.
  EXPECT_FALSE(page(2).m_bModified);
  EXPECT_TRUE(page(0).m_bModified);
  EXPECT_TRUE(dialog().isVisible());
  EXPECT_FALSE(dialog().IsItemEnabled(CSAPrefsDialog::kApply));
}

TEST_F(PrefsDialog, TheTimerEnablesApplyExactlyWhileTheShownPageIsModified) {
  const auto applyEnabled = [&] { return dialog().IsItemEnabled(CSAPrefsDialog::kApply); };
  // The timer runs from the moment the dialog opens; the waits below give it time to tick.
  EXPECT_TRUE(dialog().TimerRunning(CSAPrefsDialog::kApplyTimer));
  EXPECT_FALSE(applyEnabled());
  page(0).m_bModified = true;
  EXPECT_TRUE(QTest::qWaitFor(applyEnabled));
  // Another page's change does not keep it enabled.
  page(1).m_bModified = true;
  page(0).m_bModified = false;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !applyEnabled(); }));
  // Showing a modified page enables it at once.
  rig_.Choose(1);
  // Choosing page 1, modified above, enables Apply without waiting for a tick.
  EXPECT_TRUE(applyEnabled());
}

TEST_F(PrefsDialog, HelpSendsTheShownPageTheHelpNotification) {
  rig_.Choose(5);
  Click(dialog(), CSAPrefsDialog::kHelp);
  using Message = std::tuple<uint32_t, ui::WParam, ui::LParam>;
  // Only page 5 receives the WM_NOTIFY carrying kNotifyHelp; the loop checks that pages 0 to 4 got
  // nothing.
  EXPECT_EQ(page(5).messages, (std::vector<Message>{{WM_NOTIFY, 129, kNotifyHelp}}));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(page(i).messages.empty()) << i;
  EXPECT_TRUE(dialog().isVisible());
}

TEST(PrefsDialogRefresh, ALoadReloadsThePagesBelowTheShownOne) {
  struct Case {
    int shown;
    std::set<int> created;  // besides page 0 and the page shown
    std::set<int> reloaded;
  };
  const Case cases[] = {
      {0, {1, 2, 3, 4, 5}, {1, 2, 3}},  // from the first child on
      {1, {2, 3, 4, 5}, {1, 2, 3}},     // no children: the page and its following siblings
      {2, {1, 3, 4, 5}, {3}},
      {3, {1, 2, 4, 5}, {3}},
      {4, {1, 2, 3, 5}, {5}},
      {5, {1, 2, 3, 4}, {5}},
      {0, {1, 2}, {1, 2}},  // a page without a window has nothing to reload
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Rig rig;
    rig.Open();
    // Page 0 exists from Open; choosing each listed page gives it a window before the shown page
    // is chosen.
    for (int index : c.created) rig.Choose(index);
    rig.Choose(c.shown);
    rig.ClearCalls();
    ASSERT_TRUE(ui::PostMessage(rig.dialog.Handle(), WM_REFRESHPAGES, 0, 0));
    QCoreApplication::sendPostedEvents();
    // "cancel" marks a reload: with page 4 shown and every page created, only page 5 reloads,
    // never pages 0 to 3.
    EXPECT_EQ(rig.PagesThatGot("cancel"), c.reloaded);
    EXPECT_TRUE(rig.dialog.isVisible());
    EXPECT_EQ(rig.dialog.CurrentPage(), c.shown);
  }
}

TEST(PrefsDialogLifetime, ThePagesAndTheirWindowsGoWithTheDialog) {
  std::vector<QPointer<CSAPrefsSubDlg>> pages;
  {
    Rig rig;
    rig.Open();
    rig.Choose(3);
    // A QPointer becomes null when its page is deleted, so the checks below see the pages
    // destroyed along with the Rig's dialog.
    for (RecordingPage* p : rig.pages) pages.emplace_back(p);
  }
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_TRUE(pages[i].isNull()) << i;
}

// ---------------------------------------------------------------------------
// The export, as a host calls it, with the library's own pages.

constexpr int32_t kBoard = 3;

// What the dialog titles a page, by its template: the title, and whether the
// chip or channel number follows it.
enum class Number { kNone, kChip, kChannel };
struct DialogTitle {
  int32_t dialog;
  const char* title;
  Number number;
};
constexpr DialogTitle kDialogTitles[] = {
    {164, "Общие свойства", Number::kNone}, {165, "ISL5216 №", Number::kChip},
    {166, "Разводка сигнала", Number::kNone}, {167, "Детектор", Number::kNone},
    {168, "Канал №", Number::kChannel},       {169, "Вход", Number::kNone},
    {170, "Фильтрация", Number::kNone},       {171, "Система АРУ", Number::kNone},
    {172, "Выходы", Number::kNone},
};

// The cast assumes the library's own pages; chip and channel are counted from 0, so 0 shows as 1.
std::string ExpectedTitle(const CSAPrefsSubDlg& page) {
  const auto& own = static_cast<const vornex::CVornexPage&>(page);
  for (const DialogTitle& t : kDialogTitles) {
    if (t.dialog != page.m_id) continue;
    switch (t.number) {
      case Number::kChip: return t.title + std::to_string(own.Chip() + 1);
      case Number::kChannel: return t.title + std::to_string(own.Channel() + 1);
      case Number::kNone: return t.title;
    }
  }
  // An unknown template yields a telling string, so a mismatch shows up in the tree comparison.
  return "no title for dialog " + std::to_string(page.m_id);
}

class ConfigDialogExport : public WithQtApp, public ::testing::Test {
 protected:
  // Each test starts from Init(0x0303), the same value the "four chips" case uses.
  void SetUp() override { Init(0x0303); }
  void TearDown() override {
    // The host list HostPages may have filled is released before the board is ended.
    VORNEX_DestroyPages(kBoard, &hostList_);
    VORNEX_Done(kBoard);
  }
  // The module configuration the host carries, so that every page holds
  // values its checks accept (a module without chips does not take it).
  void Init(uint16_t identification) {
    FakeModule::Get().Reset(identification);
    ASSERT_EQ(VORNEX_Init(kBoard, &FakeModule::Read, &FakeModule::Write), VORNEX_S_OK);
    VORNEX_ConfigLoadResource(kBoard, 211);
  }

  // Runs the export; drive gets the modal dialog once it runs and must end
  // it. A dialog still open after drive is ended with kLeftOpen, so a fault
  // fails the test instead of hanging it.
  static constexpr int kLeftOpen = 42;
  int32_t Run(int32_t module, const std::function<void(ui::Dialog&)>& drive) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* dialog = dynamic_cast<ui::Dialog*>(QApplication::activeModalWidget());
      // No modal widget means the export returned or never ran the dialog; the failure is recorded
      // and nothing is driven.
      if (!dialog) {
        ADD_FAILURE() << "no modal dialog runs";
        return;
      }
      ranDialog_ = true;
      drive(*dialog);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog is still open";
        // Ending with kLeftOpen lets the blocked export return.
        dialog->EndDialog(kLeftOpen);
      }
    });
    // A zero-delay timer fires only when an event loop runs, which here is the modal loop
    // VORNEX_ConfigDialog starts, so drive reaches the running dialog.
    timer.start(0);
    // No parent is passed; the tree test checks that the dialog has none.
    return VORNEX_ConfigDialog(module, nullptr);
  }

  // The pages the host's tree gets for the same module.
  const PageList& HostPages() {
    // Fills hostList_, which TearDown hands back to VORNEX_DestroyPages.
    EXPECT_EQ(VORNEX_CreatePages(kBoard, &hostList_, nullptr), VORNEX_S_OK);
    return *hostList_;
  }

  bool ranDialog_ = false;
  PageList* hostList_ = nullptr;
  ui::ShellRecorder shell_;  // a refusing page's message never blocks
};

TEST_F(ConfigDialogExport, FailsWithoutRunningForAModuleThatIsMissingOrDoesNotAnswer) {
  struct Case {
    const char* name;
    int32_t module;
    int32_t readFailure;
  };
  // Indices -1 and 16 fall outside the table, slot 5 holds no module, and the last case sets a
  // read failure on the board itself.
  const Case cases[] = {
      {"below the table", -1, 0},
      {"beyond the table", 16, 0},
      {"an empty slot", 5, 0},
      {"a module that does not answer", kBoard, static_cast<int32_t>(0x8007001F)},
  };
  for (const Case& c : cases) {
    FakeModule::Get().readFailure = c.readFailure;
    // The drive just closes any dialog that does appear, so a wrong result cannot hang the test.
    EXPECT_EQ(Run(c.module, [](ui::Dialog& d) { d.close(); }), VORNEX_E_FAIL) << c.name;
    // ranDialog_ is never reset, so it checks that no case so far reached a dialog.
    EXPECT_FALSE(ranDialog_) << c.name;
  }
}

TEST_F(ConfigDialogExport, TheTreeHasTheHostsPagesUnderTheDialogsOwnTitles) {
  struct Case {
    const char* name;
    uint16_t atInit;
    uint16_t later;
    size_t pages;
    const char* caption;
  };
  // In the last case the host's page count, 1, follows the value at Init, while the caption,
  // VORNEX-4, follows the register written after it.
  const Case cases[] = {
      {"four chips", 0x0303, 0x0303, 93, "VORNEX-4 - Общие свойства"},
      {"no module code", 0x0000, 0x0000, 1, "VORNEX-0 - Общие свойства"},
      {"chips missing since Init", 0x0000, 0x0303, 1, "VORNEX-4 - Общие свойства"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Init(c.atInit);
    FakeModule::Get().registers[0xFC] = c.later;
    const PageList& host = HostPages();
    ASSERT_EQ(host.count, c.pages);
    std::vector<TreeRow> expected;
    for (uint32_t i = 0; i < host.count; ++i) {
      // Each entry's parent index is the earlier entry holding its parent page, or -1 when none
      // does, matching Walk's pre-order.
      int parent = -1;
      for (uint32_t p = 0; p < i; ++p)
        if (host.entries[p].page == host.entries[i].parent) parent = static_cast<int>(p);
      expected.push_back({ExpectedTitle(*host.entries[i].page), parent});
    }

    const int32_t status = Run(kBoard, [&](ui::Dialog& dialog) {
      EXPECT_EQ(dialog.TemplateId(), 129u);
      EXPECT_EQ(dialog.windowTitle().toStdString(), "VORNEX - Настройка параметров");
      EXPECT_EQ(dialog.parentWidget(), nullptr);
      auto* caption = dynamic_cast<CSAPrefsStatic*>(dialog.Item(CSAPrefsDialog::kCaptionBar));
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->Title().toStdString(), c.caption);
      auto* tree = dynamic_cast<QTreeWidget*>(dialog.Item(CSAPrefsDialog::kTree));
      ASSERT_NE(tree, nullptr);
      const TreeWalk walk = Walk(*tree);
      EXPECT_EQ(walk.rows, expected);
      // Each item shows a page of the host's page at that place.
      for (size_t i = 0; i < walk.items.size() && i < host.count; ++i) {
        // The loop stops at the shorter of the tree and the host list, so a size mismatch fails
        // only the row comparison above instead of indexing out of range.
        ChooseItem(tree, walk.items[i]);
        const std::vector<CSAPrefsSubDlg*> visible = VisiblePages(dialog);
        ASSERT_EQ(visible.size(), 1u) << i;
        const auto& shown = static_cast<const vornex::CVornexPage&>(*visible[0]);
        const auto& want = static_cast<const vornex::CVornexPage&>(*host.entries[i].page);
        // Pages are compared by template, module index, chip and channel rather than by address.
        EXPECT_EQ(std::make_tuple(shown.m_id, shown.ModuleIndex(), shown.Chip(), shown.Channel()),
                  std::make_tuple(want.m_id, want.ModuleIndex(), want.Chip(), want.Channel()))
            << i;
      }
      Click(dialog, ui::kIdCancel);
    });
    // Leaving by Cancel makes the export return VORNEX_S_FALSE.
    EXPECT_EQ(status, VORNEX_S_FALSE);
  }
}

TEST_F(ConfigDialogExport, TheButtonsAreTheDialogsOwn) {
  const int32_t status = Run(kBoard, [](ui::Dialog& dialog) {
    const std::pair<uint32_t, const char*> buttons[] = {
        {ui::kIdOk, "OK"}, {ui::kIdCancel, "Отмена"}, {CSAPrefsDialog::kApply, "Применить"},
        {CSAPrefsDialog::kHelp, "Справка"}};
    for (const auto& [id, text] : buttons) {
      EXPECT_EQ(dialog.ItemText(id).toStdString(), text) << id;
      EXPECT_TRUE(dialog.Item(id)->isVisible()) << id;
    }
    // No page is modified yet, so Apply starts disabled.
    EXPECT_FALSE(dialog.IsItemEnabled(CSAPrefsDialog::kApply));
    Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(status, VORNEX_S_FALSE);
}

// The pages met while the dialog runs, watched past its end.
struct Watched {
  std::vector<QPointer<CSAPrefsSubDlg>> pages;
  std::vector<bool> modifiedAtEnd;
};

// Shows a few pages, marks every page there is modified, and records the
// flags as the dialog finishes (its pages go with it right after).
void ShowAndModify(ui::Dialog& dialog, Watched* watched) {
  auto* tree = static_cast<QTreeWidget*>(dialog.Item(CSAPrefsDialog::kTree));
  const TreeWalk walk = Walk(*tree);
  // Indices 5, 40 and 92 lie in the 93-item tree of a four-chip module; 92 is its last item.
  for (size_t index : {5u, 40u, 92u}) ChooseItem(tree, walk.items[index]);
  // The pages found here are the first page plus the three chosen, four in all, as the tests that
  // use this expect.
  for (QObject* child : dialog.children())
    if (auto* page = dynamic_cast<CSAPrefsSubDlg*>(child)) {
      page->m_bModified = true;
      watched->pages.emplace_back(page);
    }
  // finished fires before the pages go, so the flags are read while the pages live; a null
  // QPointer reads as false.
  QObject::connect(&dialog, &QDialog::finished, [watched] {
    for (const auto& page : watched->pages) watched->modifiedAtEnd.push_back(page && page->m_bModified);
  });
}

TEST_F(ConfigDialogExport, OkStoresEveryPageShownAndReturnsSOk) {
  Watched watched;
  const int32_t status = Run(kBoard, [&](ui::Dialog& dialog) {
    ShowAndModify(dialog, &watched);
    Click(dialog, ui::kIdOk);
  });
  EXPECT_EQ(status, VORNEX_S_OK);
  ASSERT_EQ(watched.pages.size(), 4u) << "the first page and the three shown";
  // OK applies each of the four pages, clearing every flag, and afterwards all of them are gone.
  EXPECT_EQ(watched.modifiedAtEnd, std::vector<bool>(4, false));
  for (const auto& page : watched.pages) EXPECT_TRUE(page.isNull());
}

TEST_F(ConfigDialogExport, OkRunsThePagesChecksAndStaysOnARefusingPage) {
  constexpr uint32_t kDecimation = 1044;  // the input page's CIC decimation
  // As the user types: the page hears the change.
  const auto type = [](CSAPrefsSubDlg* page, uint32_t id, const char* text) {
    auto* edit = static_cast<QLineEdit*>(page->Item(id));
    edit->setText(text);
    // setText alone does not emit textEdited, so the signal is emitted by hand for the page to
    // notice the change.
    emit edit->textEdited(edit->text());
  };
  int refusals = 0;
  const int32_t status = Run(kBoard, [&](ui::Dialog& dialog) {
    auto* tree = static_cast<QTreeWidget*>(dialog.Item(CSAPrefsDialog::kTree));
    const TreeWalk walk = Walk(*tree);
    ChooseItem(tree, walk.items[5]);  // the input page of the first chip's first channel
    CSAPrefsSubDlg* input = VisiblePages(dialog).at(0);
    ASSERT_EQ(input->m_id, 169);
    // "3" is a decimation the page's check rejects; the "80" typed later is accepted.
    type(input, kDecimation, "3");
    // Moving to page 0 first means the refusal has to bring the input page back.
    ChooseItem(tree, walk.items[0]);
    Click(dialog, ui::kIdOk);
    // Counted before the second OK, so the expectation after Run shows the first OK raised exactly
    // one message box.
    refusals = static_cast<int>(shell_.messageBoxes.size());
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays";
    EXPECT_EQ(VisiblePages(dialog), std::vector<CSAPrefsSubDlg*>{input}) << "the refusing page is shown";
    ASSERT_FALSE(shell_.messageBoxes.empty());
    EXPECT_EQ(shell_.messageBoxes[0].stringId, 10012u);
    type(input, kDecimation, "80");
    Click(dialog, ui::kIdOk);
  });
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(status, VORNEX_S_OK);
}

TEST_F(ConfigDialogExport, EveryWayOutButOkReturnsSFalse) {
  struct Case {
    const char* name;
    std::function<void(ui::Dialog&)> leave;
  };
  const Case cases[] = {
      {"Cancel", [](ui::Dialog& d) { Click(d, ui::kIdCancel); }},
      {"Esc", [](ui::Dialog& d) { QTest::keyClick(d.Item(CSAPrefsDialog::kTree), Qt::Key_Escape); }},
      {"the close button", [](ui::Dialog& d) { d.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Watched watched;
    const int32_t status = Run(kBoard, [&](ui::Dialog& dialog) {
      ShowAndModify(dialog, &watched);
      c.leave(dialog);
    });
    EXPECT_EQ(status, VORNEX_S_FALSE);
    // The same four pages are met in each case, and all are gone once the export returns.
    EXPECT_EQ(watched.pages.size(), 4u);
    for (const auto& page : watched.pages) EXPECT_TRUE(page.isNull());
  }
}

}  // namespace
