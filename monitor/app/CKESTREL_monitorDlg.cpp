/*
 * Runs the monitor's main window, a page-tree dialog that holds its own device and test pages and
 * the pages of the mezzanine and board libraries, and shows one page at a time. SetDevice hands
 * the board device to every own page, and BuildPageList asks the device for the library page
 * lists. ShowPage unmaps the device window on each switch and maps it again only for mezzanine
 * pages. A timer keeps Apply current, so OK, closing and DestroyWindow stop it first.
 */
#include "monitor/app/CKESTREL_monitorDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <cstring>

#include "common/BoardMap.h"
#include "common/PageListEntry.h"
#include "monitor/app/AppIcon.h"
#include "monitor/app/HelpContexts.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/pages/DialogReportProgress.h"
#include "monitor/diagnostics/ReportFolder.h"
#include "platform/ui/StringTable.h"

namespace monitor {

namespace {

constexpr uint32_t kAboutDialog = 100;
constexpr uint32_t kAboutMenuText = 101;
constexpr uint32_t kVornexTitle = 12050;
constexpr int kAreaMargin = 2;
constexpr char kPathSeparator[] = " - ";

constexpr ResizeRule kResizeRules[] = {
    {CKESTREL_monitorDlg::kTree, 0, 0, 10, 100},         {CKESTREL_monitorDlg::kTitleBar, 10, 0, 90, 0},
    {CKESTREL_monitorDlg::kPageArea, 10, 0, 90, 100},    {CKESTREL_monitorDlg::kMarkerButtons, 0, 0, 0, 100},
    {CKESTREL_monitorDlg::kMarkerNoButtons, 0, 0, 0, 100}, {CKESTREL_monitorDlg::kHelp, 100, 100, 0, 0},
    {ui::kIdOk, 100, 100, 0, 0},                         {CKESTREL_monitorDlg::kApply, 100, 100, 0, 0},
    {CKESTREL_monitorDlg::kCancel, 100, 100, 0, 0},
};

// Button modes by where a page comes from.
constexpr uint32_t kOwnPageModes = CKESTREL_monitorDlg::kAreaToBottom;
// Own pages hide Cancel and Apply and let the page area reach the lower marker; mezzanine pages
// show both buttons.
constexpr uint32_t kLibraryPageModes = CKESTREL_monitorDlg::kShowCancel | CKESTREL_monitorDlg::kShowApply;

std::string Text(uint32_t id) { return ui::LoadText(os::ExecutableModule(), id).toStdString(); }

}  // namespace

CKESTREL_monitorDlg::CKESTREL_monitorDlg() : CPageTreeDialog(os::ExecutableModule(), kTemplateId) {}

// DestroyWindow frees the library pages through the device, so it must run before the device is
// shut down and released.
CKESTREL_monitorDlg::~CKESTREL_monitorDlg() {
  DestroyWindow();
  m_pages.Clear();
  if (m_pDevice) m_pDevice->Shutdown();
  m_pDevice.reset();
}

// BuildPageList reads the device during OnInitDialog, so the device must be set first; the pages
// get a plain pointer, and the dialog keeps ownership.
void CKESTREL_monitorDlg::SetDevice(std::unique_ptr<CBoardDevice> device) {
  m_pDevice = std::move(device);
  for (CMonitorPage* page :
       std::initializer_list<CMonitorPage*>{&m_dspAccessPage, &m_dspControlPage, &m_pciMasterPage, &m_adcSignalPage,
                                            &m_filterSignalPage, &m_testRunPage, &m_memoryTestPage, &m_asyncTestPage,
                                            &m_syncTestPage, &m_adcClockPage, &m_filterClockPage,
                                            &m_spareTestRunPage, &m_emifbPage1, &m_emifbPage2})
    page->SetDevice(m_pDevice.get());
}

void CKESTREL_monitorDlg::AddPage(CSAPrefsSubDlg* page, const std::string& title, CSAPrefsSubDlg* parent,
                                  PageSource source, uint32_t helpContext, const std::string& ownTitle) {
  // A null page gets id 0, an empty ownTitle falls back to title, and help context 0 falls back to
  // the general topic.
  m_pages.Add({page, page ? static_cast<uint32_t>(page->m_id) : 0, parent, title,
                     ownTitle.empty() ? title : ownTitle, source, helpContext ? helpContext : kHelpGeneral});
}

bool CKESTREL_monitorDlg::OnInitDialog() {
  BuildSystemMenu();
  setWindowIcon(MonitorIcon());
  AttachCaptionBar(kTitleBar);
  // The window menu: the desktop owns the caption, so the title bar offers it.
  m_captionBar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_captionBar, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { m_systemMenu.popup(m_captionBar->mapToGlobal(at)); });
  AttachResizeRules(kResizeRules);
  // The list is built before the tree is attached, so the tree shows every page; the current page
  // changes only if page 0 could be shown.
  BuildPageList();
  setWindowTitle(QString::fromStdString(Template().caption));
  AttachTree(kTree);
  if (ShowPage(0)) m_currentPage = 0;
  SetTimer(kApplyTimer, kApplyPeriodMs);
  return true;
}

