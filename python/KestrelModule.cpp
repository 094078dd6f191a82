// The Python module `kestrel`. See Board.h and kestrel.pyi.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "monitor/console/ConsoleError.h"
#include "monitor/console/ConsoleTests.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/core/ProgramLanguage.h"
#include "platform/os/Resources.h"
#include "python/Board.h"
#include "python/Errors.h"
#include "python/ModuleStrings.h"

namespace py = pybind11;
using kestrel_python::Board;

namespace {

// Module docstring shown by help(kestrel); the example in it is documentation text and is never
// run.
constexpr const char* kModuleDoc = R"(The KESTREL-1 board, its VORNEX mezzanine and its hardware tests from Python.

The module stands on the same core as the console program `kestrel`: the same
start-up checks and messages, the same rules for addresses, counts and files,
the same JSON entries (as dicts), the same test engine and reports. The
libraries, the driver and the board model are loaded from the module's own
folder; on the simulated machine the board lives as long as the process.

    import kestrel
    with kestrel.Board(0) as board:
        print(board.info())
        words = board.read(0x00010000, 4)           # numpy uint32
        board.module_load(211)                      # built-in configuration
        c = board.capture("ddc", spectrum=True)     # Capture(values 16 x 1024, axis in Hz)
        result = board.test("fpga1", "isl1")        # the console's JSON entry

Errors raise kestrel.Error subclasses carrying the program's message; bad
arguments raise kestrel.UsageError (a ValueError) or TypeError before the
board is touched. Ctrl-C stops a running test the way the page's Stop does
and then raises KeyboardInterrupt (its `result` holds what ran).)";

// Docstring handed to py::class_ for Board. Nothing in this file checks the index range or the
// condition on sim that it describes.
constexpr const char* kBoardDoc = R"(One board, opened the way the console opens it (libraries bound, board found, mezzanine
checked, the board configured unless an earlier call did it). A context manager:
leaving the `with` block closes it.

index: the board's index, 0-15.
sim:   a description of the simulated machine (KESTREL_SIM syntax) to boot with instead of
       the KESTREL_SIM variable; only before the process's first board (or the same one).
Raises StartupError with the monitor's start-up message when the board cannot be had.)";

// Binds Board's public methods to Python with Python-style names, such as ChipRead as chip_read;
// the py::arg names and defaults set here make up the Python signatures. __enter__ returns the
// existing object by reference, since Board cannot be copied. __exit__ accepts any arguments,
// calls Close and returns None, so an exception raised inside the with block still propagates. The
// address of this function is also handed to os::SetProgramModule at import, as a pointer into
// this module's own code.
void AddBoard(py::module_& m) {
  py::class_<Board>(m, "Board", kBoardDoc)
      .def(py::init<int64_t, const std::optional<std::string>&>(), py::arg("index") = 0, py::arg("sim") = py::none())
      .def_property_readonly("index", &Board::Index, "The board's index.")
      .def_property_readonly("closed", &Board::Closed, "True once the board is closed.")
      .def("close", &Board::Close, "Leaves the board (the DSP held in reset when a DMA page was in use) and frees it.")
      .def("__enter__", [](Board& b) -> Board& { return b; }, py::return_value_policy::reference)
      .def("__exit__", [](Board& b, const py::args&) { b.Close(); })
      .def("info", &Board::Info,
           "The console's `info` entry: boards, board, configuration, fpga, mezzanine, moduleId, chips, chipIds.")
      .def("read", &Board::Read, py::arg("address"), py::arg("count") = 1,
           "count words from a DSP address by the DSP access page's address classes: a numpy uint16 array on the\n"
           "external bus (0x60000000-0x6FFFFFFF), else uint32. A block may not pass 0xFFFFFFFF nor cross into\n"
           "or out of the external bus; count 1-262144.")
      .def("write", &Board::Write, py::arg("address"), py::arg("values"),
           "Writes consecutive values (integers: a numpy array, a sequence or one int) from a DSP address, 16-bit\n"
           "values on the external bus, 32-bit elsewhere; returns how many were written.")
      .def("load", &Board::Load, py::arg("program"), py::arg("start") = false,
           "Loads a DSP program: an ASCII-hex file (str or path) through the monitor's loader, or a built-in\n"
           "program by id (int: 193, 198, 200, 203, 206). The DSP is reset, written and started when start is\n"
           "True. Returns the console's `load` entry.")
      .def("reset", &Board::Reset, "Holds the DSP in reset.")
      .def("start", &Board::Start, "Sends the host interrupt (starts a loaded program).")
      .def("wait", &Board::Wait, py::arg("ms"), "Pauses for ms milliseconds of machine time (Ctrl-C ends it).")
      .def("dma_read", &Board::DmaRead, py::arg("address"), py::arg("nbytes"),
           "Bus-master DMA from the DSP with program 198, as the PCI-master page moves blocks: nbytes (a whole\n"
           "number of 16-bit units on the external bus, else 32-bit words) into a new numpy array that owns the\n"
           "transfer's own buffer (no copy). The DSP stays on the page until another kind of call.")
      .def("dma_write", &Board::DmaWrite, py::arg("address"), py::arg("data"),
           "Bus-master DMA of a contiguous buffer (numpy array, bytes) to the DSP from 0x00020000 up; returns the\n"
           "units written.")
      .def("chip_read", &Board::ChipRead, py::arg("chip"), py::arg("register"), "An ISL5216 register (chip 0-3).")
      .def("chip_write", &Board::ChipWrite, py::arg("chip"), py::arg("register"), py::arg("value"),
           "Writes an ISL5216 register.")
      .def(
          "chip_load",
          [](Board& b, int64_t chip, const std::filesystem::path& file, std::optional<int64_t> channel) {
            // chip_load and chip_save both go through Board::ChipFile, with the bool selecting the
            // direction. channel stays None unless the caller gives one.
            return b.ChipFile(true, chip, file, channel);
          },
          py::arg("chip"), py::arg("file"), py::arg("channel") = py::none(),
          "Loads a chip file by its extension: a chip record (.isl, any other name), a wr216 register script\n"
          "(.bat) or a channel record (.flt, with channel 0-3); the console's file rules.")
      .def(
          "chip_save",
          [](Board& b, int64_t chip, const std::filesystem::path& file, std::optional<int64_t> channel) {
            // Same call as chip_load with false, which saves the file instead of loading it.
            return b.ChipFile(false, chip, file, channel);
          },
          py::arg("chip"), py::arg("file"), py::arg("channel") = py::none(),
          "Saves a chip record (.isl) or a channel record (.flt, with channel); the file is replaced only when\n"
          "written whole.")
      .def("module_load", &Board::ModuleLoad, py::arg("configuration"),
           "Loads a module record (.vornex, str or path), or a built-in configuration by id (int, e.g. 211) into\n"
           "every chip, then synchronises them.")
      .def("module_save", &Board::ModuleSave, py::arg("file"), "Saves the module record (.vornex).")
      .def("capture", &Board::Capture, py::arg("kind"), py::arg("spectrum") = false,
           "One block of every channel as the signal pages fetch it: kind 'adc' (4 inputs, 2048 samples, or 1024\n"
           "spectrum values) or 'ddc' (16 outputs, 1024 real parts or spectrum values; load a configuration first).\n"
           "Returns Capture(kind, spectrum, values: int16 channels x points, axis: float64 per point, unit: 's' or\n"
           "'Hz', names). Spectrum values are the page's, in 0.01 dB. The DSP is held in reset afterwards.")
      .def(
          "test",
          [](Board& b, const py::args& names, const std::optional<std::filesystem::path>& reports) {
            // py::args collects every positional argument, so test("fpga1", "isl1") needs no list.
            // The cast to a vector of strings fails with pybind11's cast error if any name is not
            // a str. reports defaults to None and is passed on unchanged.
            return b.Test(names.cast<std::vector<std::string>>(), reports);
          },
          py::arg("reports") = py::none(),
          "Runs hardware tests by the console's names (kestrel.TESTS; 'all' is the full test run) and returns the\n"
          "console's `test` entry: board, passed, stopped, tests (name, errors, words, timeout, stopped,\n"
          "skipped, report). Runs with errors write the page's HTML report into reports (default: Reports/ beside\n"
          "the module).");
}

}  // namespace

