// capture adc|ddc [--spectrum] [--out FILE.csv]: one block of every channel of
// the signal programs 203 (ADC) and 193 (DDC outputs), as the signal pages
// fetch them, as values or as the pages' spectrum values.
#include "monitor/console/Commands.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "common/Status.h"
#include "monitor/console/Capture.h"
#include "monitor/console/Command.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/OutputFile.h"
#include "monitor/console/Session.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/signal/CSignalAcquisition.h"
#include "monitor/signal/DisplaySettings.h"
#include "platform/clock/MachineClock.h"

#include <CLI/CLI.hpp>

namespace console {
namespace {

constexpr uint32_t kDspAddressZero = 0;
// Far beyond a set of blocks: the ADC program gives up on its FIFO after 50 ms.
constexpr auto kAnswerLimit = std::chrono::seconds(2);
constexpr auto kAnswerPoll = std::chrono::milliseconds(2);

struct CaptureRequest {
  monitor::SignalKind kind;
  monitor::DisplayMode mode;
  std::string out;
};

// Starts the program, asks for a fresh set of blocks and waits for the answer.
void FetchBlocks(monitor::CBoardDevice& device, const monitor::SignalProgram& program) {
  device.UnmapWindow();
  if (device.LoadProgramResource(program.image, 1) < 0 || device.MapWindow(kDspAddressZero) < 0 ||
      StartSignalProgram(device, program) < 0)
    throw BoardError(OneLine(Text(kMsgDeviceInit)));
  if (monitor::RequestSignalBlocks(device, program) < 0) throw BoardError(Text(kMsgInterruptFailed));
  const auto deadline = machine::Clock::now() + kAnswerLimit;
  while (!monitor::SignalBlocksAnswered(device, program)) {
    if (machine::Clock::now() > deadline) throw BoardError(Format(kMsgCaptureNoAnswer, program.image));
    machine::SleepFor(kAnswerPoll);
  }
  if (monitor::SignalProgramError(device, program)) throw BoardError(Format(kMsgCaptureError, program.image));
}

Channels Capture(monitor::CBoardDevice& device, monitor::SignalKind kind, monitor::DisplayMode mode) {
  monitor::CSignalAcquisition acquisition(kind);
  const monitor::SignalProgram& program = acquisition.Program();
  // The page's order: the ADC spectrum runs from the highest bin down where
  // the band lies above half the sample clock.
  const bool reversed =
      mode == monitor::DisplayMode::Spectrum && monitor::DisplaySettingsFor(kind, false, mode, device.m_configuration).placement.reversed;
  FetchBlocks(device, program);
  Channels channels;
  for (int k = 0; k < program.traces; ++k) {
    const auto values = acquisition.Capture(device, k, mode, reversed);
    if (values.empty()) {
      const uint32_t block = program.blockBase + program.blockStride * static_cast<uint32_t>(k);
      throw BoardError(Format(kMsgReadFailed, static_cast<unsigned>(program.blockValues), Hex32(block).c_str()));
    }
    channels.emplace_back(values.begin(), values.end());
  }
  return channels;
}

// However the capture ends, the program is held in reset: left running, it
// would go on driving the FPGAs under the next command.
class LeaveBoard {
 public:
  explicit LeaveBoard(monitor::CBoardDevice& device) : device_(device) {}
  ~LeaveBoard() {
    device_.HoldDsp();
    device_.UnmapWindow();
  }
  LeaveBoard(const LeaveBoard&) = delete;
  LeaveBoard& operator=(const LeaveBoard&) = delete;

 private:
  monitor::CBoardDevice& device_;
};

// The channels' names as the page's legend has them: A, B, ... or 1, 2, ...
std::string ChannelName(monitor::SignalKind kind, size_t k) {
  return kind == monitor::SignalKind::Adc ? std::string(1, static_cast<char>('A' + k)) : std::to_string(k + 1);
}

// One row a sample (or bin), one column a channel, after the index.
std::string Table(monitor::SignalKind kind, const Channels& channels, const char* separator, int width) {
  std::string text = "n";
  char cell[32];
  for (size_t k = 0; k < channels.size(); ++k) {
    std::snprintf(cell, sizeof cell, "%s%*s", separator, width, ChannelName(kind, k).c_str());
    text += cell;
  }
  text += "\n";
  for (size_t i = 0; i < channels.front().size(); ++i) {
    text += std::to_string(i);
    for (const auto& channel : channels) {
      std::snprintf(cell, sizeof cell, "%s%*d", separator, width, channel[i]);
      text += cell;
    }
    text += "\n";
  }
  return text;
}

void Put(Reply& reply, const CaptureRequest& request, const Channels& channels) {
  reply.json["kind"] = request.kind == monitor::SignalKind::Adc ? "adc" : "ddc";
  reply.json["spectrum"] = request.mode == monitor::DisplayMode::Spectrum;
  reply.json["channels"] = channels;
  if (request.out.empty()) {
    reply.text += Table(request.kind, channels, " ", 7);
    return;
  }
  if (!WriteOutputFile(request.out, Table(request.kind, channels, ",", 0)))
    throw BoardError(Format(kMsgOutputNotWritten, request.out.c_str(),
                            Format(kCaptureDone, channels.size(), channels.front().size()).c_str()));
  reply.json["file"] = request.out;
  reply.text += Format(kCaptured, channels.size(), channels.front().size(), request.out.c_str());
}

}  // namespace

Channels CaptureChannels(Session& session, monitor::SignalKind kind, monitor::DisplayMode mode) {
  monitor::CBoardDevice& device = session.Device();
  const LeaveBoard leave(device);
  return Capture(device, kind, mode);
}

void AddCaptureCommand(CommandSet& set) {
  auto kind = std::make_shared<std::string>();
  auto spectrum = std::make_shared<bool>(false);
  auto out = std::make_shared<std::string>();
  CLI::App* c = set.Add("capture", kHelpCapture, kExampleCapture, [kind, spectrum, out]() -> Action {
    const std::string& k = Required("KIND", *kind);
    if (k != "adc" && k != "ddc") throw UsageError(Format(kMsgBadCaptureKind, k.c_str()));
    const CaptureRequest request{k == "adc" ? monitor::SignalKind::Adc : monitor::SignalKind::Filter,
                                 *spectrum ? monitor::DisplayMode::Spectrum : monitor::DisplayMode::Oscilloscope,
                                 OutputFile("--out", *out)};
    return [request](Session& session, Reply& reply) {
      Put(reply, request, CaptureChannels(session, request.kind, request.mode));
    };
  });
  c->add_option("KIND", *kind, Text(kArgCaptureKind))->type_name("");
  c->add_flag("--spectrum", *spectrum, Text(kArgSpectrum));
  c->add_option("--out", *out, Text(kArgCsvOut))->type_name("FILE.csv");
}

}  // namespace console
