#pragma once
// The program's icon: a board with its DSP, drawn at the sizes a desktop asks for.

#include <QIcon>

namespace monitor {

QIcon MonitorIcon();

}  // namespace monitor
