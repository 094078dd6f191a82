// The main window on a started board: the page list and tree, page switching
// with its window mapping and buttons, the Apply timer, layout, help, pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <utility>

#include <sys/resource.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include "common/CPageTree.h"
#include "common/Status.h"
#include "common/PageMessages.h"
#include "common/BoardMap.h"
#include "mezzlib/pages/CConfigFilePage.h"
#include "mezzlib/pages/CISL5216Page3.h"
#include "monitor/app/CKESTREL_monitorDlg.h"
#include "monitor/app/CMonitorApp.h"
#include "monitor/app/MonitorGrab.h"
#include "platform/ui/EventLoopClock.h"
#include "tests/monitor/MonitorRig.h"

using namespace monitor;

namespace monitor_test {
namespace {

using Source = CKESTREL_monitorDlg::PageSource;

// Each test boots a board model, starts the monitor application on a fresh main window and shows
// it; TearDown takes them down in a fixed order.
class MainWindowTest : public MonitorTest {
 protected:
  // Starts the program on one board with `chips` chips and builds the window.
  void Start(unsigned chips = 4, uint32_t configuration = 1, const LibraryFiles& libraries = {}) {
    // Board(chips) sets the model's chip count, and the configuration is set on it before booting.
    sim::BoardConfig board = Board(chips);
    board.configuration = configuration;
    Boot({board});
    window_ = std::make_unique<CKESTREL_monitorDlg>();
    CMonitorApp::Options options;
    options.libraries = libraries;
    app_ = std::make_unique<CMonitorApp>(std::move(options));
    // The application starts up against the window before Create builds the window's controls;
    // both must succeed for the test to go on.
    ASSERT_TRUE(app_->StartUp(*window_));
    ASSERT_TRUE(window_->Create(nullptr));
    window_->show();
  }
  void TearDown() override {
    // The app is detached while the window still exists, then the window is destroyed before the
    // app.
    if (app_) app_->Detach();
    window_.reset();
    app_.reset();
    MonitorTest::TearDown();
  }
  // Machine time, as the window's timers count it: a busy PC cannot make a
  // tick miss the pause.
  static void RunEvents(int ms) { ui::RunEventsFor(std::chrono::milliseconds(ms)); }
  // Index of the first page record from that source, or -1 if there is none.
  int FirstOf(Source source) const {
    const auto& pages = window_->Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].source == source) return static_cast<int>(i);
    return -1;
  }
  // Index of the first record whose title matches exactly, or -1; a title that occurs twice always
  // yields the earlier page.
  int IndexOfTitle(const std::string& title) const {
    const auto& pages = window_->Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].title == title) return static_cast<int>(i);
    return -1;
  }
  // The tree control is cast without a check, so it must be a QTreeWidget.
  QTreeWidget* Tree() const { return static_cast<QTreeWidget*>(window_->Item(CKESTREL_monitorDlg::kTree)); }

  std::unique_ptr<CKESTREL_monitorDlg> window_;
  std::unique_ptr<CMonitorApp> app_;
};

struct TreeCase {
  const char* name;
  unsigned chips;
  uint32_t configuration;
  LibraryFiles libraries;
  // vornexPages counts every page the library adds, the module page included; adcVariant is the
  // expected title of the test page that changes with the board configuration.
  size_t vornexPages;
  const char* adcVariant;
};

// Prints a case by its name.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class PageTreeShape : public MainWindowTest, public testing::WithParamInterface<TreeCase> {};

