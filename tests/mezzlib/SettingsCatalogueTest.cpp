/*
 * Tests the settings catalogue. Validate returns no value for an in-range setting and otherwise a
 * failure with a message id and the allowed bounds. InRange gives the same yes/no answer. Some
 * ranges depend on a RangeContext: the clock limits the centre frequency, and a second field sets
 * the low bound for the maximum AGC gain. FormatValidationMessage fills those bounds into message
 * text loaded from the module's own string table, and a last test checks that the table holds
 * every id the library uses.
 */
#include <gtest/gtest.h>

#include "mezzlib/SettingsCatalogue.h"
#include "platform/os/Strings.h"

namespace {

using vornex::Setting;

TEST(SettingsCatalogue, RangesAndMessages) {
  // Each case pairs a value on the range's edge with one just past it, so off-by-one limits are
  // caught.
  struct Case { Setting setting; double inside; double outside; uint32_t message; };
  const Case cases[] = {
      {Setting::kNoiseLevel, 50, 51, 10009},     {Setting::kNoiseLevel, 0, -1, 10009},
      {Setting::kPhaseShift, 359, 360, 10011},   {Setting::kCicDecimation, 4, 3, 10012},
      {Setting::kCicDecimation, 65535, 65536, 10012}, {Setting::kAgcMinimumGain, 96, 97, 10013},
      {Setting::kAgcThreshold, -90, -91, 10015}, {Setting::kAgcThreshold, 3, 4, 10015},
      {Setting::kAgcAttackRate, 0.9375, 0.9376, 10016}, {Setting::kAgcDecayRate, 0.0, -0.0001, 10017},
      {Setting::kDetectorInterval, 65535, 65536, 10008},
  };
  for (const Case& c : cases) {
    // An in-range value must give an empty optional, and an out-of-range one a failure carrying
    // that setting's message id.
    EXPECT_FALSE(vornex::Validate(c.setting, c.inside).has_value()) << c.message;
    const auto failure = vornex::Validate(c.setting, c.outside);
    ASSERT_TRUE(failure.has_value()) << c.message;
    EXPECT_EQ(failure->message, c.message);
  }
  // The clock range is 10000..100000000, and both neighbours just outside it are refused.
  EXPECT_TRUE(vornex::InRange(Setting::kClockFrequency, 10000));
  EXPECT_FALSE(vornex::InRange(Setting::kClockFrequency, 9999));
  EXPECT_FALSE(vornex::InRange(Setting::kClockFrequency, 100000001));
}

TEST(SettingsCatalogue, CentreFrequencyIsStrictlyInsideHalfTheClock) {
  // With an 80 MHz clock, the centre frequency must lie strictly between -40000000 and 40000000,
  // so plus or minus half the clock is refused.
  const vornex::RangeContext context{80000000, 0};
  EXPECT_TRUE(vornex::InRange(Setting::kCentreFrequency, 39999999, context));
  EXPECT_TRUE(vornex::InRange(Setting::kCentreFrequency, -39999999, context));
  EXPECT_FALSE(vornex::InRange(Setting::kCentreFrequency, 40000000, context));
  const auto failure = vornex::Validate(Setting::kCentreFrequency, -40000000, context);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->message, 10010u);
  // The failure reports the open bounds themselves, not the last accepted values.
  EXPECT_EQ(failure->low, -40000000);
  EXPECT_EQ(failure->high, 40000000);
  const auto odd = vornex::Validate(Setting::kCentreFrequency, 1e9, vornex::RangeContext{10001, 0});
  // 10001 / 2 in integer arithmetic is 5000, so the bounds are -5000 and 5000.
  EXPECT_EQ(odd->low, -5000) << "integer division toward zero";
  EXPECT_EQ(odd->high, 5000);
}

TEST(SettingsCatalogue, MessagesComeFilledFromTheStringTable) {
  const auto module = os::ThisModule();
  struct Case { vornex::ValidationFailure failure; const char* text; };
  const Case cases[] = {
      {*vornex::Validate(Setting::kAgcMaximumGain, 19, {80000000, 20}),
       "Ошибка:\tНеправильное значение усиления АРУ.\n\tВведите целое число в диапазоне 20 .. 96 дБ."},
      {*vornex::Validate(Setting::kAgcMinimumGain, -1),
       "Ошибка:\tНеправильное значение усиления АРУ.\n\tВведите целое число в диапазоне 0 .. 96 дБ."},
      {*vornex::Validate(Setting::kCentreFrequency, 5e7, {80000000, 0}),
       "Ошибка:\tНеправильное значение частоты NCO.\n\tВведите целое число в диапазоне -40000000 .. 40000000 Гц."},
      {*vornex::Validate(Setting::kAgcThreshold, 5),
       "Ошибка:\tНеправильное значение порога срабатывания АРУ.\n\tВведите целое число в диапазоне -90 .. 3 дБ."},
      {*vornex::Validate(Setting::kAgcDecayRate, 1),
       "Ошибка:\tНеправильное значение скорости спадания усиления АРУ.\n\tВведите число в диапазоне 0.0000 .. "
       "0.9375 дБ/отсчет."},
      {*vornex::Validate(Setting::kDetectorInterval, 70000),
       "Ошибка:\tНеправильное значение интервала.\n\tВведите  целое число в диапазоне 0 (непрерывно) .. 65535."},
  };
  // Each text must match byte for byte, tabs and newlines included, with the failure's bounds put
  // in place.
  for (const Case& c : cases) EXPECT_EQ(vornex::FormatValidationMessage(c.failure, module), c.text);
}

TEST(SettingsCatalogue, TheStringTableHoldsEveryLibraryMessage) {
  const auto module = os::ThisModule();
  // These ids are library messages that are not tied to any one setting.
  for (uint32_t id : {10000u, 10001u, 10002u, 10003u, 10004u, 10005u, 10006u, 10007u, 10100u, 10101u, 10102u, 10103u,
                      10104u, 10105u, 10106u, 10107u, 10200u, 10208u, 10300u, 10301u, 10302u}) {
    EXPECT_TRUE(os::LoadString(module, id).has_value()) << id;
  }
  // 10008..10017 are the validation message ids that the catalogue tests above return.
  for (uint32_t id = 10008; id <= 10017; ++id) EXPECT_TRUE(os::LoadString(module, id).has_value()) << id;
  EXPECT_EQ(os::LoadString(module, 10000), "Ошибка 10000. Сбой при чтении регистров VORNEX");
  EXPECT_EQ(os::LoadString(module, 10201), "ISL5216 №%d");
  EXPECT_EQ(os::LoadString(module, 10301), "непрерывно");
  EXPECT_EQ(os::LoadString(module, 10302), "--------------------");
}

}  // namespace
