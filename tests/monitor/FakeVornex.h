#pragma once
// What the stand-in mezzanine library records and answers; the test reaches it
// through the library's export "FakeVornex_State".

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/LibraryBinding.h"

struct FakeVornexState {
  // Answers.
  int32_t isPresent = 0;
  int32_t devices = 4;
  // What the monitor did.
  std::vector<std::string> calls;  // "Init 0", "Reset 0 1", "Done 0", ...
  monitor::MezzanineReadFn read = nullptr;
  monitor::MezzanineWriteFn write = nullptr;
  int32_t deviceReadStatus = 0;
  int32_t configLoadStatus = 0;
};

using FakeVornexStateFn = FakeVornexState* (*)();
