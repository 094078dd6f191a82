#pragma once
// A start-up failure of the monitor: the string-table id of the message to
// show, and the help context that goes with it.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace monitor {

class CMonitorException : public std::exception {
 public:
  // autoDelete is kept for the callers' sake; the object is an ordinary value here.
  CMonitorException(uint32_t stringId, uint32_t helpContext = 0, bool autoDelete = true);

  uint32_t StringId() const { return m_stringId; }
  uint32_t HelpContext() const { return m_helpContext; }

  // Copies the message (the executable's string m_stringId) into buffer, cut to
  // fit size bytes with the terminator; stores the help context when asked.
  // False when the string table has no such text.
  bool GetErrorMessage(char* buffer, size_t size, uint32_t* helpContext = nullptr) const;
  // The whole message, or a text naming the id when the table lacks it.
  std::string Message() const;

  const char* what() const noexcept override { return "monitor start-up failed"; }

 private:
  uint32_t m_stringId;
  uint32_t m_helpContext;
};

}  // namespace monitor
