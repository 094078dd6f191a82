#pragma once
// The program's icon: a board with its DSP, drawn at the sizes a desktop asks for.

#include <QIcon>
#include <QPainter>

namespace monitor {

QIcon MonitorIcon();

// Paints the icon into the square (0, 0, size, size) of painter: the window's
// pixmaps and the pictures the package installs for the desktop's menu.
void PaintMonitorIcon(QPainter& painter, qreal size);

}  // namespace monitor
