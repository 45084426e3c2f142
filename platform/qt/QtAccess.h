// For tests of the view: the widgets behind forms and controls, and the clock
// the view drives the model's virtual time from. Qt types are only declared
// here; a caller that uses them includes the Qt headers it needs.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;
class QAction;
class QMenuBar;
class QMdiArea;

namespace ui {
class Form;
class Control;
class Menu;
}  // namespace ui

namespace qtview {

// The form's window: a top-level widget, the frame's main window, or an MDI sub-window.
QWidget* WindowOf(ui::Form& form);
// The area holding the form's controls (the model's client area).
QWidget* ClientOf(ui::Form& form);
QMenuBar* MenuBarOf(ui::Form& form);
QMdiArea* MdiAreaOf(ui::Form& form);
// The control's widget; nullptr for controls without one (timers, menus).
QWidget* WidgetOf(ui::Control& control);
// A menu entry's action in its form's menu bar.
QAction* ActionOf(ui::Menu& menu);
// A drag of this program's from source onto target at (x, y) pixels of the
// target's widget, delivered as Qt's drag loop delivers it (the offscreen
// platform has no drag loop); the resulting effect (0 none, 1 copy, 2 move).
int DropOnto(ui::Control& source, ui::Control& target, int x, int y, bool ctrl = false);
// The help window (created at the first help request).
QWidget* HelpWindow();
// File dialogs: the platform's own (a desktop's, or its portal in a sandbox),
// the default, or Qt's widget dialog, which tests drive.
void UseNativeFileDialogs(bool native);

// The real clock the view advances virtual time from (milliseconds); tests
// give a clock of their own so time only moves when they move it.
void SetClock(std::function<int64_t()> nowMs);
// One turn of the view's clock: virtual time moves by the real time passed
// since the last turn (at most a second), so due timers fire.
void Tick();

}  // namespace qtview
