#pragma once
// Makes the Qt widget that stands for one template control.

#include <QWidget>

#include "platform/ui/DialogTemplate.h"

namespace ui {

// The control's widget, a child of parent, with the template's text and
// styles applied (geometry is the caller's).
QWidget* CreateControl(const ControlTemplate& control, QWidget* parent);

// The template kind a widget was made for; the property is set by CreateControl.
inline constexpr char kControlKindProperty[] = "kestrelControlKind";
inline constexpr char kControlIdProperty[] = "kestrelControlId";
inline constexpr char kWantReturnProperty[] = "kestrelWantReturn";

}  // namespace ui