void CKESTREL_monitorDlg::BuildSystemMenu() {
  m_systemMenu.addAction(ui::LoadText(os::ExecutableModule(), 110), this, [this] { showNormal(); });
  m_systemMenu.addAction(ui::LoadText(os::ExecutableModule(), 111), this, [this] { showMinimized(); });
  m_systemMenu.addAction(ui::LoadText(os::ExecutableModule(), 112), this, [this] { showMaximized(); });
  m_systemMenu.addAction(ui::LoadText(os::ExecutableModule(), 113), this, [this] { close(); });
  const QString about = ui::LoadText(os::ExecutableModule(), kAboutMenuText);
  // Without an About text the menu ends at Close, with no separator.
  if (about.isEmpty()) return;
  m_systemMenu.addSeparator();
  m_systemMenu.addAction(about, this, [this] { OnSysCommand(kSysCmdAbout); });
}

void CKESTREL_monitorDlg::BuildPageList() {
  AddOwnPages();
  if (m_pDevice && m_pDevice->VornexBound()) {
    // The library reaches the module through the mapped window, so the window is mapped only while
    // the pages are built; the first unmap drops any earlier mapping.
    m_pDevice->UnmapWindow();
    m_pDevice->MapWindow(boardmap::kEmifbCe0Base);
    m_pDevice->CreateMezzaninePages(&m_vornexPages, this);
    m_pDevice->UnmapWindow();
    AddLibraryPages(m_vornexPages, PageSource::Vornex);
  }
  AddTestPages();
  if (m_pDevice && m_pDevice->XkestrelBound()) {
    m_pDevice->CreateBoardPages(&m_xkestrelPages, this);
    AddLibraryPages(m_xkestrelPages, PageSource::Xkestrel);
  }
}

void CKESTREL_monitorDlg::AddOwnPages() {
  AddPage(&m_dspAccessPage, Text(12000), nullptr, PageSource::Own, kHelpDspAccess);
  AddPage(&m_dspControlPage, Text(12001), nullptr, PageSource::Own, kHelpDspControl);
  AddPage(&m_pciMasterPage, Text(12009), nullptr, PageSource::Own, kHelpPciMaster);
}

void CKESTREL_monitorDlg::AddTestPages() {
  // In configuration 2 the ADC clock page takes title 12012 in place of 12010.
  const bool secondClock = m_pDevice && m_pDevice->m_configuration == 2;
  AddPage(&m_adcSignalPage, Text(12002), nullptr, PageSource::Own, kHelpAdcSignal);
  AddPage(&m_filterSignalPage, Text(12003), nullptr, PageSource::Own, kHelpFilterSignal);
  AddPage(&m_testRunPage, Text(12007), nullptr, PageSource::Own, kHelpTestRun);
  AddPage(&m_memoryTestPage, Text(12006), &m_testRunPage, PageSource::Own, kHelpMemoryTest);
  AddPage(&m_asyncTestPage, Text(12005), &m_testRunPage, PageSource::Own, kHelpAsyncTest);
  AddPage(&m_syncTestPage, Text(12008), &m_testRunPage, PageSource::Own, kHelpSyncTest);
  AddPage(&m_adcClockPage, Text(secondClock ? 12012 : 12010), &m_testRunPage, PageSource::Own,
          kHelpAdcClockVariant);
  AddPage(&m_filterClockPage, Text(12011), &m_testRunPage, PageSource::Own, kHelpFilterClockVariant);
}

