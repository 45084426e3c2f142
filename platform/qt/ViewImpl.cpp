/*
 * Joins the forms model to Qt: model notifications are passed to the FormHost kept for the form,
 * and real time is turned into model time. Start builds the application and one QtViewImpl, Exec
 * runs the loop, and Stop takes everything down in reverse. A 10 ms timer queues turns of Tick,
 * which advances the model's clock and so runs its timers and posted events. Message boxes, popup
 * menus, file dialogs and modal forms each run a nested Qt loop, so much of the state here guards
 * against re-entry: depth counters, the queued-turn flag and the list of modal loops.
 */
#include "qt/ViewImpl.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "os/Clipboard.h"
#include "os/Help.h"
#include "qt/Icons.h"
#include "qt/QtAccess.h"
#include "qt/QtClipboard.h"
#include "qt/QtView.h"
#include "ui/Controls.h"
#include "ui/EventLoop.h"
#include "ui/Form.h"
#include "ui/Screen.h"

namespace qtview {
namespace detail {

namespace {
// Set by Start and reset by Stop; the public functions test it, so that outside that span they do
// nothing or return a neutral value.
QtViewImpl* gView = nullptr;
// Holds the application only when Start created it. With an application that already existed it
// stays null, and Stop leaves that one alone.
QApplication* gApp = nullptr;
}  // namespace

QtViewImpl* TheView() { return gView; }

// While the model waits (ui::WaitTurn), a person's input is kept and delivered
// once the wait has ended; Esc is taken as the request to stop waiting. Loops
// opened inside the wait (a message box a timer shows) get their input as usual.
class InputDeferral final : public QObject {
  public:
    // The loop depth at the start of the wait is the mark by which eventFilter tells the wait's
    // own events from those of loops opened inside it. A filter on the application object sees
    // events before their receivers do.
    InputDeferral() : level_(QThread::currentThread()->loopLevel()) { qApp->installEventFilter(this); }
    ~InputDeferral() override {
        qApp->removeEventFilter(this);
        // What is still in the list was never handed back, so the clones are deleted here.
        for (auto& [to, ev] : kept_) delete ev;
    }
    // Reading clears the flag, so one press of Esc is reported once.
    bool TakeEscape() { return std::exchange(escape_, false); }
    // Hands the kept input back to the event queue, in order.
    void Release() {
        // The filter goes first; otherwise the events posted below would be caught again on
        // delivery.
        qApp->removeEventFilter(this);
        for (auto& [to, ev] : kept_) {
            // The receiver may have been destroyed during the wait, which leaves the QPointer
            // null. postEvent takes ownership of the event; without a receiver it has to be
            // deleted here.
            if (to)
                QCoreApplication::postEvent(to, ev);
            else
                delete ev;
        }
        // The posted events now belong to Qt's queue. Left in the list, they would be deleted a
        // second time by the destructor.
        kept_.clear();
    }

  protected:
    bool eventFilter(QObject* to, QEvent* ev) override {
        // With a wait begun at depth 1, a message box shown by a timer runs at depth 2, and its
        // input passes through.
        if (!IsInput(ev) || QThread::currentThread()->loopLevel() > level_) return false;
        if (auto* key = dynamic_cast<QKeyEvent*>(ev); key && key->key() == Qt::Key_Escape) {
            // The release and the shortcut query of Esc are swallowed as well, but only the press
            // counts as a request.
            if (ev->type() == QEvent::KeyPress) escape_ = true;
            return true;
        }
        // Qt frees the original after delivery, so a clone is kept; returning true keeps the
        // original from its receiver.
        kept_.push_back({QPointer<QObject>(to), ev->clone()});
        return true;
    }

  private:
    static bool IsInput(QEvent* ev) {
        switch (ev->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::NonClientAreaMouseButtonRelease:
            case QEvent::NonClientAreaMouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                return true;
            case QEvent::Close:
                return ev->spontaneous();  // the close box, not the program's own close
            default:
                return false;
        }
    }

    int level_;
    bool escape_ = false;
    // Events in order of arrival, owned by this list until Release posts them.
    std::vector<std::pair<QPointer<QObject>, QEvent*>> kept_;
};

QtViewImpl::QtViewImpl() {
    // realClock_ keeps running whatever clock SetClock installs; click holds and activation
    // requests are timed by it, virtual time by clock_.
    realClock_.start();
    clock_ = [this] { return realClock_.elapsed(); };
    lastTick_ = clock_();
    // The timer only queues the turn: a handler that opens a modal loop inside
    // a turn must not stop the clock (Qt does not re-enter a timer's own slot).
    tickTimer_.setInterval(10);
    connect(&tickTimer_, &QTimer::timeout, this, [this] {
        // One flag covers both the timer and IdleCheck, so at most one turn waits in the queue
        // however long the loop was busy.
        if (tickQueued_) return;
        tickQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the turn runs, not after: a handler inside Tick may open a modal
                // loop, and the timer must be able to queue further turns for it.
                tickQueued_ = false;
                Tick();
            },
            Qt::QueuedConnection);
    });
    tickTimer_.start();
    // Events the model has posted need not wait for the next timeout: IdleCheck looks for them
    // whenever the loop is about to sleep.
    if (auto* d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { IdleCheck(); });
}

