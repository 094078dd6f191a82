/*
 * Decodes the module's bitmap resource into 32-bit ARGB. Every opaque magenta pixel is set to
 * zero, which is fully transparent.
 */
#include "common/ResourceBitmap.h"

namespace {

constexpr char kBitmapType[] = "BITMAP";
constexpr QRgb kTransparent = 0xFFFF00FF;

}  // namespace

QImage LoadTransparentBitmap(os::ModuleHandle module, uint32_t id) {
  os::Resource r;
  if (!os::FindResource(module, kBitmapType, id, &r)) return {};
  // Unreadable bytes give a null image; the loops then do nothing and the null image is returned.
  QImage image = QImage::fromData(static_cast<const uchar*>(r.data), static_cast<int>(r.size))
                     .convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (line[x] == kTransparent) line[x] = 0;
  }
  return image;
}
