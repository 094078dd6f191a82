/*
 * Zeroes the context's buffers, counters, mode, chip and status, and nulls its pointers.
 */
#include "monitor/tests/TestContext.h"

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
