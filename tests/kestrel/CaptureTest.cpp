// capture: the blocks of the signal programs as the pages fetch them, as
// samples or as the pages' spectrum values, on standard output, as JSON or in
// a CSV file; a program that reports its error fails the command.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/kestrel/KestrelRig.h"

namespace kestrel_test {
namespace {

constexpr uint32_t kAdcBlocks = 0x00050000, kDdcBlocks = 0x00020000, kBlockStride = 0x1000;
// The ADC clock over the block length: one spectrum bin.
constexpr double kAdcBinHz = 80e6 / 2048;

class CaptureTest : public KestrelTest {
 protected:
  // 16-bit value i of the block at base, as the DSP left it.
  int16_t BlockValue(uint32_t base, size_t i) {
    const uint32_t word = DspWord(base + static_cast<uint32_t>(i / 2) * 4);
    return static_cast<int16_t>(i % 2 ? word >> 16 : word & 0xFFFF);
  }
};

size_t PeakBin(const nlohmann::json& channel) {
  const auto values = channel.get<std::vector<int>>();
  return static_cast<size_t>(std::max_element(values.begin(), values.end()) - values.begin());
}

// One tone on input A, quiet elsewhere.
sim::BoardConfig ToneOnA(double hz) {
  sim::BoardConfig board = Board();
  for (auto& signal : board.signals) signal = {};
  board.signals[0].tones = {{hz, 0.5}};
  return board;
}

TEST_F(CaptureTest, AdcCaptureGivesTheProgramsBlocksAndLeavesTheDspInReset) {
  Boot({ToneOnA(256 * kAdcBinHz)});
  const Outcome run = Kestrel({"--json", "capture", "adc"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto j = run.Object();
  EXPECT_EQ(j["kind"], "adc");
  EXPECT_EQ(j["spectrum"], false);
  ASSERT_EQ(j["channels"].size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    ASSERT_EQ(j["channels"][k].size(), 2048u);
    for (size_t i : {size_t{0}, size_t{1}, size_t{777}, size_t{2047}})
      EXPECT_EQ(j["channels"][k][i], BlockValue(kAdcBlocks + kBlockStride * k, i)) << k << "/" << i;
  }
  // A tone of half full scale, and nothing on B.
  const auto a = j["channels"][0].get<std::vector<int>>();
  EXPECT_GT(*std::max_element(a.begin(), a.end()), 12000);
  const auto b = j["channels"][1].get<std::vector<int>>();
  EXPECT_LT(*std::max_element(b.begin(), b.end()), 64);
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

TEST_F(CaptureTest, AdcSpectrumPeaksAtTheTonesBin) {
  Boot({ToneOnA(300 * kAdcBinHz)});
  const auto j = Kestrel({"--json", "capture", "adc", "--spectrum"}).Object();
  EXPECT_EQ(j["spectrum"], true);
  ASSERT_EQ(j["channels"].size(), 4u);
  ASSERT_EQ(j["channels"][0].size(), 1024u);
  EXPECT_EQ(PeakBin(j["channels"][0]), 300u);
}

TEST_F(CaptureTest, DdcCaptureOfTheModuleLoadedInTheSameScript) {
  Boot();
  const Outcome run = Kestrel({"--json", "script", "-"}, "module load-resource 211\ncapture ddc\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto objects = run.Objects();
  ASSERT_EQ(objects.size(), 2u);
  const auto& j = objects[1];
  EXPECT_EQ(j["kind"], "ddc");
  ASSERT_EQ(j["channels"].size(), 16u);
  for (size_t k = 0; k < 16; ++k) {
    ASSERT_EQ(j["channels"][k].size(), 1024u);
    // Real parts: the even values of the block's (I, Q) pairs.
    for (size_t i : {size_t{0}, size_t{5}, size_t{1023}})
      EXPECT_EQ(j["channels"][k][i], BlockValue(kDdcBlocks + kBlockStride * k, 2 * i)) << k << "/" << i;
    const auto values = j["channels"][k].get<std::vector<int>>();
    EXPECT_GT(*std::max_element(values.begin(), values.end()), 100) << "output " << k + 1 << " shows the signal";
  }
}

TEST_F(CaptureTest, CaptureToCsvHasOneColumnPerChannel) {
  Boot();
  const std::string file = (Folder() / "adc.csv").string();
  const Outcome json = Kestrel({"--json", "capture", "adc", "--out", file});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.Object()["file"], file);
  std::ifstream in(file);
  std::string header, row;
  std::getline(in, header);
  EXPECT_EQ(header, "n,A,B,C,D");
  size_t rows = 0;
  for (; std::getline(in, row); ++rows) {
    std::istringstream cells(row);
    std::string index;
    std::getline(cells, index, ',');
    ASSERT_EQ(index, std::to_string(rows));
    for (size_t k = 0; k < 4; ++k) {
      std::string cell;
      ASSERT_TRUE(std::getline(cells, cell, ','));
      if (rows < 3) {
        EXPECT_EQ(std::stoi(cell), json.Object()["channels"][k][rows]);
      }
    }
  }
  EXPECT_EQ(rows, 2048u);
  const Outcome text = Kestrel({"capture", "adc", "--out", file});
  EXPECT_NE(text.out.find(file), std::string::npos) << text.out;
}

TEST_F(CaptureTest, CaptureFailsWhenTheProgramReportsItsError) {
  sim::BoardConfig board = Board();
  board.faults.signalProgramError = true;
  Boot({board});
  const Outcome run = Kestrel({"capture", "adc"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("203"), std::string::npos) << run.err;
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

}  // namespace
}  // namespace kestrel_test
