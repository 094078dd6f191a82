// FPGA configuration from the library's own image: success, and each check
// failing for its own reason on the board.
#include <functional>

#include "common/C6416Registers.h"
#include "common/Status.h"
#include "sim/FpgaImage.h"
#include "tests/boardlib/BoardRig.h"

namespace boardlib_test {
namespace {

constexpr uint32_t kPcr0 = c6416::kMcbsp0Base + c6416::mcbsp::kPcr;
constexpr uint32_t kStatusLine = 1u << 1, kDoneLine = 1u << 3;
// PCR writes before the image: the port set-up, then control low, high, low.
constexpr uint64_t kSetupWrites = 1, kBitWrites = 3;
constexpr uint64_t kImageWrites = sim::kFpgaImageSize * 8 * kBitWrites, kTrailerWrites = 2 * 8 * kBitWrites;

using FpgaConfigurationTest = BoardTest;

TEST_F(FpgaConfigurationTest, InitDeviceConfiguresTheFpga) {
  Open();
  ASSERT_EQ(x.InitDevice(0), S_OK);
  EXPECT_TRUE(Inspect().FpgaConfigured());
  EXPECT_EQ(Inspect().FpgaBytesReceived(), sim::kFpgaImageSize);
  EXPECT_EQ(Inspect().FpgaImageState(), sim::FpgaImageChecker::State::Accepted);
  EXPECT_EQ(Inspect().RegisterWrites(kPcr0), kSetupWrites + 3 + kImageWrites + kTrailerWrites);
  // The clock rising on the last bit of the second trailing zero byte.
  EXPECT_EQ(Inspect().RegisterLog(kPcr0).back(), 0x0000FF02u);
  EXPECT_EQ(Inspect().ClockLatches(), 2u) << "the peripherals were set up first";
}

// Replaces what the FPGA drives onto GP1 and GP3 by `lines` of the real levels.
void RewireLines(sim::Board& board, std::function<uint32_t(uint32_t)> lines) {
  sim::FpgaConfigurator& fpga = board.GetFpgaConfigurator();
  board.GetGpio().SetInputSource([&fpga, lines] { return lines(fpga.PinLevels()); });
}

struct FpgaFault {
  const char* name;
  std::function<void(sim::BoardConfig&)> configure;
  std::function<void(sim::Board&)> rewire;
  uint64_t pcrWrites;  // how far the configuration got
};
void PrintTo(const FpgaFault& fault, std::ostream* out) { *out << fault.name; }

class FpgaFaultTest : public BoardTest, public testing::WithParamInterface<FpgaFault> {};

TEST_P(FpgaFaultTest, AFailedCheckEndsTheConfigurationAtOnce) {
  sim::BoardConfig config;
  GetParam().configure(config);
  Open(config);
  GetParam().rewire(Board());
  EXPECT_EQ(x.InitDevice(0), E_FAIL);
  // Exactly as far as the failed check: no byte more, nothing sent again.
  EXPECT_EQ(Inspect().RegisterWrites(kPcr0), GetParam().pcrWrites);
}

const auto kNoConfig = [](sim::BoardConfig&) {};
const auto kNoRewire = [](sim::Board&) {};

INSTANTIATE_TEST_SUITE_P(
    Checks, FpgaFaultTest,
    testing::Values(
        FpgaFault{"DoneHighBeforeConfiguration", [](sim::BoardConfig& c) { c.faults.fpgaDoneStuckHigh = true; },
                  kNoRewire, kSetupWrites + 2},
        FpgaFault{"StatusHighWhileClearing", kNoConfig,
                  [](sim::Board& b) { RewireLines(b, [](uint32_t levels) { return levels | kStatusLine; }); },
                  kSetupWrites + 2},
        FpgaFault{"StatusNeverRises", [](sim::BoardConfig& c) { c.faults.fpgaStatusNeverRises = true; }, kNoRewire,
                  kSetupWrites + 3},
        FpgaFault{"StatusDropsDuringTheData", kNoConfig,
                  [](sim::Board& b) {
                    sim::FpgaConfigurator& fpga = b.GetFpgaConfigurator();
                    RewireLines(b, [&fpga](uint32_t levels) {
                      return fpga.BytesReceived() >= 1000 ? levels & ~kStatusLine : levels;
                    });
                  },
                  kSetupWrites + 3 + kImageWrites},
        FpgaFault{"DoneNeverRises", kNoConfig,
                  [](sim::Board& b) { RewireLines(b, [](uint32_t levels) { return levels & ~kDoneLine; }); },
                  kSetupWrites + 3 + kImageWrites + kTrailerWrites}),
    [](const testing::TestParamInfo<FpgaFault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardlib_test
