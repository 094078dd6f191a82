#pragma once
// The library's pages of one module behind the register fake, made as the
// host makes them, with a recorder in place of message boxes and file dialogs.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <string>

#include "common/CSAPrefsSubDlg.h"
#include "mezzlib/vornex.h"
#include "platform/ui/ShellRecorder.h"
#include "tests/gui/QtApp.h"
#include "tests/mezzlib/FakeModule.h"

class PageFixture : public WithQtApp, public ::testing::Test {
 protected:
  static constexpr int32_t kBoard = 3;
  // Kinds below a chip page, by their offset from it.
  enum ChipOffset { kChipPage = 0, kRouting = 1, kDetector = 2 };
  enum ChannelOffset { kChannelPage = 0, kInput = 1, kFiltering = 2, kAgc = 3, kOutput = 4 };

  void SetUp() override {
    FakeModule::Get().Reset();
    ASSERT_EQ(VORNEX_Init(kBoard, &FakeModule::Read, &FakeModule::Write), VORNEX_S_OK);
    ASSERT_EQ(VORNEX_ConfigLoadResource(kBoard, 211), VORNEX_S_OK);
    ASSERT_EQ(VORNEX_CreatePages(kBoard, &list_, &host_), VORNEX_S_OK);
    ASSERT_EQ(list_->count, 93u);
    host_.resize(700, 400);
    host_.show();
    FakeModule::Get().ClearLog();
  }
  void TearDown() override {
    EXPECT_EQ(VORNEX_DestroyPages(kBoard, &list_), VORNEX_S_OK);
    VORNEX_Done(kBoard);
  }

  static FakeModule& fake() { return FakeModule::Get(); }

  CSAPrefsSubDlg* ModulePage() const { return list_->entries[0].page; }
  CSAPrefsSubDlg* ChipPage(int chip, ChipOffset offset) const { return list_->entries[1 + 23 * chip + offset].page; }
  CSAPrefsSubDlg* ChannelPage(int chip, int channel, ChannelOffset offset) const {
    return list_->entries[1 + 23 * chip + 3 + 5 * channel + offset].page;
  }
  // As the host shows a page.
  static void Show(CSAPrefsSubDlg* page) {
    page->show();
    page->OnSetActive();
  }
  static void Hide(CSAPrefsSubDlg* page) {
    page->hide();
    page->OnKillActive();
  }

  static std::string Text(CSAPrefsSubDlg* page, uint32_t id) { return page->ItemText(id).toStdString(); }
  // Types into an edit as a user does: the page hears the change.
  static void Type(CSAPrefsSubDlg* page, uint32_t id, const std::string& text) {
    auto* edit = static_cast<QLineEdit*>(page->Item(id));
    edit->setText(QString::fromStdString(text));
    emit edit->textEdited(edit->text());
  }
  // Chooses a list entry as a user does.
  static void Choose(CSAPrefsSubDlg* page, uint32_t id, int index) {
    auto* list = static_cast<QComboBox*>(page->Item(id));
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  static void Click(CSAPrefsSubDlg* page, uint32_t id) {
    static_cast<QAbstractButton*>(page->Item(id))->click();
  }
  static int ListIndex(CSAPrefsSubDlg* page, uint32_t id) {
    return static_cast<QComboBox*>(page->Item(id))->currentIndex();
  }

  // The field refused: the message, the field focused and its text selected.
  void ExpectRefused(CSAPrefsSubDlg* page, uint32_t field, uint32_t message, const std::string& what) {
    ASSERT_EQ(shell_.messageBoxes.size(), 1u) << what;
    EXPECT_EQ(shell_.messageBoxes[0].stringId, message) << what;
    EXPECT_EQ(shell_.messageBoxes[0].flags & ui::kMbIconStop, ui::kMbIconStop) << what;
    EXPECT_EQ(page->focusWidget(), page->Item(field)) << what;
    auto* edit = static_cast<QLineEdit*>(page->Item(field));
    EXPECT_EQ(edit->selectedText(), edit->text()) << what;
    shell_.messageBoxes.clear();
  }

  const ModuleConfig& Stored() {
    VORNEX_ConfigSave(kBoard, &saved_);
    return saved_;
  }

  ui::ShellRecorder shell_;
  QWidget host_;
  PageList* list_ = nullptr;
  ModuleConfig saved_{VORNEX_MODULE_CONFIG_SIZE, {}, {}, {}};
};
