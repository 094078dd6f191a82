#pragma once
// The base of the library's property pages: a page of the host's page tree,
// made from its template in this library's resources, that works on one
// module and, below the module page, one chip and one channel.

#include <cstdint>

#include "common/CSAPrefsSubDlg.h"
#include "mezzlib/pages/PageTree.h"

namespace vornex {

class CVornexPage : public CSAPrefsSubDlg {
 public:
  int32_t ModuleIndex() const { return m_module; }
  int32_t Chip() const { return m_chip; }        // kNoChip on the module page
  int32_t Channel() const { return m_channel; }  // kNoChannel above the channel pages

 protected:
  CVornexPage(uint32_t templateId, int32_t module, int32_t chip = kNoChip, int32_t channel = kNoChannel);

  // The page keeps the index, not the module object: VORNEX_Init may replace
  // the object while the host still holds the pages.
  const int32_t m_module;
  const int32_t m_chip;
  const int32_t m_channel;
};

}  // namespace vornex