TEST_P(PageTreeShape, OwnPagesAroundTheModulesPagesInOrder) {
  const TreeCase& c = GetParam();
  Start(c.chips, c.configuration, c.libraries);
  const auto& pages = window_->Pages();
  // Three own pages, then the library's, then eight more own pages.
  ASSERT_EQ(pages.size(), 3 + c.vornexPages + 8);
  const char* before[] = {"Доступ к DSP", "Управление DSP", "Режим PCI-master"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pages[i].title, before[i]);
    EXPECT_EQ(pages[i].parent, nullptr);
    EXPECT_EQ(pages[i].source, Source::Own);
  }
  // The module's pages, all under the one "Мезонин VORNEX" item.
  const CSAPrefsSubDlg* module = c.vornexPages ? pages[3].page : nullptr;
  if (c.vornexPages) {
    EXPECT_EQ(pages[3].title, "Мезонин VORNEX");
    EXPECT_EQ(pages[3].parent, nullptr);
  }
  // Only index 3, the module page, is top level among the library's pages; every later one hangs
  // below some page.
  for (size_t i = 3; i < 3 + c.vornexPages; ++i) {
    EXPECT_EQ(pages[i].source, Source::Vornex) << i;
    if (i > 3) {
      EXPECT_NE(pages[i].parent, nullptr) << i;
    }
  }
  // Chip pages start at 4 and repeat every 23 records, the chip page and its 22 below; with 93
  // pages they sit at 4, 27, 50 and 73, and i = 27 gives (27 - 4) / 23 + 1 = 2.
  for (size_t i = 4; i < 3 + c.vornexPages; i += 23) {
    EXPECT_EQ(pages[i].parent, module) << "chip page " << i;
    EXPECT_EQ(pages[i].title, "ISL5216 №" + std::to_string((i - 4) / 23 + 1));
  }
  const size_t t = 3 + c.vornexPages;
  const std::pair<const char*, const char*> after[] = {
      {"Сигнал АЦП", nullptr},         {"Сигнал фильтров", nullptr},     {"Тестирование", nullptr},
      {"Оперативная память", "Тестирование"}, {"Асинхронный интерфейс", "Тестирование"},
      {"Синхронный интерфейс", "Тестирование"}, {c.adcVariant, "Тестирование"},
      {"Сигнал фильтров ( Fc=140 МГц, П=50 кГц )", "Тестирование"}};
  for (size_t k = 0; k < std::size(after); ++k) {
    EXPECT_EQ(pages[t + k].title, after[k].first) << k;
    // A null parent name means a top-level page; otherwise the parent is found by title in the
    // same list.
    const int parent = after[k].second ? IndexOfTitle(after[k].second) : -1;
    EXPECT_EQ(pages[t + k].parent, parent >= 0 ? pages[parent].page : nullptr) << k;
  }
  // The tree holds the same shape.
  const int modules = c.vornexPages ? 1 : 0;
  // Six own top-level items, three before and three after, plus the module item when there is one.
  ASSERT_EQ(Tree()->topLevelItemCount(), 6 + modules);
  if (modules) {
    // With 93 pages, (93 - 1) / 23 = 4 chip items sit under the module item.
    EXPECT_EQ(Tree()->topLevelItem(3)->childCount(), static_cast<int>(c.vornexPages - 1) / 23);
  }
  // Index 5 + modules is the testing item, which holds the last five pages.
  EXPECT_EQ(Tree()->topLevelItem(5 + modules)->childCount(), 5);
}

