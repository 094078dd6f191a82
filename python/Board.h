#pragma once
// kestrel.Board: one board of the simulated machine in the Python process,
// set up by the console's session (the same start-up checks and messages), its
// commands run through the console's command layer (the same rules, files
// and JSON entries) and its blocks moved through the same core calls as the
// console's, straight into numpy arrays. One Python thread at a time uses a
// board; long calls release the GIL and stop on Ctrl-C.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace console {
class Session;
struct CommandResult;
}  // namespace console

namespace kestrel_python {

namespace py = pybind11;

class Board {
 public:
  Board(int64_t index, const std::optional<std::string>& sim);
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  int32_t Index() const { return index_; }
  bool Closed();
  void Close();

  py::dict Info();
  py::array Read(int64_t address, int64_t count);
  uint32_t Write(int64_t address, const py::handle& values);
  py::dict Load(const py::handle& program, bool start);
  py::dict Reset();
  py::dict Start();
  py::dict Wait(int64_t ms);

  py::array DmaRead(int64_t address, int64_t nbytes);
  uint32_t DmaWrite(int64_t address, const py::buffer& data);

  int64_t ChipRead(int64_t chip, int64_t reg);
  py::dict ChipWrite(int64_t chip, int64_t reg, int64_t value);
  py::dict ChipFile(bool load, int64_t chip, const std::filesystem::path& file, std::optional<int64_t> channel);
  py::dict ModuleLoad(const py::handle& configuration);
  py::dict ModuleSave(const std::filesystem::path& file);

  py::object Capture(const std::string& kind, bool spectrum);
  py::dict Test(const std::vector<std::string>& names, const std::optional<std::filesystem::path>& reports);

 private:
  // Runs body(session) without the GIL, one caller at a time; an
  // interruptible call stops on Ctrl-C and then raises KeyboardInterrupt.
  template <typename Body>
  auto Run(bool interruptible, Body body);
  // A console command line on this board's session, its reply as a dict.
  py::dict Command(std::vector<std::string> args, bool interruptible);
  console::Session& Open();

  int32_t index_;
  std::mutex mutex_;
  std::unique_ptr<console::Session> session_;
};

}  // namespace kestrel_python
