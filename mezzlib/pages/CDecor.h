#pragma once
// The routing page's block frames: a raised 3D rectangle with its caption
// centred, in the colour of the block's kind (NCO/mixer or filter).

#include <QColor>
#include <QString>
#include <QWidget>

namespace vornex {

class CDecorFrame : public QWidget {
 public:
  const QString& Caption() const { return m_caption; }

 protected:
  CDecorFrame(const QString& caption, QColor face, QWidget* parent);
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_caption;
  QColor m_face;
};

// An NCO/mixer block ("NMC1"-"NMC4").
class CDecorNMC : public CDecorFrame {
 public:
  explicit CDecorNMC(const QString& caption, QWidget* parent = nullptr);
};

// A filter block ("FIR1"-"FIR4").
class CDecorFIR : public CDecorFrame {
 public:
  explicit CDecorFIR(const QString& caption, QWidget* parent = nullptr);
};

}  // namespace vornex
