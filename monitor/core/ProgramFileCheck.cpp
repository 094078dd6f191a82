#include "monitor/core/ProgramFileCheck.h"

#include <algorithm>

#include "monitor/core/ProgramImage.h"

namespace monitor {

bool CheckProgramFile(const std::string& path, std::string* reason) {
  ProgramParseError error;
  const auto image = ReadProgramFile(path, &error);
  if (!image) {
    *reason = error.line ? "строка " + std::to_string(error.line) + ": " + error.reason : error.reason;
    return false;
  }
  if (std::all_of(image->begin(), image->end(), [](uint32_t w) { return w == 0; })) {
    *reason = "файл не содержит ни адресов, ни данных программы";
    return false;
  }
  return true;
}

}  // namespace monitor
