#pragma once
// The caption bar above a page: a horizontal fade from the active-caption
// colour at the right to black at the left, with the page's path as text.

#include <QColor>
#include <QFont>
#include <QWidget>

class CSAPrefsStatic : public QWidget {
 public:
  explicit CSAPrefsStatic(QWidget* parent = nullptr);

  void SetTitle(const QString& title);
  QString Title() const { return m_title; }
  // Face, height in pixels, weight on the 100-900 scale.
  void SetTitleFont(const QString& face, int pixelHeight, int weight);
  void SetTextColour(const QColor& colour);
  // The colour of the band at x (0 .. width - 1) of a bar width pixels wide.
  static QColor FadeColour(int x, int width);
  static QColor ActiveCaptionColour();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_title;
  QFont m_font;
  QColor m_textColour;
};
