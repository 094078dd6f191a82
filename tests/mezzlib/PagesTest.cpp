/*
 * Tests the library's page-list exports and the tree builder behind them, with a fake module
 * reached through the register read and write callbacks. ExpectedTree builds the reference layout:
 * one module page, then 23 rows per chip from kChipRows. Shape strips the titles from that layout
 * so it can be compared with vornex::PageTree directly. The Pages fixture initialises board 2 with
 * the fake before each test, and destroys the list and shuts the board down after it, so a test
 * only calls Create and inspects list_ and host_. Watch and Alive follow destruction through
 * QPointer, which turns null once a page is deleted.
 */
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <dlfcn.h>

#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "mezzlib/pages/CVornexPage.h"
#include "mezzlib/pages/PageTree.h"
#include "mezzlib/vornex.h"
#include "tests/gui/QtApp.h"
#include "tests/mezzlib/FakeModule.h"

namespace {

using vornex::PageKind;
using vornex::PageSlot;

// Every Pages test uses this one board index, and TearDown destroys the pages and calls Done on
// the same index.
constexpr int32_t kBoard = 2;

// What a host sees of each kind of page, by PageKind.
struct PageClass {
  const char* name;
  uint32_t dialog;
  const char* caption;
};
// ClassOf indexes this table by PageKind's numeric value, so the rows must follow that order.
// Captions are compared literally, so "%d" is expected as plain text in the window title.
const PageClass kClasses[] = {
    {"vornex::CVORNEXPage1", 164, "Общие свойства"},
    {"vornex::CISL5216Page1", 165, "ISL5216 №%d"},
    {"vornex::CISL5216Page2", 166, "Разводка сигнала"},
    {"vornex::CISL5216Page3", 167, "Детектор"},
    {"vornex::CISL5216FilterPage1", 168, "Канал №%d"},
    {"vornex::CISL5216FilterPage2", 169, "Вход"},
    {"vornex::CISL5216FilterPage3", 170, "Фильтрация"},
    {"vornex::CISL5216FilterPage4", 171, "Система АРУ"},
    {"vornex::CISL5216FilterPage5", 172, "Выходы"},
};
const PageClass& ClassOf(PageKind kind) { return kClasses[static_cast<size_t>(kind)]; }

struct ExpectedPage {
  PageSlot slot;
  std::string title;
};

// One chip's 23 pages: kind, channel, parent as an offset from the chip page
// (-1: top level), title. The chip page's title gets the chip number.
struct ChipRow {
  PageKind kind;
  int32_t channel;
  int32_t parent;
  const char* title;
};
// A parent offset is either the chip row (0) or its channel's row at 3 + 5 * channel, giving 3, 8,
// 13 and 18 for channels 0 to 3.
const ChipRow kChipRows[] = {
    {PageKind::kChip, -1, -1, "ISL5216 №"},
    {PageKind::kRouting, -1, 0, "Разводка сигнала"},
    {PageKind::kDetector, -1, 0, "Детектор"},
    {PageKind::kChannel, 0, 0, "Фильтр 1"},
    {PageKind::kInput, 0, 3, "Вход"},
    {PageKind::kFiltering, 0, 3, "Фильтрация"},
    {PageKind::kAgc, 0, 3, "АРУ"},
    {PageKind::kOutput, 0, 3, "Выход"},
    {PageKind::kChannel, 1, 0, "Фильтр 2"},
    {PageKind::kInput, 1, 8, "Вход"},
    {PageKind::kFiltering, 1, 8, "Фильтрация"},
    {PageKind::kAgc, 1, 8, "АРУ"},
    {PageKind::kOutput, 1, 8, "Выход"},
    {PageKind::kChannel, 2, 0, "Фильтр 3"},
    {PageKind::kInput, 2, 13, "Вход"},
    {PageKind::kFiltering, 2, 13, "Фильтрация"},
    {PageKind::kAgc, 2, 13, "АРУ"},
    {PageKind::kOutput, 2, 13, "Выход"},
    {PageKind::kChannel, 3, 0, "Фильтр 4"},
    {PageKind::kInput, 3, 18, "Вход"},
    {PageKind::kFiltering, 3, 18, "Фильтрация"},
    {PageKind::kAgc, 3, 18, "АРУ"},
    {PageKind::kOutput, 3, 18, "Выход"},
};

// The module page, then the rows of chips 0 .. chips - 1.
std::vector<ExpectedPage> ExpectedTree(int32_t chips) {
  // Fields are kind, chip, channel, parent, so the module page has no chip, no channel and no
  // parent.
  std::vector<ExpectedPage> pages = {{{PageKind::kModule, -1, -1, -1}, "Общие свойства"}};
  for (int32_t chip = 0; chip < chips; ++chip) {
    // first is the index of this chip's page. For chip 1, pages already holds 1 + 23 = 24 entries,
    // so its routing page gets parent 24 and channel 0's input page gets parent 24 + 3 = 27.
    const auto first = static_cast<int32_t>(pages.size());
    for (const ChipRow& row : kChipRows) {
      const int32_t parent = row.parent < 0 ? -1 : first + row.parent;
      std::string title = row.title;
      // Titles number chips from one: chip 0 gets "ISL5216 №1".
      if (row.kind == PageKind::kChip) title += std::to_string(chip + 1);
      pages.push_back({{row.kind, chip, row.channel, parent}, title});
    }
  }
  return pages;
}

// PageTree returns slots only, so the titles are dropped before comparing.
std::vector<PageSlot> Shape(const std::vector<ExpectedPage>& pages) {
  std::vector<PageSlot> shape;
  for (const ExpectedPage& p : pages) shape.push_back(p.slot);
  return shape;
}

// The present lambda treats chips 0 to 3 as fitted unless a case lists them as missing. Taking
// stops at the first missing chip, so with chip 1 missing only chip 0 gets pages even though chips
// 2 and 3 answer. A missing chip 3 with a count of 3 is never asked about.
TEST(PageTree, ChipsAreTakenInOrderUntilTheCountOrTheFirstMissingChip) {
  struct Case {
    const char* name;
    int32_t count;
    std::set<int32_t> missing;
    int32_t chipsWithPages;
  };
  const Case cases[] = {
      {"four chips", 4, {}, 4},
      {"two chips", 2, {}, 2},
      {"no chips", 0, {}, 0},
      {"a negative count", -3, {}, 0},
      {"chip 2 missing", 4, {2}, 2},
      {"chip 0 missing", 4, {0}, 0},
      {"chip 1 missing, 2 and 3 fitted", 4, {1}, 1},
      {"a missing chip beyond the count", 3, {3}, 3},
  };
  for (const Case& c : cases) {
    const auto present = [&](int32_t chip) { return chip < 4 && !c.missing.count(chip); };
    const std::vector<PageSlot> tree = vornex::PageTree(c.count, present);
    // The size is checked on its own first, so a wrong count reads plainly before the whole-vector
    // comparison.
    EXPECT_EQ(tree.size(), 1u + 23u * static_cast<uint32_t>(c.chipsWithPages)) << c.name;
    EXPECT_EQ(tree, Shape(ExpectedTree(c.chipsWithPages))) << c.name;
  }
}

TEST(PageTree, TheListHasRoomForEveryPageOfTheCountedChips) {
  // Capacity is 1 + 23 * count, and a negative count counts as zero: 4 gives 93, 2 gives 47, and 0
  // or -1 gives 1.
  EXPECT_EQ(vornex::PageCapacity(4), 93u);
  EXPECT_EQ(vornex::PageCapacity(2), 47u);
  EXPECT_EQ(vornex::PageCapacity(0), 1u);
  EXPECT_EQ(vornex::PageCapacity(-1), 1u);
}

// typeid on this reference gives the page's dynamic type. __cxa_demangle returns a malloc'd
// buffer, so it is released with free. On failure the name is null, free(nullptr) does nothing,
// and the mangled name is returned instead.
std::string ClassName(const CSAPrefsSubDlg& page) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(page).name(), nullptr, nullptr, &status);
  std::string result = status == 0 ? name : typeid(page).name();
  std::free(name);
  return result;
}

