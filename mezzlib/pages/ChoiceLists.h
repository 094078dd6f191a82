#pragma once
// The choices of the pages' lists, in the order of their register codes.

#include <span>

namespace vornex::choices {

using List = std::span<const char* const>;

inline constexpr const char* kChannelInputSource[] = {
    "AIN[15:0]", "BIN[15:0]", "CIN[15:0]", "DIN[15:0]", "MCU тест-регистр", "MCU (ENI вкл)", "MCU (ENI выкл)",
    "MCU (ENI импульс)"};
inline constexpr const char* kDetectorInputSource[] = {
    "AIN[15:0]", "BIN[15:0]", "CIN[15:0]", "DIN[15:0]", "MCU (ENI вкл)", "MCU (ENI импульс)", "MCU (ENI выкл)"};
inline constexpr const char* kNumberFormat[] = {"Целое", "11/3 (30 дБ)", "12/3 (24 дБ)", "13/3 (18 дБ)",
                                                "14/2 (12 дБ)"};
inline constexpr const char* kChannelDataFormat[] = {"Дополнительный", "Прямой"};
inline constexpr const char* kDetectorDataFormat[] = {"Дополнительный", "Смещенный"};
inline constexpr const char* kDemultiplexer[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
inline constexpr const char* kFrequencyOffset[] = {"отключен", "8 бит", "16 бит", "24 бита", "32 бита"};
inline constexpr const char* kCicOrder[] = {"Пропуск", "1", "2", "3", "4", "5"};
inline constexpr const char* kDetectorType[] = {"Квазиинтегральный", "Пиковый", "Интегральный"};
inline constexpr const char* kDetectorLeak[] = {"2^0", "2^-8", "2^-12", "2^-16"};
inline constexpr const char* kFilterMode[] = {"Базовый", "Расширенный"};
inline constexpr const char* kHalfBandKind[] = {"HBF 1", "HBF 2", "HBF 3", "HBF 4", "HBF 5"};
inline constexpr const char* kResamplerShift[] = {"0 бит", "8 бит", "16 бит", "24 бита", "32 бита"};
inline constexpr const char* kInterpolatorKind[] = {"IBF1", "IBF1+IBF2"};
inline constexpr const char* kOutputPath[] = {"через FIFO/АРУ", "непосредственно", "через I2, Q2"};
inline constexpr const char* kAgcMode[] = {"Плавный", "Скачкообразный", "Фиксированный"};
inline constexpr const char* kAgcLoop[] = {"АРУ N1", "АРУ N2", "определяется фильтром"};
inline constexpr const char* kSyncLevel[] = {"Высокий", "Низкий"};
inline constexpr const char* kSyncPosition[] = {"Раньше", "Позже", "Первый бит"};
inline constexpr const char* kPhaseMode[] = {"dF/dt", "Фаза, °"};
inline constexpr const char* kDpDtDelay[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
inline constexpr const char* kGain[] = {"x1", "x2", "x4", "x8"};
inline constexpr const char* kClockPolarity[] = {"по спаду", "по фронту"};
inline constexpr const char* kSerialClock[] = {"отключена", "CLK", "CLK/2", "CLK/4", "CLK/8", "CLK/16"};
inline constexpr const char* kWordSource[] = {"Нет", "I1", "Q1", "Ампл.", "Фаза", "I2", "Q2", "АРУ"};
inline constexpr const char* kWordFormat[] = {"0-бит фикс.",  "4-бит фикс.",  "6-бит фикс.",  "8-бит фикс.",
                                              "10-бит фикс.", "12-бит фикс.", "16-бит фикс.", "20-бит фикс.",
                                              "24-бит фикс.", "32-бит фикс.", "32-бит плав."};
inline constexpr const char* kWordSync[] = {"Нет", "Есть"};

}  // namespace vornex::choices