QtViewImpl::~QtViewImpl() {
    CloseAll();
    // Input still kept from an unfinished wait is dropped with it, not delivered.
    delete deferral_;
}

void QtViewImpl::CloseAll() {
    // quit only asks a loop to return; the RunModal calls further down the stack remove their own
    // entries.
    for (auto& m : modalLoops_) m.loop->quit();
    // The hosts are killed from a copy with the map already empty, so a lookup made during Kill
    // finds no host and the iteration is not disturbed.
    auto hosts = hosts_;
    hosts_.clear();
    for (auto& [f, h] : hosts) h->Kill();
    if (helpWindow_) helpWindow_->deleteLater();
    // Qt stacks override cursors, so as many are taken off as this view put on.
    while (overrideCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --overrideCursors_;
    }
}

// Null for a form without a window of this view; callers test for it, as the model may name such
// forms.
FormHost* QtViewImpl::Host(const ui::Form* f) const {
    auto it = hosts_.find(f);
    return it == hosts_.end() ? nullptr : it->second;
}

// A copy of the pointers, so a caller's loop survives forms being loaded or unloaded by the
// handlers it runs.
std::vector<FormHost*> QtViewImpl::Hosts() const {
    std::vector<FormHost*> r;
    for (auto& [f, h] : hosts_) r.push_back(h);
    return r;
}

QWidget* QtViewImpl::DialogParent(const ui::Form* f) const {
    FormHost* h = Host(f);
    if (!h || !h->Window()) return nullptr;
    // For an MDI child this is the frame's window, not the sub-window. A hidden window gives no
    // parent, since a dialog should not hang on something that is not on screen.
    QWidget* top = h->Window()->window();
    return top && top->isVisible() ? top : nullptr;
}

void QtViewImpl::ForgetHost(const ui::Form* f) {
    auto it = hosts_.find(f);
    if (it == hosts_.end()) return;
    FormHost* h = it->second;
    // Out of the map before Kill, so nothing that runs during the teardown can find the dying
    // host.
    hosts_.erase(it);
    h->Kill();
}

void QtViewImpl::NoteActivationRequest(const ui::Form* f) {
    requestedActive_ = f;
    requestedAt_ = realClock_.elapsed();
}

bool QtViewImpl::IsStaleActivation(const ui::Form* f) const {
    // An activation of another form within 500 ms of a request counts as outdated. After a request
    // for A at 1000 ms, B at 1300 is stale and B at 1500 is not; A itself never is.
    return requestedActive_ && requestedActive_ != f && realClock_.elapsed() - requestedAt_ < 500;
}

// ---------------------------------------------------------------- time and input

void QtViewImpl::SetClock(std::function<int64_t()> nowMs) {
    // An empty function brings back the real clock.
    clock_ = nowMs ? std::move(nowMs) : std::function<int64_t()>([this] { return realClock_.elapsed(); });
    // A new clock may count from any origin. Taking its present value as the base keeps the
    // difference between the two clocks from passing as elapsed time.
    lastTick_ = clock_();
}

void QtViewImpl::Tick() {
    // Depths 0 to 8 pass, so up to nine turns can be nested before further ones are skipped.
    if (tickDepth_ > 8) return;  // turns nested in modal loops, bounded
    if (clickHoldUntil_ != 0 && realClock_.elapsed() < clickHoldUntil_) {
        // The row under a pending click keeps its place: what was posted runs, the
        // timers wait, and time goes on after the release.
        ++tickDepth_;
        Guarded("a timer", [&] { ui::AdvanceTime(0); });
        // The time of the hold is dropped, not saved up: the first turn after it counts only from
        // the last held turn.
        lastTick_ = clock_();
        --tickDepth_;
        return;
    }
    clickHoldUntil_ = 0;
    ++tickDepth_;
    const int64_t now = clock_();
    // Time lost to a long call is not caught up tick by tick, as no real timer does.
    const int64_t passed = std::clamp<int64_t>(now - lastTick_, 0, 1000);
    // Moved on before the handlers run. A timer's handler may open a modal loop with turns of its
    // own, and these would otherwise count the same span again.
    lastTick_ = now;
    // A gap of 5000 ms is passed on as 1000, and a clock that went backwards as 0.
    Guarded("a timer", [&] { ui::AdvanceTime(passed); });
    // The timers have run by now and may have unloaded forms. Polling can do so too, while the
    // copied list still names the host, hence the test for dead ones.
    for (FormHost* h : Hosts())
        if (!h->Dead()) h->PollEditing();
    --tickDepth_;
    NestingEnded();
}

void QtViewImpl::IdleCheck() {
    // With nothing pending no turn is queued; queueing one regardless would wake the loop each
    // time it tried to sleep.
    if (tickQueued_ || ui::PendingEvents() == 0) return;
    tickQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            tickQueued_ = false;
            Tick();
        },
        Qt::QueuedConnection);
}

