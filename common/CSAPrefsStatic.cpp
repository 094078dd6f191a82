/*
 * Paints the caption bar. paintEvent fills the width in bands about 1/128 of it wide, each
 * coloured by FadeColour, then draws the title in the set font and colour, 5 pixels in and centred
 * vertically. The setters schedule a repaint through update.
 */
#include "common/CSAPrefsStatic.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kTextIndent = 5;

}  // namespace

CSAPrefsStatic::CSAPrefsStatic(QWidget* parent)
    : QWidget(parent), m_font(font()), m_textColour(palette().color(QPalette::Button)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSAPrefsStatic::SetTitle(const QString& title) {
  if (title == m_title) return;
  m_title = title;
  update();
}

void CSAPrefsStatic::SetTitleFont(const QString& face, int pixelHeight, int weight) {
  m_font = QFont(face);
  m_font.setPixelSize(pixelHeight);
  m_font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
  update();
}

void CSAPrefsStatic::SetTextColour(const QColor& colour) {
  m_textColour = colour;
  update();
}

QColor CSAPrefsStatic::ActiveCaptionColour() { return QColor(0, 84, 227); }

QColor CSAPrefsStatic::FadeColour(int x, int width) {
  // Quadratic fall-off: the caption colour fades to black quickly from the right.
  const double f = width > 1 ? static_cast<double>(x) / (width - 1) : 1.0;
  const double k = f * f;
  const QColor c = ActiveCaptionColour();
  return QColor(static_cast<int>(c.red() * k), static_cast<int>(c.green() * k), static_cast<int>(c.blue() * k));
}

void CSAPrefsStatic::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width();
  // Narrow bars still get 1-pixel bands, so the loop always advances.
  const int band = std::max(1, w / 128);
  for (int x = 0; x < w; x += band) p.fillRect(x, 0, band, height(), FadeColour(x, w));
  p.setFont(m_font);
  p.setPen(m_textColour);
  p.drawText(rect().adjusted(kTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
}
