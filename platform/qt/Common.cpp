/*
 * Translates between the model's terms and Qt's (twips, line ends, colours, key codes) and keeps
 * the process-wide counters that guard calls between the two sides. Apart from the font-family
 * cache the conversions hold no state. Disposal is a chain: Retire hides an object and either
 * hands it to Qt's deferred deletion or parks it in Waiting(), and the end of a HandlerScope, a
 * call of NestingEnded or a retry timer hands over what was parked. The counters are plain globals
 * without locks and the objects are widgets, so this part belongs on the GUI thread.
 */
#include "qt/Common.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWidgetAction>
#include <cmath>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include "qt/Icons.h"
#include "qt/QtView.h"
#include "qt/ViewImpl.h"
#include "rt/Error.h"
#include "rt/Printable.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Screen.h"

namespace qtview {

namespace {
// Allocated once and not deleted, so the handler can still be reached while other statics are
// being destroyed. It is empty until SetErrorHandler fills it, which ReportEscaped tests for.
std::function<void(const rt::Error&)>& ErrorHandler() {
    static auto* h = new std::function<void(const rt::Error&)>();
    return *h;
}
}  // namespace

// Replaces the handler set before; an empty function brings back the output on stderr.
void SetErrorHandler(std::function<void(const rt::Error&)> handler) { ErrorHandler() = std::move(handler); }

namespace detail {

// ---------------------------------------------------------------- units

int Tpp() { return std::max(1, ui::Screen().TwipsPerPixelX()); }

int Px(int32_t twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / Tpp())); }

// A plain product, so Px(Twips(n)) gives n again as long as Tpp() stays the same.
int32_t Twips(int px) { return static_cast<int32_t>(px) * Tpp(); }

// ---------------------------------------------------------------- text

QString StripMnemonic(const QString& s) {
    // "&Save && Exit" comes out as "Save & Exit".
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            // Looking one character ahead keeps pairs together: "&&&x" is a pair and a single
            // mark, and gives "&x". A lone "&" at the very end is dropped like any other single
            // one.
            if (i + 1 < s.size() && s[i + 1] == u'&') {
                r += u'&';
                ++i;
            }
            continue;
        }
        r += s[i];
    }
    return r;
}

QString ToWidgetLines(const std::string& s) {
    QString q = Q(s);
    // The pairs go first. If single CRs were replaced before them, "a\r\nb" would turn into two
    // line ends.
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(u'\r', u'\n');
    return q;
}

std::string ToModelLines(const QString& s) {
    QString q = s;
    // Pairs already in the text are reduced to LF first, else the next step would make CR CR LF of
    // them. A CR on its own is left as it is.
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(u'\n', QStringLiteral("\r\n"));
    return S(q);
}

int Utf16Pos(const QString& s, int32_t chars) {
    // Steps over the text one code point at a time, two units for a surrogate pair. For "a", one
    // pair and "b" (four units), chars 2 gives 3. The result stops at the end of the text, and a
    // negative count gives 0.
    int pos = 0;
    for (int32_t n = 0; n < chars && pos < s.size(); ++n)
        pos += (s[pos].isHighSurrogate() && pos + 1 < s.size() && s[pos + 1].isLowSurrogate()) ? 2 : 1;
    return pos;
}

int32_t CharPos(const QString& s, int utf16) {
    // The reverse walk of Utf16Pos. A position inside a surrogate pair counts the whole pair: with
    // "a", one pair and "b", both 2 and 3 give 2.
    int32_t n = 0;
    for (int pos = 0; pos < utf16 && pos < s.size(); ++n)
        pos += (s[pos].isHighSurrogate() && pos + 1 < s.size() && s[pos + 1].isLowSurrogate()) ? 2 : 1;
    return n;
}

// ---------------------------------------------------------------- fonts and colours