// The style's scroll bar breadth, which is also its arrow buttons' width.
int32_t QtViewImpl::ScrollArrowPixels() const {
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// The control's widget where the person sees it.
// The text in the font the control's widget draws with (its model font before it has one).
std::optional<std::pair<int32_t, int32_t>> QtViewImpl::TextPixels(const ui::Control& control,
                                                                  std::string_view text) const {
    FormHost* host = Host(control.Parent());
    ControlBinding* binding = host ? host->Binding(&control) : nullptr;
    QWidget* w = binding ? binding->Widget() : nullptr;
    const QFontMetrics fm(
        w ? w->font() : FontFor(control.FontName.Raw(), control.FontSize.Raw(), control.FontBold.Raw()));
    // Carriage returns are dropped, so CR LF counts as one line break. Empty text still splits
    // into one empty line, giving a width of 1 and the height of one line.
    const QStringList lines = Q(std::string(text)).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    int32_t width = 0;
    // The larger of advance and bounding box is taken, because slanted or overhanging glyphs can
    // be drawn wider than the advance.
    for (const QString& line : lines)
        width = std::max<int32_t>({width, fm.horizontalAdvance(line), fm.boundingRect(line).width()});
    // One pixel more: the text's right edge may fall past its advance.
    return std::make_pair(width + 1, static_cast<int32_t>(lines.size()) * fm.lineSpacing());
}

std::optional<ui::PixelRect> QtViewImpl::ScreenRectOf(const ui::Control& control) const {
    FormHost* host = Host(control.Parent());
    ControlBinding* binding = host ? host->Binding(&control) : nullptr;
    QWidget* w = binding ? binding->Widget() : nullptr;
    // A control without a host, a widget or visibility has no place on the screen, which the
    // caller learns from the empty result.
    if (!w || !w->isVisible()) return std::nullopt;
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return ui::PixelRect{at.x(), at.y(), w->width(), w->height()};
}

void QtViewImpl::ProcessInput() {
    // A handler run from here may ask for input again; depths 0 to 4 pass, and deeper calls return
    // at once so the stack stays bounded.
    if (inputDepth_ > 4) return;
    ++inputDepth_;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --inputDepth_;
    NestingEnded();
}

// One turn of a wait. The first call starts holding input back, and it stays held across calls
// until WaitEnded, so each wait must finish with that call. The result is true when Esc was
// pressed since the last call.
bool QtViewImpl::ProcessWaiting() {
    if (!deferral_) deferral_ = new InputDeferral();
    // Shares its depth counter with ProcessInput. At the limit no events are run, but an Esc
    // already noted is still reported.
    if (inputDepth_ <= 4) {
        ++inputDepth_;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        --inputDepth_;
        NestingEnded();
    }
    return deferral_->TakeEscape();
}

void QtViewImpl::WaitEnded() {
    if (!deferral_) return;
    // Posting only queues the input, so it reaches its widgets after the deferral is gone and the
    // loop turns again.
    deferral_->Release();
    delete deferral_;
    deferral_ = nullptr;
}

void QtViewImpl::QuitModalLoops(const ui::Form* f) {
    // The list is not changed here: quit marks the loop, and RunModal erases the entry once its
    // exec returns.
    for (auto& m : modalLoops_)
        if (m.form == f) m.loop->quit();
}

void QtViewImpl::MaybeQuit() {
    // Only while Exec runs is there a loop of the program's own to end. The zero timer lets the
    // handler that unloaded the last form finish first.
    if (executing_ && ui::Forms().empty()) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// ---------------------------------------------------------------- observer

void QtViewImpl::FormLoaded(ui::Form& f) {
    // A form loaded again gets a fresh host; one left from before is torn down first.
    ForgetHost(&f);
    auto* h = new FormHost(*this, f);
    // Entered in the map before Build, so lookups made while the widgets are created already find
    // the host.
    hosts_[&f] = h;
    h->Build();
}

void QtViewImpl::FormShown(ui::Form& f, bool modal) {
    if (FormHost* h = Host(&f)) {
        // While the guard lives, Syncing() is true and bindings take widget signals as echoes of
        // the model, not as a person's input. Without it a change could travel back to the model
        // as an event. The notifications below use it the same way.
        SyncGuard guard;
        h->Shown(modal);
    }
}

void QtViewImpl::FormHidden(ui::Form& f) {
    if (FormHost* h = Host(&f)) {
        SyncGuard guard;
        h->Hidden();
    }
    // Hiding a modal form is what lets its RunModal return, so this is done with or without a
    // host.
    QuitModalLoops(&f);
}

void QtViewImpl::FormUnloaded(ui::Form& f) {
    // The loops are told to quit before the host goes; they return only after this call has
    // unwound.
    QuitModalLoops(&f);
    {
        SyncGuard guard;
        ForgetHost(&f);
    }
    // The pointer is only compared, never followed, but another form could later be created at the
    // same address and be taken for this one.
    if (requestedActive_ == &f) requestedActive_ = nullptr;
    MaybeQuit();
}

void QtViewImpl::FormActivated(ui::Form& f) {
    if (FormHost* h = Host(&f)) {
        SyncGuard guard;
        h->Activated();
    }
}

void QtViewImpl::FormMoved(ui::Form& f) {
    if (FormHost* h = Host(&f)) {
        SyncGuard guard;
        h->Moved();
    }
}

void QtViewImpl::FormPropertyChanged(ui::Form& f, std::string_view name) {
    if (FormHost* h = Host(&f)) {
        SyncGuard guard;
        h->FormProperty(name);
    }
}

void QtViewImpl::ControlCreated(ui::Control& c) {
    if (FormHost* h = Host(c.Parent())) {
        SyncGuard guard;
        h->ControlCreated(c);
    }
}

void QtViewImpl::ControlRemoved(ui::Control& c) {
    if (FormHost* h = Host(c.Parent())) {
        SyncGuard guard;
        h->ControlRemoved(c);
    }
}

void QtViewImpl::PropertyChanged(ui::Control& c, std::string_view name) {
    if (FormHost* h = Host(c.Parent())) {
        SyncGuard guard;
        h->ControlProperty(c, name);
    }
}

void QtViewImpl::ItemsChanged(ui::Control& c) {
    if (FormHost* h = Host(c.Parent())) {
        SyncGuard guard;
        h->ControlItems(c);
    }
}

void QtViewImpl::FocusChanged(ui::Form& f, ui::Control* focused) {
    if (FormHost* h = Host(&f)) {
        SyncGuard guard;
        h->FocusChanged(focused);
    }
}

void QtViewImpl::ScreenChanged(std::string_view name) {
    if (name != "MousePointer") return;
    const int32_t p = ui::Screen().MousePointer.Raw();
    // The old override is removed before a new one is set, so repeated changes never stack and a
    // single restore brings back the widgets' own cursors. Pointer 0 means no override.
    while (overrideCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --overrideCursors_;
    }
    if (p != 0) {
        QApplication::setOverrideCursor(QCursor(CursorFor(p)));
        ++overrideCursors_;
    }
}

// ---------------------------------------------------------------- message boxes

namespace {
// A word longer than a box can be wide (a path, a list run together) may break
// after its separators and every few characters, so the box wraps it.
QString Wrappable(const QString& text) {
    // Words up to this many characters are left as they are.
    constexpr int kLongest = 40;
    // The zero width space: nothing is drawn, but a line may be broken there.
    const QChar breakHere(0x200B);
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].isSpace()) {
            // White space is copied unchanged, so the line breaks of the prompt survive.
            out += text[i++];
            continue;
        }
        qsizetype j = i;
        while (j < text.size() && !text[j].isSpace()) ++j;
        const QString word = text.mid(i, j - i);
        i = j;
        if (word.size() <= kLongest) {
            out += word;
            continue;
        }
        int run = 0;
        for (QChar c : word) {
            out += c;
            ++run;
            const bool separator = c == u'\\' || c == u'/' || c == u',' || c == u';' || c == u'_';
            // The count restarts after each break. A word of 100 letters gets breaks after 40 and
            // 80; a long path also gets one after each slash, so it parts between folders first.
            if (run >= kLongest || separator) {
                out += breakHere;
                run = 0;
            }
        }
    }
    return out;
}
}  // namespace

