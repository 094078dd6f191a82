/*
 * Edits a channel's output settings: two serial word lists shown in QTreeWidgets, plus the sync,
 * pin, phase, gain and serial clock controls. DecodeFields decodes the chip image into m_settings
 * and fills the lists and controls from it. A cell is edited through a CISL5216FilterPage51
 * drop-down, and its choice goes straight into m_settings through StoreCell. The other controls
 * reach m_settings only in TakeControls, and StoreSettings applies m_settings whole. Controls
 * whose register bits are set in the module's fixed mask are disabled, and cells whose bits are
 * set refuse to open.
 */
#include "mezzlib/pages/CISL5216FilterPage5.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "mezzlib/FieldText.h"
#include "mezzlib/SettingsEditor.h"
#include "mezzlib/pages/ChoiceLists.h"
#include "mezzlib/pages/FixedBitsView.h"

namespace vornex {
namespace {

using Page = CISL5216FilterPage5;

constexpr uint32_t kBadDelay = 10224;
// UpdateEnables reads words at 0xF800 and above as global words and lower ones as channel words.
constexpr uint32_t kSyncWord = 0x14;
constexpr uint32_t kPhaseWord = 0x13;
constexpr uint32_t kSerialClockWord = 0xF803;

// Bits of a word byte that each cell edits.
constexpr uint32_t kCellBits[4] = {0, 0x03, 0x78, 0x80};

// The sync column and any other column fall to the sync list.
choices::ListId CellChoices(int column) {
  switch (column) {
    case Page::kSource: return choices::kWordSource;
    case Page::kFormat: return choices::kWordFormat;
    default: return choices::kWordSync;
  }
}

// Sync becomes 0 or 1, the index StoreCell maps back by testing for 1.
int CellValue(const SerialWord& w, int column) {
  switch (column) {
    case Page::kSource: return w.source;
    case Page::kFormat: return w.format;
    default: return w.sync ? 1 : 0;
  }
}

std::string CellText(const SerialWord& w, int column) {
  const choices::List list = choices::Items(CellChoices(column));
  const int value = CellValue(w, column);
  // A value outside the list shows as empty text instead of indexing past the end.
  return value >= 0 && static_cast<size_t>(value) < list.size() ? list[value] : std::string();
}

// A control of the page and the fixed bits that grey it out.
struct FixedControl {
  uint32_t id;
  uint32_t word;  // channel register, or a global 0xF8nn
  uint32_t bits;
};
// A control is disabled when any of its bits are set in its word's fixed mask; the delay field and
// its spin share bits 0-11.
constexpr FixedControl kFixedControls[] = {
    {Page::kDelay, kSyncWord, 0xFFF},         {Page::kDelaySpin, kSyncWord, 0xFFF},
    {Page::kLevel, kSyncWord, 1u << 28},      {Page::kPosition, kSyncWord, 3u << 24},
    {Page::kAmplitudeGain, kSyncWord, 3u << 20}, {Page::kPhaseMode, kPhaseWord, 1u << 5},
    {Page::kDpDtDelay, kPhaseWord, 0x7},      {Page::kPhaseGain, kPhaseWord, 3u << 3},
    {Page::kPolarity, kSerialClockWord, 1u << 3}, {Page::kSerialClock, kSerialClockWord, 0x7},
    // Pins SD1A-SD1D (bits 16-19) and SD2A-SD2D (bits 12-15).
    {Page::kFirstPin + 0, kSyncWord, 1u << 16}, {Page::kFirstPin + 1, kSyncWord, 1u << 17},
    {Page::kFirstPin + 2, kSyncWord, 1u << 18}, {Page::kFirstPin + 3, kSyncWord, 1u << 19},
    {Page::kFirstPin + 4, kSyncWord, 1u << 12}, {Page::kFirstPin + 5, kSyncWord, 1u << 13},
    {Page::kFirstPin + 6, kSyncWord, 1u << 14}, {Page::kFirstPin + 7, kSyncWord, 1u << 15},
};

}  // namespace

CISL5216FilterPage5::CISL5216FilterPage5(int32_t module, int32_t chip, int32_t channel)
    : CVornexPage(172, module, chip, channel) {}

QTreeWidget* CISL5216FilterPage5::List(int output) const {
  // Output 0 takes kList1 and any other value takes kList2; the cast yields null if the item is
  // not a QTreeWidget.
  return dynamic_cast<QTreeWidget*>(Item(output == 0 ? kList1 : kList2));
}

void CISL5216FilterPage5::SetUpControls() {
  FillList(kLevel, choices::kSyncLevel);
  FillList(kPosition, choices::kSyncPosition);
  FillList(kPhaseMode, choices::kPhaseMode);
  FillList(kDpDtDelay, choices::kDpDtDelay);
  FillList(kPhaseGain, choices::kGain);
  FillList(kAmplitudeGain, choices::kGain);
  FillList(kPolarity, choices::kClockPolarity);
  FillList(kSerialClock, choices::kSerialClock);
  const SettingRange& delay = RangeOf(Setting::kSyncDelay);
  SetSpinRange(kDelaySpin, static_cast<int>(delay.low), static_cast<int>(delay.high));
  OnSpin(kDelaySpin, [this](int position) { SetFieldText(kDelay, std::to_string(position)); });
  for (int output = 0; output < 2; ++output) {
    QTreeWidget* list = List(output);
    // Four columns: the row number, then source, format and sync.
    list->setColumnCount(4);
    QStringList headings;
    for (const std::string& heading : choices::Items(choices::kWordColumns))
      headings << QString::fromStdString(heading);
    list->setHeaderLabels(headings);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(false);
    // The row is looked up from the item at click time, so rebuilt lists still map correctly.
    const auto edit = [this, output](QTreeWidgetItem* item, int column) {
      EditCell(output, List(output)->indexOfTopLevelItem(item), column);
    };
    connect(list, &QTreeWidget::itemClicked, this, edit);
    connect(list, &QTreeWidget::itemDoubleClicked, this, edit);
  }
}

void CISL5216FilterPage5::DecodeFields() {
  // An open cell list is closed first, so its pending choice lands in the settings about to be
  // replaced rather than in the fresh ones.
  if (m_cellList) m_cellList->Close();
  m_settings = DecodeOutput(Object()->Image().chips[m_chip], m_channel);
  const ChipConfig& mask = Object()->Fixed().mask;
  for (int output = 0; output < 2; ++output) {
    // Only the words the fixed mask leaves editable become rows; m_rows bounds ShowList and
    // EditCell.
    m_rows[output] = EditableSerialWords(mask.channels[m_channel], output);
    ShowList(output);
  }
  const OutputSettings& s = m_settings;
  SelectListItem(kLevel, s.syncLevelLow ? 1 : 0);
  SelectListItem(kPosition, s.syncPosition);
  SetFieldText(kDelay, std::to_string(s.syncDelay));
  SetSpinPosition(kDelaySpin, s.syncDelay);
  // The phase mode and the polarity lists are inverted, with true at index 0; TakeControls
  // reverses both the same way.
  SelectListItem(kPhaseMode, s.modeDfDt ? 0 : 1);
  SelectListItem(kDpDtDelay, s.dpdtDelay);
  SelectListItem(kPhaseGain, s.phaseGain);
  SelectListItem(kAmplitudeGain, s.amplitudeGain);
  SelectListItem(kPolarity, s.clockFalling ? 0 : 1);
  SelectListItem(kSerialClock, s.serialClock);
  for (int i = 0; i < 4; ++i) {
    // Pin boxes kFirstPin+0 to +3 are SD1 and +4 to +7 are SD2, matching kFixedControls.
    CheckItem(kFirstPin + i, s.pinsSD1[i]);
    CheckItem(kFirstPin + 4 + i, s.pinsSD2[i]);
  }
}

void CISL5216FilterPage5::ShowList(int output) {
  QTreeWidget* list = List(output);
  // The list is rebuilt from m_settings on each call, which is how StoreCell shows an edit.
  list->clear();
  for (int row = 0; row < m_rows[output]; ++row) {
    const SerialWord& w = m_settings.serial[output].words[row];
    auto* item = new QTreeWidgetItem(list);
    // Row numbers are shown from 1.
    item->setText(kNumber, QString::number(row + 1));
    for (int column = kSource; column <= kSync; ++column)
      item->setText(column, QString::fromStdString(CellText(w, column)));
  }
}

bool CISL5216FilterPage5::CellFixed(int output, int row, int column) const {
  const ChannelConfig& mask = Object()->Fixed().mask.channels[m_channel];
  // kCellBits is indexed by column: source 0x03, format 0x78, sync 0x80. A mask byte of 0x80 fixes
  // only that row's sync cell; column 0 has mask 0.
  return (SerialListByte(mask, output, row) & kCellBits[column]) != 0;
}

// Made on the first edit: most output pages are never edited.
bool CISL5216FilterPage5::MakeCellList() {
  // If Create fails, nothing is kept, so the next edit tries again.
  if (m_cellList) return true;
  auto* list = new CISL5216FilterPage51;
  if (!list->Create(this)) {
    delete list;
    return false;
  }
  m_cellList = list;
  return true;
}

bool CISL5216FilterPage5::EditCell(int output, int row, int column) {
  // Each rejected case returns false without opening anything.
  if (!Object() || output < 0 || output > 1 || row < 0 || row >= m_rows[output] || column < kSource ||
      column > kSync || CellFixed(output, row, column) || !MakeCellList())
    return false;
  QTreeWidget* list = List(output);
  QTreeWidgetItem* item = list->topLevelItem(row);
  const QRect cell = list->visualItemRect(item);
  const int left = list->header()->sectionPosition(column);
  const int width = list->header()->sectionSize(column);
  // The header offset removes horizontal scrolling; the rectangle is then mapped from the viewport
  // to the page, the coordinates Open expects.
  const QRect onViewport(left - list->header()->offset(), cell.top(), width, cell.height());
  const QRect onPage(list->viewport()->mapTo(this, onViewport.topLeft()), onViewport.size());
  const SerialWord& w = m_settings.serial[output].words[row];
  return m_cellList->Open(this, onPage, choices::Items(CellChoices(column)), CellValue(w, column),
                         [this, output, row, column](int index) { StoreCell(output, row, column, index); });
}

void CISL5216FilterPage5::StoreCell(int output, int row, int column, int index) {
  // A negative index, meaning the list has no current entry, stores nothing.
  if (index < 0) return;
  SerialWord& w = m_settings.serial[output].words[row];
  const int before = CellValue(w, column);
  if (column == kSource) w.source = index;
  if (column == kFormat) w.format = index;
  if (column == kSync) w.sync = index == 1;
  ShowList(output);
  // The page is marked modified only when the value really changed.
  if (before != index) SetModified();
}

void CISL5216FilterPage5::UpdateEnables() {
  if (!Object()) return;
  const FixedBitsView fixed(*Object());
  for (const FixedControl& c : kFixedControls) {
    const uint32_t mask = c.word >= 0xF800 ? fixed.Global(c.word) : fixed.Control(m_channel, c.word);
    EnableItem(c.id, !FixedBitsView::Any(mask, c.bits));
  }
}

bool CISL5216FilterPage5::TakeControls() {
  const std::optional<int64_t> delay = ParseInteger(FieldText(kDelay));
  // An unparsable or out-of-range delay refuses the field before anything in m_settings is
  // changed.
  if (!delay || !InRange(Setting::kSyncDelay, static_cast<double>(*delay))) {
    RefuseField(kDelay, kBadDelay);
    return false;
  }
  OutputSettings& s = m_settings;
  s.syncDelay = static_cast<int>(*delay);
  s.syncLevelLow = ListIndex(kLevel) == 1;
  s.syncPosition = ListIndex(kPosition);
  s.modeDfDt = ListIndex(kPhaseMode) == 0;
  s.dpdtDelay = ListIndex(kDpDtDelay);
  s.phaseGain = ListIndex(kPhaseGain);
  s.amplitudeGain = ListIndex(kAmplitudeGain);
  s.clockFalling = ListIndex(kPolarity) == 0;
  s.serialClock = ListIndex(kSerialClock);
  for (int i = 0; i < 4; ++i) {
    s.pinsSD1[i] = IsItemChecked(kFirstPin + i);
    s.pinsSD2[i] = IsItemChecked(kFirstPin + 4 + i);
  }
  return true;
}

bool CISL5216FilterPage5::StoreSettings() {
  SettingsEditor(*Object(), m_chip, m_channel).ApplyOutput(m_settings);
  return true;
}

// Other pages and loads change the words; the lists show them afresh.
void CISL5216FilterPage5::OnSetActive() {
  // Each time the page is shown, it reloads everything through OnCancel.
  if (Object()) OnCancel();
}

void CISL5216FilterPage5::OnKillActive() {
  // Closing hands the list's current entry to StoreCell.
  if (m_cellList) m_cellList->Close();
}

}  // namespace vornex