// The library counts every module it finds as four chips, so a module with
// two fitted offers the same pages; a library that gives no list adds none.
INSTANTIATE_TEST_SUITE_P(
    Boards, PageTreeShape,
    testing::Values(TreeCase{"FourChips", 4, 1, {}, 93, "Сигнал АЦП ( Fц=140 МГц, П = 40 МГц )"},
                    TreeCase{"TwoChipsSecondClock", 2, 2, {}, 93, "Сигнал АЦП ( Fц=70 МГц, П = 46 МГц )"},
                    TreeCase{"NoLibraryPages", 4, 1, {kFakeVornex, "libXKESTREL.so"}, 0,
                             "Сигнал АЦП ( Fц=140 МГц, П = 40 МГц )"}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ShowingAPageSetsItsWindowButtonsTitleAndHelp) {
  Start();
  CBoardDevice& d = *window_->Device();
  // At start the first page is shown with its help context and no dialog buttons.
  EXPECT_EQ(window_->CurrentPage(), 0);
  EXPECT_EQ(window_->HelpContextShown(), 1210u);
  EXPECT_EQ(window_->ButtonModes(), CKESTREL_monitorDlg::kAreaToBottom);
  for (uint32_t id : {1u, 4u, 2000u, 10100u}) EXPECT_FALSE(window_->Item(id)->isVisible()) << id;
  const QWidget* noButtons = window_->Item(CKESTREL_monitorDlg::kMarkerNoButtons);
  // Without buttons the page area reaches to 2 pixels above the marker's bottom edge, and the page
  // fills that area.
  EXPECT_EQ(window_->PageArea().bottom(), noButtons->geometry().bottom() - 2);
  EXPECT_EQ(window_->Pages()[0].page->geometry(), window_->PageArea());

  // Offset 2 skips the module page and chip 1's own page.
  const int routing = FirstOf(Source::Vornex) + 2;  // chip 1's routing page
  ASSERT_TRUE(window_->ShowPage(routing));
  EXPECT_EQ(d.m_windowBase, boardmap::kEmifbCe0Base) << "a module page works through the mezzanine window";
  // Library pages get Cancel and Apply; Apply stays disabled while the page is unmodified.
  EXPECT_EQ(window_->ButtonModes(), CKESTREL_monitorDlg::kShowCancel | CKESTREL_monitorDlg::kShowApply);
  EXPECT_TRUE(window_->Item(CKESTREL_monitorDlg::kApply)->isVisible());
  EXPECT_FALSE(window_->Item(CKESTREL_monitorDlg::kApply)->isEnabled());
  EXPECT_TRUE(window_->Item(CKESTREL_monitorDlg::kCancel)->isVisible());
  EXPECT_EQ(window_->HelpContextShown(), 2110u);
  EXPECT_EQ(window_->TitlePath(routing), "Мезонин VORNEX - Разводка сигнала");
  EXPECT_FALSE(window_->Pages()[0].page->isVisible()) << "the page before is hidden";

  const int memory = IndexOfTitle("Оперативная память");
  ASSERT_TRUE(window_->ShowPage(memory));
  EXPECT_EQ(d.m_windowBase, CBoardDevice::kNoMapping) << "an own page finds the window unmapped";
  EXPECT_EQ(window_->TitlePath(memory), "Тестирование - Оперативная память");
  EXPECT_EQ(window_->HelpContextShown(), 1310u);

  // Indices below 0 or at the list size are refused, and the current page stays where it was.
  EXPECT_FALSE(window_->ShowPage(-1));
  EXPECT_FALSE(window_->ShowPage(static_cast<int>(window_->Pages().size())));
  EXPECT_EQ(window_->CurrentPage(), memory);
}

// Counts the page-switch messages the window receives.
class ShowPageCounter : public QObject {
 public:
  int count = 0;
  // Counts WM_SHOWPAGE messages posted to the window and returns false, so the window still
  // handles every event.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == ui::PostedMessageEvent::EventType() &&
        static_cast<ui::PostedMessageEvent*>(e)->Message() == WM_SHOWPAGE)
      ++count;
    return false;
  }
};

TEST_F(MainWindowTest, TheTreeSwitchesPagesAndTheShownOnePostsNothing) {
  Start();
  ShowPageCounter counter;
  window_->installEventFilter(&counter);
  const int control = 1;
  Tree()->setCurrentItem(window_->TreeItem(window_->Pages()[control].page));
  QCoreApplication::sendPostedEvents();  // everything the selection posted
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(window_->CurrentPage(), control);
  // Clearing the selection and choosing the same page again must post nothing, since that page is
  // already shown.
  Tree()->setCurrentItem(nullptr);
  Tree()->setCurrentItem(window_->TreeItem(window_->Pages()[control].page));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(counter.count, 1) << "selecting the page shown posts nothing";
  window_->removeEventFilter(&counter);
}

TEST_F(MainWindowTest, TheTimerEnablesApplyExactlyWhileThePageIsModified) {
  Start();
  const int module = FirstOf(Source::Vornex);
  ASSERT_TRUE(window_->ShowPage(module));
  QWidget* apply = window_->Item(CKESTREL_monitorDlg::kApply);
  // The flag is set directly, and only the timer's next tick notices it.
  window_->Pages()[module].page->m_bModified = true;
  EXPECT_TRUE(RunUntil([&] { return apply->isEnabled(); })) << "the timer's tick enables Apply";
  QTest::mouseClick(apply, Qt::LeftButton);
  EXPECT_FALSE(window_->Pages()[module].page->m_bModified) << "Apply reached the page";
  EXPECT_TRUE(RunUntil([&] { return !apply->isEnabled(); })) << "the next tick disables it";
  // The page is shown, marked modified, then shown again; the second ShowPage enables Apply itself
  // with no tick in between.
  ASSERT_TRUE(window_->ShowPage(module + 1));
  window_->Pages()[module + 1].page->m_bModified = true;
  ASSERT_TRUE(window_->ShowPage(module + 1));
  EXPECT_TRUE(apply->isEnabled()) << "a modified page is shown with Apply enabled at once";
}