// Builds the box from the request's button code, runs it, and turns the button clicked back into
// the model's answer code. The default, escape and session-end rules decide the answer when none
// was clicked.
int32_t QtViewImpl::ShowMsgBox(const ui::MsgBoxRequest& request) {
    // The session ends: nobody is there to answer.
    if (SessionEnding()) return ui::MsgBoxDefault(request.buttons);
    QWidget* parent = DialogParent(request.owner);
    if (!parent) parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("MsgBox"));
    box.setWindowTitle(Q(request.title));
    box.setTextFormat(Qt::PlainText);
    box.setText(Wrappable(Q(request.prompt)));
    // These bits hold one icon code, compared as a whole and not flag by flag; any other code
    // shows no icon.
    switch (request.buttons & 0x70) {
        case ui::vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case ui::vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case ui::vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case ui::vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    // Ties a button of the box to the answer it stands for. The Help button is left out, so it can
    // never become an answer.
    struct Choice {
        QAbstractButton* button;
        int32_t result;
    };
    std::vector<Choice> choices;
    const auto results = ui::MsgBoxButtons(request.buttons);
    for (int32_t r : results) {
        QMessageBox::StandardButton sb = QMessageBox::Ok;
        switch (r) {
            case ui::vbCancel:
                sb = QMessageBox::Cancel;
                break;
            case ui::vbAbort:
                sb = QMessageBox::Abort;
                break;
            case ui::vbRetry:
                sb = QMessageBox::Retry;
                break;
            case ui::vbIgnore:
                sb = QMessageBox::Ignore;
                break;
            case ui::vbYes:
                sb = QMessageBox::Yes;
                break;
            case ui::vbNo:
                sb = QMessageBox::No;
                break;
            default:
                sb = QMessageBox::Ok;
                break;
        }
        choices.push_back({box.addButton(sb), r});
    }
    const int32_t def = ui::MsgBoxDefault(request.buttons);
    // Esc answers Cancel where there is one, OK when it is the only button, nothing otherwise.
    int32_t escape = 0;
    if (std::find(results.begin(), results.end(), ui::vbCancel) != results.end()) {
        escape = ui::vbCancel;
    } else if (results.size() == 1) {
        escape = results[0];
    }
    QAbstractButton* help = nullptr;
    if (request.buttons & ui::vbMsgBoxHelpButton) {
        help = box.addButton(QMessageBox::Help);
        // Enter answers the box, never opens the help.
        if (auto* p = qobject_cast<QPushButton*>(help)) p->setAutoDefault(false);
        // Its message's page, else the page of the window it came from.
        const ui::Control* focus = request.owner ? request.owner->ActiveControl() : nullptr;
        // The id of the focused control goes before that of its form; without an owner the origin
        // is 0.
        const int32_t origin = focus && focus->HelpContextID.Raw() != 0 ? focus->HelpContextID.Raw()
                               : request.owner                          ? request.owner->HelpContextID.Raw()
                                                                        : 0;
        const ui::HelpRequest hr{request.helpFile, 1, os::Help().BoxContext(request.context, origin),
                                 request.title, request.prompt};
        // The request is captured by value, as the handler runs later, inside exec.
        connect(help, &QAbstractButton::clicked, this, [hr] { Guarded("help", [&] { ui::ShowHelp(hr); }); });
    }
    for (auto& c : choices) {
        // One button can be both, as the only button of a box is.
        if (c.result == def) box.setDefaultButton(static_cast<QPushButton*>(c.button));
        if (c.result == escape) box.setEscapeButton(c.button);
    }
    // Never taller than the screen leaves: the lines that do not fit give way to
    // "…", the whole text stays under Show Details.
    // (The title bar and border a window manager adds are reckoned at 64 pixels.)
    QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // A screen with 1080 pixels available leaves 1016 for the box.
    const int tallest = screen ? screen->availableGeometry().height() - 64 : 0;
    if (screen && box.sizeHint().height() > tallest) {
        QStringList lines = Q(request.prompt).split(QLatin1Char('\n'));
        // Whole lines go first, from the end, with the height measured again after each; the first
        // line always stays.
        while (lines.size() > 1 && box.sizeHint().height() > tallest) {
            lines.removeLast();
            box.setText(Wrappable(lines.join(QLatin1Char('\n')) + QStringLiteral("\n\u2026")));
        }
        QString first = lines.front();
        // Reached with work to do only when a single line is still too tall. It is halved until it
        // fits, so 800 characters become 400, then 200.
        while (first.size() > 1 && box.sizeHint().height() > tallest) {
            first.truncate(first.size() / 2);
            box.setText(Wrappable(first + QStringLiteral("\u2026")));
        }
        box.setDetailedText(Q(request.prompt));
    }
    // The Help button shows the topic and leaves the question open.
    QAbstractButton* clicked = nullptr;
    // A click on Help ends exec like any other button, so the same box is run again. The bound
    // keeps this from going on for ever.
    for (int round = 0; round < 1000; ++round) {
        box.exec();
        clicked = box.clickedButton();
        if (!help || clicked != help || SessionEnding()) break;
    }
    for (auto& c : choices)
        if (c.button == clicked) return c.result;
    // Closed as the session ends: the answer that decides nothing.
    if (SessionEnding()) {
        // Yes, No and Cancel gives Cancel; Yes and No gives No. A box with only OK has neither and
        // falls through to the line below, which gives OK.
        for (int32_t undecided : {ui::vbCancel, ui::vbNo})
            if (std::find(results.begin(), results.end(), undecided) != results.end()) return undecided;
    }
    return escape != 0 ? escape : def;
}

