#pragma once
// The page "Управление DSP": loads a user's program from a file, resets and
// starts the DSP, sends it host interrupts, shows each DSP-to-host interrupt on
// a lamp, and shows the four counters of the demonstration programs.
//
// The interrupt callback runs on the board library's interrupt thread. It
// only posts a message to the page's window, under the lock that guards the
// process-wide page pointer, so a page being destroyed is never touched; the
// lamp and its timer are handled on the user-interface thread.

#include <cstdint>
#include <string>

#include "monitor/pages/CMonitorPage.h"

class CLed;

namespace monitor {

class CHexEdit;

class CDspControlPage : public CMonitorPage {
 public:
  static constexpr uint32_t kTemplateId = 165;
  enum Control : uint32_t {
    kPath = 1066, kChoose = 1041, kLoad = 1098, kReset = 1038, kStart = 1039, kLed = 1016,
    kDemoGroup = 1225, kCounters = 1227, kDemoText = 1226,
  };
  enum Timer : uint32_t { kCounterTimer = 100, kLedTimer = 200 };
  static constexpr int kCounterPeriodMs = 100, kLedPeriodMs = 500;
  static constexpr uint32_t kCountersAddress = 0x00010000;
  static constexpr int kCounterWords = 4;

  CDspControlPage();
  ~CDspControlPage() override;

  void OnSetActive() override;
  void OnKillActive() override;

  const std::string& Path() const { return m_path; }
  bool ProgramLoaded() const { return m_bProgramLoaded; }
  bool DemonstrationShown() const;
  CLed* Led() const { return m_pLed; }
  CHexEdit* Counters() const { return m_pCounters; }

  // The handler given to the board library (arguments ignored; returns 0).
  static int32_t InterruptCallback(int32_t, int32_t);

 protected:
  bool OnInitDialog() override;
  void OnCommand(uint32_t id, int code) override;
  void OnTimer(uint32_t id) override;
  void OnMessage(uint32_t message, ui::WParam wParam, ui::LParam lParam) override;

 private:
  static constexpr uint32_t kInterruptArrived = 0x8071;

  void OnChoose();
  void OnLoad();
  void OnReset();
  void OnStartButton();
  void OnInterrupt();
  void ReadCounters();
  void UpdateDemonstration();
  bool IsDemonstration() const;
  void SetStartLabel(uint32_t stringId);
  void ShowLoadFailure(uint32_t messageId, const std::string& reason);

  std::string m_path;
  bool m_bProgramLoaded = false;
  uint32_t m_counters[kCounterWords] = {};
  CLed* m_pLed = nullptr;
  CHexEdit* m_pCounters = nullptr;
};

}  // namespace monitor
