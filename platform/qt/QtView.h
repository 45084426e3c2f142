// The Qt 6 view of the forms model: every form as a real desktop window, every
// control as its widget, a person's input fed back as the model's events.
// This header holds no Qt type, so the console includes it freely.
//
//   if (!qtview::HasDisplay()) { ...say so and leave... }
//   qtview::Start(argc, argv);      // the application object, the view attached
//   frmMain::instance().Show();
//   return qtview::Exec();          // until the last form unloads
#pragma once

#include <functional>
#include <string>

namespace ui {
class Form;
struct HelpRequest;
}  // namespace ui

namespace rt {
class Error;
struct Locale;
}  // namespace rt

namespace qtview {

// True when windows can be opened: DISPLAY or WAYLAND_DISPLAY is set, or
// QT_QPA_PLATFORM names a platform that needs neither (offscreen for tests);
// "xcb" and "wayland" there still need their display variable.
bool HasDisplay();

// Creates the application object (once per process) and attaches the view to
// the forms model; the screen's size and twips per pixel go to ui::Screen().
// False when there is no display. argc must outlive the view.
bool Start(int& argc, char** argv);
bool IsStarted();

// Runs the event loop until the last loaded form unloads (at once when none
// is loaded) and returns the exit code.
int Exec();

// Detaches the view (the model goes back to headless), closes every window
// and destroys the application object.
void Stop();

// The regional formats of the user's locale (QLocale::system()) become the
// runtime's current ones: month and day names, AM/PM, the named formats
// "Short Date", "Long Date" and "Long Time", the decimal point, thousands
// separator and currency symbol of numbers, and the date separator and order.
// False, and nothing changed, for the C locale.
bool UseUserLocale();
// The same formats of a named locale ("de_DE"), for tests.
rt::Locale LocaleNamed(const std::string& name);

// Saves a PNG picture of the form's window (an MDI child: its sub-window).
// False when the form has no window or the file cannot be written.
bool SaveScreenshot(ui::Form& form, const std::string& path);

// What the help window says for a request (the help service knows the topics).
// Without one, the window shows the context id and the help file.
void SetHelpTopicResolver(std::function<std::string(const ui::HelpRequest&)> resolver);

// SIGTERM and SIGHUP (a stop, the end of the desktop session) close the
// program as its own close does, asking nobody: the menus and windows open on
// top are closed (a message box open then answers Cancel, else No; a form's
// window as its close box closes it), every message box from then on answers its default button
// without showing, and close runs once the program's own loop is back. A
// later call gives another close and starts afresh.
void CloseOnEndSignals(std::function<void()> close);
// True from such a signal on.
bool SessionEnding();

// Gets every error that escaped an event handler run by the view (nothing may
// leave a handler; one that does is a fault). Default: written to standard error.
void SetErrorHandler(std::function<void(const rt::Error&)> handler);

}  // namespace qtview
