#pragma once
// What the user is told when a program text cannot be loaded: the loader's
// reasons in the program's language, from the executable's string table. The
// monitor's messages 10010 and 10011 (and the console's) take them as their
// reason.

#include <cstdint>
#include <string>

#include "monitor/core/ProgramImage.h"

namespace monitor {

// String ids of the reasons.
enum ProgramReasonText : uint32_t {
  kReasonAddressOutside = 10030,
  kReasonDataOutside = 10031,
  kReasonNotAByte = 10032,
  kReasonCannotOpen = 10033,
  kReasonCannotRead = 10034,
  kReasonNoSuchFile = 10035,
  kReasonNoAccess = 10036,
  kReasonIsAFolder = 10037,
  kReasonNotAFolder = 10038,
  kReasonSystemError = 10039,
  kReasonNothingFound = 10040,
  kReasonNoBuiltInProgram = 10041,
  kReasonBuiltInProgram = 10042,
  kReasonNoFileNamed = 10043,
  kReasonWindowNotMapped = 10044,
  kReasonBoardRefused = 10045,
};

// A refusal of the parser: the line (and field) and what is wrong with it,
// or why the file could not be read.
std::string DescribeProgramError(const ProgramParseError& error);

// A text that holds neither an address record nor a data byte: what it held
// instead.
std::string DescribeNoProgram(const ProgramTextCounts& counts);

// The reason with that id, formatted with the C format rules.
std::string ProgramReason(uint32_t id, ...);

}  // namespace monitor
