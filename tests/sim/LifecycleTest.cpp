/*
 * Checks the board model's lifetime and concurrency. The machine builder must be exported under
 * its plain name. Destroying a board while a DSP program, a self-relinking FIFO EDMA transfer and
 * a master transfer all run must end without any of them running on. Four host threads writing
 * registers and memory at once must lose no write.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <thread>

#include "common/BoardMap.h"
#include "sim/Board.h"
#include "sim/programs/CounterDemoProgram.h"
#include "sim/Inspector.h"
#include "sim/ProgramSignature.h"
#include "sim/SimMachine.h"
#include "tests/sim/BoardBus.h"
#include "tests/sim/TestHost.h"

namespace {

namespace fpga1 = boardmap::fpga1;

TEST(Lifecycle, TheBuilderIsExportedUnderItsPlainName) {
  // RTLD_NOLOAD returns a handle only if the module is already loaded, here through the test's own
  // link, and dlclose drops that reference again.
  void* module = dlopen(bus::kMachineModule, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr) << "the test links the module";
  EXPECT_EQ(dlsym(module, bus::kBuildMachineEntry), reinterpret_cast<void*>(&KestrelSimBuildMachine));
  dlclose(module);
}

// Every model thread busy at once, then the board goes away: nothing may run on.
TEST(Lifecycle, BoardStopsItsThreadsWhileTheyWork) {
  sim::BoardConfig config;
  config.fpgaLoaded = true;
  simtest::TestHost host(0x1000000, 0x100000);
  auto board = std::make_unique<sim::Board>(config);
  board->Connect(&host);
  simtest::BoardBus bus(*board);

  const auto words = sim::ProgramSignatureWords(sim::ProgramModelId::CounterDemo);
  for (uint32_t i = 0; i < 4; ++i) bus.Write32(sim::kProgramSignatureAddress + 4 * i, words[i]);
  bus.WritePort(4, 2);
  // FIFO events into an EDMA channel that relinks itself forever.
  bus.Write16(fpga1::Address(fpga1::kConfig), 0x0107);
  bus.Write16(fpga1::Address(fpga1::kMode), 4);
  for (unsigned set : {5u, 64u})
    for (uint32_t w = 0; w < 6; ++w) {
      // Set 5 links to set 64, which holds the same six words, so each completion reloads set 5
      // unchanged and the transfer never ends.
      const uint32_t params[6] = {0x28300003, boardmap::kAdcFifoPort, 0x00000100, 0x00090000, 0, 64 * 24};
      bus.WriteRegister(0x01A00000 + 24 * set + 4 * w, params[w]);
    }
  bus.WriteRegister(0x01A0FFF4, 1u << 5);
  bus.Write16(fpga1::Address(fpga1::kControl), 1);
  // A master transfer in flight.
  bus.WriteRegister(0x01C00010, 0);
  bus.WriteRegister(0x01C00014, 0x1000000);
  bus.WriteRegister(0x01C00018, 0xF800u << 16 | 1);

  ASSERT_TRUE(simtest::Eventually([&] { return board->GetEdma().TransfersCompleted() > 3; }));
  ASSERT_TRUE(simtest::Eventually([&] { return bus.Read32(sim::CounterDemoProgram::kCounter) > 0; }));
  board->Connect(nullptr);
  board.reset();
  SUCCEED() << "destroyed with every thread running";
}

TEST(Lifecycle, HostsMayAccessFromSeveralThreadsAtOnce) {
  sim::Board board{sim::BoardConfig{}};
  simtest::BoardBus bus(board);
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < 4; ++t) {
    threads.emplace_back([&board, t] {
      simtest::BoardBus own(board);
      for (uint32_t i = 0; i < 20000; ++i) {
        own.WriteRegister(0x01900024, 0xFF00 | (i & 0x2A));
        own.WriteRegister(0x01A00000 + 24 * t, i);
        board.Write(0, 0x1000 * t + 4 * (i % 1024), bus::Width::Word, i);
        (void)own.ReadRegister(0x01B00008);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Every written value has 0xFF in its high byte, so whatever order the threads ran in, the high
  // byte must read 0xFF00.
  EXPECT_EQ(board.Read(1, 0x01900024 - 0x01800000, bus::Width::Word) & 0xFF00, 0xFF00u);
  EXPECT_EQ(sim::Inspector(board).RegisterWrites(0x01900024), 80000u) << "no write lost from the count";
  for (uint32_t t = 0; t < 4; ++t) EXPECT_EQ(bus.ReadRegister(0x01A00000 + 24 * t), 19999u);
  // 19999 is the last i with i % 1024 == 543, so thread 3's slot 543 ends holding 19999.
  EXPECT_EQ(bus.Read32(0x1000 * 3 + 4 * (19999 % 1024)), 19999u);
}

}  // namespace
