/*
 * Checks that PostMessage delivers asynchronously to a dialog. Posts from another thread are
 * queued and arrive later on the UI thread in posting order. Full-width parameters arrive intact.
 * Posting fails once the handle no longer names a live window. Receiver records each message that
 * reaches OnMessage and whether it ran on the application's thread.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QThread>

#include <thread>
#include <vector>

#include "platform/ui/Dialog.h"
#include "QtApp.h"

namespace {

struct Received {
  uint32_t message;
  ui::WParam w;
  ui::LParam l;
  bool onUiThread;
};

class Receiver : public ui::Dialog {
 public:
  Receiver() : ui::Dialog(os::ExecutableModule(), 500) {}
  std::vector<Received> received;

 protected:
  void OnMessage(uint32_t message, ui::WParam w, ui::LParam l) override {
    // Compares the running thread with the application's thread to show where delivery happened.
    received.push_back({message, w, l, QThread::currentThread() == qApp->thread()});
  }
};

TEST(PostedMessage, CrossesFromAWorkerThreadInOrder) {
  QtApp();
  Receiver window;
  ASSERT_TRUE(window.Create(nullptr));
  const ui::WindowHandle handle = window.Handle();
  // Only the handle is captured by the worker; the dialog object itself is never touched off the
  // UI thread.
  std::thread worker([handle] {
    for (int i = 0; i < 100; ++i)
      EXPECT_TRUE(ui::PostMessage(handle, 0x2711, static_cast<ui::WParam>(i), static_cast<ui::LParam>(-i)));
  });
  worker.join();
  // All 100 posts are done after join, yet nothing is delivered until qWaitFor runs the event
  // loop.
  EXPECT_TRUE(window.received.empty()) << "posted, not sent";
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.received.size() == 100; }));
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(window.received[i].message, 0x2711u);
    EXPECT_EQ(window.received[i].w, static_cast<ui::WParam>(i));
    EXPECT_EQ(window.received[i].l, -i);
    EXPECT_TRUE(window.received[i].onUiThread);
  }
}

TEST(PostedMessage, FullWidthParametersSurvive) {
  QtApp();
  Receiver window;
  // The all-ones WParam and the most negative LParam check that no bits of either parameter are
  // lost.
  ASSERT_TRUE(ui::PostMessage(window.Handle(), 0x8064, ~ui::WParam{0}, INTPTR_MIN));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.received.empty(); }));
  EXPECT_EQ(window.received[0].w, ~ui::WParam{0});
  EXPECT_EQ(window.received[0].l, INTPTR_MIN);
}

TEST(PostedMessage, PostToAGoneWindowFails) {
  QtApp();
  ui::WindowHandle handle;
  {
    Receiver window;
    handle = window.Handle();
    EXPECT_TRUE(ui::PostMessage(handle, 1, 0, 0)) << "queued, then dropped with the window";
  }
  // Once the window is destroyed its old handle is refused, and so is handle 0.
  EXPECT_FALSE(ui::PostMessage(handle, 1, 0, 0));
  EXPECT_FALSE(ui::PostMessage(0, 1, 0, 0));
  // Runs the queue so the message posted before destruction is dropped within this test.
  QCoreApplication::processEvents();
}

}  // namespace
