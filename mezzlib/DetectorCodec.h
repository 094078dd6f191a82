#pragma once
// Detector page: global registers 0xF804 (input) and 0xF805 (control).

#include <cstdint>
#include <optional>
#include <string_view>

namespace vornex {

struct DetectorSettings {
  int inputSource = 0;  // seven entries, "MCU (ENI вкл)", "MCU (ENI импульс)", "MCU (ENI выкл)" at 4-6
  int numberFormat = 0;
  bool offsetFormat = false;  // "Смещенный" rather than "Дополнительный"
  int demultiplexer = 0;
  bool interpolation = false;
  int type = 0;  // "Квазиинтегральный", "Пиковый", "Интегральный"
  int leak = 0;  // "2^0" ... "2^-16"
  uint32_t interval = 0;  // samples; below 2 means "непрерывно"
};

inline constexpr char kContinuousText[] = "непрерывно";

// Reads the interval field: "непрерывно" or a decimal number 0-65535 (0 and 1
// mean continuous, returned as 0). Empty for anything else.
std::optional<uint32_t> ParseDetectorInterval(std::string_view text);

uint32_t EncodeDetectorInput(uint32_t old, const DetectorSettings& s);
uint32_t EncodeDetectorControl(uint32_t old, const DetectorSettings& s);
DetectorSettings DecodeDetector(uint32_t input, uint32_t control);

}  // namespace vornex
