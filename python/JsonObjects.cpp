/*
 * Converts an nlohmann JSON value to a Python object recursively, with one case per JSON type and
 * arrays and objects converted element by element.
 */
#include "python/JsonObjects.h"

namespace kestrel_python {

namespace py = pybind11;

py::object ToPython(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return py::none();
    case nlohmann::json::value_t::boolean: return py::bool_(value.get<bool>());
    // Signed and unsigned JSON integers both become an exact Python int, so no value is narrowed.
    case nlohmann::json::value_t::number_integer: return py::int_(value.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: return py::int_(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float: return py::float_(value.get<double>());
    case nlohmann::json::value_t::string: {
      const auto& s = value.get_ref<const std::string&>();
      // String values go through the filesystem decoder instead of strict UTF-8, so invalid bytes
      // do not raise.
      PyObject* text = PyUnicode_DecodeFSDefaultAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
      if (text == nullptr) throw py::error_already_set();
      return py::reinterpret_steal<py::object>(text);
    }
    case nlohmann::json::value_t::array: {
      py::list list;
      for (const auto& item : value) list.append(ToPython(item));
      return list;
    }
    case nlohmann::json::value_t::object: {
      py::dict dict;
      // Keys go through py::str, which decodes them as UTF-8 and not with the filesystem decoder
      // used for string values.
      for (const auto& [key, item] : value.items()) dict[py::str(key)] = ToPython(item);
      return dict;
    }
    case nlohmann::json::value_t::binary:
    case nlohmann::json::value_t::discarded: break;
  }
  // Binary and discarded values, and any type not listed, become None.
  return py::none();
}

}  // namespace kestrel_python
