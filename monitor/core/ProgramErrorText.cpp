/*
 * Builds user-facing texts for program-file failures from string-table formats. ProgramReason
 * loads a format by id and fills it with varargs, and the describe functions choose the id and
 * arguments for each fault.
 */
#include "monitor/core/ProgramErrorText.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <utility>

#include "platform/os/Strings.h"

namespace monitor {
namespace {

// The system's reasons a user meets when choosing a file; any other is given
// by its number.
constexpr std::array<std::pair<int, uint32_t>, 5> kSystemReasons = {{
    {ENOENT, kReasonNoSuchFile},
    {EACCES, kReasonNoAccess},
    {EPERM, kReasonNoAccess},
    {EISDIR, kReasonIsAFolder},
    {ENOTDIR, kReasonNotAFolder},
}};

std::string SystemReason(int code) {
  // EACCES and EPERM both map to the same no-access reason; an unlisted code is passed as a number
  // to kReasonSystemError.
  for (const auto& [known, id] : kSystemReasons)
    if (known == code) return ProgramReason(id);
  return ProgramReason(kReasonSystemError, code);
}

// Widens size_t to unsigned long long, so the value passed through the varargs always has one
// fixed type.
unsigned long long Number(size_t n) { return n; }

}  // namespace

std::string ProgramReason(uint32_t id, ...) {
  const std::string format = os::LoadString(os::ExecutableModule(), id).value_or("#" + std::to_string(id));
  va_list args;
  va_start(args, id);
  std::string out = os::FormatStringV(format.c_str(), args);
  va_end(args);
  return out;
}

std::string DescribeProgramError(const ProgramParseError& e) {
  switch (e.fault) {
    // The temporary string's c_str stays valid until ProgramReason returns, because the temporary
    // lives to the end of the full expression.
    case ProgramFault::kCannotOpen: return ProgramReason(kReasonCannotOpen, SystemReason(e.systemError).c_str());
    case ProgramFault::kCannotRead: return ProgramReason(kReasonCannotRead, SystemReason(e.systemError).c_str());
    case ProgramFault::kAddressOutside: return ProgramReason(kReasonAddressOutside, Number(e.line));
    case ProgramFault::kDataOutside: return ProgramReason(kReasonDataOutside, Number(e.line));
    case ProgramFault::kNotAByte: return ProgramReason(kReasonNotAByte, Number(e.line), Number(e.field));
    case ProgramFault::kNone: break;
  }
  return {};
}

std::string DescribeNoProgram(const ProgramTextCounts& counts) {
  return ProgramReason(kReasonNothingFound, static_cast<unsigned long long>(counts.bytes),
                       static_cast<unsigned long long>(counts.lines));
}

}  // namespace monitor