// With RTLD_NOLOAD, dlopen only returns a handle if the library is already loaded, and dlclose
// drops the extra reference it took. The export's address then goes to os::ModuleFromAddress, so a
// library that isn't loaded yields a null symbol.
os::ModuleHandle LibraryModule() {
  void* library = dlopen("libvornex.so", RTLD_NOW | RTLD_NOLOAD);
  void* symbol = library ? dlsym(library, "VORNEX_CreatePages") : nullptr;
  if (library) dlclose(library);
  return os::ModuleFromAddress(symbol);
}

class Pages : public WithQtApp, public ::testing::Test {
 protected:
  void SetUp() override { Init(0x0303); }
  void TearDown() override {
    EXPECT_EQ(VORNEX_DestroyPages(kBoard, &list_), VORNEX_S_OK);
    VORNEX_Done(kBoard);
  }

  // The fake is reset before Init so that Init reads the given identification. An ASSERT failure
  // here returns only from this helper, not from the calling test.
  void Init(uint16_t identification) {
    fake().Reset(identification);
    ASSERT_EQ(VORNEX_Init(kBoard, &FakeModule::Read, &FakeModule::Write), VORNEX_S_OK);
  }
  static FakeModule& fake() { return FakeModule::Get(); }
  // Passes the current list_ back in, which is how CreatingAgainDestroysTheOldPagesFirst checks
  // that the old list is destroyed.
  int32_t Create() { return VORNEX_CreatePages(kBoard, &list_, &host_); }

