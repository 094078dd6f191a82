/*
 * Builds one Qt widget per dialog control template. MakeControl picks a builder by the control's
 * kind, and each builder reads style flags through Has. CreateControl then stamps the kind and id
 * onto the widget as properties, applies the disabled flag and lowers group boxes. Widgets are
 * created with the given parent, so Qt's parent-child ownership deletes them along with it.
 */
#include "platform/ui/ControlFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTreeWidget>

namespace ui {
namespace {

// Dialog texts mark the mnemonic with '&' as Qt does; nothing to convert.
QString Text(const ControlTemplate& c) { return QString::fromStdString(c.text); }

// Auto-default is turned off on every button so that focus alone never makes a button the one
// Enter activates; only DefPushButton is made the default.
QWidget* MakeButton(const ControlTemplate& c, QWidget* parent) {
  auto* b = new QPushButton(Text(c), parent);
  b->setAutoDefault(false);
  b->setDefault(c.kind == ControlKind::DefPushButton);
  return b;
}

QWidget* MakeLabel(const ControlTemplate& c, QWidget* parent) {
  auto* l = new QLabel(Text(c), parent);
  // Centre and right text get those alignments and any other kind is left-aligned; every label
  // wraps and aligns to the top.
  const Qt::Alignment h = c.kind == ControlKind::CentreText  ? Qt::AlignHCenter
                          : c.kind == ControlKind::RightText ? Qt::AlignRight
                                                             : Qt::AlignLeft;
  l->setAlignment(h | Qt::AlignTop);
  l->setWordWrap(true);
  // Either "sunken" or "border" gives the same sunken panel.
  if (c.Has("sunken") || c.Has("border")) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return l;
}

QWidget* MakeFrame(const ControlTemplate&, QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setFrameStyle(QFrame::Box | QFrame::Sunken);
  return f;
}

QWidget* MakeGroup(const ControlTemplate& c, QWidget* parent) {
  // A group box is a sibling drawn behind the controls it frames, not their parent.
  auto* g = new QGroupBox(Text(c), parent);
  // The group box itself never takes keyboard focus.
  g->setFocusPolicy(Qt::NoFocus);
  return g;
}

QWidget* MakeEdit(const ControlTemplate& c, QWidget* parent) {
  // A multiline edit starts empty and ignores the template's text. Tab moves focus instead of
  // inserting a tab, and the wantreturn flag is only recorded as a property.
  if (c.Has("multiline")) {
    auto* e = new QPlainTextEdit(QString(), parent);
    e->setReadOnly(c.Has("readonly"));
    e->setTabChangesFocus(true);
    e->setProperty(kWantReturnProperty, c.Has("wantreturn"));
    return e;
  }
  auto* e = new QLineEdit(Text(c), parent);
  e->setReadOnly(c.Has("readonly"));
  // The "number" style accepts digits only, and also accepts the empty string because the pattern
  // allows zero digits.
  if (c.Has("number")) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
  if (c.Has("password")) e->setEchoMode(QLineEdit::Password);
  if (c.Has("alignright")) e->setAlignment(Qt::AlignRight);
  return e;
}

QWidget* MakeCombo(const ControlTemplate& c, QWidget* parent) {
  auto* b = new QComboBox(parent);
  // The box is editable only with the "dropdown" style; otherwise the user can only pick an item.
  b->setEditable(c.Has("dropdown"));
  return b;
}

QWidget* MakeTree(const ControlTemplate& c, QWidget* parent) {
  auto* t = new QTreeWidget(parent);
  t->setHeaderHidden(true);
  // Expand decorations appear only with "linesatroot", and the header is always hidden.
  t->setRootIsDecorated(c.Has("linesatroot"));
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  return t;
}

QWidget* MakeList(const ControlTemplate& c, QWidget* parent) {
  // A list view is a flat tree widget whose column header shows only in the "report" style.
  auto* t = new QTreeWidget(parent);
  t->setRootIsDecorated(false);
  t->setHeaderHidden(!c.Has("report"));
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  return t;
}

QWidget* MakeUpDown(const ControlTemplate&, QWidget* parent) {
  auto* s = new QSpinBox(parent);
  // Spin boxes and progress bars both start with the range 0 to 100; the progress bar shows no
  // percentage text.
  s->setRange(0, 100);
  return s;
}

QWidget* MakeProgress(const ControlTemplate&, QWidget* parent) {
  auto* p = new QProgressBar(parent);
  p->setTextVisible(false);
  p->setRange(0, 100);
  p->setValue(0);
  return p;
}

QWidget* MakePlaceholder(const ControlTemplate& c, QWidget* parent) {
  auto* w = new QWidget(parent);
  // The placeholder is an empty widget whose object name is the template's class name.
  w->setObjectName(QString::fromStdString(c.className));
  return w;
}

QWidget* MakeControl(const ControlTemplate& c, QWidget* parent) {
  switch (c.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: return MakeButton(c, parent);
    case ControlKind::CheckBox: return new QCheckBox(Text(c), parent);
    case ControlKind::RadioButton: return new QRadioButton(Text(c), parent);
    case ControlKind::GroupBox: return MakeGroup(c, parent);
    case ControlKind::LeftText:
    case ControlKind::CentreText:
    case ControlKind::RightText: return MakeLabel(c, parent);
    case ControlKind::Frame: return MakeFrame(c, parent);
    case ControlKind::Edit: return MakeEdit(c, parent);
    case ControlKind::ComboBox: return MakeCombo(c, parent);
    case ControlKind::ListBox: return new QListWidget(parent);
    case ControlKind::TreeView: return MakeTree(c, parent);
    case ControlKind::ListView: return MakeList(c, parent);
    case ControlKind::UpDown: return MakeUpDown(c, parent);
    case ControlKind::Progress: return MakeProgress(c, parent);
    case ControlKind::Custom: return MakePlaceholder(c, parent);
  }
  // Reached only for a kind value outside the listed cases, which also gets a placeholder.
  return MakePlaceholder(c, parent);
}

}  // namespace

QWidget* CreateControl(const ControlTemplate& control, QWidget* parent) {
  QWidget* w = MakeControl(control, parent);
  // The kind is stored as its integer value, and the widget always exists because every builder
  // returns a new one.
  w->setProperty(kControlKindProperty, static_cast<int>(control.kind));
  w->setProperty(kControlIdProperty, control.id);
  w->setEnabled(!control.Has("disabled"));
  // lower() places the group box below siblings created earlier as well, and later siblings stack
  // above it anyway, so it stays behind the controls it frames whatever their creation order.
  if (control.kind == ControlKind::GroupBox) w->lower();
  return w;
}

}  // namespace ui
