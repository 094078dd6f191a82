// info, load, reset, start, wait: the board as a whole and its DSP program.
#include "monitor/console/Commands.h"

#include <chrono>
#include <memory>

#include "common/BoardMap.h"
#include "common/Status.h"
#include "monitor/console/Command.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/InputFile.h"
#include "monitor/console/Session.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/core/ProgramFileCheck.h"
#include "monitor/core/StartUp.h"
#include "platform/clock/MachineClock.h"

#include <CLI/CLI.hpp>

namespace console {
namespace {

// The mezzanine's identification register.
constexpr uint32_t kMaxWaitMs = 86400000;  // a day
constexpr auto kWaitSlice = std::chrono::milliseconds(20);
// A program fills at most the DSP's 1 MB of internal memory; as ASCII-hex
// text (two digits and a blank a byte, address and line records besides)
// that is under 4 MB. A file of twice that is no program.
constexpr uint64_t kMaxProgramFileBytes = 8 << 20;

// Boards are numbered by the instances present: the first index that does not
// open ends the list.
nlohmann::json BoardsFound(monitor::CBoardDevice& device) {
  nlohmann::json boards = nlohmann::json::array();
  for (uint32_t b = 0; b < static_cast<uint32_t>(monitor::CBoardDevice::kBoards); ++b) {
    if (static_cast<int32_t>(b) == device.m_board) {
      boards.push_back(b);
      continue;
    }
    if (!device.BoardOpens(b)) break;
    boards.push_back(b);
  }
  return boards;
}

void Info(Session& session, Reply& reply) {
  monitor::CBoardDevice& device = session.Device();
  const bool fpga = monitor::FpgaConfigured(device);
  device.MapWindow(boardmap::kEmifbCe0Base);
  uint16_t id = 0;
  const bool idRead = device.Read16(boardmap::fpga2::kIdentification, &id) == S_OK;
  const bool mezzanine = device.MezzanineIsPresent() == S_OK;
  int32_t chips = 0;
  if (device.GetDevices(&chips) != S_OK) chips = 0;
  device.UnmapWindow();

  nlohmann::json& j = reply.json;
  j["boards"] = BoardsFound(device);
  j["board"] = device.m_board;
  j["configuration"] = device.m_configuration;
  j["fpga"] = fpga;
  j["mezzanine"] = mezzanine;
  j["moduleId"] = idRead ? nlohmann::json(id) : nlohmann::json(nullptr);
  j["chips"] = chips;
  nlohmann::json ids = nlohmann::json::array();
  for (int32_t presence : device.m_chipPresence) ids.push_back(presence == -1 ? nlohmann::json(nullptr) : nlohmann::json(presence));
  j["chipIds"] = ids;

  std::string boards;
  for (const auto& b : j["boards"]) boards += (boards.empty() ? "" : " ") + std::to_string(b.get<int>());
  reply.text += Format(kInfoBoards, boards.c_str());
  reply.text += Format(kInfoBoard, device.m_board, device.m_configuration);
  reply.text += Format(kInfoFpga, Text(j["fpga"].get<bool>() ? kInfoFpgaDone : kInfoFpgaNotDone).c_str());
  const std::string module = idRead ? Format(kInfoModuleId, id) : std::string();
  reply.text += Format(kInfoMezzanine, Text(mezzanine ? kYes : kNo).c_str(), module.c_str(), chips);
  for (int k = 0; k < monitor::CBoardDevice::kChips; ++k) {
    const int32_t p = device.m_chipPresence[k];
    reply.text += p == -1 ? Format(kInfoChipAbsent, k) : Format(kInfoChip, k, p);
  }
}

void AddInfo(CommandSet& set) {
  set.Add("info", kHelpInfo, kExampleInfo, [] { return Action(Info); });
}

void AddLoad(CommandSet& set) {
  auto file = std::make_shared<std::string>();
  auto start = std::make_shared<bool>(false);
  CLI::App* c = set.Add("load", kHelpLoad, kExampleLoad, [file, start]() -> Action {
    const std::string path = Required("FILE", *file);
    const bool go = *start;
    return [path, go](Session& session, Reply& reply) {
      // A file that is not a program never reaches the board. Checked when
      // the line runs: an earlier line of a script may have written it.
      CheckInputFile(path, kMaxProgramFileBytes);
      std::string reason;
      if (!monitor::CheckProgramFile(path, &reason))
        throw UsageError(OneLine(Format(kMsgNotAProgram, path.c_str(), reason.c_str())));
      monitor::CBoardDevice& device = session.Device();
      if (device.LoadProgramFile(path.c_str(), go ? 1 : 0) < 0)
        throw BoardError(OneLine(Format(kMsgLoadFailed, path.c_str(), device.LastProgramError().c_str())));
      reply.json["file"] = path;
      reply.json["started"] = go;
      reply.text += Format(go ? kLoadedStarted : kLoaded, path.c_str());
    };
  });
  c->add_option("FILE", *file, Text(kArgProgramFile))->type_name("");
  c->add_flag("--start", *start, Text(kArgStart));
}

void AddReset(CommandSet& set) {
  set.Add("reset", kHelpReset, kExampleReset, [] {
    return Action([](Session& session, Reply& reply) {
      monitor::CBoardDevice& device = session.Device();
      if (device.HoldDsp() < 0) throw BoardError(Text(kMsgResetFailed));
      reply.text += Text(kResetDone);
    });
  });
}

void AddStart(CommandSet& set) {
  set.Add("start", kHelpStart, kExampleStart, [] {
    return Action([](Session& session, Reply& reply) {
      monitor::CBoardDevice& device = session.Device();
      if (device.Interrupt() < 0)
        throw BoardError(Text(kMsgInterruptFailed));
      reply.text += Text(kStartDone);
    });
  });
}

void AddWait(CommandSet& set) {
  auto ms = std::make_shared<std::string>();
  CLI::App* c = set.Add("wait", kHelpWait, kExampleWait, [ms]() -> Action {
    const uint32_t wait = NumberArgument("MS", Required("MS", *ms), 0, kMaxWaitMs);
    return [wait](Session& session, Reply& reply) {
      const auto end = machine::Clock::now() + std::chrono::milliseconds(wait);
      // Ctrl-C ends the pause, and the script with it.
      for (auto now = machine::Clock::now(); now < end; now = machine::Clock::now()) {
        if (session.StopRequested()) throw BoardError(Text(kMsgInterrupted));
        machine::SleepFor(std::min<machine::Clock::duration>(kWaitSlice, end - now));
      }
      reply.json["ms"] = wait;
    };
  });
  c->add_option("MS", *ms, Text(kArgMs))->type_name("");
}

}  // namespace

void AddBoardCommands(CommandSet& set) {
  AddInfo(set);
  AddLoad(set);
  AddReset(set);
  AddStart(set);
  AddWait(set);
}

}  // namespace console
