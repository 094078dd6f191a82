#pragma once
// What every tree window of pages does the same way (the monitor's main
// window, the mezzanine library's own settings dialog): the tree and its
// records, the caption bar with the page's path, the switch to a page chosen
// in the tree (posted, so that no page's handler runs inside the tree's
// selection change), the refresh after a page loaded settings, the help
// notification, Apply enabled while the page shown is modified, and the page
// kept on the page area as the window is resized. Record as for CPageTree.

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <cstdint>
#include <span>

#include "common/CPageTree.h"
#include "common/CResizeCtrl.h"
#include "common/CSAPrefsStatic.h"
#include "common/PageMessages.h"
#include "platform/ui/Dialog.h"

// How a control follows a resize: left, top, width, height as percentages of the change.
struct ResizeRule {
  uint32_t id;
  int left, top, width, height;
};

template <typename Record>
class CPageTreeDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;

  const std::vector<Record>& Pages() const { return m_pages.Records(); }
  int CurrentPage() const { return m_currentPage; }
  QTreeWidgetItem* TreeItem(const CSAPrefsSubDlg* page) const { return m_pages.Item(page); }
  // The page at index is shown instead of the page shown now.
  virtual bool ShowPage(int index) = 0;
  // Where the page shown is placed.
  virtual QRect PageArea() const = 0;

 protected:
  CSAPrefsSubDlg* ShownPage() const { return m_pages.PageAt(m_currentPage); }

  // The controls follow resizes by their rules; the start size is the smallest.
  void AttachResizeRules(std::span<const ResizeRule> rules) {
    m_resize.Create(this);
    for (const ResizeRule& r : rules) m_resize.Add(Item(r.id), r.left, r.top, r.width, r.height);
    m_resize.SetMinimumTrackingSize();
  }
  // The caption bar in place of its placeholder; before the resize rules, so they move it.
  void AttachCaptionBar(uint32_t id) {
    m_captionBar = new CSAPrefsStatic;
    SubclassItem(id, m_captionBar);
    m_captionBar->SetTitleFont("Verdana", 14, 700);
    m_captionBar->SetTextColour(palette().color(QPalette::Button));
  }
  // The records into the tree; choosing an item posts the switch to its page.
  void AttachTree(uint32_t id) {
    m_tree = static_cast<QTreeWidget*>(Item(id));
    m_tree->setMouseTracking(true);  // hot tracking
    // Long titles scroll instead of being cut short.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    {
      const QSignalBlocker block(m_tree);
      m_pages.Fill(m_tree);
    }
    QObject::connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
      const int index = m_pages.IndexOfItem(m_tree->currentItem());
      if (index >= 0 && index != m_currentPage)
        ui::PostMessage(Handle(), WM_SHOWPAGE, static_cast<ui::WParam>(index), 0);
    });
  }

  // The page shown is hidden and told so.
  void HideShownPage() {
    if (CSAPrefsSubDlg* shown = ShownPage(); shown && shown->Created()) {
      shown->hide();
      shown->OnKillActive();
    }
  }
  // The page at index (its window made) becomes the one shown: on the page
  // area, focused, told so, and selected in the tree.
  void ShowInArea(int index) {
    CSAPrefsSubDlg* page = m_pages.PageAt(index);
    m_currentPage = index;
    PlacePage(page, PageArea());
    page->show();
    page->setFocus(Qt::OtherFocusReason);
    page->OnSetActive();
    if (QTreeWidgetItem* item = m_pages.Item(page)) {
      const QSignalBlocker block(m_tree);
      for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
      m_tree->setCurrentItem(item);
      m_tree->setFocus(Qt::OtherFocusReason);
    }
  }

  // Apply is enabled exactly while the page shown is modified.
  void UpdateApply(uint32_t applyId) {
    CSAPrefsSubDlg* shown = ShownPage();
    EnableItem(applyId, shown && shown->m_bModified);
  }
  // The help button's notification to the page shown.
  void SendHelp(uint32_t senderId) {
    CSAPrefsSubDlg* shown = ShownPage();
    if (!shown || !shown->Created()) return;
    ui::PostedMessageEvent notify(WM_NOTIFY, senderId, kNotifyHelp);
    QApplication::sendEvent(shown, &notify);
  }
  // A page loaded settings: the pages below the one shown show them again.
  void RefreshPagesBelowCurrent() {
    for (int index : m_pages.PagesBelow(m_currentPage))
      if (CSAPrefsSubDlg* page = m_pages.PageAt(index); page && page->Created()) page->OnCancel();
  }

  void OnMessage(uint32_t message, ui::WParam wParam, ui::LParam lParam) override {
    if (message == WM_SHOWPAGE) {
      ShowPage(static_cast<int>(wParam));
    } else if (message == WM_REFRESHPAGES) {
      RefreshPagesBelowCurrent();
    } else {
      ui::Dialog::OnMessage(message, wParam, lParam);
    }
  }
  void resizeEvent(QResizeEvent* event) override {
    ui::Dialog::resizeEvent(event);
    if (CSAPrefsSubDlg* shown = ShownPage(); shown && shown->Created()) PlacePage(shown, PageArea());
    update();
  }

  CPageTree<Record> m_pages;
  int m_currentPage = -1;
  QTreeWidget* m_tree = nullptr;
  CSAPrefsStatic* m_captionBar = nullptr;
  CResizeCtrl m_resize;
};
