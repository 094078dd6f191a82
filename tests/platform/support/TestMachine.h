#pragma once
// The machine the platform tests boot once per process: two test functions,
// the first with BAR0 placed 256-byte but not page aligned, driven by the test
// driver module loaded by file name.

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/Pnp.h"
#include "tests/platform/support/TestDriver.h"
#include "tests/platform/support/TestFunction.h"

namespace testing_support {

inline constexpr uint64_t kUnalignedBar0 = 0xD0000100;

struct TestMachine {
  TestFunction functions[2];

  TestMachine() {
    kernel::BootOptions options;
    kernel::SlotOptions unaligned;
    unaligned.barAddress[0] = kUnalignedBar0;
    options.functions = {{&functions[0], unaligned}, {&functions[1], {}}};
    options.driverModule = kTestDriverModule;
    std::string error;
    const kernel::NTSTATUS status = kernel::Boot(options, &error);
    EXPECT_EQ(status, kernel::kStatusSuccess) << error;
  }
};

inline TestMachine& Machine() {
  static TestMachine* machine = new TestMachine;  // lives until the process ends
  return *machine;
}

}  // namespace testing_support
