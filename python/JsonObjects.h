#pragma once
// The console's JSON replies as Python objects: objects as dicts, arrays as
// lists, null as None; strings that are not UTF-8 (file names) keep their
// bytes as os.fsdecode would.

#include <nlohmann/json.hpp>
#include <pybind11/pybind11.h>

namespace kestrel_python {

pybind11::object ToPython(const nlohmann::json& value);

}  // namespace kestrel_python
