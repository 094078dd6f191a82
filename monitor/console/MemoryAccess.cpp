/*
 * Reads and writes blocks of DSP elements for the console, checking each block first and turning
 * any failed access into a console error. CheckValues bounds the count before CheckBlock sees it
 * as 32 bits. ReadValues and WriteValues check again themselves and throw BoardError with the
 * failure count and the hexadecimal start address.
 */
#include "monitor/console/MemoryAccess.h"

#include "monitor/console/Command.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/Session.h"
#include "monitor/core/DspAccess.h"

namespace console {

uint32_t ValueLimit(uint32_t address) { return monitor::IsExternalBus(address) ? 0xFFFF : 0xFFFFFFFF; }

void CheckValues(uint32_t address, uint64_t count, const char* countName) {
  // A count of zero is reported as the missing argument named by countName, such as VALUE for a
  // write with no values.
  if (count == 0) throw UsageError(Format(kMsgMissingArgument, countName));
  // The count arrives as 64 bits, so a huge argument is refused here rather than wrapping when
  // narrowed for CheckBlock.
  if (count > monitor::kMaxBlockLength)
    throw UsageError(Format(kMsgTooManyValues, static_cast<size_t>(count), monitor::kMaxBlockLength));
  CheckBlock(address, static_cast<uint32_t>(count));
}

monitor::DspBlock ReadValues(Session& session, uint32_t address, uint32_t count) {
  CheckBlock(address, count);
  monitor::DspBlock block = monitor::ReadDspBlock(session.Device(), address, count, true);
  if (block.failures != 0) throw BoardError(Format(kMsgReadFailed, block.failures, Hex32(address).c_str()));
  return block;
}

uint32_t WriteValues(Session& session, uint32_t address, const monitor::DspBlock& block) {
  // The element count comes from the byte length; for example, 6 bytes of 2-byte elements gives 3.
  const auto count = static_cast<uint32_t>(block.bytes.size() / block.elementSize);
  CheckValues(address, count, "VALUE");
  uint32_t failures = 0;
  monitor::WriteDspBlock(session.Device(), address, count, true, block, &failures);
  if (failures != 0) throw BoardError(Format(kMsgWriteFailed, failures, Hex32(address).c_str()));
  return count;
}

}  // namespace console
