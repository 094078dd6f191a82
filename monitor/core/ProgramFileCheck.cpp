#include "monitor/core/ProgramFileCheck.h"

#include "monitor/core/ProgramErrorText.h"
#include "monitor/core/ProgramImage.h"

namespace monitor {

bool CheckProgramFile(const std::string& path, std::string* reason) {
  ProgramParseError error;
  ProgramTextCounts counts;
  if (!ReadProgramFile(path, &error, &counts)) {
    *reason = DescribeProgramError(error);
    return false;
  }
  // Data bytes that are all zero are still a program's: only a text that
  // says nothing at all is none.
  if (counts.addressRecords == 0 && counts.dataBytes == 0) {
    *reason = DescribeNoProgram(counts);
    return false;
  }
  return true;
}

}  // namespace monitor
