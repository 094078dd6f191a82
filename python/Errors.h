#pragma once
// The module's exceptions: kestrel.Error and its kinds, each carrying the
// program's message and the console's exit status (`status`).
//   BoardError   (status 1) the board did not do what was asked
//   UsageError   (status 2) a refused argument or input file, also a ValueError;
//                           raised before the board is touched
//   StartupError (status 2) the board cannot be set up (the monitor's start-up
//                           message), or the machine refused KESTREL_SIM

#include <pybind11/pybind11.h>

#include <string>

#include "monitor/console/ConsoleError.h"

namespace kestrel_python {

namespace py = pybind11;

// Adds the exception classes to the module and the translator of the
// console's errors.
void AddExceptions(py::module_& module);

// A Python str of text that may hold bytes that are not UTF-8 (file names).
py::str Text(const std::string& text);

// Sets the Python error a console error stands for.
void SetError(const console::ConsoleError& error);
[[noreturn]] void ThrowStartupError(const std::string& message);
// A bad argument's TypeError with the program's message.
[[noreturn]] void ThrowTypeError(const std::string& message);

}  // namespace kestrel_python