namespace {
// The classic sans faces the windows were drawn for are seldom installed on
// Linux: take a metric-compatible face, else a condensed one of similar width.
QString FamilyFor(const std::string& name) {
    // Keyed by the name exactly as asked for, and kept for the life of the process: a font
    // installed later does not change an answer already given.
    static QHash<QString, QString> cache;
    QString q = Q(name);
    auto it = cache.find(q);
    if (it != cache.end()) return *it;
    QString result = q;
    if (!QFontDatabase::hasFamily(q)) {
        static const char* const sans[] = {"arial",        "ms sans serif",  "microsoft sans serif",
                                           "tahoma",       "verdana",        "helvetica",
                                           "ms shell dlg", "ms shell dlg 2", "segoe ui"};
        // No name at all is treated like one of the listed sans faces.
        bool isSans = q.isEmpty();
        for (const char* s : sans)
            if (q.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) isSans = true;
        // The first installed face in the order of the list wins. If none is there, or the missing
        // face is not a listed sans, the name stays as it was and Qt's own font matching decides.
        if (isSans) {
            for (const char* f :
                 {"Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans Condensed", "DejaVu Sans"})
                if (QFontDatabase::hasFamily(QLatin1String(f))) {
                    result = QLatin1String(f);
                    break;
                }
        }
    }
    cache.insert(q, result);
    return result;
}
}  // namespace

QFont FontFor(const std::string& family, double points, bool bold, bool italic, bool underline) {
    QFont f(FamilyFor(family));
    // Qt wants a point size above zero, so zero and negative sizes take 8.25.
    f.setPointSizeF(points > 0 ? points : 8.25);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

QColor ColorFor(int32_t value, const QWidget* context) {
    // Taken as unsigned because a system colour has the top bit set and is negative as an int32_t.
    const uint32_t v = static_cast<uint32_t>(value);
    if (v & 0x80000000u) {
        // A widget's own palette can differ from the application's, so the same system colour may
        // look different with and without a context.
        QPalette pal = context ? context->palette() : QGuiApplication::palette();
        // Just the low byte picks the colour: 0x8000000F is number 15 and gives the button face.
        // Numbers above 24 fall to the window colour.
        switch (v & 0xFF) {
            case 0:
                return pal.color(QPalette::Button);  // scroll bar
            case 1:
                return pal.color(QPalette::Dark);  // desktop
            case 2:
                return pal.color(QPalette::Highlight);  // active caption
            case 3:
                return pal.color(QPalette::Mid);  // inactive caption
            case 4:
                return pal.color(QPalette::Window);  // menu
            case 5:
                return pal.color(QPalette::Base);  // window
            case 6:
                return pal.color(QPalette::Shadow);  // window frame
            case 7:
                return pal.color(QPalette::WindowText);  // menu text
            case 8:
                return pal.color(QPalette::Text);  // window text
            case 9:
                return pal.color(QPalette::HighlightedText);  // caption text
            case 10:
                return pal.color(QPalette::Mid);  // active border
            case 11:
                return pal.color(QPalette::Midlight);  // inactive border
            case 12:
                return pal.color(QPalette::Dark);  // application workspace
            case 13:
                return pal.color(QPalette::Highlight);  // highlight
            case 14:
                return pal.color(QPalette::HighlightedText);  // highlight text
            case 15:
                return pal.color(QPalette::Button);  // button face
            case 16:
                return pal.color(QPalette::Dark);  // button shadow
            case 17:
                return pal.color(QPalette::Disabled, QPalette::Text);  // grey text
            case 18:
                return pal.color(QPalette::ButtonText);  // button text
            case 19:
                return pal.color(QPalette::Inactive, QPalette::WindowText);  // inactive caption text
            case 20:
                return pal.color(QPalette::Light);  // button highlight
            case 21:
                return pal.color(QPalette::Shadow);  // 3-D dark shadow
            case 22:
                return pal.color(QPalette::Midlight);  // 3-D light
            case 23:
                return pal.color(QPalette::ToolTipText);  // info text
            case 24:
                return pal.color(QPalette::ToolTipBase);  // info background
            default:
                return pal.color(QPalette::Window);
        }
    }
    // Red sits in the lowest byte: 0x000080FF is red 255, green 128, blue 0.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

Qt::CursorShape CursorFor(int32_t pointer) {
    // Values without a case, 0, 4 and 14 among them, give the arrow; 5 and 15 share one shape.
    switch (pointer) {
        case 1:
            return Qt::ArrowCursor;
        case 2:
            return Qt::CrossCursor;
        case 3:
            return Qt::IBeamCursor;
        case 5:
            return Qt::SizeAllCursor;
        case 6:
            return Qt::SizeBDiagCursor;
        case 7:
            return Qt::SizeVerCursor;
        case 8:
            return Qt::SizeFDiagCursor;
        case 9:
            return Qt::SizeHorCursor;
        case 10:
            return Qt::UpArrowCursor;
        case 11:
            return Qt::WaitCursor;
        case 12:
            return Qt::ForbiddenCursor;
        case 13:
            return Qt::BusyCursor;
        case 15:
            return Qt::SizeAllCursor;
        case 16:
            return Qt::WhatsThisCursor;
        case 99:
            return Qt::PointingHandCursor;
        default:
            return Qt::ArrowCursor;
    }
}

// ---------------------------------------------------------------- keys

int KeyCodeOf(const QKeyEvent* e) {
    const int k = e->key();
    // Qt reports the same key for "a" and "A", so letters come out as their capital's code, and
    // the Shift state has to be asked from ShiftOf.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        // Digits of the keypad have codes of their own, 96 to 105: a keypad 5 gives 101, the 5 of
        // the top row gives 53.
        if (e->modifiers() & Qt::KeypadModifier) return 96 + (k - Qt::Key_0);
        return '0' + (k - Qt::Key_0);
    }
    // F1 to F24 become 112 to 135, the range QtKeyOf turns back.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Backspace:
            return ui::vbKeyBack;
        case Qt::Key_Tab:
        // Qt sends Shift+Tab as a key of its own. Both are Tab here, told apart by the shift bits.
        case Qt::Key_Backtab:
            return ui::vbKeyTab;
        case Qt::Key_Return:
        // Key_Return is the main key and Key_Enter the keypad's; the model sees one code for both.
        case Qt::Key_Enter:
            return ui::vbKeyReturn;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return ui::vbKeyEscape;
        case Qt::Key_Space:
            return ui::vbKeySpace;
        case Qt::Key_PageUp:
            return ui::vbKeyPageUp;
        case Qt::Key_PageDown:
            return ui::vbKeyPageDown;
        case Qt::Key_End:
            return ui::vbKeyEnd;
        case Qt::Key_Home:
            return ui::vbKeyHome;
        case Qt::Key_Left:
            return ui::vbKeyLeft;
        case Qt::Key_Up:
            return ui::vbKeyUp;
        case Qt::Key_Right:
            return ui::vbKeyRight;
        case Qt::Key_Down:
            return ui::vbKeyDown;
        case Qt::Key_Insert:
            return ui::vbKeyInsert;
        case Qt::Key_Delete:
            return ui::vbKeyDelete;
        case Qt::Key_Menu:
            return ui::vbKeyApps;
        // The keypad modifier is not looked at from here on, so an asterisk, plus or minus gives
        // the same code wherever it was typed.
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
            return 190;
        case Qt::Key_Comma:
            return 188;
        case Qt::Key_Slash:
            return 191;
        default:
            return 0;
    }
}

