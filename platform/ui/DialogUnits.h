#pragma once
// Dialog units: a quarter of the dialog font's average character width
// horizontally, an eighth of its height vertically, so a template keeps its
// proportions whatever font the system has.

#include <QFont>
#include <QRect>

namespace ui {

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  DialogUnits(int baseWidth, int baseHeight) : baseX_(baseWidth), baseY_(baseHeight) {}

  int BaseX() const { return baseX_; }
  int BaseY() const { return baseY_; }
  int ToPixelsX(int units) const { return (units * baseX_ + 2) / 4; }
  int ToPixelsY(int units) const { return (units * baseY_ + 4) / 8; }
  QRect ToPixels(int x, int y, int cx, int cy) const;

 private:
  int baseX_;
  int baseY_;
};

// The template's font: face and size in points.
QFont DialogFont(const std::string& face, int points);

}  // namespace ui
