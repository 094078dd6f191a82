/*
 * Runs the library's own settings dialog around a list of owned pages. AddPage keeps each page in
 * m_owned and records it with its parent and title in m_pages. ShowPage makes a page's window on
 * first use, then sets the caption to its path and places it in the page frame. A 500 ms timer
 * keeps the Apply button's state current. OK first asks every page to take its controls, then
 * applies them all; Cancel reloads them all.
 */
#include "mezzlib/pages/CSAPrefsDialog.h"

#include "common/CSAPrefsStatic.h"

namespace vornex {
namespace {

constexpr int kAreaMargin = 2;
constexpr char kPathSeparator[] = " - ";

// Help stays under the page frame's left edge.
constexpr ResizeRule kResizeRules[] = {
    {CSAPrefsDialog::kTree, 0, 0, 10, 100},       {CSAPrefsDialog::kCaptionBar, 10, 0, 90, 0},
    {CSAPrefsDialog::kPageFrame, 10, 0, 90, 100}, {CSAPrefsDialog::kHelp, 10, 100, 0, 0},
    {ui::kIdOk, 100, 100, 0, 0},                  {ui::kIdCancel, 100, 100, 0, 0},
    {CSAPrefsDialog::kApply, 100, 100, 0, 0},
};

}  // namespace

CSAPrefsDialog::CSAPrefsDialog(os::ModuleHandle module) : CPageTreeDialog(module, kTemplateId) {}

CSAPrefsDialog::~CSAPrefsDialog() = default;

CSAPrefsSubDlg* CSAPrefsDialog::AddPage(std::unique_ptr<CSAPrefsSubDlg> page, const std::string& title,
                                        CSAPrefsSubDlg* parent) {
  // The raw pointer is kept before the move, because page is empty afterwards.
  CSAPrefsSubDlg* added = page.get();
  m_owned.push_back(std::move(page));
  m_pages.Add({added, parent, title});
  return added;
}

bool CSAPrefsDialog::OnInitDialog() {
  AttachCaptionBar(kCaptionBar);
  AttachResizeRules(kResizeRules);
  if (!m_title.empty()) setWindowTitle(QString::fromStdString(m_title));
  // The caption shows the constant text alone until a page is shown.
  m_captionBar->SetTitle(QString::fromStdString(m_constantText));
  AttachTree(kTree);
  ShowPage(0);
  // The Apply refresh starts only after the first page is shown.
  SetTimer(kApplyTimer, kApplyPeriodMs);
  return true;
}

bool CSAPrefsDialog::ShowPage(int index) {
  CSAPrefsSubDlg* page = m_pages.PageAt(index);
  // A failed Create returns before the shown page is hidden, so the dialog stays as it was.
  if (!page || (!page->Created() && !page->Create(this))) return false;
  HideShownPage();
  const std::string path = m_pages.Path(index, kPathSeparator);
  // With constant text "Settings" and a path "Module - Chip", the caption reads "Settings - Module
  // - Chip".
  m_captionBar->SetTitle(QString::fromStdString(m_constantText.empty() ? path
                                                                       : m_constantText + kPathSeparator + path));
  ShowInArea(index);
  UpdateApply(kApply);
  return true;
}

QRect CSAPrefsDialog::PageArea() const {
  // A 400 by 300 frame gives a page area of 396 by 296, inset 2 pixels on each side.
  return Item(kPageFrame)->geometry().adjusted(kAreaMargin, kAreaMargin, -kAreaMargin, -kAreaMargin);
}

void CSAPrefsDialog::OnCommand(uint32_t id, int code) {
  if (code == ui::kClicked && id == kApply) {
    // Only the page shown is applied, and only if its window exists.
    if (CSAPrefsSubDlg* shown = ShownPage(); shown && shown->Created()) shown->OnApply();
    UpdateApply(kApply);
  } else if (code == ui::kClicked && id == kHelp) {
    // No page answers it; it is sent all the same, as the host does.
    SendHelp(kTemplateId);
  } else {
    ui::Dialog::OnCommand(id, code);
  }
}

void CSAPrefsDialog::OnTimer(uint32_t id) {
  if (id == kApplyTimer) UpdateApply(kApply);
}

void CSAPrefsDialog::LeaveShownPage() {
  KillTimer(kApplyTimer);
  if (CSAPrefsSubDlg* shown = ShownPage(); shown && shown->Created()) shown->OnKillActive();
}

// Every page takes its controls before any stores anything, so a refusal
// leaves the module as it was.
void CSAPrefsDialog::OnOK() {
  // The refusing page is shown so that its message and selected field can be seen; the dialog
  // stays open.
  if (const int refusing = m_pages.FirstRefusing(); refusing >= 0) {
    ShowPage(refusing);
    return;
  }
  // The timer is stopped before the pages apply, so no refresh runs while they store.
  LeaveShownPage();
  m_pages.ForEachCreated([](CSAPrefsSubDlg& page) { page.OnApply(); });
  EndDialog(QDialog::Accepted);
}

// The Cancel button, Esc and the window's close button all come here.
void CSAPrefsDialog::OnCancel() {
  LeaveShownPage();
  m_pages.ForEachCreated([](CSAPrefsSubDlg& page) { page.OnCancel(); });
  EndDialog(QDialog::Rejected);
}

}  // namespace vornex
