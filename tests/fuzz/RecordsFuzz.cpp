// Fuzz target for the mezzanine's configuration records: any bytes as a module,
// chip or channel record file. A record that reads is written back and read
// again to the same configuration; one that does not read leaves the reader
// with a failure, never a crash or a read past the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "mezzlib/ConfigRecords.h"
#include "tests/fuzz/FuzzFile.h"

namespace {

template <typename Config>
void RoundTrip(const std::string& input, const std::string& output) {
  auto first = std::make_unique<Config>();
  if (vornex::ReadRecordFile(input.c_str(), first.get()) != VORNEX_S_OK) return;
  if (vornex::WriteRecordFile(output.c_str(), *first) != VORNEX_S_OK) __builtin_trap();
  auto second = std::make_unique<Config>();
  if (vornex::ReadRecordFile(output.c_str(), second.get()) != VORNEX_S_OK) __builtin_trap();
  if (std::memcmp(first.get(), second.get(), sizeof(Config)) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = fuzz::ScratchPath("record_in");
  static const std::string output = fuzz::ScratchPath("record_out");
  fuzz::WriteWhole(input, data, size);
  RoundTrip<ChannelConfig>(input, output);
  RoundTrip<ChipConfig>(input, output);
  RoundTrip<ModuleConfig>(input, output);
  return 0;
}
