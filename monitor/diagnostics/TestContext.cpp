/*
 * Zeros the shared block, all 65536 read-back words included, and Prepare sets device, page, mode
 * and word count after clearing.
 */
#include "monitor/diagnostics/TestContext.h"

namespace monitor {

void TestContext::Clear() {
  readBack.fill(0);
  wordCount = 0;
  failList.fill(0);
  failListCount = 0;
  errorCount = 0;
  mode = 0;
  device = nullptr;
  page = nullptr;
  chip = 0;
  waitStatus = 0;
}

void TestContext::Prepare(CBoardDevice* runDevice, void* runPage, uint32_t runMode, uint32_t runWords) {
  Clear();
  device = runDevice;
  page = runPage;
  mode = runMode;
  wordCount = runWords;
}

}  // namespace monitor
