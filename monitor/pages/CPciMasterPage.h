#pragma once
// The page "Режим PCI-master": the DSP access page with its block buttons
// replaced by bus-master DMA ("DMA Read", "DMA Write"), while program 198
// runs on the DSP. A transfer runs on a worker thread; the DMA buttons are
// disabled until it returns, so a transfer that never ends leaves the window
// usable and the page can be left.

#include "monitor/pages/CDspAccessPage.h"
#include "monitor/core/DmaTransfer.h"

class CPciMasterPage : public CDspAccessPage {
 public:
  static constexpr uint32_t kTemplateId = 173;
  static constexpr uint32_t kDmaRead = 1271, kDmaWrite = 1276;
  static constexpr uint32_t kProgram = dma_rules::kProgram;
  static constexpr uint32_t kLowestWriteAddress = dma_rules::kLowestWriteAddress;
  static constexpr uint32_t kSetupFailedMessage = 10006;

  CPciMasterPage() : CDspAccessPage(kTemplateId, true) {}

  void OnSetActive() override;
  void OnKillActive() override;

  bool SetupSucceeded() const { return m_bSetupOk; }
  bool TransferRunning() const { return m_transfer.Running(); }

 protected:
  bool OnInitDialog() override;
  void OnCommand(uint32_t id, int code) override;
  void OnMessage(uint32_t message, ui::WParam wParam, ui::LParam lParam) override;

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
  DmaTransfer m_transfer;
};
