/*
 * Builds the module's exception classes once at import and turns console errors and messages into
 * raised Python errors. AddExceptions creates kestrel.Error and its three subclasses in a leaked
 * holder and registers a translator, so any console::ConsoleError leaving a bound call is mapped
 * by SetError. The Throw functions set the Python error themselves and then raise
 * py::error_already_set, so pybind11 passes that error on unchanged. AddExceptions must run before
 * SetError or ThrowStartupError, because both read gTypes.
 */
#include "python/Errors.h"

namespace kestrel_python {
namespace {

// Leaked on purpose: the types live as long as the interpreter, and must not
// be released after it has gone.
struct Types {
  py::object error, board, usage, startup;
};
Types* gTypes = nullptr;

// PyErr_NewExceptionWithDoc returns a new reference, which reinterpret_steal takes over. A null
// result means Python has already set an error, and error_already_set carries it. bases may be one
// type or a tuple.
py::object NewType(const char* name, const char* doc, py::handle bases) {
  PyObject* type = PyErr_NewExceptionWithDoc(name, doc, bases.ptr(), nullptr);
  if (type == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(type);
}

// The instance is built first so that status can be attached to it. PyErr_SetObject then raises
// that same instance rather than making a new one from the message.
void Set(const py::object& type, const std::string& message, int status) {
  py::object error = type(Text(message));
  error.attr("status") = status;
  PyErr_SetObject(type.ptr(), error.ptr());
}

}  // namespace

py::str Text(const std::string& text) {
  // "replace" turns each byte that is not valid UTF-8 into U+FFFD, so such a file name gives a str
  // instead of a UnicodeDecodeError.
  PyObject* s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
  if (s == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

void AddExceptions(py::module_& module) {
  gTypes = new Types;
  gTypes->error = NewType("kestrel.Error",
                          "A failure of the board or of a request, with the program's message (str) and the console's "
                          "exit status (status: 1 the board did not do what was asked, 2 bad input or a board that "
                          "cannot be set up).",
                          PyExc_Exception);
  gTypes->board = NewType("kestrel.BoardError", "The board did not do what was asked (status 1).",
                          py::make_tuple(gTypes->error));
  // With ValueError as a second base, an `except ValueError` also catches refused arguments.
  gTypes->usage = NewType("kestrel.UsageError",
                          "A refused argument or input file (status 2); raised before the board is touched. Also a "
                          "ValueError.",
                          py::make_tuple(gTypes->error, py::handle(PyExc_ValueError)));
  gTypes->startup = NewType("kestrel.StartupError",
                            "The board cannot be set up (the monitor's start-up message), or the simulated machine "
                            "refused its description (status 2).",
                            py::make_tuple(gTypes->error));
  module.attr("Error") = gTypes->error;
  module.attr("BoardError") = gTypes->board;
  module.attr("UsageError") = gTypes->usage;
  module.attr("StartupError") = gTypes->startup;
  // Only ConsoleError is caught here. Any other exception leaves the catch and goes on to
  // pybind11's other translators.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const console::ConsoleError& e) {
      SetError(e);
    }
  });
}

void SetError(const console::ConsoleError& error) {
  // Only kExitFailed selects BoardError. Every other status gives UsageError, and the original
  // status is kept on the instance.
  Set(error.Status() == console::kExitFailed ? gTypes->board : gTypes->usage, error.what(), error.Status());
}

void ThrowStartupError(const std::string& message) {
  Set(gTypes->startup, message, console::kExitUsage);
  throw py::error_already_set();
}

void ThrowTypeError(const std::string& message) {
  PyErr_SetObject(PyExc_TypeError, Text(message).ptr());
  throw py::error_already_set();
}

}  // namespace kestrel_python
