#pragma once
// The in-cell list of the output page: a borderless child dialog holding one
// drop-down list, placed over a cell of a word list. Choosing an entry (or
// leaving the list) closes it and hands the choice to the page.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

namespace vornex {

class CISL5216FilterPage51 : public ui::Dialog {
 public:
  static constexpr uint32_t kTemplateId = 175;
  enum : uint32_t { kList = 1081 };
  using Chosen = std::function<void(int index)>;

  CISL5216FilterPage51();

  // Shows the list (created as a child of parent) over cell (in parent's coordinates) with current chosen;
  // chosen runs once, with the entry in the list when it closes.
  bool Open(QWidget* parent, const QRect& cell, const std::vector<std::string>& choices, int current, Chosen chosen);
  // Closes the list and hands the entry shown to the page.
  void Close();
  bool IsOpen() const { return static_cast<bool>(m_chosen); }

 protected:
  void OnCommand(uint32_t id, int code) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Chosen m_chosen;
};

}  // namespace vornex