// Runs once at import. Every step here finishes before Python can call anything, so the exception
// types and translator exist before any bound function can raise through SetError.
PYBIND11_MODULE(kestrel, m) {
  // The module stands in for a program: its resources, libraries, driver and
  // board model are its own and beside it.
  os::SetProgramModule(reinterpret_cast<const void*>(&AddBoard));
  // The locale's language, as the programs choose it; set_language changes it.
  monitor::UseLanguage("");
  // Setting m.doc() is what makes kModuleDoc the module's __doc__.
  m.doc() = kModuleDoc;
  // set_language works on the same language setting that the import chose with UseLanguage("").
  m.def(
      "set_language",
      [](const std::string& language) {
        // UseLanguage returns false for a language it refuses. The UsageError thrown then reaches
        // Python through the translator registered by AddExceptions, with its message taken from
        // the kMsgBadLanguage entry.
        if (!monitor::UseLanguage(language))
          throw console::UsageError(console::Format(kestrel_python::kMsgBadLanguage, language.c_str()));
      },
      py::arg("language"),
      "Sets the language of the messages, tests' texts and reports: 'en' or 'ru'; '' takes the locale's "
      "(LC_ALL, LC_MESSAGES, LANG: 'en...' is English, anything else Russian), as at import.");
  kestrel_python::AddExceptions(m);
  // Builds TESTS from the console's own test list, in that list's order. It is exposed as a tuple
  // so Python code cannot change it.
  py::list tests;
  for (const console::ConsoleTest& test : console::ConsoleTests()) tests.append(test.name);
  m.attr("TESTS") = py::tuple(tests);
  // Capture is a plain namedtuple class made at import with the fields kind, spectrum, values,
  // axis, unit and names. Setting module to "kestrel" gives it kestrel as its __module__, so it is
  // shown and looked up as kestrel.Capture.
  m.attr("Capture") = py::module_::import("collections")
                          .attr("namedtuple")("Capture", py::make_tuple("kind", "spectrum", "values", "axis", "unit", "names"),
                                              py::arg("module") = "kestrel");
  // This replaces the field-list docstring that namedtuple generates.
  m.attr("Capture").attr("__doc__") =
      "One capture: kind ('adc' or 'ddc'), spectrum (bool), values (int16, channels x points: samples, real parts "
      "or the page's spectrum values in 0.01 dB), axis (float64, one per point: seconds or hertz), unit ('s' or "
      "'Hz'), names (the channels' names as the page's legend has them).";
  // Board is bound last, once the exceptions, TESTS and Capture are already attributes of the
  // module.
  AddBoard(m);
}
