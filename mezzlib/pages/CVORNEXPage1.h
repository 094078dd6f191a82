#pragma once
// The module page: module registers by address, the module's configuration
// file, start of the chips and reset of the module, and the interrupt lamp.

#include <cstdint>
#include <optional>

#include "mezzlib/pages/CConfigFilePage.h"

namespace vornex {

class CVORNEXPage1 : public CConfigFilePage {
 public:
  enum : uint32_t { kAddress = 1041, kData = 1042, kRead = 1071, kWrite = 1073, kStart = 1077, kReset = 1076,
                    kLed = 1007 };
  // Module registers the page reads and writes: all 256 the module decodes,
  // which covers the ones the library itself uses (up to 0xFC).
  static constexpr uint64_t kLastRegister = 0xFF;

  explicit CVORNEXPage1(int32_t module);

 protected:
  void SetUpControls() override;
  void OnControl(uint32_t id, int code) override;
  bool IsSettingControl(uint32_t) const override { return false; }

  int32_t ReadFile(const std::string& path) override;
  int32_t LoadWork() override;
  int32_t SaveWork() override;
  int32_t WriteFile(const std::string& path) override;

 private:
  std::optional<int32_t> TakeAddress();
  void ReadRegister();
  void WriteRegister();

  std::unique_ptr<ModuleConfig> m_work;
};

}  // namespace vornex
