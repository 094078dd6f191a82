#pragma once
// The routing page: the ten switches of a chip's routing word between the
// four NCO/mixer blocks and the four filter blocks, and the signal paths
// they make, drawn behind them.

#include <array>
#include <cstdint>

#include "mezzlib/RoutingCodec.h"
#include "mezzlib/pages/CVornexPage.h"

namespace vornex {

class CSwitchButton;

class CISL5216Page2 : public CVornexPage {
 public:
  enum : uint32_t { kFirstNmc = 1010, kFirstFir = 1014, kFirstSwitch = 1101 };
  static constexpr int kSwitches = 10;

  CISL5216Page2(int32_t module, int32_t chip);

  void OnSetActive() override;
  // The switch with control id 1101 + index, once the page's window exists.
  CSwitchButton* Switch(int index) const { return m_switches[index]; }
  RoutingSwitches States() const;

 protected:
  void SetUpControls() override;
  void DecodeFields() override;
  bool StoreSettings() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<CSwitchButton*, kSwitches> m_switches{};
};

}  // namespace vornex
