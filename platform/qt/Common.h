// Shared helpers of the Qt view: units, text, fonts, colours, keys, icons,
// and the guards between the model and the widgets.
#pragma once

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

class QKeyEvent;
class QObject;
class QWidget;

namespace ui {
struct Picture;
}

namespace qtview::detail {

// ---- units: the model keeps twips, widgets pixels
int Tpp();
int Px(int32_t twips);
int32_t Twips(int px);

// ---- text
inline QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string S(const QString& s) { return s.toStdString(); }
// "&&" becomes "&", a single "&" goes.
QString StripMnemonic(const QString& s);
// Multi-line texts: the model ends lines with CR LF, widgets with LF.
QString ToWidgetLines(const std::string& s);
std::string ToModelLines(const QString& s);
// The Qt locale whose names and forms the runtime's current locale took
// (UseUserLocale), for the widgets that write dates themselves; English
// (United States) before, as the runtime starts.
QLocale ShownLocale();
// Character (code point) positions of the model against UTF-16 positions of Qt.
int Utf16Pos(const QString& s, int32_t chars);
int32_t CharPos(const QString& s, int utf16);

// ---- fonts and colours
QFont FontFor(const std::string& family, double points, bool bold, bool italic = false,
              bool underline = false);
// A colour of the model: 0x80000000 | n is system colour n, else 0x00BBGGRR.
QColor ColorFor(int32_t value, const QWidget* context = nullptr);
// The cursor shape of a MousePointer value.
Qt::CursorShape CursorFor(int32_t pointer);

// ---- keys
// The model's key code of a key event (0 for keys it has none for).
int KeyCodeOf(const QKeyEvent* e);
int ShiftOf(Qt::KeyboardModifiers m);
int ButtonOf(Qt::MouseButton b);
int ButtonsOf(Qt::MouseButtons b);
// A menu shortcut (key code with the shift bits in the high byte) as a key combination.
int QtKeyOf(int32_t shortcut);

// ---- images: the picture of a (source, index) by its meaning (Icons.h)
QPixmap IconPixmap(const std::string& source, int32_t index, int sizePx);
QPixmap PicturePixmap(const ui::Picture& p, int defaultPx = 16);

// ---- guards
// Held while the view writes model state into widgets: the widgets' own
// signals are then not input and must not go back to the model.
class SyncGuard {
  public:
    SyncGuard();
    ~SyncGuard();
    SyncGuard(const SyncGuard&) = delete;
    SyncGuard& operator=(const SyncGuard&) = delete;
};
bool Syncing();

// Runs model code for an input of Qt's; whatever escapes is reported, never
// thrown into Qt.
void ReportEscaped(const char* where);
// Counts model code running for an input of Qt's.
class HandlerScope {
  public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};
template <class F>
void Guarded(const char* where, F&& fn) {
    HandlerScope scope;
    try {
        fn();
    } catch (...) {
        ReportEscaped(where);
    }
}

// ---- disposal
// Takes a widget, action or binding out of use at once (hidden) and deletes it
// once the event that reached it has returned: a shortcut's button whose bar
// is rebuilt inside the dialog it opened is still under that dialog's loop.
// Inside a menu, a dialog, a modal loop or a nested handler it waits for the
// program's own loop; otherwise it goes with Qt's deferred deletion.
void Retire(QObject* o);
// A handler, modal loop or turn of the view has ended: what waited goes to
// Qt's deferred deletion once only the program's own loop runs.
void NestingEnded();
// Deletes whatever still waits (the view's end).
void DeleteRetired();
// The level of the program's own event loop (0 where none runs).
void SetBaseLoopLevel(int level);
// The level of the program's own loop (Exec's), 0 before it runs.
int BaseLoopLevel();

}  // namespace qtview::detail
