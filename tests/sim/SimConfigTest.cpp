#include <gtest/gtest.h>

#include <string>

#include "sim/SimConfig.h"
#include "sim/SimMachine.h"

namespace {

TEST(SimConfig, EmptyTextGivesTheDefaultMachine) {
  sim::MachineConfig config;
  std::string error;
  ASSERT_TRUE(sim::ParseMachineConfig("", &config, &error)) << error;
  EXPECT_EQ(config.boards, 1u);
  EXPECT_EQ(config.board.configuration, 1u);
  EXPECT_TRUE(config.board.mezzanine);
  EXPECT_EQ(config.board.chips, 4u);
  EXPECT_EQ(config.board.vendor, 0x6E2C);
  EXPECT_EQ(config.board.device, 0x0010);
}

}  // namespace
