#pragma once
// The chip page: the module-wide clock, the chip's registers by address, the
// chip's configuration file (record or register script) and its start.

#include <cstdint>
#include <memory>
#include <optional>

#include "mezzlib/pages/CConfigFilePage.h"

namespace vornex {

class CISL5216Page1 : public CConfigFilePage {
 public:
  enum : uint32_t { kClock = 1044, kClockSpin = 1021, kAddress = 1041, kData = 1042, kRead = 1071, kWrite = 1073,
                    kStart = 1077, kReset = 1076 };

  CISL5216Page1(int32_t module, int32_t chip);

  void OnSetActive() override;
  void OnKillActive() override;

 protected:
  void SetUpControls() override;
  void DecodeFields() override;
  void OnControl(uint32_t id, int code) override;
  bool IsSettingControl(uint32_t id) const override { return id == kClock || id == kClockSpin; }
  bool StoreSettings() override {
    StoreClock();
    return true;
  }

  int32_t ReadFile(const std::string& path) override;
  int32_t LoadWork() override;
  int32_t SaveWork() override;
  int32_t WriteFile(const std::string& path) override;

 private:
  void ShowClock();
  // The clock field into the module object, when it holds a clock in range;
  // otherwise the field shows the module's clock again.
  void StoreClock();
  std::optional<uint32_t> TakeAddress();
  void ReadRegister();
  void WriteRegister();

  std::unique_ptr<ChipConfig> m_work;
};

}  // namespace vornex