// ---------------------------------------------------------------- popup menus

namespace {
// Fills the menu level by level. The map is shared by all levels, so an action chosen deep in a
// submenu still leads to its model entry.
void AddPopupEntries(QMenu& menu, const std::vector<ui::PopupEntry>& entries,
                     std::map<QAction*, ui::Menu*>& map) {
    for (const auto& e : entries) {
        const QString caption = Q(e.caption);
        // A caption of a single dash is a separator, whatever else the entry holds.
        if (caption.trimmed() == QStringLiteral("-")) {
            menu.addSeparator();
            continue;
        }
        if (!e.children.empty()) {
            QMenu* sub = menu.addMenu(caption);
            sub->setEnabled(e.enabled);
            // The title of a submenu only opens it and is not entered in the map.
            AddPopupEntries(*sub, e.children, map);
            continue;
        }
        QAction* a = menu.addAction(caption);
        a->setObjectName(Q(e.name));
        a->setEnabled(e.enabled);
        if (e.checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        if (e.isDefault) menu.setDefaultAction(a);
        map[a] = e.menu;
    }
}
}  // namespace

namespace {
// Where a menu opened from the keyboard shows: below the start of the current
// item of a list, tree or grid while it is in sight, else in the widget's middle.
QPoint KeyboardMenuPoint(QWidget& w) {
    if (auto* items = qobject_cast<QAbstractItemView*>(&w)) {
        // Without a current item the rectangle is empty, and the menu opens in the middle.
        const QRect cell = items->visualRect(items->currentIndex());
        if (cell.isValid() && items->viewport()->rect().intersects(cell))
            return items->viewport()->mapToGlobal(cell.bottomLeft());
    }
    return w.mapToGlobal(w.rect().center());
}
}  // namespace

// Shows the menu and waits for it. The chosen entry is returned, not run: raising its click is
// left to the caller.
ui::Menu* QtViewImpl::ShowPopup(const ui::PopupRequest& request) {
    clickHoldUntil_ = 0;  // the press opened a menu: its release is the menu's
    QMenu menu(DialogParent(request.form));
    menu.setObjectName(Q(request.menuName));
    std::map<QAction*, ui::Menu*> map;
    AddPopupEntries(menu, request.entries, map);
    // Qt does not count separators here, so a menu of nothing but lines is not shown either.
    if (menu.isEmpty()) return nullptr;
    QPoint at = QCursor::pos();
    // A given position is in twips of the form's client area; (0, 0) stands for none given. Then
    // the widget the menu was asked from by keyboard decides, else the mouse.
    if (request.x != 0 || request.y != 0) {
        if (FormHost* h = Host(request.form); h && h->Client())
            at = h->Client()->mapToGlobal(
                QPoint(Px(static_cast<int32_t>(request.x)), Px(static_cast<int32_t>(request.y))));
    } else if (QWidget* w = keyboardMenuFrom_) {
        at = KeyboardMenuPoint(*w);
    }
    QAction* chosen = menu.exec(at);
    // A menu closed without a choice yields a null action, which is not in the map.
    auto it = map.find(chosen);
    return it == map.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- file dialogs

namespace {
// "Text files (*.txt)|*.txt|All files (*.*)|*.*" as Qt's name filters.
QStringList NameFilters(const std::string& filter) {
    QStringList parts = Q(filter).split(u'|');
    QStringList r;
    // Descriptions and patterns alternate. A last part without its partner is dropped, and an
    // empty filter gives no entries.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            // To Qt "*.*" asks for a dot in the name, so files without an extension would be
            // missing.
            patterns << (t == QStringLiteral("*.*") ? QStringLiteral("*") : t);
        }
        const qsizetype paren = desc.lastIndexOf(u'(');
        // The patterns are added again below, so those already shown in the description are cut:
        // "Text files (*.txt)" becomes "Text files" and then "Text files (*.txt)", not the
        // patterns twice. A description that is all parentheses is kept.
        if (paren > 0 && desc.endsWith(u')')) desc = desc.left(paren).trimmed();
        r << QStringLiteral("%1 (%2)").arg(desc, patterns.join(u' '));
    }
    return r;
}

}  // namespace

