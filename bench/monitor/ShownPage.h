#pragma once
// A page made in a host window, given the board and shown, as the main window
// shows it; left again when the object goes.

#include <QAbstractButton>
#include <QWidget>

#include <cstdint>

#include "common/CPageTree.h"
#include "monitor/core/CBoardDevice.h"

namespace monitor_bench {

using namespace monitor;

template <typename Page>
struct ShownPage {
  QWidget host;
  Page page;
  bool ok = false;
  template <typename... Args>
  explicit ShownPage(CBoardDevice& device, QSize size = QSize(720, 480), Args... args) : page(args...) {
    page.SetDevice(&device);
    host.resize(size);
    ok = page.Create(&host);
    PlacePage(&page, QRect(QPoint(0, 0), size));
    host.show();
    page.OnSetActive();
  }
  ~ShownPage() { page.OnKillActive(); }
  void Click(uint32_t id) { static_cast<QAbstractButton*>(page.Item(id))->click(); }
};

}  // namespace monitor_bench
