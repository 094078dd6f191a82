#pragma once
// The channel page: the channel's input, carrier and output frequencies, and
// the channel's configuration file.

#include <cstdint>
#include <memory>

#include "mezzlib/pages/CConfigFilePage.h"

namespace vornex {

class CISL5216FilterPage1 : public CConfigFilePage {
 public:
  enum : uint32_t { kInputLine = 1051, kCarrierLine = 1052, kOutputLine = 1053 };

  CISL5216FilterPage1(int32_t module, int32_t chip, int32_t channel);

  void OnSetActive() override;

 protected:
  void DecodeFields() override { ShowFrequencies(); }

  int32_t ReadFile(const std::string& path) override;
  int32_t LoadWork() override;
  int32_t SaveWork() override;
  int32_t WriteFile(const std::string& path) override;
  void AfterLoad() override { ShowFrequencies(); }

 private:
  void ShowFrequencies();

  std::unique_ptr<ChannelConfig> m_work;
};

}  // namespace vornex