int ShiftOf(Qt::KeyboardModifiers m) {
    // Modifiers other than these three, such as Meta and the keypad mark, are left out.
    int s = 0;
    if (m & Qt::ShiftModifier) s |= ui::vbShiftMask;
    if (m & Qt::ControlModifier) s |= ui::vbCtrlMask;
    if (m & Qt::AltModifier) s |= ui::vbAltMask;
    return s;
}

// For the one button an event is about; buttons beyond the usual three give 0. ButtonsOf does the
// same for the set held down.
int ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return ui::vbLeftButton;
        case Qt::RightButton:
            return ui::vbRightButton;
        case Qt::MiddleButton:
            return ui::vbMiddleButton;
        default:
            return 0;
    }
}

int ButtonsOf(Qt::MouseButtons b) {
    int r = 0;
    if (b & Qt::LeftButton) r |= ui::vbLeftButton;
    if (b & Qt::RightButton) r |= ui::vbRightButton;
    if (b & Qt::MiddleButton) r |= ui::vbMiddleButton;
    return r;
}

int QtKeyOf(int32_t shortcut) {
    // 0 stands for no shortcut both coming in and going out, so a caller can test the result
    // before setting a key.
    if (shortcut == 0) return 0;
    const int code = shortcut & 0xFF;
    const int bits = (shortcut >> 8) & 0xFF;
    int key = 0;
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
        // Qt's codes for these letters and digits equal their ASCII values, so 83 is already
        // Qt::Key_S. With the Ctrl bit in the next byte the result is Ctrl+S.
        key = code;
    } else if (code >= 112 && code <= 135) {
        // 116 is four above 112 and gives F5.
        key = Qt::Key_F1 + (code - 112);
    } else {
        switch (code) {
            case ui::vbKeyDelete:
                key = Qt::Key_Delete;
                break;
            case ui::vbKeyInsert:
                key = Qt::Key_Insert;
                break;
            case ui::vbKeyBack:
                key = Qt::Key_Backspace;
                break;
            case ui::vbKeyReturn:
                key = Qt::Key_Return;
                break;
            case ui::vbKeyEscape:
                key = Qt::Key_Escape;
                break;
            case ui::vbKeyHome:
                key = Qt::Key_Home;
                break;
            case ui::vbKeyEnd:
                key = Qt::Key_End;
                break;
            default:
                // A key not known here gives no shortcut at all rather than a combination of bare
                // modifiers.
                return 0;
        }
    }
    int mods = 0;
    if (bits & ui::vbShiftMask) mods |= Qt::SHIFT;
    if (bits & ui::vbCtrlMask) mods |= Qt::CTRL;
    if (bits & ui::vbAltMask) mods |= Qt::ALT;
    return key | mods;
}