// Read afresh for each dialog, so a change takes effect from the next one on.
bool& NativeFileDialogs() {
    static bool native = true;
    return native;
}

ui::FileDialogResult QtViewImpl::ShowFileDialog(const ui::FileDialogRequest& request) {
    const bool open = request.kind == ui::FileDialogKind::Open;
    QFileDialog dlg(DialogParent(request.owner));
    dlg.setObjectName(QStringLiteral("FileDialog"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, !NativeFileDialogs());
    dlg.setWindowTitle(request.title.empty() ? (open ? QStringLiteral("Open") : QStringLiteral("Save As"))
                                             : Q(request.title));
    dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(open && (request.flags & ui::cdlOFNFileMustExist) ? QFileDialog::ExistingFile
                                                                      : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to; the model asks only when the flag is set.
    if (!open && !(request.flags & ui::cdlOFNOverwritePrompt))
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.defaultExt.empty()) dlg.setDefaultSuffix(Q(request.defaultExt));
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // The request counts filters from 1; an index outside the list selects the first.
        const int i =
            request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex - 1 : 0;
        dlg.selectNameFilter(filters[i]);
    }
    if (!request.initDir.empty()) dlg.setDirectory(Q(request.initDir));
    if (!request.fileName.empty()) dlg.selectFile(Q(request.fileName));
    ui::FileDialogResult res;
    // A cancelled dialog returns the result as it was constructed; cancelled becomes false only
    // once a file is chosen.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return res;
    res.cancelled = false;
    res.fileName = S(dlg.selectedFiles().front());
    // Back to counting from 1: the second filter has index 1 and is reported as 2. A filter not in
    // the list is -1 and comes out as 0.
    res.filterIndex = static_cast<int32_t>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return res;
}

// ---------------------------------------------------------------- help

void QtViewImpl::ShowHelp(const ui::HelpRequest& request) {
    // The window is built at the first request and kept; closing it only hides it.
    if (!helpWindow_) {
        helpWindow_ = new QDialog(nullptr, Qt::Window);
        helpWindow_->setObjectName(QStringLiteral("HelpWindow"));
        helpWindow_->setWindowTitle(QStringLiteral("Help"));
        auto* layout = new QVBoxLayout(helpWindow_);
        helpTitle_ = new QLabel(helpWindow_);
        helpTitle_->setObjectName(QStringLiteral("HelpTitle"));
        helpTitle_->setTextFormat(Qt::PlainText);
        helpTitle_->setWordWrap(true);
        QFont bold = helpTitle_->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.3);
        helpTitle_->setFont(bold);
        layout->addWidget(helpTitle_);
        // Pages of our own: the topic's page and the contents, linked by "topic:" addresses.
        helpText_ = new QTextBrowser(helpWindow_);
        helpText_->setObjectName(QStringLiteral("HelpText"));
        // Links are never followed by the browser itself; the handler below decides what each one
        // does.
        helpText_->setOpenLinks(false);
        helpText_->setMinimumSize(420, 260);
        connect(helpText_.data(), &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            // A page file's link: another page by name, or a part of this one.
            if (url.scheme().isEmpty()) {
                if (url.path().isEmpty())
                    helpText_->scrollToAnchor(url.fragment());
                else
                    ShowHelpPage(os::Help().PageOfLink(url.toString().toStdString()));
                return;
            }
            // Addresses of other schemes do nothing.
            if (url.scheme() != QLatin1String("topic")) return;
            const QString which = url.path();
            if (which == QLatin1String("contents")) {
                ShowHelpPage(os::Help().ContentsPage());
            } else {
                bool ok = false;
                const int context = which.toInt(&ok);
                // The path of "topic:12" is "12", shown as context 12; a path that is no number is
                // ignored.
                if (ok) ShowHelpPage(os::Help().PageFor(os::helpcmd::Context, context));
            }
        });
        layout->addWidget(helpText_, 1);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, helpWindow_);
        connect(buttons, &QDialogButtonBox::rejected, helpWindow_.data(), &QDialog::hide);
        layout->addWidget(buttons);
    }
    std::string text = request.text;
    if (helpResolver_) {
        try {
            // Only a non-empty answer replaces the request's own text.
            if (std::string named = helpResolver_(request); !named.empty()) text = named;
        } catch (...) {
            // No page for the request: the help window shows the request's own text.
        }
    }
    const auto command = static_cast<uint32_t>(request.command);
    // Without a context id there is nothing to remember the topic under, so such requests only
    // show their page.
    if ((command == os::helpcmd::Context || command == os::helpcmd::ContextPopup) && request.context != 0)
        os::Help().RememberTopic({request.context, request.title, text});
    ShowHelpPage(os::Help().PageFor(command, request.context, request.title, text));
    // Asked from a modal dialog, the window hangs on it: the dialog's modality
    // would otherwise block it until the dialog closes.
    QWidget* modal = QApplication::activeModalWidget();
    // The help window cannot be its own parent.
    if (modal == helpWindow_) modal = nullptr;
    // setParent hides the window and would reset its flags, so the flags are passed along, it is
    // shown again below, and the call is made only when the parent changes. As a child, the window
    // is destroyed with its dialog unless a later request moves it.
    if (helpWindow_->parentWidget() != modal) helpWindow_->setParent(modal, helpWindow_->windowFlags());
    helpWindow_->adjustSize();
    helpWindow_->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) helpWindow_->raise();
    helpWindow_->activateWindow();
}

