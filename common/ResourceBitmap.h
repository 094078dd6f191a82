#pragma once
// A bitmap resource of a module (type "BITMAP", PNG or BMP bytes) as an image
// whose magenta (0xFF00FF) pixels are transparent, the way the lamp and switch
// pictures mark what is not theirs.

#include <QImage>

#include <cstdint>

#include "platform/os/Resources.h"

// A null image when the module has no such bitmap or it cannot be read.
QImage LoadTransparentBitmap(os::ModuleHandle module, uint32_t id);
