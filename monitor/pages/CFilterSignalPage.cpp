#include "monitor/pages/CFilterSignalPage.h"

#include <Qt>

#include <algorithm>

#include "common/BoardMap.h"
#include "common/Status.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/signal/CGraphCtrl.h"

namespace monitor {

namespace {

constexpr int kChannelsPerChip = 4;

}  // namespace

void CFilterSignalPage::InitTraceBoxes() {
  // The chips the board facade found answering; a position where nothing
  // answers has no outputs to show.
  uint32_t mask = 0;
  for (int k = 0; k < Traces(); ++k) {
    const bool fitted = m_pDevice && m_pDevice->m_chipPresence[k / kChannelsPerChip] >= 0;
    CheckItem(BoxId(k), fitted);
    EnableItem(BoxId(k), fitted);
    if (fitted) mask |= 1u << k;
  }
  Graph()->SetChannelMask(mask, false);
}

int32_t CFilterSignalPage::PrepareBoard() {
  if (!IsClockVariant()) return S_OK;
  if (!m_pDevice->VornexBound()) return E_FAIL;
  // The program is loaded again right after; it must not stream the DDC
  // outputs while the chips are reprogrammed and strobed under it.
  m_pDevice->HoldDsp();
  m_pDevice->UnmapWindow();
  const int32_t statuses[] = {
      m_pDevice->MapWindow(boardmap::kEmifbCe0Base),
      m_pDevice->ConfigLoadResource(kVariantConfiguration),
      m_pDevice->DeviceSynchro(kAllChannels, 0),
  };
  return *std::min_element(std::begin(statuses), std::end(statuses));
}

void CFilterSignalPage::SetAllBoxes(bool on) {
  for (int k = 0; k < Traces(); ++k) CheckItem(BoxId(k), on);
  ApplyTraceBoxes();
}

bool CFilterSignalPage::OnPageKey(int key) {
  // The key that carries "+" beside the one with "-", and the keypad's.
  switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: SetAllBoxes(true); return true;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: SetAllBoxes(false); return true;
    default: return false;
  }
}

}  // namespace monitor