void QtViewImpl::ShowHelpPage(const os::HelpPage& page) {
    if (!helpWindow_) return;
    helpWindow_->setWindowTitle(Q("Help - " + page.title));
    helpTitle_->setText(Q(page.title));
    helpText_->setHtml(Q(page.html));
    // Setting the text returns the view to the top, so the anchor is looked up last.
    if (!page.anchor.empty()) helpText_->scrollToAnchor(Q(page.anchor));
}

// ---------------------------------------------------------------- modal forms

bool QtViewImpl::RunModal(ui::Form& form) {
    // Blocks until the form is hidden or unloaded. A form not on screen would never send the
    // notification that ends the loop, so there is no wait for it.
    if (!Host(&form) || !form.IsLoaded() || !form.Visible.Raw()) return true;
    clickHoldUntil_ = 0;  // a dialog the click opened has its own timers
    QEventLoop loop;
    // The list points at a loop on this stack frame, so the entry must be gone before the function
    // returns.
    modalLoops_.push_back({&form, &loop});
    loop.exec(QEventLoop::DialogExec);
    // Found by the loop's address, not the form's, so that other entries stay whatever form they
    // belong to.
    modalLoops_.erase(std::remove_if(modalLoops_.begin(), modalLoops_.end(),
                                     [&](const ModalLoop& m) { return m.loop == &loop; }),
                      modalLoops_.end());
    NestingEnded();
    return true;
}

}  // namespace detail

// ================================================================ public API

using detail::gApp;
using detail::gView;

bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable set to the empty string counts as not set.
        return v && *v;
    };
    const char* platforms = std::getenv("QT_QPA_PLATFORM");
    if (!platforms || !*platforms) return set("DISPLAY") || set("WAYLAND_DISPLAY");
    // Platforms Qt tries in turn ("wayland;xcb"), each with its options after ':'.
    // The X and Wayland ones need their display; Qt gives up hard without one.
    for (const QString& entry : QString::fromLocal8Bit(platforms).split(u';')) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        if (name.isEmpty()) continue;
        if (name == QLatin1String("xcb")) {
            // Taken by prefix, so variants such as "wayland-egl" need the same variable.
            if (set("DISPLAY")) return true;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (set("WAYLAND_DISPLAY")) return true;
        } else {
            return true;  // offscreen, minimal, vnc, linuxfb, eglfs: no display server
        }
    }
    return false;
}

bool IsStarted() { return gView != nullptr; }

bool Start(int& argc, char** argv) {
    // A second call changes nothing and reports success.
    if (gView) return true;
    if (!HasDisplay()) return false;
    if (!QApplication::instance()) gApp = new QApplication(argc, argv);
    // An application object made elsewhere is used, but only a QApplication can have widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // Forms may be loaded but hidden; the program ends when the last one unloads (MaybeQuit), not
    // when the last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // The X11 window class (the desktop entry's StartupWMClass), whatever the program file is called.
    QCoreApplication::setApplicationName(detail::Q(ui::App().EXEName));
    // The desktop entry the windows belong to (its file name without .desktop):
    // the Wayland app id, and how a shell matches the windows to the entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("vorlane-console"));
    icons::SetUp();
    QApplication::setWindowIcon(icons::ProgramIcon());
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const double dpi = s->logicalDotsPerInchX() > 0 ? s->logicalDotsPerInchX() : 96.0;
        // An inch has 1440 twips: 96 dpi gives 15 per pixel, 120 gives 12 and 144 gives 10. The
        // limits cover odd screen reports; 300 dpi would give 5 and is raised to 6.
        const int tpp = std::clamp(static_cast<int>(std::lround(1440.0 / dpi)), 6, 30);
        ui::Screen().SetTwipsPerPixel(tpp, tpp);
        ui::Screen().SetPixels(s->geometry().width(), s->geometry().height());
        ui::Screen().SetAvailableHeightPixels(s->availableGeometry().height());
        ui::Screen().SetColorDepth(s->depth());
    }
    gView = new detail::QtViewImpl();
    // The model gets its view only after the screen's measures are in place, so forms built from
    // here on use the right scale.
    ui::SetView(gView);
    // The OS layer's clipboard becomes the system one; its help requests show here.
    os::SystemClipboard().SetBackend(MakeSystemClipboard());
    os::Help().SetViewer([](const os::HelpRequest& r) {
        if (gView)
            gView->ShowHelp(ui::HelpRequest{r.helpFile, static_cast<int32_t>(r.command), r.context, {}, {}});
    });
    return true;
}

