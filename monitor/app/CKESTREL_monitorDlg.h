#pragma once
// The monitor's one top-level window: the page tree on the left, the page
// area with its title bar on the right, the page buttons below. It owns the
// board facade and the monitor's own page objects, and shows the pages the
// two board libraries contribute beside them.

#include <QMenu>
#include <QRect>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/CPageTreeDialog.h"
#include "monitor/pages/CAdcSignalPage.h"
#include "monitor/pages/CAsyncTestPage.h"
#include "monitor/pages/CDspAccessPage.h"
#include "monitor/pages/CDspControlPage.h"
#include "monitor/pages/CEmifbPage.h"
#include "monitor/pages/CFilterSignalPage.h"
#include "monitor/pages/CMemoryTestPage.h"
#include "monitor/pages/CPciMasterPage.h"
#include "monitor/pages/CSyncTestPage.h"
#include "monitor/pages/CTestRunPage.h"

struct PageList;

namespace monitor {

class CBoardDevice;

struct MonitorPageRecord {
  enum class Source { Own, Vornex, Xkestrel };
  CSAPrefsSubDlg* page = nullptr;
  uint32_t templateId = 0;
  CSAPrefsSubDlg* parent = nullptr;
  std::string title;     // in the tree
  std::string ownTitle;  // the library's title, for the title bar of a library page
  Source source = Source::Own;
  uint32_t helpContext = 0;
};

class CKESTREL_monitorDlg : public CPageTreeDialog<MonitorPageRecord> {
 public:
  static constexpr uint32_t kTemplateId = 102;
  // Control ids of template 102.
  enum : uint32_t {
    kTree = 1012, kMarkerButtons = 1008, kMarkerNoButtons = 1009, kTitleBar = 1018, kPageArea = 1007,
    kHelp = 2000, kApply = 4, kCancel = 10100,
  };
  static constexpr uint32_t kApplyTimer = 1010;
  static constexpr int kApplyPeriodMs = 500;
  static constexpr uint32_t kCmdMaximise = 32771;
  static constexpr uint32_t kSysCmdAbout = 16;

  // Button modes: which page buttons a page gets.
  enum ButtonMode : uint32_t {
    kShowCancel = 1u << 0, kShowApply = 1u << 1, kShowOk = 1u << 2, kShowHelp = 1u << 3,
    kAreaToBottom = 1u << 4, kEnableApply = 1u << 17,
  };

  using PageSource = MonitorPageRecord::Source;
  using PageRecord = MonitorPageRecord;

  CKESTREL_monitorDlg();
  ~CKESTREL_monitorDlg() override;

  // Start-up hands over the board facade; the window owns it from then on and
  // every page object gets it.
  void SetDevice(std::unique_ptr<CBoardDevice> device);
  CBoardDevice* Device() const { return m_pDevice.get(); }

  void AddPage(CSAPrefsSubDlg* page, const std::string& title, CSAPrefsSubDlg* parent,
               PageSource source = PageSource::Own, uint32_t helpContext = 0, const std::string& ownTitle = {});
  bool ShowPage(int index) override;

  uint32_t HelpContextShown() const { return m_helpContext; }
  // The title bar's text for a page: its path through the tree.
  std::string TitlePath(int index) const;
  uint32_t ButtonModes() const { return m_buttonModes; }
  QRect PageArea() const override;

  // A command as a menu or an accelerator sends it.
  void Command(uint32_t id) { OnCommand(id, ui::kClicked); }
  // Runs the system menu command id (16-31: the About box).
  void OnSysCommand(uint32_t id);
  QMenu& SystemMenu() { return m_systemMenu; }

  // What closing the window does: the timer stops, the page shown is left,
  // every page reverts; then the window closes.
  void CloseWindow();
  // What destroying it does: the library page lists go back, the report
  // folder is pruned. Runs once; the destructor runs it when nobody did.
  void DestroyWindow();

  bool PreTranslateKey(QKeyEvent& key, QWidget* target) override;

 protected:
  bool OnInitDialog() override;
  void OnCommand(uint32_t id, int code) override;
  void OnTimer(uint32_t id) override;
  void OnOK() override;
  void OnCancel() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildSystemMenu();
  void BuildPageList();
  void AddOwnPages();
  void AddTestPages();
  void AddLibraryPages(PageList* list, PageSource source);
  void SetButtonModes(uint32_t modes);
  void CancelAllPages();

  std::unique_ptr<CBoardDevice> m_pDevice;

  // The monitor's own pages, in the order the tree shows them.
  CDspAccessPage m_dspAccessPage;
  CDspControlPage m_dspControlPage;
  CPciMasterPage m_pciMasterPage;
  CAdcSignalPage m_adcSignalPage{false};
  CFilterSignalPage m_filterSignalPage{false};
  CTestRunPage m_testRunPage;
  CMemoryTestPage m_memoryTestPage;
  CAsyncTestPage m_asyncTestPage;
  CSyncTestPage m_syncTestPage;
  CAdcSignalPage m_adcClockPage{true};
  CFilterSignalPage m_filterClockPage{true};
  // Made with the window and given the board, but never entered in the tree.
  CTestRunPage m_spareTestRunPage;
  CEmifbPage m_emifbPage1;
  CEmifbPage m_emifbPage2;

  uint32_t m_helpContext = 1111;
  uint32_t m_buttonModes = 0;
  PageList* m_vornexPages = nullptr;
  PageList* m_xkestrelPages = nullptr;
  bool m_destroyed = false;

  QMenu m_systemMenu;
};

}  // namespace monitor
