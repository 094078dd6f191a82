/*
 * Implements a DSP access page that reads or writes a single word, or a block of words, at any DSP
 * address, with the block held in a hex editor of 4-byte elements. Each button handler first
 * parses its fields into members, giving up when a field is rejected. It then calls the board
 * facade, records the window base the access left mapped and writes the members back to the
 * fields. The length up-down and the length field are kept in step without echoing each other, and
 * on every page show the window is mapped again at the last recorded base.
 */
#include "monitor/pages/CDspAccessPage.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

#include "monitor/core/CBoardDevice.h"
#include "monitor/core/CHexEdit.h"
#include "monitor/core/DspBlock.h"
#include "monitor/core/ReadNumberField.h"

namespace monitor {

namespace {

constexpr uint32_t kWordMax = 0xFFFFFFFF;

// Always eight upper-case hex digits, so 0x1A shows as 0x0000001A.
QString Hex(uint32_t value) { return QString::asprintf("0x%08X", value); }

}  // namespace

CDspAccessPage::CDspAccessPage(uint32_t templateId, bool increment)
    : CMonitorPage(templateId), m_increment(increment) {}

QSpinBox* CDspAccessPage::LengthUpDown() const { return qobject_cast<QSpinBox*>(Item(kLengthUpDown)); }

bool CDspAccessPage::OnInitDialog() {
  m_pHexEdit = new CHexEdit(this);
  SubclassItem(kHexEditor, m_pHexEdit);
  m_pHexEdit->SetAddressColumn(true);
  m_pHexEdit->SetElementSize(4);
  // The editor starts with the initial length of zero words, so 8 words give 32 zero bytes.
  const std::vector<uint8_t> zeros(static_cast<size_t>(m_length) * 4, 0);
  m_pHexEdit->SetData(zeros.data(), zeros.size());
  m_pHexEdit->SetAddressOffset(m_blockAddress);
  // The editor keeps its left edge, width and place below the block row; its
  // bottom follows the page's.
  m_resize.Create(this);
  m_resize.Add(m_pHexEdit, 0, 0, 0, 100);
  if (QSpinBox* upDown = LengthUpDown()) {
    // The up-down takes the same 1 to 0x40000 words that the length field accepts.
    upDown->setRange(static_cast<int>(kMinLength), static_cast<int>(kMaxLength));
    SetUpDown(m_length);
    // An arrow click first writes the new value into the length field, so OnLengthChange parses
    // the same text that Enter would.
    QObject::connect(upDown, &QSpinBox::valueChanged, this, [this](int position) {
      SetItemText(kLength, QString::number(position));
      OnLengthChange();
    });
  }
  CheckItem(kIncrement, m_increment);
  ShowSingleFields();
  ShowBlockFields();
  return true;
}

void CDspAccessPage::OnSetActive() {
  if (!m_pDevice) return;
  // Unmapping first means MapWindow starts from no mapping; m_lastWindowBase restores the window
  // where the last access on this page left it.
  m_pDevice->UnmapWindow();
  m_pDevice->MapWindow(m_lastWindowBase);
}

void CDspAccessPage::OnKillActive() {
  if (m_pDevice) m_pDevice->UnmapWindow();
}

void CDspAccessPage::OnCommand(uint32_t id, int code) {
  if (code != ui::kClicked) return CMonitorPage::OnCommand(id, code);
  // The "+" box is read on every click, before any handler runs, so block accesses use its current
  // state.
  m_increment = IsItemChecked(kIncrement);
  switch (id) {
    case kRead: return OnRead();
    case kWrite: return OnWrite();
    case kBlockRead: return OnBlockRead();
    case kBlockWrite: return OnBlockWrite();
    default: return CMonitorPage::OnCommand(id, code);
  }
}

bool CDspAccessPage::PreTranslateKey(QKeyEvent& key, QWidget* target) {
  const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  // Enter in the length field applies the length and is consumed, so it does not reach the rest of
  // the dialog.
  if (enter && key.type() == QEvent::KeyPress && target == Item(kLength)) {
    OnLengthChange();
    SelectItemText(kLength);
    return true;
  }
  return CMonitorPage::PreTranslateKey(key, target);
}

void CDspAccessPage::OnRead() {
  // A rejected address leaves the device untouched and the fields as typed.
  if (!m_pDevice || !ReadNumberField(*this, kAddress, 0, kWordMax, &m_address)) return;
  m_pDevice->ReadDsp(m_address, &m_data);
  NoteWindow();
  ShowSingleFields();
}

void CDspAccessPage::OnWrite() {
  if (!m_pDevice || !ReadNumberField(*this, kAddress, 0, kWordMax, &m_address) ||
      !ReadNumberField(*this, kData, 0, kWordMax, &m_data))
    return;
  m_pDevice->WriteDsp(m_address, m_data);
  NoteWindow();
  ShowSingleFields();
}

void CDspAccessPage::OnBlockRead() {
  if (!m_pDevice || !TakeBlockFields(0)) return;
  const DspBlock block = ReadDspBlock(*m_pDevice, m_blockAddress, m_length, m_increment);
  NoteWindow();
  ShowBlock(block.bytes.data(), block.bytes.size(), block.elementSize);
  ShowBlockFields();
}

void CDspAccessPage::OnBlockWrite() {
  if (!m_pDevice || !TakeBlockFields(0)) return;
  // The words written are what the editor now holds, in its own element size, which may be changed
  // by edits since the last read.
  const DspBlock contents{m_pHexEdit->Data(), m_pHexEdit->Buffer().ElementSize()};
  WriteDspBlock(*m_pDevice, m_blockAddress, m_length, m_increment, contents);
  NoteWindow();
  ShowBlockFields();
  // The editor's addresses are renumbered from the block address just parsed.
  m_pHexEdit->SetAddressOffset(m_blockAddress);
}

void CDspAccessPage::OnLengthChange() {
  uint32_t length = 0;
  if (!ReadNumberField(*this, kLength, kMinLength, kMaxLength, &length)) return;
  m_length = length;
  SetUpDown(length);
  std::vector<uint8_t> resized(static_cast<size_t>(length) * 4, 0);
  const std::vector<uint8_t>& old = m_pHexEdit->Data();
  // The contents are kept up to the shorter of the two lengths: going from 8 words to 4 keeps 16
  // bytes, and going from 4 to 8 keeps 16 bytes and adds 16 zero bytes.
  std::copy_n(old.begin(), std::min(old.size(), resized.size()), resized.begin());
  ShowBlock(resized.data(), resized.size(), 4);
}

bool CDspAccessPage::TakeBlockFields(uint32_t lowest) {
  uint32_t address = 0, length = 0;
  // Both fields are parsed before any member changes, so a rejected length leaves the old block
  // address in place too.
  if (!ReadNumberField(*this, kBlockAddress, lowest, kWordMax, &address) ||
      !ReadNumberField(*this, kLength, kMinLength, kMaxLength, &length))
    return false;
  m_blockAddress = address;
  m_length = length;
  SetUpDown(length);
  return true;
}

void CDspAccessPage::SetUpDown(uint32_t position) {
  QSpinBox* upDown = LengthUpDown();
  if (!upDown) return;
  // Blocking the signal stops this programmatic set from calling OnLengthChange again through the
  // valueChanged connection.
  const QSignalBlocker quiet(upDown);
  upDown->setValue(static_cast<int>(position));
}

void CDspAccessPage::ShowSingleFields() {
  SetItemText(kAddress, Hex(m_address));
  SetItemText(kData, Hex(m_data));
}

void CDspAccessPage::ShowBlockFields() {
  SetItemText(kBlockAddress, Hex(m_blockAddress));
  SetItemText(kLength, QString::number(m_length));
}

void CDspAccessPage::ShowBlock(const void* bytes, size_t length, int elementSize) {
  m_pHexEdit->SetElementSize(elementSize);
  m_pHexEdit->SetAddressOffset(m_blockAddress);
  m_pHexEdit->SetData(bytes, length);
  m_pHexEdit->viewport()->update();
}

void CDspAccessPage::NoteWindow() {
  // An access that left no mapping keeps the previously recorded base.
  if (m_pDevice->m_windowBase != CBoardDevice::kNoMapping) m_lastWindowBase = m_pDevice->m_windowBase;
}

}  // namespace monitor
