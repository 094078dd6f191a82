#pragma once
// What the two signal pages share: the graph, the trace boxes, the display
// mode radio pair and the start button; the DSP program loaded on every show;
// the 100 ms acquisition tick that hands each enabled trace's block to the
// graph; messages 10006 and 10008 at most once per page, and the latest
// failure that still holds as a status line under the graph. The blocks, their
// transforms and the display settings are monitor/signal's; this class shows
// them. CAdcSignalPage and CFilterSignalPage add what differs.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/CResizeCtrl.h"
#include "monitor/pages/CMonitorPage.h"
#include "monitor/signal/CSignalAcquisition.h"
#include "monitor/signal/DisplaySettings.h"

namespace monitor {

class CGraphCtrl;

class CSignalPage : public CMonitorPage {
 public:
  enum Control : uint32_t {
    kGraph = 1043, kFirstBox = 1250, kOscilloscope = 1231, kSpectrum = 1232, kStart = 1049, kStatusLine = 1270
  };
  static constexpr int kTickMs = 100;
  static constexpr uint32_t kDeviceMessage = 10006, kProgramMessage = 10008;

  ~CSignalPage() override;

  bool IsClockVariant() const { return m_bClockVariant; }
  SignalKind Kind() const { return m_acquisition.Program().kind; }
  int Traces() const { return m_acquisition.Program().traces; }
  uint32_t TimerId() const { return m_timerId; }

  void OnSetActive() override;
  void OnKillActive() override;
  bool PreTranslateKey(QKeyEvent& key, QWidget* target) override;

  // Applies the display settings of mode (0 oscilloscope, 1 spectrum) to the
  // graph and repaints; the stored blocks start again from zeros.
  virtual void SetDisplayMode(int mode);

  // One acquisition tick, as the timer runs it.
  void AcquisitionTick();

  CGraphCtrl* Graph() const { return m_pGraph; }
  int DisplayModeShown() const { return static_cast<int>(m_mode); }
  bool Running() const { return m_bRunning; }
  bool ErrorReported() const { return m_bErrorReported; }
  bool ReversedSpectrum() const { return m_placement.reversed; }
  int StartOffset() const { return m_placement.startOffset; }
  uint32_t BoxId(int trace) const { return kFirstBox + static_cast<uint32_t>(trace); }

 protected:
  CSignalPage(uint32_t templateId, SignalKind kind, bool clockVariant, uint32_t timerId);

  bool OnInitDialog() override;
  void OnCommand(uint32_t id, int code) override;
  void OnTimer(uint32_t id) override;

  // Which boxes start checked and enabled; the graph shows their traces.
  virtual void InitTraceBoxes() = 0;
  // Board set-up before the program is loaded; a negative status is a device failure.
  virtual int32_t PrepareBoard();
  // What leaving the page does to the board before the window is unmapped.
  virtual int32_t LeaveBoard();
  // A key-down the page itself answers; true when it did.
  virtual bool OnPageKey(int key);

  // Every trace on or off as its box says, then a repaint.
  void ApplyTraceBoxes();
  // A device (10006) or program (10008) failure begins or ends: the message
  // box unless this page showed 10006 or 10008 before, and the status line.
  void SetFailing(uint32_t id, bool failing);

 private:
  void SetRunning(bool running);
  void SwitchMode();
  void TakeModeFromRadios();
  void ApplySettings(const DisplaySettings& settings);
  void FeedGraph();
  void ReportOnce(uint32_t id);
  void ShowStatusLine();
  bool RequestPending() const;

  bool m_bClockVariant;
  uint32_t m_timerId;
  CSignalAcquisition m_acquisition;
  DisplayMode m_mode = DisplayMode::Oscilloscope;
  bool m_bRunning = false;
  bool m_bErrorReported = false;  // one flag for both messages, never cleared
  // A message box is shown once; later failures stay readable on the status line.
  bool m_deviceFailing = false, m_programFailing = false;
  uint32_t m_latestFailure = 0;
  // Tick count when the last request for blocks went out; none since the start.
  std::optional<uint32_t> m_requestSentMs;
  SpectrumPlacement m_placement{false, 0};
  std::vector<int16_t> m_shown;  // one trace's points, as the graph takes them
  CGraphCtrl* m_pGraph = nullptr;
  CResizeCtrl m_resize;
};

}  // namespace monitor
