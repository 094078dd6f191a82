// dma read, dma write: bus-master transfers by the PCI-master page's rules,
// on the session's PCI-master page (program 198 running).
#include "monitor/console/Commands.h"

#include <memory>

#include "monitor/console/Command.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/DmaRun.h"
#include "monitor/console/InputFile.h"
#include "monitor/console/OutputFile.h"
#include "monitor/console/Session.h"
#include "monitor/console/ValueDump.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/core/DmaTransferThread.h"

#include <CLI/CLI.hpp>

namespace console {
namespace {

// The largest block, in units. The byte limit is this times the unit size of the address.
constexpr uint32_t kMaxUnits = 0x40000;
constexpr uint32_t kWordMax = 0xFFFFFFFF;

void AddDmaRead(CommandSet& set) {
  auto address = std::make_shared<std::string>();
  auto count = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  // The outer lambda checks the arguments before the board is touched; the Action it returns runs
  // on the session later. The option strings are shared_ptrs so that CLI's bindings and this
  // lambda still see them after AddDmaRead returns.
  CLI::App* c = set.Add("dma read", kHelpDmaRead, kExampleDmaRead, [address, count, out]() -> Action {
    const uint32_t a = NumberArgument("ADDR", Required("ADDR", *address), 0, kWordMax);
    // A count of zero is refused here, so the buffer below always has at least one unit.
    const uint32_t n = NumberArgument("COUNT", Required("COUNT", *count), 1, kMaxUnits);
    // Checks that the block fits the address space before any transfer.
    CheckBlock(a, n);
    const std::string file = OutputFile("--out", *out);
    return [a, n, file](Session& session, Reply& reply) {
      // A zero-filled buffer of n units, which the transfer fills from the DSP.
      const uint32_t unit = monitor::dma_rules::UnitBytes(a);
      std::vector<uint8_t> bytes = RunDmaTransfer(session, monitor::DmaTransfer::Direction::kFromDsp, a,
                                                  std::vector<uint8_t>(static_cast<size_t>(n) * unit));
      // Without --out, the values go into the reply, one per unit.
      if (file.empty()) return PutValues(reply, a, bytes, static_cast<int>(unit));
      // The transfer has already happened here, so the failure is a board error (status 1), and
      // its message names the read that was done.
      if (!WriteOutputFile(file, std::string(bytes.begin(), bytes.end())))
        throw BoardError(Format(kMsgOutputNotWritten, file.c_str(), Format(kDmaReadDone, n, Hex32(a).c_str()).c_str()));
      reply.json["address"] = a;
      reply.json["width"] = unit * 8;
      reply.json["count"] = n;
      reply.json["file"] = file;
      reply.text += Format(kDmaSaved, n, Hex32(a).c_str(), file.c_str());
    };
  });
  // An empty type_name keeps CLI11 from printing a type placeholder after the positional in help.
  c->add_option("ADDR", *address, Text(kArgAddress))->type_name("");
  c->add_option("COUNT", *count, Text(kArgDmaCount))->type_name("");
  c->add_option("--out", *out, Text(kArgOut))->type_name("FILE");
}

// The file's bytes: a whole number of units, at most the largest block, and
// a block that fits below 0xFFFFFFFF in the address's width. The size is
// checked before the file is read.
std::vector<uint8_t> ReadBlockFile(const std::string& file, uint32_t address, uint32_t unit) {
  // ReadInputFile is given the byte limit, so an oversized file is refused before its contents are
  // read.
  const uint32_t limit = kMaxUnits * unit;
  const std::string bytes = ReadInputFile(file, limit);
  // An empty file or one that ends partway through a unit is refused as bad input.
  if (bytes.empty() || bytes.size() % unit != 0) throw UsageError(Format(kMsgBadBlockFile, file.c_str(), unit, limit));
  CheckBlock(address, static_cast<uint32_t>(bytes.size() / unit));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void AddDmaWrite(CommandSet& set) {
  auto address = std::make_shared<std::string>();
  auto file = std::make_shared<std::string>();
  CLI::App* c = set.Add("dma write", kHelpDmaWrite, kExampleDmaWrite, [address, file]() -> Action {
    // Unlike dma read, the lowest accepted address is the page's lowest write address, not 0.
    const uint32_t a = NumberArgument("ADDR", Required("ADDR", *address), monitor::dma_rules::kLowestWriteAddress, kWordMax);
    const std::string path = Required("FILE", *file);
    return [a, path](Session& session, Reply& reply) {
      const uint32_t unit = monitor::dma_rules::UnitBytes(a);
      // The file is read inside the Action, after the session exists but before RunDmaTransfer
      // touches the board. A bad file still throws UsageError from here.
      std::vector<uint8_t> bytes = ReadBlockFile(path, a, unit);
      // The count is taken before the bytes are moved into the transfer.
      const auto n = static_cast<uint32_t>(bytes.size() / unit);
      RunDmaTransfer(session, monitor::DmaTransfer::Direction::kToDsp, a, std::move(bytes));
      reply.json["address"] = a;
      reply.json["width"] = unit * 8;
      reply.json["count"] = n;
      reply.text += Format(kDmaWritten, n, Hex32(a).c_str(), path.c_str());
    };
  });
  c->add_option("ADDR", *address, Text(kArgDmaWriteAddress))->type_name("");
  c->add_option("FILE", *file, Text(kArgBlockFile))->type_name("");
}

}  // namespace

void AddDmaCommands(CommandSet& set) {
  set.Group("dma", kHelpDma);
  AddDmaRead(set);
  AddDmaWrite(set);
}

}  // namespace console