  // The QPointers null themselves when their pages are destroyed, so Alive can count survivors
  // without touching freed memory.
  std::vector<QPointer<CSAPrefsSubDlg>> Watch() const {
    std::vector<QPointer<CSAPrefsSubDlg>> pages;
    for (uint32_t i = 0; i < list_->count; ++i) pages.emplace_back(list_->entries[i].page);
    return pages;
  }
  static size_t Alive(const std::vector<QPointer<CSAPrefsSubDlg>>& pages) {
    size_t alive = 0;
    for (const auto& p : pages) alive += p ? 1 : 0;
    return alive;
  }
  // Counts every CSAPrefsSubDlg under host_, including any page no longer in list_.
  size_t PagesOnHost() const { return host_.findChildren<CSAPrefsSubDlg*>().size(); }

  QWidget host_;
  PageList* list_ = nullptr;
};

TEST_F(Pages, AModuleWithFourChipsGivesTheWholeTreeInOrder) {
  ASSERT_EQ(Create(), VORNEX_S_OK);
  ASSERT_NE(list_, nullptr);
  const std::vector<ExpectedPage> expected = ExpectedTree(4);
  ASSERT_EQ(list_->count, 93u);
  const os::ModuleHandle library = LibraryModule();
  ASSERT_NE(library, nullptr);
  for (uint32_t i = 0; i < list_->count; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const PageListEntry& entry = list_->entries[i];
    const ExpectedPage& want = expected[i];
    const PageClass& cls = ClassOf(want.slot.kind);
    ASSERT_NE(entry.page, nullptr);
    EXPECT_STREQ(entry.title, want.title.c_str());
    // entry.parent is a page pointer, not an index, so the expected parent index is resolved to
    // the page at that entry.
    EXPECT_EQ(entry.parent, want.slot.parent < 0 ? nullptr : list_->entries[want.slot.parent].page);
    EXPECT_EQ(ClassName(*entry.page), cls.name);
    EXPECT_EQ(entry.page->m_id, static_cast<int32_t>(cls.dialog));
    EXPECT_FALSE(entry.page->m_bModified);
    // The window exists, from the library's own template, inside the host, hidden.
    EXPECT_TRUE(entry.page->Created());
    // The page's module handle must be the library's own, matching where its template was loaded
    // from.
    EXPECT_EQ(entry.page->Module(), library);
    EXPECT_EQ(entry.page->windowTitle().toStdString(), cls.caption);
    EXPECT_EQ(entry.page->parentWidget(), &host_);
    EXPECT_TRUE(entry.page->isHidden());
    // This cast relies on the class-name check above.
    const auto* page = static_cast<const vornex::CVornexPage*>(entry.page);
    EXPECT_EQ(page->ModuleIndex(), kBoard);
    EXPECT_EQ(page->Chip(), want.slot.chip);
    EXPECT_EQ(page->Channel(), want.slot.channel);
  }
}

// Loads every template straight from the library, without creating any page.
TEST(PageTemplates, EveryTemplateIsAChildPageThatFitsTheHostsPageArea) {
  for (const PageClass& cls : kClasses) {
    const auto parsed = ui::LoadDialogTemplate(LibraryModule(), cls.dialog);
    ASSERT_TRUE(parsed) << cls.dialog;
    EXPECT_TRUE(parsed->Has("child")) << cls.dialog;
    // The host's page area is 332 x 180 less a 2-pixel margin on each side.
    EXPECT_LE(parsed->cx, 328) << cls.dialog;
    EXPECT_LE(parsed->cy, 176) << cls.dialog;
  }
}

// Pages are created hidden, and showing the host must not make any of them visible.
TEST_F(Pages, PagesStayHiddenWhenTheHostIsShown) {
  ASSERT_EQ(Create(), VORNEX_S_OK);
  host_.show();
  for (uint32_t i = 0; i < list_->count; ++i) EXPECT_FALSE(list_->entries[i].page->isVisible()) << i;
}

TEST_F(Pages, WithoutAParentThePagesAreHiddenWindowsOfTheirOwn) {
  // A null parent is accepted; the pages are still created, just without a parent widget.
  ASSERT_EQ(VORNEX_CreatePages(kBoard, &list_, nullptr), VORNEX_S_OK);
  ASSERT_EQ(list_->count, 93u);
  for (uint32_t i = 0; i < list_->count; ++i) {
    EXPECT_TRUE(list_->entries[i].page->Created()) << i;
    EXPECT_EQ(list_->entries[i].page->parentWidget(), nullptr) << i;
    EXPECT_TRUE(list_->entries[i].page->isHidden()) << i;
  }
}

