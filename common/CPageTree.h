#pragma once
// The pages of a tree window (the monitor's main window, the mezzanine
// library's own settings dialog): records in list order, one tree item per
// record, and the walks both windows make over them. Record is the window's
// own record type; it has at least `page`, `parent` (both CSAPrefsSubDlg*) and
// `title` (a UTF-8 std::string).

#include <QTreeWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/CSAPrefsSubDlg.h"

template <typename Record>
class CPageTree {
 public:
  void Add(Record record) { m_records.push_back(std::move(record)); }
  void Clear() {
    m_records.clear();
    m_items.clear();
  }

  int Size() const { return static_cast<int>(m_records.size()); }
  bool Valid(int index) const { return index >= 0 && index < Size(); }
  const std::vector<Record>& Records() const { return m_records; }
  Record& At(int index) { return m_records[index]; }
  const Record& At(int index) const { return m_records[index]; }
  // The page of a valid record, else null.
  CSAPrefsSubDlg* PageAt(int index) const { return Valid(index) ? m_records[index].page : nullptr; }

  int IndexOf(const CSAPrefsSubDlg* page) const {
    for (int i = 0; i < Size(); ++i)
      if (page && m_records[i].page == page) return i;
    return -1;
  }

  // Every record becomes the last child of its parent's item, or a top-level
  // item; the item carries the record's index.
  void Fill(QTreeWidget* tree) {
    for (int i = 0; i < Size(); ++i) {
      const Record& r = m_records[i];
      QTreeWidgetItem* parent = r.parent ? Item(r.parent) : nullptr;
      auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
      item->setText(0, QString::fromStdString(r.title));
      item->setData(0, Qt::UserRole, i);
      if (r.page) m_items[r.page] = item;
    }
  }

  QTreeWidgetItem* Item(const CSAPrefsSubDlg* page) const {
    auto it = m_items.find(page);
    return it == m_items.end() ? nullptr : it->second;
  }
  static int IndexOfItem(const QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole).toInt() : -1; }

  // The titles from the top of the tree down to the record, joined by separator.
  std::string Path(int index, const std::string& separator) const {
    if (!Valid(index)) return {};
    std::string path = m_records[index].title;
    // Parents come before their children in the list, so the walk ends.
    for (int p = IndexOf(m_records[index].parent); p >= 0 && p < index; p = IndexOf(m_records[p].parent))
      path = m_records[p].title + separator + path;
    return path;
  }

  // The records a settings load refreshes: from the first child of the
  // current item (or the current item itself when it has none), that item and
  // each following sibling, each depth first through its children.
  std::vector<int> PagesBelow(int current) const {
    std::vector<int> indices;
    QTreeWidgetItem* item = Valid(current) ? Item(m_records[current].page) : nullptr;
    if (!item) return indices;
    QTreeWidgetItem* parent = item->childCount() ? item : item->parent();
    QTreeWidget* tree = item->treeWidget();
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    const int first = item->childCount() ? 0 : (parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item));
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* i) {
      indices.push_back(IndexOfItem(i));
      for (int c = 0; c < i->childCount(); ++c) walk(i->child(c));
    };
    for (int i = first; i < count; ++i) walk(parent ? parent->child(i) : tree->topLevelItem(i));
    return indices;
  }

  // Calls fn for every page whose window exists, in list order.
  template <typename Fn>
  void ForEachCreated(Fn fn) const {
    for (const Record& r : m_records)
      if (r.page && r.page->Created()) fn(*r.page);
  }

  // The first page whose window exists and refuses to give up its controls'
  // values, or -1 when all take them.
  int FirstRefusing() const {
    for (int i = 0; i < Size(); ++i) {
      CSAPrefsSubDlg* page = m_records[i].page;
      if (page && page->Created() && !page->UpdateData(true)) return i;
    }
    return -1;
  }

 private:
  std::vector<Record> m_records;
  std::map<const CSAPrefsSubDlg*, QTreeWidgetItem*> m_items;
};

// Pages are made from fixed-size templates; in a page area they take the
// area's size and paint their own background over whatever lies beneath.
inline void PlacePage(QWidget* page, const QRect& area) {
  page->setAutoFillBackground(true);
  page->setMinimumSize(0, 0);
  page->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  page->setGeometry(area);
}
