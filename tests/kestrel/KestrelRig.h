#pragma once
// The console program run in the test's process on boards of the board
// model, as a user would type its command lines: what it printed on each
// stream and its exit status; files and report folders in a folder of the
// test's own.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sim/Board.h"
#include "sim/Inspector.h"
#include "tests/support/DriverRig.h"

namespace kestrel_test {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  // The output's lines as JSON objects (--json).
  std::vector<nlohmann::json> Objects() const;
  nlohmann::json Object() const;
};

sim::BoardConfig Board(unsigned chips = 4);

class KestrelTest : public testing::Test {
 protected:
  void Boot(const std::vector<sim::BoardConfig>& boards = {Board()});
  void TearDown() override;

  // Runs `kestrel args...`; stdin: the text `script -` reads.
  Outcome Kestrel(const std::vector<std::string>& args, const std::string& stdinText = "");
  // Runs `kestrel args...` with its progress bars drawn on a pipe, and stops
  // it as Ctrl-C does once the bars drawn so far show `shown`.
  Outcome KestrelStoppedOnProgress(const std::vector<std::string>& args, const std::string& shown);
  // A file in the test's folder with the given bytes; returns its path.
  std::string File(const std::string& name, const std::string& bytes);
  std::filesystem::path Folder();

  sim::Inspector Inspect(size_t board = 0) { return rig_->Inspect(board); }
  sim::Board& BoardOf(size_t board = 0) { return rig_->Board(board); }
  uint32_t DspWord(uint32_t address, size_t board = 0);
  // Nothing has set the board up: no DSP peripheral written, no FPGA byte sent.
  bool Untouched(size_t board = 0);

  std::atomic<bool> stop_{false};

 private:
  Outcome Run(const std::vector<std::string>& args, const std::string& stdinText, std::FILE* progress);

  std::unique_ptr<testing_support::DriverRig> rig_;
  std::filesystem::path folder_;
};

}  // namespace kestrel_test
