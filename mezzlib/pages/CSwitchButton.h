#pragma once
// An owner-drawn push button that cycles through two or three states, each
// drawn from its own bitmap of the module's resources (magenta transparent);
// every click moves it to the next state and then reports the click.

#include <QAbstractButton>
#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/os/Resources.h"

namespace vornex {

class CSwitchButton : public QAbstractButton {
 public:
  // bitmapIds: one BITMAP resource of module per state, in state order.
  CSwitchButton(os::ModuleHandle module, std::span<const uint32_t> bitmapIds, QWidget* parent = nullptr);

  int State() const { return m_state; }
  int StateCount() const { return static_cast<int>(m_bitmaps.size()); }
  // Shows state without reporting a click; a state out of range shows 0.
  void SetState(int state);
  // False when a state's bitmap is missing from the module.
  bool HasBitmaps() const;

  QSize sizeHint() const override { return {24, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<QImage> m_bitmaps;
  int m_state = 0;
};

}  // namespace vornex
