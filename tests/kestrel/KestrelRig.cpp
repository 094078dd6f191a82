/*
 * Runs the console inside the test's process, with its three streams on temporary files, and gives
 * each test its own folder and views of the simulated boards. Boot builds the driver rig that
 * BoardOf, Inspect, DspWord and Untouched read, so those need Boot first. Run passes stop_ to
 * RunConsole as its stop flag. KestrelStoppedOnProgress sets that flag from a thread reading the
 * progress pipe. TearDown drops the rig and removes the folder if Folder made one.
 */
#include "tests/kestrel/KestrelRig.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "monitor/console/Console.h"

namespace kestrel_test {
namespace {

// The register whose writes Untouched counts as setup.
constexpr uint32_t kGpen = 0x01B00000;

std::string ReadBack(std::FILE* f) {
  // Flushing and rewinding reads everything written from the start; f is closed here, so callers
  // must not use it afterwards.
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

}  // namespace

std::vector<nlohmann::json> Outcome::Objects() const {
  std::vector<nlohmann::json> objects;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) objects.push_back(nlohmann::json::parse(line));
  return objects;
}

nlohmann::json Outcome::Object() const {
  const auto objects = Objects();
  EXPECT_EQ(objects.size(), 1u) << out;
  // With no objects the failed expectation is reported and a null value returned, rather than
  // reading an empty vector.
  return objects.empty() ? nlohmann::json() : objects.front();
}

sim::BoardConfig Board(unsigned chips) {
  sim::BoardConfig config;
  config.chips = chips;
  return config;
}

void KestrelTest::Boot(const std::vector<sim::BoardConfig>& boards) {
  rig_ = std::make_unique<testing_support::DriverRig>(boards);
}

void KestrelTest::TearDown() {
  rig_.reset();
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

std::filesystem::path KestrelTest::Folder() {
  if (folder_.empty()) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep folders of different tests and parallel test processes
    // apart.
    folder_ = std::filesystem::temp_directory_path() /
              ("kestrel_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  return folder_;
}

std::string KestrelTest::File(const std::string& name, const std::string& bytes) {
  const auto path = Folder() / name;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

Outcome KestrelTest::Kestrel(const std::vector<std::string>& args, const std::string& stdinText) {
  return Run(args, stdinText, nullptr);
}

Outcome KestrelTest::KestrelStoppedOnProgress(const std::vector<std::string>& args, const std::string& shown) {
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe for the progress bars";
    return {};
  }
  std::FILE* progress = ::fdopen(fds[1], "w");
  // Reads to the end, so the program never waits on a full pipe.
  std::thread watcher([this, fd = fds[0], shown] {
    std::string drawn;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
      drawn.append(buffer, static_cast<size_t>(n));
      if (drawn.find(shown) != std::string::npos) stop_ = true;
    }
    ::close(fd);
  });
  Outcome run = Run(args, "", progress);
  // Closing the write end gives the watcher end of file; joining first would wait forever.
  std::fclose(progress);
  watcher.join();
  return run;
}

Outcome KestrelTest::Run(const std::vector<std::string>& args, const std::string& stdinText, std::FILE* progress) {
  console::ConsoleIo io;
  io.out = std::tmpfile();
  io.err = std::tmpfile();
  io.in = std::tmpfile();
  std::fputs(stdinText.c_str(), io.in);
  // Rewound so the console reads the text from its start.
  std::rewind(io.in);
  io.stop = &stop_;
  io.progress = progress;
  Outcome run;
  run.status = console::RunConsole(args, io);
  run.out = ReadBack(io.out);
  run.err = ReadBack(io.err);
  std::fclose(io.in);
  return run;
}

uint32_t KestrelTest::DspWord(uint32_t address, size_t board) {
  return rig_->Board(board).GetDspBus().Read(address, bus::Width::Word);
}

bool KestrelTest::Untouched(size_t board) {
  sim::Inspector inspect = Inspect(board);
  return inspect.RegisterWrites(kGpen) == 0 && inspect.FpgaBytesReceived() == 0;
}

}  // namespace kestrel_test