TEST_F(MainWindowTest, ResizingMovesTheControlsByTheirShares) {
  Start();
  QWidget* title = window_->Item(CKESTREL_monitorDlg::kTitleBar);
  QWidget* tree = Tree();
  const QRect title0 = title->geometry(), tree0 = tree->geometry();
  const QSize start = window_->size();
  EXPECT_EQ(window_->minimumSize(), start) << "the start size is the smallest";
  // Growing by 100 x 40 moves the title right by 10 and widens it by 90, while the tree widens by
  // 10 and takes all 40 of the height.
  window_->resize(start.width() + 100, start.height() + 40);
  RunEvents(20);
  EXPECT_EQ(title->geometry().left(), title0.left() + 10);
  EXPECT_EQ(title->geometry().width(), title0.width() + 90);
  EXPECT_EQ(tree->geometry().width(), tree0.width() + 10);
  EXPECT_EQ(tree->geometry().height(), tree0.height() + 40);
  EXPECT_EQ(window_->Pages()[0].page->geometry(), window_->PageArea()) << "the page follows the area";
  // A width 50 below the start is refused by the minimum size set at start.
  window_->resize(start.width() - 50, start.height());
  RunEvents(20);
  EXPECT_GE(window_->width(), start.width());
}

TEST_F(MainWindowTest, TheWindowMenuEndsWithTheAboutItem) {
  Start();
  const QList<QAction*> actions = window_->SystemMenu().actions();
  ASSERT_GE(actions.size(), 2);
  // The second-to-last system menu action is a separator before the About item.
  EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
  EXPECT_EQ(actions.back()->text(), "&О программе...");
  EXPECT_EQ(window_->windowTitle(), "KESTREL - монитор");
  EXPECT_FALSE(window_->windowIcon().isNull());
}

TEST_F(MainWindowTest, F1OpensTheHelpOfThePageShownAndF11Maximises) {
  Start();
  app_->Attach(*window_);
  ASSERT_TRUE(window_->ShowPage(IndexOfTitle("Синхронный интерфейс")));
  // F1 pressed in the tree still opens the help context of the page shown, 1330 here.
  QTest::keyClick(Tree(), Qt::Key_F1);
  ASSERT_EQ(shell_.helpContexts.size(), 1u);
  EXPECT_EQ(shell_.helpContexts[0], 1330u);
  QTest::keyClick(Tree(), Qt::Key_F11);
  RunEvents(20);
  // The 20 ms let the window state change before it is read; a second F11 restores it.
  EXPECT_TRUE(window_->isMaximized());
  QTest::keyClick(Tree(), Qt::Key_F11);
  RunEvents(20);
  EXPECT_FALSE(window_->isMaximized());
}

TEST_F(MainWindowTest, ALoadRefreshesThePagesBelowTheOneShown) {
  Start();
  // A separate page tree is built from the window's records, so PagesBelow is checked apart from
  // the window.
  CPageTree<CKESTREL_monitorDlg::PageRecord> tree;
  for (const auto& r : window_->Pages()) tree.Add(r);
  QTreeWidget widget;
  tree.Fill(&widget);
  const int chip = FirstOf(Source::Vornex) + 1;
  // Below a chip page come the 22 records that follow it, in order.
  const std::vector<int> below = tree.PagesBelow(chip);
  ASSERT_EQ(below.size(), 22u) << "routing, detector and four channel groups";
  for (size_t i = 0; i < below.size(); ++i) EXPECT_EQ(below[i], chip + 1 + static_cast<int>(i));
  const int input = chip + 4;  // channel 1's input page: it and its three following siblings
  // For a page inside a group, PagesBelow returns the page itself and its three following
  // siblings.
  EXPECT_EQ(tree.PagesBelow(input), (std::vector<int>{input, input + 1, input + 2, input + 3}));
}

