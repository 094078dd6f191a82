/*
 * Tests the static Open, Step and Close protocol of CProgressDialog over a shown parent. Open
 * disables the parent, centres the dialog on it, and takes the title from a string id, where 0
 * keeps the template caption. Step moves the bar, dispatches pending events and returns false once
 * cancelled. Close enables the parent again. The Cancel button and Escape only set the cancelled
 * flag, and Step and Close both accept null. The fixture waits until the parent is exposed, so its
 * frame geometry is real.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "monitor/pages/CProgressDialog.h"
#include "platform/ui/PostedMessage.h"
#include "QtApp.h"

using namespace monitor;

namespace {

class ProgressDialogTest : public WithQtApp, public ::testing::Test {
 protected:
  void SetUp() override {
    parent.setGeometry(100, 100, 600, 400);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  }
  QWidget parent;
};

TEST_F(ProgressDialogTest, OpensCentredOverADisabledParent) {
  CProgressDialog* dialog = CProgressDialog::Open(12050, 0, 50, &parent);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(parent.isEnabled());
  EXPECT_TRUE(dialog->isEnabled());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Мезонин VORNEX");
  const QRect p = parent.frameGeometry(), d = dialog->frameGeometry();
  // Centring uses frame geometry on each axis: for example, a frame 600 wide and a dialog 300 wide
  // put the dialog 150 pixels in from the parent's left.
  EXPECT_EQ(d.left(), p.left() + (p.width() - d.width()) / 2);
  EXPECT_EQ(d.top(), p.top() + (p.height() - d.height()) / 2);
  CProgressDialog::Close(dialog);
  EXPECT_TRUE(parent.isEnabled());
}

TEST_F(ProgressDialogTest, TitleZeroKeepsTheTemplateCaption) {
  CProgressDialog* dialog = CProgressDialog::Open(0, 0, 10, &parent);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Выполнение");
  CProgressDialog::Close(dialog);
}

TEST_F(ProgressDialogTest, StepMovesTheBarAndRunsTheQueue) {
  CProgressDialog* dialog = CProgressDialog::Open(0, 0, 200, &parent);
  ASSERT_NE(dialog, nullptr);
  bool ran = false;
  // Queued before Step, this lambda runs only if Step dispatches the waiting events itself.
  QMetaObject::invokeMethod(&parent, [&] { ran = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(CProgressDialog::Step(dialog, 120));
  EXPECT_EQ(dialog->Position(), 120);
  EXPECT_TRUE(ran) << "waiting messages were dispatched";
  CProgressDialog::Close(dialog);
}

TEST_F(ProgressDialogTest, CancelOnlySetsTheFlag) {
  CProgressDialog* dialog = CProgressDialog::Open(0, 0, 10, &parent);
  ASSERT_NE(dialog, nullptr);
  auto* cancel = dynamic_cast<QPushButton*>(dialog->Item(ui::kIdCancel));
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "Отмена");
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_TRUE(dialog->Cancelled());
  EXPECT_TRUE(dialog->isVisible()) << "stays open until Close";
  // A cancelled dialog makes every later Step return false.
  EXPECT_FALSE(CProgressDialog::Step(dialog, 5));
  EXPECT_FALSE(CProgressDialog::Step(dialog, 6)) << "and stays cancelled";
  // The parent stays disabled until Close, even after a cancel.
  EXPECT_FALSE(parent.isEnabled());
  CProgressDialog::Close(dialog);
  EXPECT_TRUE(parent.isEnabled());
}

TEST_F(ProgressDialogTest, EscapeIsACancelToo) {
  CProgressDialog* dialog = CProgressDialog::Open(0, 0, 10, &parent);
  ASSERT_NE(dialog, nullptr);
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog->Cancelled());
  EXPECT_TRUE(dialog->isVisible());
  CProgressDialog::Close(dialog);
}

// No fixture is used here: with a null dialog nothing needs a window or the application.
TEST(ProgressDialog, NullDialogIsHandled) {
  EXPECT_FALSE(CProgressDialog::Step(nullptr, 1));
  CProgressDialog::Close(nullptr);
}

}  // namespace
