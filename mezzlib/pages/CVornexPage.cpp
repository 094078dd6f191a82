#include "mezzlib/pages/CVornexPage.h"

namespace vornex {

// Compiled into libvornex.so, so the templates are looked up in the library's
// own resources, not in the host's.
CVornexPage::CVornexPage(uint32_t templateId, int32_t module, int32_t chip, int32_t channel)
    : CSAPrefsSubDlg(templateId, os::ThisModule()), m_module(module), m_chip(chip), m_channel(channel) {}

}  // namespace vornex