TEST_F(MainWindowTest, OkShowsAPageThatRefusesAndClosesWhenAllTakeTheirValues) {
  Start();
  CBoardDevice& d = *window_->Device();
  // OK first tries every page; one refuses the zero image, so the window stays open on that page.
  window_->Command(ui::kIdOk);
  ASSERT_TRUE(window_->isVisible()) << "a module image of zeros holds values the pages refuse";
  EXPECT_EQ(window_->Pages()[window_->CurrentPage()].source, Source::Vornex) << "the page that refused is shown";
  // The built-in configuration gives every page values it takes.
  ASSERT_TRUE(window_->ShowPage(FirstOf(Source::Vornex)));
  // Loading built-in resource 211 puts values onto the device that every page accepts.
  ASSERT_EQ(d.ConfigLoadResource(211), S_OK);
  window_->Command(CKESTREL_monitorDlg::kCancel);
  EXPECT_TRUE(window_->isVisible()) << "Cancel reverts the pages and leaves the window open";
  // With those values OK closes the window, and the dialog ends Accepted.
  window_->Command(ui::kIdOk);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(window_->result(), QDialog::Accepted);
}

TEST_F(MainWindowTest, ClosingLeavesThePageAndDestroyingReturnsTheLibraryPages) {
  Start();
  const int module = FirstOf(Source::Vornex);
  // QPointer goes null when the page object is deleted, so the check reads no freed memory.
  QPointer<CSAPrefsSubDlg> page = window_->Pages()[module].page;
  // Closing stops the Apply timer and hides the window, but the library pages last until
  // DestroyWindow.
  window_->CloseWindow();
  EXPECT_FALSE(window_->TimerRunning(CKESTREL_monitorDlg::kApplyTimer));
  EXPECT_FALSE(window_->isVisible());
  window_->DestroyWindow();
  EXPECT_TRUE(page.isNull()) << "the module's pages went back to the library";
}

TEST_F(MainWindowTest, GrabWritesAPictureOfEveryPageAndTheirTitles) {
  // Two chips, the same grab.
  Start(2);
  // A folder of this process: two test runs side by side must not share it.
  const QString dir = QDir::temp().filePath(QString("kestrel_grab_test_%1").arg(QCoreApplication::applicationPid()));
  // A leftover folder from an earlier run would add files, so it is removed before the grab.
  QDir(dir).removeRecursively();
  ASSERT_TRUE(GrabPages(*window_, dir.toStdString()));
  QFile list(QDir(dir).filePath("pages.txt"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // pages.txt holds one line per page: a three-digit index, a tab and the title path.
  const QStringList lines = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), static_cast<int>(window_->Pages().size()));
  EXPECT_EQ(lines[0], "000\tДоступ к DSP");
  EXPECT_EQ(lines[4], "004\tМезонин VORNEX - ISL5216 №1");
  for (int i = 0; i < lines.size(); ++i) {
    // Each picture is named after its zero-padded index, so 4 gives 004.png, and has the window's
    // size.
    QImage picture(QDir(dir).filePath(QString("%1.png").arg(i, 3, 10, QChar('0'))));
    EXPECT_EQ(picture.size(), window_->size()) << i;
  }
  const QStringList spectra = QDir(dir).entryList({"*-spectrum.png"});
  EXPECT_EQ(spectra.size(), 4) << "each signal page in its second mode too";
  EXPECT_FALSE(window_->isVisible()) << "closed as a user closes it";
  QDir(dir).removeRecursively();
}

TEST_F(MainWindowTest, GrabOntoAFullDiskLeavesNoHalfWrittenPicture) {
  Start();
  const QString dir = QDir::temp().filePath(QString("kestrel_grab_full_%1").arg(QCoreApplication::applicationPid()));
  QDir(dir).removeRecursively();
  // A disk that takes 1 KB a file: no picture of a page fits, nor the list.
  rlimit saved{};
  // The old limit is kept so it can be restored right after the grab, before any assertion can end
  // the test.
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 1024;
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the test
  // process.
  const auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool grabbed = GrabPages(*window_, dir.toStdString());
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, xfsz);
  EXPECT_FALSE(grabbed);
  // Hidden files count too, so no temporary file of a picture or of the list may remain.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList()) << "what could not be finished is gone";
  QDir(dir).removeRecursively();
}

