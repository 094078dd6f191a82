/*
 * Runs one bus-master DMA transfer between the page's buffers and the DSP block address, started
 * by the two DMA buttons. OnDmaRead and OnDmaWrite read the block fields and pass a buffer to
 * StartTransfer. StartTransfer starts m_transfer with a callback that posts kTransferDone to this
 * window, and arms a time-out timer. The posted message reaches OnTransferDone on the page's
 * thread, which collects and shows the buffer. OnTimer instead abandons a transfer still running.
 * UpdateDmaButtons keeps both buttons disabled while setup has failed or m_transfer reports a
 * running transfer.
 */
#include "monitor/pages/CPciMasterPage.h"

#include "monitor/core/CBoardDevice.h"
#include "monitor/core/CHexEdit.h"
#include "platform/ui/PostedMessage.h"
#include "platform/ui/StringTable.h"

namespace monitor {

bool CPciMasterPage::OnInitDialog() {
  CDspAccessPage::OnInitDialog();
  UpdateDmaButtons();
  return true;
}

void CPciMasterPage::OnSetActive() {
  // Setup runs again on every activation because OnKillActive holds the DSP and unmaps the window;
  // with no device it counts as failed.
  m_bSetupOk = m_pDevice && dma_rules::SetUp(*m_pDevice);
  UpdateDmaButtons();
  if (!m_bSetupOk) ui::MessageBoxString(this, os::ExecutableModule(), kSetupFailedMessage, ui::kMbIconStop);
}

void CPciMasterPage::OnKillActive() {
  if (!m_pDevice) return;
  m_pDevice->HoldDsp();
  m_pDevice->UnmapWindow();
}

void CPciMasterPage::OnCommand(uint32_t id, int code) {
  if (code == ui::kClicked && id == kDmaRead) return OnDmaRead();
  if (code == ui::kClicked && id == kDmaWrite) return OnDmaWrite();
  CDspAccessPage::OnCommand(id, code);
}

void CPciMasterPage::OnMessage(uint32_t message, ui::WParam wParam, ui::LParam lParam) {
  if (message == kTransferDone) return OnTransferDone();
  CDspAccessPage::OnMessage(message, wParam, lParam);
}

void CPciMasterPage::OnDmaRead() {
  m_increment = IsItemChecked(kIncrement);
  if (!m_pDevice || !TakeBlockFields(0)) return;
  // The read buffer is length times unit bytes; for example, a length of 16 at a 4-byte unit asks
  // for 64 bytes.
  m_unit = static_cast<int>(dma_rules::UnitBytes(m_blockAddress));
  StartTransfer(DmaTransfer::Direction::kFromDsp, std::vector<uint8_t>(static_cast<size_t>(m_length) * m_unit));
}

void CPciMasterPage::OnDmaWrite() {
  m_increment = IsItemChecked(kIncrement);
  // The write passes kLowestWriteAddress to TakeBlockFields where the read passes 0.
  if (!m_pDevice || !TakeBlockFields(kLowestWriteAddress)) return;
  // What is written is the editor's contents, whatever the length box says now.
  StartTransfer(DmaTransfer::Direction::kToDsp, m_pHexEdit->Data());
}

void CPciMasterPage::StartTransfer(DmaTransfer::Direction direction, std::vector<uint8_t> buffer) {
  // The direction is kept because OnTransferDone uses it to choose between showing a read block
  // and re-addressing the editor after a write.
  m_direction = direction;
  // A post to a page that is gone fails instead of reaching it.
  if (m_transfer.Start(*m_pDevice, direction, m_blockAddress, m_increment ? dma_rules::kIncrementFlag : 0, std::move(buffer),
                       [window = Handle()] { ui::PostMessage(window, kTransferDone, 0, 0); }))
    SetTimer(kTransferTimer, m_transferTimeoutMs);
  // Buttons follow m_transfer's state after Start whether or not it succeeded, and a failed start
  // arms no timer.
  UpdateDmaButtons();
  ShowBlockFields();
}

void CPciMasterPage::OnTimer(uint32_t id) {
  if (id != kTransferTimer) return CDspAccessPage::OnTimer(id);
  // The timer is killed first, so it fires at most once per transfer; a transfer already done is
  // left to its posted message.
  KillTimer(kTransferTimer);
  if (!m_transfer.Running()) return;
  m_transfer.Abandon();
  UpdateDmaButtons();
  ui::MessageBoxString(this, os::ExecutableModule(), kWaitErrorText, ui::kMbIconStop);
}

void CPciMasterPage::OnTransferDone() {
  // The late end of a transfer given up on is nobody's.
  if (!m_transfer.Done()) return;
  // The timer is stopped before the buffer is collected so that it cannot later abandon a transfer
  // that has already finished.
  KillTimer(kTransferTimer);
  int32_t status = 0;  // the library's result is not examined: the buffer is shown as it was left
  std::vector<uint8_t> buffer = m_transfer.Finish(&status);
  if (m_direction == DmaTransfer::Direction::kFromDsp) {
    ShowBlock(buffer.data(), buffer.size(), m_unit);
  } else {
    // After a write the editor keeps its own bytes; only its address offset moves to the block
    // written, then it repaints.
    m_pHexEdit->SetAddressOffset(m_blockAddress);
    m_pHexEdit->viewport()->update();
  }
  ShowBlockFields();
  UpdateDmaButtons();
}

void CPciMasterPage::UpdateDmaButtons() {
  const bool enabled = m_bSetupOk && !m_transfer.Running();
  EnableItem(kDmaRead, enabled);
  EnableItem(kDmaWrite, enabled);
}

}  // namespace monitor