int Exec() {
    if (!gView) return 1;
    // MaybeQuit acts when a form unloads; with none loaded nothing would ever end the loop.
    if (ui::Forms().empty()) return 0;
    gView->SetExecuting(true);
    // The depth inside the exec below, so 1 when called outside any loop. The closing at the
    // session's end compares with it to see that no nested loop is left.
    detail::SetBaseLoopLevel(QThread::currentThread()->loopLevel() + 1);
    const int rc = QApplication::exec();
    detail::SetBaseLoopLevel(0);
    gView->SetExecuting(false);
    return rc;
}

void Stop() {
    if (!gView) return;
    // The model is detached first, so it no longer calls a view that is being destroyed.
    ui::SetView(nullptr);
    os::SystemClipboard().SetBackend(nullptr);
    os::Help().SetViewer(nullptr);
    delete gView;
    gView = nullptr;
    // The remaining objects go while the application still exists, as widgets must not outlive it.
    detail::DeleteRetired();
    // No loop runs any more to carry out deleteLater calls, such as the help window's, so they are
    // carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (gApp) {
        delete gApp;
        gApp = nullptr;
    }
}

bool SaveScreenshot(ui::Form& form, const std::string& path) {
    if (!gView) return false;
    detail::FormHost* h = gView->Host(&form);
    if (!h || !h->Window()) return false;
    // Refreshes and layouts normally wait for the loop; doing them now makes the picture show the
    // model's present state.
    h->FlushRefreshes();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QPixmap pm = h->Window()->grab();
    return !pm.isNull() && pm.save(detail::Q(path), "PNG");
}

void SetHelpTopicResolver(std::function<std::string(const ui::HelpRequest&)> resolver) {
    // Kept by the view, so it has to be set after Start and again after a Stop; a call without a
    // view is dropped.
    if (gView) gView->SetHelpResolver(std::move(resolver));
}

// ---------------------------------------------------------------- test access

QWidget* WindowOf(ui::Form& form) {
    detail::FormHost* h = gView ? gView->Host(&form) : nullptr;
    return h ? h->Window() : nullptr;
}

QWidget* ClientOf(ui::Form& form) {
    detail::FormHost* h = gView ? gView->Host(&form) : nullptr;
    return h ? h->Client() : nullptr;
}

QMenuBar* MenuBarOf(ui::Form& form) {
    detail::FormHost* h = gView ? gView->Host(&form) : nullptr;
    return h ? h->MenuBar() : nullptr;
}

QMdiArea* MdiAreaOf(ui::Form& form) {
    detail::FormHost* h = gView ? gView->Host(&form) : nullptr;
    return h ? h->MdiArea() : nullptr;
}

QWidget* WidgetOf(ui::Control& control) {
    detail::FormHost* h = gView ? gView->Host(control.Parent()) : nullptr;
    detail::ControlBinding* b = h ? h->Binding(&control) : nullptr;
    return b ? b->Widget() : nullptr;
}

QAction* ActionOf(ui::Menu& menu) {
    detail::FormHost* h = gView ? gView->Host(menu.Parent()) : nullptr;
    return h ? h->ActionOf(&menu) : nullptr;
}

int DropOnto(ui::Control& source, ui::Control& target, int x, int y, bool ctrl) {
    detail::FormHost* hs = gView ? gView->Host(source.Parent()) : nullptr;
    detail::FormHost* ht = gView ? gView->Host(target.Parent()) : nullptr;
    detail::ControlBinding* s = hs ? hs->Binding(&source) : nullptr;
    detail::ControlBinding* t = ht ? ht->Binding(&target) : nullptr;
    // Both controls need a widget binding; without one the drop counts as having no effect.
    if (!s || !t) return 0;
    const Qt::DropAction a = t->DeliverDrop(*s, QPoint(x, y), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    return a == Qt::MoveAction ? 2 : a == Qt::CopyAction ? 1 : 0;
}

QWidget* HelpWindow() { return gView ? gView->HelpWindow() : nullptr; }

// Works without a view too, since the setting is kept outside it and survives Stop.
void UseNativeFileDialogs(bool native) { detail::NativeFileDialogs() = native; }

void SetClock(std::function<int64_t()> nowMs) {
    if (gView) gView->SetClock(std::move(nowMs));
}

void Tick() {
    if (gView) gView->Tick();
}

}  // namespace qtview
