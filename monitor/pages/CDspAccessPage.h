#pragma once
// The page "Доступ к DSP": one word or a block of words at any DSP address,
// the block shown and edited in the hex editor. The access rules (address
// classes, moving the window) are monitor/core's; this page parses its
// fields, calls them and shows the results. The PCI-master page is built on it.

#include <cstdint>

#include "common/CResizeCtrl.h"
#include "monitor/pages/CMonitorPage.h"

class QSpinBox;

namespace monitor {

class CHexEdit;

class CDspAccessPage : public CMonitorPage {
 public:
  static constexpr uint32_t kTemplateId = 164;
  enum Control : uint32_t {
    kAddress = 1065, kData = 1067, kRead = 1086, kWrite = 1027,
    kBlockAddress = 1068, kLength = 1070, kLengthUpDown = 1033, kIncrement = 1250,
    kBlockRead = 1036, kBlockWrite = 1037, kHexEditor = 1009,
  };
  static constexpr uint32_t kMinLength = 1, kMaxLength = 0x40000, kStartLength = 8;

  CDspAccessPage() : CDspAccessPage(kTemplateId, false) {}

  void OnSetActive() override;
  void OnKillActive() override;
  bool PreTranslateKey(QKeyEvent& key, QWidget* target) override;

  CHexEdit* HexEditor() const { return m_pHexEdit; }
  QSpinBox* LengthUpDown() const;

 protected:
  CDspAccessPage(uint32_t templateId, bool increment);

  bool OnInitDialog() override;
  void OnCommand(uint32_t id, int code) override;

  void OnRead();
  void OnWrite();
  void OnBlockRead();
  void OnBlockWrite();
  // The length field changed by the arrows or by Enter: the block is resized.
  void OnLengthChange();

  // Takes the "+" box; parses the block address within [lowest, 0xFFFFFFFF]
  // and the length, and sets the up-down to the length. False: abandoned.
  bool TakeBlockFields(uint32_t lowest);
  void SetUpDown(uint32_t position);
  void ShowSingleFields();
  void ShowBlockFields();
  // The editor shows bytes in elements of elementSize, addresses from the block address.
  void ShowBlock(const void* bytes, size_t length, int elementSize);
  // Remembers the window base an access left, to map it again on the next show.
  void NoteWindow();

  uint32_t m_address = 0;
  uint32_t m_data = 0;
  uint32_t m_blockAddress = 0;
  uint32_t m_length = kStartLength;
  bool m_increment;
  uint32_t m_lastWindowBase = 0;
  CHexEdit* m_pHexEdit = nullptr;
  CResizeCtrl m_resize;
};

}  // namespace monitor
