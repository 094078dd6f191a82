#pragma once
// The page "Режим PCI-master": the DSP access page with its block buttons
// replaced by bus-master DMA ("DMA Read", "DMA Write"), while program 198
// runs on the DSP. A transfer runs on a worker thread; the DMA buttons are
// disabled until it returns, so a transfer that never ends leaves the window
// usable and the page can be left. One that has not returned within the
// console's time-out is given up with "Ошибка ожидания" and the buttons come
// back.

#include "monitor/pages/CDspAccessPage.h"
#include "monitor/core/DmaTransferThread.h"

namespace monitor {

class CPciMasterPage : public CDspAccessPage {
 public:
  static constexpr uint32_t kTemplateId = 173;
  static constexpr uint32_t kDmaRead = 1271, kDmaWrite = 1276;
  static constexpr uint32_t kProgram = dma_rules::kProgram;
  static constexpr uint32_t kLowestWriteAddress = dma_rules::kLowestWriteAddress;
  static constexpr uint32_t kSetupFailedMessage = 10006;
  static constexpr uint32_t kWaitErrorText = 12117;
  static constexpr uint32_t kTransferTimer = 1;

  CPciMasterPage() : CDspAccessPage(kTemplateId, true) {}

  void OnSetActive() override;
  void OnKillActive() override;

  bool SetupSucceeded() const { return m_bSetupOk; }
  bool TransferRunning() const { return m_transfer.Running(); }
  // Tests wait less than the console's time-out.
  void SetTransferTimeout(int ms) { m_transferTimeoutMs = ms; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(uint32_t id, int code) override;
  void OnMessage(uint32_t message, ui::WParam wParam, ui::LParam lParam) override;
  void OnTimer(uint32_t id) override;

 private:
  static constexpr uint32_t kTransferDone = 0x8070;

  void OnDmaRead();
  void OnDmaWrite();
  void StartTransfer(DmaTransfer::Direction direction, std::vector<uint8_t> buffer);
  void OnTransferDone();
  void UpdateDmaButtons();

  bool m_bSetupOk = false;
  DmaTransfer::Direction m_direction = DmaTransfer::Direction::kFromDsp;
  int m_unit = 4;
  int m_transferTimeoutMs = dma_rules::kTransferTimeoutMs;
  DmaTransfer m_transfer;
};

}  // namespace monitor
