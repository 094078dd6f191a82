/*
 * Ticks every trace box and enables one graph channel per trace (four traces give mask 0xF);
 * leaving holds the DSP.
 */
#include "monitor/pages/CAdcSignalPage.h"

#include "monitor/core/CBoardDevice.h"
#include "monitor/signal/CGraphCtrl.h"

namespace monitor {

void CAdcSignalPage::InitTraceBoxes() {
  for (int k = 0; k < Traces(); ++k) CheckItem(BoxId(k), true);
  Graph()->SetChannelMask((1u << Traces()) - 1, false);
}

int32_t CAdcSignalPage::LeaveBoard() { return m_pDevice->HoldDsp(); }

}  // namespace monitor
