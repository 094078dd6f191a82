// Writes the module configuration the monitor carries as resource VORNEX 211:
// four chips with AIN..DIN inputs, NCOs about -20 MHz at an 80 MHz clock, CIC
// decimation 80, two half-band stages (HBF 1 / 5, HBF 2 / 4) and a smooth AGC.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mezzlib/ConfigRecords.h"
#include "mezzlib/FilterChain.h"
#include "mezzlib/vornex.h"

namespace {

constexpr uint32_t kClock = 80000000;

// Channel registers of every channel of every chip, before the per-chip and
// per-channel words below.
constexpr uint32_t kCommonControl[29] = {
    0,          0x00040000, 79,         3,          0,          0,          0,          0xFFFFFFFF,
    0,          0,          0x3F5D063F, 0,          0x01405014, 2,          0,          0,
    0,          0,          0x000012B3, 0x000001A0, 0x00200000, 0xB1,       0,          0x32,
    0,          0,          0xCCCCCCCC, 0xCCCCCCCC, 0,
};

constexpr uint32_t kInputWord[4] = {0x001C0000, 0x001C3000, 0x001C5000, 0x001C7000};  // AIN, BIN, CIN, DIN
constexpr uint32_t kNco[4] = {0x40000000, 0x3FF7CED9, 0x3FEF9DB2, 0x3FE76C8B};  // -20.00 ... -19.97 MHz

void FillChannel(ChannelConfig* channel, int chip, int c) {
  // The worked-example chain; its registers 0x0A and 0x0C equal the table's.
  vornex::FilterChainSettings chain;
  chain.stageOn[0] = chain.stageOn[1] = true;
  chain.stageKind[0] = 0;
  chain.stageDecimation[0] = 5;
  chain.stageKind[1] = 1;
  chain.stageDecimation[1] = 4;
  chain.fifoDelay = "1600";
  vornex::EncodeFilterChain(channel, kClock, chain);

  channel->size = sizeof(ChannelConfig);  // not checked by any reader
  uint32_t* r = channel->control;
  std::memcpy(r, kCommonControl, sizeof kCommonControl);
  r[0x00] = kInputWord[chip];
  r[0x04] = chip == 0 ? 0x00038008 : 0x00034018;
  r[0x05] = kNco[c];
  r[0x06] = chip == 0 ? 1 : 0;
  const bool fastAgc = c == 0 && chip <= 1;
  r[0x10] = fastAgc ? 0x007F007F : 0x00680068;
  r[0x11] = fastAgc ? 0x9F450000 : 0x9F400000;
  r[0x14] |= 0x00011000u << c;  // the pins the module wires to channel c
}

void FillChip(ChipConfig* chip, int k) {
  chip->size = sizeof(ChipConfig);
  uint32_t* g = chip->globals;
  g[0x01] = 0x0089000F;
  g[0x02] = 0x7F7F7FFF;
  g[0x03] = 0x0000000B;
  g[0x04] = kInputWord[k];
  g[0x05] = k == 0 ? 0x00380000 : 0x003B0001;
  g[0x07] = 0x00004000;
  for (uint32_t i = 0; i < 32; ++i) g[0x20 + i] = i;
  for (int c = 0; c < 4; ++c) FillChannel(&chip->channels[c], k, c);
}

}  // namespace

// Writes the whole module record, or the record of one of its chips or
// channels (the same settings as chip and channel files).
int main(int argc, char** argv) {
  CLI::App app{"Writes the monitor's built-in module configuration (record 211), or one chip or channel of it."};
  std::string path;
  int chip = -1;
  std::vector<int> channel;
  app.add_option("file", path, "the record file to write")->required();
  auto* chipOption = app.add_option("--chip", chip, "write chip <0-3> only (a chip file)")->check(CLI::Range(0, 3));
  app.add_option("--channel", channel, "write channel <0-3> of chip <0-3> only (a channel file)")
      ->expected(2)
      ->check(CLI::Range(0, 3))
      ->excludes(chipOption);
  CLI11_PARSE(app, argc, argv);

  auto config = std::make_unique<ModuleConfig>();
  config->size = VORNEX_MODULE_CONFIG_SIZE;
  for (int k = 0; k < 4; ++k) FillChip(&config->chips[k], k);
  for (uint32_t& word : config->moduleWords) word = 0x1234;

  int32_t status = VORNEX_E_FAIL;
  if (!channel.empty()) {
    status = vornex::WriteRecordFile(path.c_str(), config->chips[channel[0]].channels[channel[1]]);
  } else if (chip >= 0) {
    status = vornex::WriteRecordFile(path.c_str(), config->chips[chip]);
  } else {
    status = vornex::WriteRecordFile(path.c_str(), *config);
  }
  if (status < 0) {
    std::fprintf(stderr, "vornexconfig: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