// ---------------------------------------------------------------- icons

QPixmap IconPixmap(const std::string& source, int32_t index, int sizePx) {
    return icons::Pixmap(source, index, sizePx);
}

QPixmap PicturePixmap(const ui::Picture& pic, int defaultPx) {
    // An empty picture gives a null pixmap, which callers can test with isNull().
    if (pic.IsEmpty()) return {};
    // The picture's width is in twips; without one the caller's size in pixels is used.
    int px = pic.width > 0 ? Px(pic.width) : defaultPx;
    return IconPixmap(pic.source, pic.index, px);
}

// ---------------------------------------------------------------- guards

namespace {
// A depth and not a flag, so that an inner SyncGuard ending does not end the outer one.
int gSync = 0;
}

namespace {
// The number of HandlerScope objects alive, which is how deep handlers are nested.
int gHandlers = 0;
// The event-loop level that counts as the program's own; OnlyOwnLoop takes anything above it for a
// nested loop.
int gBaseLoopLevel = 0;
// Weak pointers, because a parked object may be deleted by its parent while it waits; its entry
// then reads null and is skipped.
std::vector<QPointer<QObject>>& Waiting() {
    static auto* v = new std::vector<QPointer<QObject>>();
    return *v;
}
// The timer belongs to the application object. Once that has deleted it the pointer is null, and a
// later Retire makes a new one.
QPointer<QTimer>& RetireTimer() {
    static auto* t = new QPointer<QTimer>();
    return *t;
}

// No menu, dialog, modal loop or input turn of the view is open.
bool OnlyOwnLoop() {
    // A higher level than the base means that some exec() is still running further up the stack,
    // perhaps started from the very object to be deleted.
    if (QThread::currentThread()->loopLevel() > gBaseLoopLevel) return false;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
    QtViewImpl* view = TheView();
    // Without a view there is nothing that could be nested.
    return !view || !view->Nested();
}

// A retired object and what hangs on it answer to no name any more: lookups
// by name find the live replacement.
void Unname(QObject* o) {
    // Children at any depth are renamed as well, since findChildren searches recursively.
    o->setObjectName(QString());
    for (QObject* k : o->findChildren<QObject*>()) k->setObjectName(QString());
}

// The action that shows the object on bars and menus (a menu's own).
QAction* ActionOf(QObject* o) {
    // Bars and menus hold a menu through its menuAction(). An object that is neither menu nor
    // action gives null.
    if (auto* menu = qobject_cast<QMenu*>(o)) return menu->menuAction();
    return qobject_cast<QAction*>(o);
}

// Off the bars and menus now, deleted by Qt once the event being handled has
// returned: only while no more than one event of the program's own loop runs.
void HandOver(QObject* o) {
    // A plain widget has no action and goes straight to deleteLater(). The list of associated
    // objects is a copy, so removing the action does not disturb the loop.
    if (QAction* a = ActionOf(o))
        for (QObject* w : a->associatedObjects())
            if (auto* widget = qobject_cast<QWidget*>(w)) widget->removeAction(a);
    o->deleteLater();
}

void HandOverWaiting() {
    std::vector<QPointer<QObject>> all;
    // The list is emptied before the loop, so an object parked meanwhile lands in a fresh list and
    // not in the one being walked.
    all.swap(Waiting());
    for (auto& o : all)
        if (o) HandOver(o);
}

void CheckWaiting() {
    // Still nested: the single-shot timer is started again and looks once more in 50 ms, until the
    // way is free.
    if (gHandlers > 0 || !OnlyOwnLoop()) {
        if (QTimer* t = RetireTimer()) t->start(50);
        return;
    }
    HandOverWaiting();
}
}  // namespace

