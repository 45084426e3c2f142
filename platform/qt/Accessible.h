// The roles the view's widgets show to assistive technology where Qt's own
// differ: a widget given a role (a QAccessible::Role) shows that one.
#pragma once

class QWidget;

namespace qtview::detail {

inline constexpr char kAccessibleRole[] = "vorlaneAccessibleRole";
// A widget so marked takes its window's caption as its accessible name (the grids).
inline constexpr char kNamedByCaption[] = "vorlaneNamedByCaption";

// The widget's role from now on (a QAccessible::Role).
void SetAccessibleRole(QWidget* w, int role);

}  // namespace qtview::detail