// The mezzanine library's pages on the board model, through the monitor's callbacks.
TEST_F(MainWindowTest, AnAppliedDetectorIntervalReachesTheModelsChip) {
  Start();
  const int detector = IndexOfTitle("Детектор");
  ASSERT_GE(detector, 0);
  ASSERT_TRUE(window_->ShowPage(detector));
  CSAPrefsSubDlg* page = window_->Pages()[detector].page;
  // The interval typed and applied goes through the monitor's callbacks to the model's chip.
  page->SetItemText(vornex::CISL5216Page3::kInterval, "1000");
  page->OnApply();
  EXPECT_TRUE(shell_.messageBoxes.empty());
  const uint32_t control = Inspect().ChipRegister(0, 0xF805);
  // 1000 typed is stored as 998 in the low 16 bits of register 0xF805 of chip 0.
  EXPECT_EQ(control & 0xFFFF, 998u) << "interval - 2";
  EXPECT_EQ(control & 0x100000u, 0u) << "not continuous";
}

TEST_F(MainWindowTest, DestroyingTheWindowStopsTheApplyTimerBeforeThePagesGo) {
  Start();
  const int detector = IndexOfTitle("Детектор");
  ASSERT_GE(detector, 0);
  ASSERT_TRUE(window_->ShowPage(detector));
  // The detector page is shown, so the Apply timer is running when the window is destroyed.
  ASSERT_TRUE(window_->TimerRunning(CKESTREL_monitorDlg::kApplyTimer));
  // Destroyed without being closed first: the report pruning that follows
  // runs an event loop, in which no tick may reach the library's freed page.
  window_->DestroyWindow();
  EXPECT_FALSE(window_->TimerRunning(CKESTREL_monitorDlg::kApplyTimer));
  // 600 ms gives any stray tick time to fire after destruction.
  RunEvents(600);
}

TEST_F(MainWindowTest, AModuleFileLoadedOnTheModulePageRefreshesThePagesBelow) {
  Start();
  const int module = FirstOf(Source::Vornex);  // the module page, under the monitor's own title
  const int detector = IndexOfTitle("Детектор");
  ASSERT_GE(module, 0);
  ASSERT_GE(detector, 0);
  CSAPrefsSubDlg* modulePage = window_->Pages()[module].page;
  CSAPrefsSubDlg* detectorPage = window_->Pages()[detector].page;
  using vornex::CConfigFilePage, vornex::CISL5216Page3;
  // Save and Load each ask for a path through the file dialog, so an answer is queued before each
  // click.
  const std::string path = QDir::temp().filePath("kestrel_mainwindow_module.vornex").toStdString();
  ASSERT_TRUE(window_->ShowPage(module));
  shell_.fileDialogAnswers.push_back(path);
  static_cast<QAbstractButton*>(modulePage->Item(CConfigFilePage::kSave))->click();
  // The interval shown at save time is what the reload must bring back.
  const std::string saved = detectorPage->ItemText(CISL5216Page3::kInterval).toStdString();
  // Another interval applied, then the saved module loaded again.
  ASSERT_TRUE(window_->ShowPage(detector));
  detectorPage->SetItemText(CISL5216Page3::kInterval, "1234");
  // 1234 is applied so the reload has something to undo.
  detectorPage->OnApply();
  ASSERT_TRUE(window_->ShowPage(module));
  shell_.fileDialogAnswers.push_back(path);
  static_cast<QAbstractButton*>(modulePage->Item(CConfigFilePage::kLoad))->click();
  QCoreApplication::sendPostedEvents();  // the posted refresh
  EXPECT_TRUE(shell_.messageBoxes.empty());
  // The detector page below the module page shows the saved interval again.
  EXPECT_EQ(detectorPage->ItemText(CISL5216Page3::kInterval).toStdString(), saved);
  // The saved file lies in the shared temp folder and is removed at the end of the test.
  QFile::remove(QString::fromStdString(path));
}

}  // namespace
}  // namespace monitor_test
