#pragma once
// The tests' view of the libraries behind a CBoardDevice: only the facade
// and the tests may call them, so a test can change the board behind the
// facade's back and see what the facade then does.

#include "monitor/core/CBoardDevice.h"

namespace monitor {

struct BoardDeviceTestAccess {
  static const XkestrelEntryPoints& Xkestrel(const CBoardDevice& device) { return device.m_xkestrel; }
  static const VornexEntryPoints& Vornex(const CBoardDevice& device) { return device.m_vornex; }
};

}  // namespace monitor
