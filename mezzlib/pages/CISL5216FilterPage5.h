#pragma once
// The output page of a channel: the word lists of the two serial outputs,
// edited cell by cell in an in-cell list, the sync, the pins, the phase
// converter and the serial clock. What the module wires is greyed out.

#include <cstdint>

#include "mezzlib/OutputCodec.h"
#include "mezzlib/pages/CISL5216FilterPage51.h"
#include "mezzlib/pages/CVornexPage.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vornex {

class CISL5216FilterPage5 : public CVornexPage {
 public:
  enum : uint32_t { kList1 = 1091, kList2 = 1092, kLevel = 1081, kPosition = 1082, kDelay = 1041,
                    kDelaySpin = 1021, kPhaseMode = 1083, kDpDtDelay = 1084, kPhaseGain = 1085,
                    kAmplitudeGain = 1086, kPolarity = 1087, kSerialClock = 1088, kFirstPin = 1101 };
  enum Column { kNumber = 0, kSource = 1, kFormat = 2, kSync = 3 };

  CISL5216FilterPage5(int32_t module, int32_t chip, int32_t channel);

  void OnSetActive() override;
  void OnKillActive() override;

  // Opens the in-cell list over a cell, as a click on it does; false when the
  // cell is not editable (column 0, a row beyond the list, fixed bits).
  bool EditCell(int output, int row, int column);
  // The in-cell list, once a cell was edited (null before).
  CISL5216FilterPage51* CellList() const { return m_cellList; }

 protected:
  void SetUpControls() override;
  void DecodeFields() override;
  void UpdateEnables() override;
  bool TakeControls() override;
  bool StoreSettings() override;

 private:
  QTreeWidget* List(int output) const;
  void ShowList(int output);
  bool MakeCellList();
  bool CellFixed(int output, int row, int column) const;
  void StoreCell(int output, int row, int column, int index);

  OutputSettings m_settings;  // the lists as edited; the fields are taken on Apply
  int m_rows[2] = {};
  CISL5216FilterPage51* m_cellList = nullptr;  // a child window: the page's window deletes it
};

}  // namespace vornex
