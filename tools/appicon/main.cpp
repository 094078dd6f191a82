// Writes the monitor's icon for the desktop: FOLDER/<n>x<n>/apps/kestrel.png at
// the sizes of the hicolor theme, drawn by the same code as the window's icon.
//   kestrel_appicon <folder>
#include <CLI/CLI.hpp>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <string>

#include "monitor/app/AppIcon.h"

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

bool WriteIcon(const std::filesystem::path& folder, int size) {
  const std::string side = std::to_string(size);
  const std::filesystem::path apps = folder / (side + "x" + side) / "apps";
  std::error_code ec;
  std::filesystem::create_directories(apps, ec);
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    monitor::PaintMonitorIcon(painter, size);
  }
  return image.save(QString::fromStdString((apps / "kestrel.png").string()), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Writes the monitor's icon at the hicolor theme's sizes");
  std::string folder;
  app.add_option("folder", folder, "the icon theme's folder")->required();
  CLI11_PARSE(app, argc, argv);
  for (int size : kSizes) {
    if (!WriteIcon(folder, size)) {
      std::fprintf(stderr, "kestrel_appicon: cannot write the %dx%d icon into %s\n", size, size, folder.c_str());
      return 1;
    }
  }
  return 0;
}
