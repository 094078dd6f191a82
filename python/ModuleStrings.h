#pragma once
// The Python module's own messages in the monitor's string table; every other
// message is the console's.

#include <cstdint>

namespace kestrel_python {

enum ModuleString : uint32_t {
  kMsgBoardClosed = 13400,
  kMsgNotIntegers = 13401,
  kMsgBadByteCount = 13402,
  kMsgNotOneDimensional = 13403,
  kMsgBuiltInNotLoaded = 13404,
  kMsgBoardOpenAlready = 13405,
  kMsgBootedAlready = 13406,
  kMsgNotAVector = 13407,
  kMsgBadLanguage = 13408,
};

}  // namespace kestrel_python
