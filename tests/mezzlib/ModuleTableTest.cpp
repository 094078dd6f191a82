// The module table under two threads: one board's object replaced or removed
// while another export works on it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "mezzlib/vornex.h"

namespace {

// A module that answers every read with a fitted module's identification.
int32_t QuietRead(int32_t, uint16_t* value) {
  *value = 0x0303;
  return VORNEX_S_OK;
}
int32_t QuietWrite(int32_t, int32_t) { return VORNEX_S_OK; }

TEST(ModuleTable, DoneBesideAnotherExportOnTheSameModuleIsSafe) {
  constexpr int32_t kModule = 7;
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    for (int n = 0; n < 3000; ++n) {
      VORNEX_Init(kModule, QuietRead, QuietWrite);
      VORNEX_Done(kModule);
    }
    stop = true;
  });
  int answered = 0;
  while (!stop) {
    int32_t chips = 0;
    const int32_t present = VORNEX_IsPresent(kModule);
    const int32_t devices = VORNEX_GetDevices(kModule, &chips);
    VORNEX_Reset(kModule, 1);
    // An object either answers whole or is not there at all.
    ASSERT_TRUE(present == VORNEX_S_OK || present == VORNEX_E_FAIL) << present;
    ASSERT_TRUE(devices == VORNEX_E_FAIL || chips == 4) << devices << " " << chips;
    answered += present == VORNEX_S_OK;
  }
  owner.join();
  EXPECT_EQ(VORNEX_IsPresent(kModule), VORNEX_E_FAIL) << "gone after the last Done";
  RecordProperty("answered", answered);
}

}  // namespace
