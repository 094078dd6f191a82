// chip read/write/load/save, module load/save/load-resource: the VORNEX
// module through the mezzanine library, with the board's window shown at
// 0x60000000 while the library works, as the library's pages have it.
#include "monitor/console/Commands.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "common/BoardMap.h"
#include "common/Status.h"
#include "monitor/console/Command.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/InputFile.h"
#include "monitor/console/OutputFile.h"
#include "monitor/console/Session.h"
#include "monitor/core/CBoardDevice.h"

#include <CLI/CLI.hpp>

namespace console {
namespace {

constexpr uint32_t kMaxChip = 3;
constexpr uint32_t kMaxChannel = 3;
constexpr uint32_t kMaxChipRegister = 0xFFFF;
constexpr uint32_t kWordMax = 0xFFFFFFFF;
constexpr uint32_t kMaxResourceId = 0xFFFF;
constexpr int32_t kAllChips = 0xFFFF;

// The records the library reads: a version word (0 or 1) first, and no
// shorter than this. No file the library reads is anywhere near the limit:
// a larger one is no configuration, and is refused before it is read.
constexpr uint64_t kMaxConfigurationFileBytes = 16 << 20;
constexpr size_t kChannelRecordBytes = 1404;
constexpr size_t kChipRecordBytes = 5880;
constexpr size_t kModuleRecordBytes = 24552;
constexpr uint32_t kModuleSizeWord = 24468;

// The library's messages for its file operations.
constexpr uint32_t kVornexModuleReadFailed = 10002, kVornexModuleWriteFailed = 10003,
                   kVornexModuleLoadFailed = 10004, kVornexChipReadFailed = 10100,
                   kVornexChipWriteFailed = 10101, kVornexChipFileReadFailed = 10102,
                   kVornexChipFileWriteFailed = 10103;

// The window shows the mezzanine for the life of this object.
class MezzanineWindow {
 public:
  explicit MezzanineWindow(monitor::CBoardDevice& device) : device_(device) {
    if (device_.MapWindow(boardmap::kEmifbCe0Base) < 0 || !device_.WindowBaseIs(boardmap::kEmifbCe0Base))
      throw BoardError(OneLine(Text(kMsgDeviceInit)));
  }
  ~MezzanineWindow() { device_.UnmapWindow(); }