void CKESTREL_monitorDlg::AddLibraryPages(PageList* list, PageSource source) {
  if (list == nullptr || list->count == 0) return;
  CSAPrefsSubDlg* root = list->entries[0].page;
  for (uint32_t i = 0; i < list->count; ++i) {
    const PageListEntry& e = list->entries[i];
    // strnlen stops at the end of the field, so a title that fills the field with no terminator is
    // still read within bounds.
    const std::string own(e.title, strnlen(e.title, sizeof e.title));
    if (source != PageSource::Vornex) {
      AddPage(e.page, own, e.parent, source, kHelpGeneral);
      continue;
    }
    // The module's pages hang under one item named after the module.
    std::string title = i == 0 ? Text(kVornexTitle).substr(0, sizeof e.title - 1) : own;
    AddPage(e.page, title, i == 0 || e.parent ? e.parent : root, source, VornexHelpContext(i), own);
  }
}

std::string CKESTREL_monitorDlg::TitlePath(int index) const {
  if (!m_pages.Valid(index)) return {};
  const PageRecord& r = m_pages.At(index);
  // The module's pages name the module, then themselves.
  if (r.source == PageSource::Vornex) return Text(kVornexTitle) + kPathSeparator + r.ownTitle;
  return m_pages.Path(index, kPathSeparator);
}


bool CKESTREL_monitorDlg::ShowPage(int index) {
  // The caption is cleared and the shown page hidden first, so an index without a page leaves an
  // empty caption and returns false.
  m_captionBar->SetTitle({});
  HideShownPage();
  if (m_pDevice) m_pDevice->UnmapWindow();
  if (!m_pages.PageAt(index)) return false;
  const PageRecord& r = m_pages.At(index);
  m_helpContext = r.helpContext;
  if (r.source == PageSource::Vornex) {
    if (m_pDevice) m_pDevice->MapWindow(boardmap::kEmifbCe0Base);
    // Board library pages set no button modes, so they keep those of the page shown before.
    SetButtonModes(kLibraryPageModes | (r.page->m_bModified ? uint32_t{kEnableApply} : 0u));
  } else if (r.source == PageSource::Own) {
    SetButtonModes(kOwnPageModes);
  }
  m_captionBar->SetTitle(QString::fromStdString(TitlePath(index)));
  // Windows are created on first show; if creation fails, ShowPage returns false.
  if (!r.page->Created() && !r.page->Create(this)) return false;
  ShowInArea(index);
  return true;
}

void CKESTREL_monitorDlg::SetButtonModes(uint32_t modes) {
  m_buttonModes = modes;
  ShowItem(kCancel, modes & kShowCancel);
  EnableItem(kCancel, modes & kShowCancel);
  ShowItem(kApply, modes & kShowApply);
  // Apply's visibility and enabled state come from separate bits, while each other button uses one
  // bit for both.
  EnableItem(kApply, modes & kEnableApply);
  ShowItem(ui::kIdOk, modes & kShowOk);
  EnableItem(ui::kIdOk, modes & kShowOk);
  ShowItem(kHelp, modes & kShowHelp);
  EnableItem(kHelp, modes & kShowHelp);
}

QRect CKESTREL_monitorDlg::PageArea() const {
  QRect area = Item(kPageArea)->geometry();
  const QWidget* marker = Item(m_buttonModes & kAreaToBottom ? kMarkerNoButtons : kMarkerButtons);
  area.setBottom(marker->geometry().bottom());
  // The bottom comes from the chosen marker, then 2 pixels come off each side, so an area of 400
  // by 300 becomes 396 by 296.
  return area.adjusted(kAreaMargin, kAreaMargin, -kAreaMargin, -kAreaMargin);
}

