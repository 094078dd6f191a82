#pragma once
// One of the DSP pages on a started board, offscreen: the page made from its
// template inside a host window, given the board facade and shown the way the
// main window shows it. Buttons are clicked and fields typed as a user would.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>

#include "common/CPageTree.h"
#include "monitor/core/StartUp.h"
#include "platform/ui/EventLoopClock.h"
#include "tests/monitor/MonitorRig.h"

namespace monitor_test {

using namespace monitor;

template <typename Page>
class DspPageTest : public MonitorTest {
 protected:
  // Boots the board, opens it (with the libraries of files), configures it as
  // the program's start-up does when asked, and shows the page.
  void Start(const sim::BoardConfig& board = Board(), const LibraryFiles& files = {}, bool initialise = false) {
    Boot({board});
    device_ = &Open(0, files);
    if (initialise) {
      ASSERT_NO_THROW(InitializeBoard(*device_));
    }
    page_.SetDevice(device_);
    host_.resize(720, 480);
    ASSERT_TRUE(page_.Create(&host_));
    PlacePage(&page_, QRect(0, 0, 720, 480));  // as the main window places a page
    host_.show();
    page_.show();
    page_.OnSetActive();
  }
  void TearDown() override {
    if (page_.Created() && device_) page_.OnKillActive();
    MonitorTest::TearDown();
  }

  void Type(uint32_t id, const std::string& text) { page_.SetItemText(id, QString::fromStdString(text)); }
  std::string Text(uint32_t id) const { return page_.ItemText(id).toStdString(); }
  void Click(uint32_t id) {
    auto* button = qobject_cast<QAbstractButton*>(page_.Item(id));
    ASSERT_NE(button, nullptr) << "control " << id;
    button->click();
  }
  static void RunEvents(int ms) { ui::RunEventsFor(std::chrono::milliseconds(ms)); }
  size_t Messages(uint32_t id) const {
    size_t n = 0;
    for (const auto& box : shell_.messageBoxes) n += box.stringId == id;
    return n;
  }

  CBoardDevice* device_ = nullptr;
  QWidget host_;
  Page page_;
};

}  // namespace monitor_test
