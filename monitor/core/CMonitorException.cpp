/*
 * Turns a start-up failure's string-table id into text. GetErrorMessage fills a caller's fixed
 * buffer; Message returns the whole string, or a fallback naming the id.
 */
#include "monitor/core/CMonitorException.h"

#include <algorithm>
#include <cstring>

#include "platform/os/Strings.h"

namespace monitor {

CMonitorException::CMonitorException(uint32_t stringId, uint32_t helpContext, bool)
    : m_stringId(stringId), m_helpContext(helpContext) {}

bool CMonitorException::GetErrorMessage(char* buffer, size_t size, uint32_t* helpContext) const {
  // The help context is stored before any check, so the caller gets it even when false comes back.
  if (helpContext) *helpContext = m_helpContext;
  const auto text = os::LoadString(os::ExecutableModule(), m_stringId);
  if (!text || buffer == nullptr || size == 0) return false;
  // With size 4 and a three-byte character at indexes 2 to 4, n starts at 3, steps back to 2, and
  // only "ab"-style two bytes are copied.
  size_t n = std::min(text->size(), size - 1);
  // Never end on half a character: the texts are UTF-8.
  while (n > 0 && n < text->size() && (static_cast<unsigned char>((*text)[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text->data(), n);
  buffer[n] = '\0';
  return true;
}

std::string CMonitorException::Message() const {
  return os::LoadString(os::ExecutableModule(), m_stringId).value_or("message " + std::to_string(m_stringId));
}

}  // namespace monitor
