#pragma once
// The library's own settings dialog: a tree of pages on the left, the page
// shown with its caption bar on the right, OK, Cancel, Apply and Help below.
// The same design as the host's main window, for a host that has no page
// tree of its own. The dialog owns its pages and deletes them with itself.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/CPageTreeDialog.h"

namespace vornex {

struct PrefsPageRecord {
  CSAPrefsSubDlg* page = nullptr;
  CSAPrefsSubDlg* parent = nullptr;
  std::string title;
};

class CSAPrefsDialog : public CPageTreeDialog<PrefsPageRecord> {
 public:
  static constexpr uint32_t kTemplateId = 129;
  // Control ids of template 129 besides OK and Cancel.
  enum : uint32_t { kTree = 1006, kPageFrame = 1004, kCaptionBar = 1009, kApply = 4, kHelp = 2000 };
  static constexpr uint32_t kApplyTimer = 1010;
  static constexpr int kApplyPeriodMs = 500;

  using PageRecord = PrefsPageRecord;

  // module: the module whose resources hold template 129.
  explicit CSAPrefsDialog(os::ModuleHandle module);
  ~CSAPrefsDialog() override;

  // Appends a page under parent (null: top level); the dialog owns it from
  // now on. Pages are added before the dialog is created.
  CSAPrefsSubDlg* AddPage(std::unique_ptr<CSAPrefsSubDlg> page, const std::string& title, CSAPrefsSubDlg* parent);
  // The window title, and the text the caption bar shows before a page's path.
  void SetTitle(const std::string& title) { m_title = title; }
  void SetConstantText(const std::string& text) { m_constantText = text; }

  // Hides the page shown and shows the one at index, making its window on
  // first use; false (nothing changes) for an index without a page or a page
  // whose window cannot be made.
  bool ShowPage(int index) override;

  QTreeWidget* Tree() const { return m_tree; }
  CSAPrefsStatic* CaptionBar() const { return m_captionBar; }
  // Where a page is placed: the page frame's rectangle less its margin.
  QRect PageArea() const override;

 protected:
  bool OnInitDialog() override;
  void OnCommand(uint32_t id, int code) override;
  void OnTimer(uint32_t id) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // Stops the Apply refresh and tells the page shown that it goes.
  void LeaveShownPage();

  std::string m_title;
  std::string m_constantText;
  std::vector<std::unique_ptr<CSAPrefsSubDlg>> m_owned;
};

}  // namespace vornex