void CKESTREL_monitorDlg::OnCommand(uint32_t id, int code) {
  if (code != ui::kClicked) return;
  CSAPrefsSubDlg* shown = ShownPage();
  switch (id) {
    case kApply:
      // Apply acts only on the shown page, and only once its window exists.
      if (shown && shown->Created()) shown->OnApply();
      break;
    case kCancel:
      CancelAllPages();
      break;
    case kHelp:
      SendHelp(kTemplateId);
      break;
    case ui::kIdOk:
      OnOK();
      break;
    case kCmdMaximise:
      isMaximized() ? showNormal() : showMaximized();
      break;
    default:
      break;
  }
}

void CKESTREL_monitorDlg::CancelAllPages() {
  m_pages.ForEachCreated([](CSAPrefsSubDlg& page) { page.OnCancel(); });
}

void CKESTREL_monitorDlg::OnOK() {
  // A page that refuses OK is shown instead and the dialog stays open; the pages get OK only when
  // none refuses.
  if (const int refusing = m_pages.FirstRefusing(); refusing >= 0) {
    if (ShowPage(refusing)) m_currentPage = refusing;
    return;
  }
  m_pages.ForEachCreated([](CSAPrefsSubDlg& page) { page.OnOK(); });
  KillTimer(kApplyTimer);
  EndDialog(QDialog::Accepted);
}

// Esc never closes the window: the key filter swallows it.
void CKESTREL_monitorDlg::OnCancel() {}

bool CKESTREL_monitorDlg::PreTranslateKey(QKeyEvent& key, QWidget* target) {
  // Escape is swallowed here, and Alt+Space opens the window menu at the dialog's top-left corner.
  if (key.key() == Qt::Key_Escape) return true;
  if (key.key() == Qt::Key_Space && key.modifiers() == Qt::AltModifier && key.type() == QEvent::KeyPress) {
    m_systemMenu.popup(mapToGlobal(QPoint(0, 0)));
    return true;
  }
  return ui::Dialog::PreTranslateKey(key, target);
}

void CKESTREL_monitorDlg::OnTimer(uint32_t id) {
  if (id == kApplyTimer) UpdateApply(kApply);
}

void CKESTREL_monitorDlg::OnSysCommand(uint32_t id) {
  // Only ids 16 to 31 open the About dialog.
  if (id < 16 || id > 31) return;
  ui::Dialog about(os::ExecutableModule(), kAboutDialog);
  about.DoModal(this);
}

void CKESTREL_monitorDlg::CloseWindow() {
  KillTimer(kApplyTimer);
  // The shown page is deactivated before every created page is cancelled.
  if (CSAPrefsSubDlg* shown = ShownPage(); shown && shown->Created()) shown->OnKillActive();
  CancelAllPages();
  EndDialog(QDialog::Rejected);
}

void CKESTREL_monitorDlg::closeEvent(QCloseEvent* event) {
  // Only a visible window is cancelled and rejected; the close event is always accepted.
  if (isVisible()) CloseWindow();
  event->accept();
}

void CKESTREL_monitorDlg::DestroyWindow() {
  // Runs at most once, and a dialog that was never created has nothing to free.
  if (m_destroyed) return;
  m_destroyed = true;
  if (!Created()) return;
  hide();
  // The pages go first and the pruning below runs a progress dialog's event
  // loop: a tick of the Apply timer then would read a freed page.
  KillTimer(kApplyTimer);
  if (m_pDevice && m_vornexPages) m_pDevice->DestroyMezzaninePages(&m_vornexPages);
  if (m_pDevice && m_xkestrelPages) m_pDevice->DestroyBoardPages(&m_xkestrelPages);
  DialogReportProgress progress(nullptr);
  DeleteOldReports(std::string(), &progress);
}

}  // namespace monitor