 private:
  monitor::CBoardDevice& device_;
};

std::string LibraryText(const monitor::CBoardDevice& device, uint32_t id) { return Text(device.VornexModule(), id); }

// The chip must be fitted: the library refuses an absent one anyway, and the
// user is better told which.
monitor::CBoardDevice& DeviceWithChip(Session& session, uint32_t chip) {
  monitor::CBoardDevice& device = session.Device();
  if (device.m_chipPresence[chip] == -1) throw UsageError(Format(kMsgNoChip, chip));
  return device;
}

// Refuses a file that cannot be the record it claims to be, before the board
// is touched: missing, unreadable, too short, or of an unknown version.
std::vector<uint32_t> RecordHead(const std::string& path, size_t recordBytes, uint32_t kind) {
  CheckInputFile(path, kMaxConfigurationFileBytes);
  std::ifstream stream(path, std::ios::binary);
  if (!stream) throw UsageError(Format(kMsgFileNotOpened, path.c_str()));
  std::vector<uint32_t> head(2, 0);
  stream.read(reinterpret_cast<char*>(head.data()), 8);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!stream || ec || size < recordBytes || head[0] > 1)
    throw UsageError(Format(kMsgNotARecord, path.c_str(), Text(kind).c_str()));
  return head;
}

void AddChipRead(CommandSet& set) {
  auto chip = std::make_shared<std::string>();
  auto reg = std::make_shared<std::string>();
  CLI::App* c = set.Add("chip read", kHelpChipRead, kExampleChipRead, [chip, reg]() -> Action {
    const uint32_t k = NumberArgument("CHIP", Required("CHIP", *chip), 0, kMaxChip);
    const uint32_t r = NumberArgument("REG", Required("REG", *reg), 0, kMaxChipRegister);
    return [k, r](Session& session, Reply& reply) {
      monitor::CBoardDevice& device = DeviceWithChip(session, k);
      MezzanineWindow window(device);
      uint32_t value = 0;
      if (device.DeviceRead(static_cast<int32_t>(k), r, &value) < 0)
        throw BoardError(LibraryText(device, kVornexChipReadFailed));
      reply.json["chip"] = k;
      reply.json["register"] = r;
      reply.json["value"] = value;
      reply.text += Hex32(value) + "\n";
    };
  });
  c->add_option("CHIP", *chip, Text(kArgChip))->type_name("");
  c->add_option("REG", *reg, Text(kArgChipRegister))->type_name("");
}

void AddChipWrite(CommandSet& set) {
  auto chip = std::make_shared<std::string>();
  auto reg = std::make_shared<std::string>();
  auto value = std::make_shared<std::string>();
  CLI::App* c = set.Add("chip write", kHelpChipWrite, kExampleChipWrite, [chip, reg, value]() -> Action {
    const uint32_t k = NumberArgument("CHIP", Required("CHIP", *chip), 0, kMaxChip);
    const uint32_t r = NumberArgument("REG", Required("REG", *reg), 0, kMaxChipRegister);
    const uint32_t v = NumberArgument("VALUE", Required("VALUE", *value), 0, kWordMax);
    return [k, r, v](Session& session, Reply& reply) {
      monitor::CBoardDevice& device = DeviceWithChip(session, k);
      MezzanineWindow window(device);
      if (device.DeviceWrite(static_cast<int32_t>(k), r, v) < 0)
        throw BoardError(LibraryText(device, kVornexChipWriteFailed));
      reply.json["chip"] = k;
      reply.json["register"] = r;
      reply.json["value"] = v;
    };
  });
  c->add_option("CHIP", *chip, Text(kArgChip))->type_name("");
  c->add_option("REG", *reg, Text(kArgChipRegister))->type_name("");
  c->add_option("VALUE", *value, Text(kArgValue))->type_name("");
}

// The files a chip command takes, by extension: a chip record (.isl, and any
// other name), a wr216 register script (.bat, read only: it loads over the
// chip's stored configuration) or the record of one channel (.flt).
enum class ChipFile { Record, Script, Channel };

ChipFile ChipFileOf(const std::string& name) {
  const std::string extension = std::filesystem::path(name).extension().string();
  if (extension == ".bat") return ChipFile::Script;
  if (extension == ".flt") return ChipFile::Channel;
  return ChipFile::Record;
}

struct ChipFileRequest {
  bool load;
  uint32_t chip;
  std::string name;
  ChipFile kind;
  int32_t channel;  // .flt only
};

// Refuses a file that does not start as a wr216 script; the library reads
// the whole of it.
void ScriptHead(const std::string& path) {
  CheckInputFile(path, kMaxConfigurationFileBytes);
  std::ifstream stream(path);
  if (!stream) throw UsageError(Format(kMsgFileNotOpened, path.c_str()));
  std::string line;
  if (!std::getline(stream, line) || !line.starts_with("wr216 "))
    throw UsageError(Format(kMsgNotARecord, path.c_str(), Text(kKindScript).c_str()));
}

// The library's call for the request.
int32_t ChipFileCall(monitor::CBoardDevice& device, const ChipFileRequest& r, const char* file) {
  const auto chip = static_cast<int32_t>(r.chip);
  switch (r.kind) {
    case ChipFile::Script: return device.DeviceScriptLoadFile(chip, file);
    case ChipFile::Channel:
      return r.load ? device.FilterConfigLoadFile(chip, r.channel, file)
                    : device.FilterConfigSaveFile(chip, r.channel, file);
    case ChipFile::Record: break;
  }
  return r.load ? device.DeviceConfigLoadFile(chip, file) : device.DeviceConfigSaveFile(chip, file);
}

// Checked when the line runs: an earlier line of a script may have written the file.
void CheckFileToLoad(const ChipFileRequest& r) {
  if (!r.load) return;
  if (r.kind == ChipFile::Record) RecordHead(r.name, kChipRecordBytes, kKindChipRecord);
  if (r.kind == ChipFile::Channel) RecordHead(r.name, kChannelRecordBytes, kKindChannelRecord);
  if (r.kind == ChipFile::Script) ScriptHead(r.name);
}

// The library reads or writes the file by name; a saved file is written
// beside the earlier one and takes its place only when complete.
bool RunChipFile(monitor::CBoardDevice& device, const ChipFileRequest& r) {
  const auto run = [&](const std::string& file) {
    const int32_t status = ChipFileCall(device, r, file.c_str());
    if (status == monitor::CBoardDevice::kNoSuchExport) throw UsageError(OneLine(Text(10000)));
    return status >= 0;
  };
  return r.load ? run(r.name) : WriteOutputFileThrough(r.name, run);
}

ChipFileRequest ParseChipFile(bool load, const std::string& chip, const std::string& file, const std::string& channel) {
  ChipFileRequest r{load, NumberArgument("CHIP", Required("CHIP", chip), 0, kMaxChip), Required("FILE", file),
                    ChipFile::Record, -1};
  if (!load) OutputFile("FILE", r.name);
  r.kind = ChipFileOf(r.name);
  if (r.kind == ChipFile::Script && !load) throw UsageError(Format(kMsgScriptReadOnly, r.name.c_str()));
  if (r.kind != ChipFile::Channel && !channel.empty()) throw UsageError(Format(kMsgChannelOnlyFlt, r.name.c_str()));
  if (r.kind == ChipFile::Channel) {
    if (channel.empty()) throw UsageError(Format(kMsgChannelNeeded, r.name.c_str()));
    r.channel = static_cast<int32_t>(NumberArgument("--channel", channel, 0, kMaxChannel));
  }
  return r;
}

void PutChipFile(Reply& reply, const ChipFileRequest& r) {
  reply.json["chip"] = r.chip;
  reply.json["file"] = r.name;
  if (r.kind == ChipFile::Channel) {
    reply.json["channel"] = r.channel;
    reply.text += Format(r.load ? kChannelLoaded : kChannelSaved, r.channel, r.chip, r.name.c_str());
  } else {
    reply.text += Format(r.load ? kChipLoaded : kChipSaved, r.chip, r.name.c_str());
  }
}

// chip load and chip save: chip and channel files through the library.
void AddChipFile(CommandSet& set, bool load) {
  auto chip = std::make_shared<std::string>();
  auto file = std::make_shared<std::string>();
  auto channel = std::make_shared<std::string>();
  const char* path = load ? "chip load" : "chip save";
  CLI::App* c = set.Add(path, load ? kHelpChipLoad : kHelpChipSave, load ? kExampleChipLoad : kExampleChipSave,
                        [chip, file, channel, load]() -> Action {
    const ChipFileRequest request = ParseChipFile(load, *chip, *file, *channel);
    return [request](Session& session, Reply& reply) {
      CheckFileToLoad(request);
      monitor::CBoardDevice& device = DeviceWithChip(session, request.chip);
      MezzanineWindow window(device);
      if (!RunChipFile(device, request)) {
        if (request.load) throw UsageError(LibraryText(device, kVornexChipFileReadFailed) + ": " + request.name);
        // The board was used; the earlier file is as it was.
        throw BoardError(LibraryText(device, kVornexChipFileWriteFailed) + ": " + request.name);
      }
      PutChipFile(reply, request);
    };
  });
  c->add_option("CHIP", *chip, Text(kArgChip))->type_name("");
  c->add_option("FILE", *file, Text(load ? kArgChipFile : kArgSaveFile))->type_name("");
  c->add_option("--channel", *channel, Text(kArgChannel))->type_name("N");
}

void AddModuleFile(CommandSet& set, bool load) {
  auto file = std::make_shared<std::string>();
  CLI::App* c = set.Add(load ? "module load" : "module save", load ? kHelpModuleLoad : kHelpModuleSave,
                        load ? kExampleModuleLoad : kExampleModuleSave, [file, load]() -> Action {
    const std::string name = Required("FILE", *file);
    if (!load) OutputFile("FILE", name);
    return [name, load](Session& session, Reply& reply) {
      if (load && RecordHead(name, kModuleRecordBytes, kKindModuleRecord)[1] != kModuleSizeWord)
        throw UsageError(Format(kMsgNotARecord, name.c_str(), Text(kKindModuleRecord).c_str()));
      monitor::CBoardDevice& device = session.Device();
      MezzanineWindow window(device);
      if (load && device.ConfigLoadFile(name.c_str()) < 0)
        throw UsageError(LibraryText(device, kVornexModuleReadFailed) + ": " + name);
      // Saved beside the earlier file, which it replaces only when complete.
      if (!load && !WriteOutputFileThrough(name, [&](const std::string& temporary) {
            return device.ConfigSaveFile(temporary.c_str()) >= 0;
          }))
        throw BoardError(LibraryText(device, kVornexModuleWriteFailed) + ": " + name);
      reply.json["file"] = name;
      reply.text += Format(load ? kModuleLoaded : kModuleSaved, name.c_str());
    };
  });
  c->add_option("FILE", *file, Text(load ? kArgModuleFile : kArgSaveFile))->type_name("");
}

void AddModuleResource(CommandSet& set) {
  auto id = std::make_shared<std::string>();
  CLI::App* c = set.Add("module load-resource", kHelpModuleResource, kExampleModuleResource, [id]() -> Action {
    const uint32_t r = NumberArgument("ID", Required("ID", *id), 0, kMaxResourceId);
    return [r](Session& session, Reply& reply) {
      monitor::CBoardDevice& device = session.Device();
      MezzanineWindow window(device);
      // Every chip loaded, then all of them synchronised at once.
      if (device.ConfigLoadResource(static_cast<int32_t>(r)) < 0)
        throw UsageError(LibraryText(device, kVornexModuleLoadFailed) + ": " + std::to_string(r));
      device.DeviceSynchro(kAllChips, 0);
      reply.json["resource"] = r;
      reply.text += Format(kModuleResourceLoaded, r);
    };
  });
  c->add_option("ID", *id, Text(kArgResource))->type_name("");
}

}  // namespace

void AddMezzanineCommands(CommandSet& set) {
  set.Group("chip", kHelpChip);
  set.Group("module", kHelpModule);
  AddChipRead(set);
  AddChipWrite(set);
  AddChipFile(set, true);
  AddChipFile(set, false);
  AddModuleFile(set, true);
  AddModuleFile(set, false);
  AddModuleResource(set);
}

}  // namespace console