HandlerScope::HandlerScope() { ++gHandlers; }
HandlerScope::~HandlerScope() {
    // The count drops before NestingEnded looks at it. The other way round it would still read 1
    // at the end of the outermost handler, and nothing parked would be handed over there.
    --gHandlers;
    NestingEnded();
}

void NestingEnded() {
    // Called at each handler's end, so the cheap tests stand first and the usual case of nothing
    // waiting ends early.
    if (gHandlers == 0 && !Waiting().empty() && OnlyOwnLoop()) HandOverWaiting();
}

void SetBaseLoopLevel(int level) { gBaseLoopLevel = level; }
int BaseLoopLevel() { return gBaseLoopLevel; }

void Retire(QObject* o) {
    // Null is allowed and does nothing.
    if (!o) return;
    Unname(o);
    if (auto* w = qobject_cast<QWidget*>(o)) w->hide();
    if (QAction* a = ActionOf(o)) {
        // The widget of a widget action is a child of the bar it sits on, not of the action, so
        // unnaming the action alone would not reach it.
        if (auto* wa = qobject_cast<QWidgetAction*>(a); wa && wa->defaultWidget())
            Unname(wa->defaultWidget());
        a->setVisible(false);
        // Disabling also silences the action's shortcut, so the key is free for its replacement.
        a->setEnabled(false);
    }
    // One running handler is fine: it may be the object's own, and the deferred deletion waits
    // until it has returned. From two on, an outer handler may still be using the object from
    // inside a nested one.
    if (gHandlers <= 1 && OnlyOwnLoop()) {
        HandOver(o);
        return;
    }
    // Deeper (a refresh inside the dialog a shortcut's button opened): hidden until then.
    Waiting().emplace_back(o);
    // Made on first use and given to the application object, which deletes it at its own end.
    if (!RetireTimer()) {
        auto* t = new QTimer(qApp);
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, t, [] { CheckWaiting(); });
        RetireTimer() = t;
    }
    // The first try comes as soon as the loop turns, later ones at the 50 ms of CheckWaiting. A
    // timer already running is left alone, so a run of retirements cannot keep pushing the check
    // back.
    if (!RetireTimer()->isActive()) RetireTimer()->start(0);
}

void DeleteRetired() {
    // Deleting one may delete others (its children): their pointers go null.
    std::vector<QPointer<QObject>> all;
    // Unlike the hand-over this deletes on the spot, so no method of a parked object may still be
    // running when it is called.
    all.swap(Waiting());
    for (auto& o : all) delete o.data();
}

// Taken and released in pairs by scope; Syncing() stays true until the last guard has gone.
SyncGuard::SyncGuard() { ++gSync; }
SyncGuard::~SyncGuard() { --gSync; }
bool Syncing() { return gSync > 0; }

void ReportEscaped(const char* where) {
    std::optional<rt::Error> err;
    try {
        // Rethrows the exception being handled, to sort it by type in one place. This needs a
        // catch block around the call, as in Guarded: without a current exception, throw ends the
        // program.
        throw;
    } catch (const rt::Error& e) {
        // Kept as a copy, because the error is used after the catch block has ended.
        err.emplace(e);
    } catch (const std::exception& e) {
        // Failures of other types are dressed as a runtime error with the same number and source,
        // so the handler has one type to deal with.
        err.emplace(rt::errc::InvalidProcedureCall, "qtview", e.what());
    } catch (...) {
        err.emplace(rt::errc::InvalidProcedureCall, "qtview", "Unknown failure");
    }
    // With a handler set, the place name is not passed on; it appears just in the text on stderr.
    if (ErrorHandler()) {
        try {
            ErrorHandler()(*err);
        } catch (...) {
            // The handler is the last stop of a failure: one of its own has nowhere left to go.
        }
        return;
    }
    std::cerr << "vrdgui50: error " << err->Number() << " escaped " << where << ": "
              << rt::Printable(err->Description())
              << (err->Source().empty() ? "" : " (" + rt::Printable(err->Source()) + ")") << std::endl;
}

}  // namespace detail
}  // namespace qtview