TEST_F(Pages, AModuleWithoutPresentChipsGivesTheModulePageOnly) {
  struct Case {
    const char* name;
    uint16_t atInit;
    uint16_t later;
  };
  // A module that names no module code has no chips; one that only answers
  // after Init counts four chips but none of them is present.
  const Case cases[] = {{"no module code", 0x0000, 0x0000}, {"chips missing since Init", 0x0000, 0x0303}};
  for (const Case& c : cases) {
    // Init runs again over the fixture's Init. From the second case on, Create is also handed the
    // previous case's list, and PagesOnHost of 1 shows that list was destroyed.
    Init(c.atInit);
    fake().registers[0xFC] = c.later;
    ASSERT_EQ(Create(), VORNEX_S_OK) << c.name;
    ASSERT_EQ(list_->count, 1u) << c.name;
    EXPECT_EQ(ClassName(*list_->entries[0].page), "vornex::CVORNEXPage1") << c.name;
    EXPECT_EQ(list_->entries[0].parent, nullptr) << c.name;
    EXPECT_STREQ(list_->entries[0].title, "Общие свойства") << c.name;
    EXPECT_EQ(PagesOnHost(), 1u) << c.name;
  }
}

TEST_F(Pages, AModuleThatDoesNotAnswerGivesAnEmptyList) {
  // With reads failing, Create still succeeds but returns a non-null list with no entries and no
  // widgets.
  fake().readFailure = static_cast<int32_t>(0x8007001F);
  ASSERT_EQ(Create(), VORNEX_S_OK);
  ASSERT_NE(list_, nullptr);
  EXPECT_EQ(list_->count, 0u);
  EXPECT_EQ(PagesOnHost(), 0u);
}

TEST_F(Pages, CreatingAgainDestroysTheOldPagesFirst) {
  ASSERT_EQ(Create(), VORNEX_S_OK);
  const auto old = Watch();
  ASSERT_EQ(Create(), VORNEX_S_OK);
  EXPECT_EQ(Alive(old), 0u);
  EXPECT_EQ(list_->count, 93u);
  EXPECT_EQ(PagesOnHost(), 93u);
}

TEST_F(Pages, ABadModuleFailsAfterTheOldListIsDestroyed) {
  // Only board 2 is initialised, so each of these indexes fails. The old list passed in must still
  // be destroyed and nulled, and the loop builds a fresh one each time.
  for (int32_t module : {-1, 16, 5}) {
    ASSERT_EQ(Create(), VORNEX_S_OK);
    const auto old = Watch();
    EXPECT_EQ(VORNEX_CreatePages(module, &list_, &host_), VORNEX_E_FAIL) << module;
    EXPECT_EQ(list_, nullptr) << module;
    EXPECT_EQ(Alive(old), 0u) << module;
    EXPECT_EQ(PagesOnHost(), 0u) << module;
  }
}

TEST_F(Pages, DestroyPagesDestroysEveryPageAndNullsTheList) {
  ASSERT_EQ(Create(), VORNEX_S_OK);
  const auto pages = Watch();
  EXPECT_EQ(VORNEX_DestroyPages(kBoard, &list_), VORNEX_S_OK);
  EXPECT_EQ(list_, nullptr);
  EXPECT_EQ(Alive(pages), 0u);
  EXPECT_EQ(PagesOnHost(), 0u);
  // Destroying again with a list that is already null is accepted.
  EXPECT_EQ(VORNEX_DestroyPages(kBoard, &list_), VORNEX_S_OK) << "an already null list";
}

TEST_F(Pages, DestroyPagesFreesTheListAfterTheModuleIsGone) {
  ASSERT_EQ(Create(), VORNEX_S_OK);
  const auto pages = Watch();
  // Done runs before DestroyPages, which must still free the list and every page.
  VORNEX_Done(kBoard);
  EXPECT_EQ(VORNEX_DestroyPages(kBoard, &list_), VORNEX_S_OK);
  EXPECT_EQ(list_, nullptr);
  EXPECT_EQ(Alive(pages), 0u);
}

TEST_F(Pages, NoPlaceForTheListIsRefused) {
  // A null place for the list is refused with E_INVALIDARG, and no page is left on the host.
  EXPECT_EQ(VORNEX_CreatePages(kBoard, nullptr, &host_), VORNEX_E_INVALIDARG);
  EXPECT_EQ(VORNEX_DestroyPages(kBoard, nullptr), VORNEX_E_INVALIDARG);
  EXPECT_EQ(PagesOnHost(), 0u);
}

TEST(PageExports, TheHostFindsThemByName) {
  // RTLD_NOLOAD requires the library to be loaded already; the exports are then looked up by name,
  // as the host looks them up.
  void* library = dlopen("libvornex.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : {"VORNEX_CreatePages", "VORNEX_DestroyPages"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  dlclose(library);
}

}  // namespace
