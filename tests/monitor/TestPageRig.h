#pragma once
// One of the test pages on a started board, offscreen: made in a host window
// on the board's device and shown. Its controls are clicked and read by the
// ids its rows name; the event loop runs until a condition holds (bounded,
// so a hang fails instead of blocking).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QProgressBar>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "monitor/diagnostics/CTestReport.h"
#include "tests/monitor/MonitorRig.h"

namespace monitor_test {

using namespace monitor;

template <typename Page>
class TestPageTest : public MonitorTest {
 protected:
  CBoardDevice& Start(const sim::BoardConfig& board) {
    CBoardDevice& device = StartBoard(board);
    page_ = std::make_unique<Page>();
    page_->SetDevice(&device);
    EXPECT_TRUE(page_->Create(&host_));
    page_->OnSetActive();
    return device;
  }
  void TearDown() override {
    page_.reset();
    MonitorTest::TearDown();
  }
  void Click(uint32_t id) {
    auto* button = qobject_cast<QAbstractButton*>(page_->Item(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
  }
  // Runs the event loop until done(), then once more: a worker's final pair
  // comes in two messages, and the second must arrive too.
  void Until(const std::function<bool()>& done, int limitMs = 120000) {
    RunUntil(done, limitMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(done());
  }
  int Bar(uint32_t id) const { return static_cast<QProgressBar*>(page_->Item(id))->value(); }

  QWidget host_;
  std::unique_ptr<Page> page_;
};

// A page with a report button: its reports go to a folder of the test's own.
template <typename Page>
class ReportPageTest : public TestPageTest<Page> {
 protected:
  CBoardDevice& Start(const sim::BoardConfig& board) {
    CBoardDevice& device = TestPageTest<Page>::Start(board);
    folder_ = std::filesystem::temp_directory_path() / ("kestrel_pages_" + std::to_string(::getpid()));
    this->page_->Report() = CTestReport((folder_ / "Reports").string());
    return device;
  }
  void TearDown() override {
    TestPageTest<Page>::TearDown();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  // Until the page is idle again.
  void WaitIdle(int limitMs = 120000) {
    this->Until([this] { return this->page_->RunState() == 0; }, limitMs);
  }

  std::filesystem::path folder_;
};

}  // namespace monitor_test
