// A library that makes pages from its own templates and hands them to its host
// by base pointer, the way the mezzanine library does.
#include "common/CSAPrefsSubDlg.h"

namespace {

class LibraryPage : public CSAPrefsSubDlg {
 public:
  LibraryPage() : CSAPrefsSubDlg(501, os::ThisModule()) {}
  void OnApply() override {
    ++applied;
    CSAPrefsSubDlg::OnApply();
  }
  void OnCommand(uint32_t id, int code) override {
    if (id == 1071 && code == ui::kClicked) m_bModified = true;
    CSAPrefsSubDlg::OnCommand(id, code);
  }
  int applied = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CSAPrefsSubDlg* PageLibraryCreatePage() { return new LibraryPage; }

extern "C" __attribute__((visibility("default"))) int PageLibraryApplyCount(CSAPrefsSubDlg* page) {
  auto* own = dynamic_cast<LibraryPage*>(page);
  return own ? own->applied : -1;
}
