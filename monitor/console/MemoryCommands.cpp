// read, write: DSP words one at a time, by the DSP access page's address
// classes (register view, the 16-bit external bus, the memory window).
#include "monitor/console/Commands.h"

#include <cstring>
#include <memory>

#include "monitor/console/Command.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/Session.h"
#include "monitor/console/ValueDump.h"
#include "monitor/core/DspAccess.h"
#include "monitor/core/DspBlock.h"

#include <CLI/CLI.hpp>

namespace console {
namespace {

// The DSP access page's block length.
constexpr uint32_t kMaxCount = 0x40000;
constexpr uint32_t kWordMax = 0xFFFFFFFF;
constexpr uint32_t kHalfMax = 0xFFFF;

void AddRead(CommandSet& set) {
  auto address = std::make_shared<std::string>();
  auto count = std::make_shared<std::string>("1");
  CLI::App* c = set.Add("read", kHelpRead, kExampleRead, [address, count]() -> Action {
    const uint32_t a = NumberArgument("ADDR", Required("ADDR", *address), 0, kWordMax);
    const uint32_t n = NumberArgument("COUNT", *count, 1, kMaxCount);
    CheckBlock(a, n);
    return [a, n](Session& session, Reply& reply) {
      const monitor::DspBlock block = monitor::ReadDspBlock(session.Device(), a, n, true);
      if (block.failures != 0) throw BoardError(Format(kMsgReadFailed, block.failures, Hex32(a).c_str()));
      PutValues(reply, a, block.bytes, block.elementSize);
    };
  });
  c->add_option("ADDR", *address, Text(kArgAddress))->type_name("");
  c->add_option("COUNT", *count, Text(kArgCount))->type_name("");
}

void AddWrite(CommandSet& set) {
  auto address = std::make_shared<std::string>();
  auto values = std::make_shared<std::vector<std::string>>();
  CLI::App* c = set.Add("write", kHelpWrite, kExampleWrite, [address, values]() -> Action {
    const uint32_t a = NumberArgument("ADDR", Required("ADDR", *address), 0, kWordMax);
    if (values->empty()) throw UsageError(Format(kMsgMissingArgument, "VALUE"));
    if (values->size() > kMaxCount) throw UsageError(Format(kMsgTooManyValues, values->size(), kMaxCount));
    // The 16-bit bus takes 16-bit values: a wider one would lose its top half.
    const bool half = monitor::IsExternalBus(a);
    monitor::DspBlock block;
    block.elementSize = half ? 2 : 4;
    block.bytes.resize(values->size() * block.elementSize);
    for (size_t i = 0; i < values->size(); ++i) {
      const uint32_t v = NumberArgument("VALUE", (*values)[i], 0, half ? kHalfMax : kWordMax);
      std::memcpy(block.bytes.data() + i * block.elementSize, &v, static_cast<size_t>(block.elementSize));
    }
    CheckBlock(a, static_cast<uint32_t>(values->size()));
    return [a, block](Session& session, Reply& reply) {
      uint32_t failures = 0;
      const auto count = static_cast<uint32_t>(block.bytes.size() / block.elementSize);
      monitor::WriteDspBlock(session.Device(), a, count, true, block, &failures);
      if (failures != 0) throw BoardError(Format(kMsgWriteFailed, failures, Hex32(a).c_str()));
      reply.json["address"] = a;
      reply.json["width"] = block.elementSize * 8;
      reply.json["count"] = count;
      reply.text += Format(kWritten, count, Hex32(a).c_str());
    };
  });
  c->add_option("ADDR", *address, Text(kArgAddress))->type_name("");
  c->add_option("VALUE", *values, Text(kArgValues))->type_name("");
}

}  // namespace

void AddMemoryCommands(CommandSet& set) {
  AddRead(set);
  AddWrite(set);
}

}  // namespace console
