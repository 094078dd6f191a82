// read, write: DSP words one at a time, by the DSP access page's address
// classes (register view, the 16-bit external bus, the memory window).
#include "monitor/console/Commands.h"

#include <cstring>
#include <memory>

#include "monitor/console/Command.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/MemoryAccess.h"
#include "monitor/console/Session.h"
#include "monitor/console/ValueDump.h"
#include "monitor/core/DspBlock.h"

#include <CLI/CLI.hpp>

namespace console {
namespace {

constexpr uint32_t kWordMax = 0xFFFFFFFF;

// The parse callback converts and checks the arguments when the line is parsed, and returns an
// Action that touches the board only when it runs.
void AddRead(CommandSet& set) {
  auto address = std::make_shared<std::string>();
  // COUNT defaults to one element when it is left out.
  auto count = std::make_shared<std::string>("1");
  CLI::App* c = set.Add("read", kHelpRead, kExampleRead, [address, count]() -> Action {
    const uint32_t a = NumberArgument("ADDR", Required("ADDR", *address), 0, kWordMax);
    const uint32_t n = NumberArgument("COUNT", *count, 1, monitor::kMaxBlockLength);
    // Checked at parse time, so a block that crosses two address classes is refused before the
    // board is used.
    CheckBlock(a, n);
    return [a, n](Session& session, Reply& reply) {
      const monitor::DspBlock block = ReadValues(session, a, n);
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
    // The number of VALUE words is the element count, so a write with none is refused as missing
    // VALUE.
    CheckValues(a, values->size(), "VALUE");
    const uint32_t limit = ValueLimit(a);
    monitor::DspBlock block;
    // The address's limit decides the element width: 0xFFFF on the external bus gives 2-byte
    // elements, and 0xFFFFFFFF gives 4.
    block.elementSize = limit == kWordMax ? 4 : 2;
    block.bytes.resize(values->size() * block.elementSize);
    for (size_t i = 0; i < values->size(); ++i) {
      // Each value is range-checked against that limit, so a value that is too wide for a 16-bit
      // element is refused rather than cut down.
      const uint32_t v = NumberArgument("VALUE", (*values)[i], 0, limit);
      // Copies the first elementSize bytes of v as it lies in memory; on a little-endian host
      // these are its low bytes, which hold every value within the limit.
      std::memcpy(block.bytes.data() + i * block.elementSize, &v, static_cast<size_t>(block.elementSize));
    }
    // The block is captured by value, so the action does not read the parsed strings when it runs.
    return [a, block](Session& session, Reply& reply) {
      const uint32_t count = WriteValues(session, a, block);
      reply.json["address"] = a;
      // The width is reported in bits: 2-byte elements report 16.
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
