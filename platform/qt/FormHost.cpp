/*
 * Keeps a model form (ui::Form) and the Qt window that shows it in step, in both directions.
 * Changes in the model arrive through calls such as Shown, FormProperty and ControlProperty and
 * end in Moved, ApplyWindowState or a control's binding; what the person does arrives through the
 * event filter, the client area and the menu actions and reaches the form inside Guarded. While a
 * SyncGuard is held, handlers that ask Syncing() drop or postpone their event, so that a change
 * does not echo back. The form counts in twips and Qt in pixels, so geometry is converted both
 * ways. Work that must wait for Qt to settle runs from the event loop through Defer, and dead_
 * stops it after Kill.
 */
#include "qt/FormHost.h"

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include "qt/Accessible.h"
#include "qt/Icons.h"
#include "qt/ViewImpl.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Screen.h"
#include "ui/Services.h"

namespace qtview::detail {

namespace {
// Compares the characters, not the pointers, so the property name need not end in a null.
bool Is(std::string_view a, const char* b) { return a == b; }

// Brings a window to the front (the offscreen platform of the tests has no front).
void Raise(QWidget* w) {
    // Asked once and kept; the first call must come after the application object exists, or the
    // platform name would be empty for good.
    static const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    if (!offscreen) w->raise();
}

// Minimized is tested first because Qt can hold both flags at once: a maximised window that was
// then minimised counts as minimised. Full screen, which the model has no value for here, counts
// as normal.
int StateOf(Qt::WindowStates s) {
    if (s & Qt::WindowMinimized) return ui::vbMinimized;
    if (s & Qt::WindowMaximized) return ui::vbMaximized;
    return ui::vbNormal;
}
}  // namespace

// The area the controls live in: tells the host when it is resized or clicked.
class FormHost::ClientArea final : public QWidget {
  public:
    ClientArea(FormHost* host, QWidget* parent) : QWidget(parent), host_(host) {}

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // The host lays out the MDI area and passes the new size on to the form, unless the resize
        // came from the model.
        if (host_) host_->ClientResized();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QWidget::mouseReleaseEvent(e);
        // The release must still lie inside the area: pressing here and letting go elsewhere is no
        // click.
        if (host_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            host_->ClientClicked();
    }

  private:
    // The window is deleted through deleteLater and so can outlive the host for a moment; the
    // QPointer is null by then and the handlers do nothing.
    QPointer<FormHost> host_;
};

FormHost::FormHost(QtViewImpl& view, ui::Form& form) : view_(view), form_(&form) {}

// Bindings go before the window that holds their widgets. The window disappears at once but is
// deleted from the event loop, so that an event it is still handling can finish.
FormHost::~FormHost() {
    bindings_.clear();
    if (window_) {
        window_->hide();
        window_->deleteLater();
    }
}

// Null for a control without a binding; callers have to check.
ControlBinding* FormHost::Binding(const ui::Control* c) const {
    auto it = bindings_.find(c);
    return it == bindings_.end() ? nullptr : it->second.get();
}

// Null when the menu has no entry, and also when Qt has deleted the entry's action in the
// meantime.
QAction* FormHost::ActionOf(const ui::Menu* m) const {
    auto it = menus_.find(m);
    return it == menus_.end() ? nullptr : it->second.action.data();
}

// ---------------------------------------------------------------- building

void FormHost::AddBarAreas() {
    // Stacks top bars, client area and bottom bars in layout_, which must exist already. The
    // client's stretch of 1 gives it the height the bars leave over.
    topArea_ = new QVBoxLayout();
    topArea_->setSpacing(0);
    layout_->addLayout(topArea_);
    client_ = new ClientArea(this, content_);
    layout_->addWidget(client_, 1);
    bottomArea_ = new QVBoxLayout();
    bottomArea_->setSpacing(0);
    layout_->addLayout(bottomArea_);
}

// Makes one of three windows: a QMainWindow for the MDI frame, a QMdiSubWindow for an MDI child,
// or a plain top-level widget. Afterwards window_ is the outermost widget in each case, and a
// non-null main_ or sub_ tells the other methods which kind they deal with.
void FormHost::BuildWindow() {
    const QString name = Q(form_->Name());
    if (form_->IsMDIForm()) {
        main_ = new QMainWindow();
        client_ = new ClientArea(this, main_);
        main_->setCentralWidget(client_);
        // A child of the client area and not the central widget itself, so that aligned controls
        // can lie around it; LayoutMdiArea gives it the room they leave.
        mdi_ = new QMdiArea(client_);
        mdi_->setObjectName(name + QStringLiteral(".MDIClient"));
        mdi_->setAccessibleName(QStringLiteral("Child windows"));
        mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            // Qt sends a null window when no child is active any more, which is nothing to tell a
            // form.
            if (!w || Syncing() || dead_) return;
            for (FormHost* h : view_.Hosts())
                if (h->sub_ == w && !h->dead_) h->WindowActivatedByUser(false);
        });
        window_ = main_;
    } else if (form_->IsMDIChild()) {
        FormHost* frame = view_.Host(form_->MDIParent());
        content_ = new QWidget();
        layout_ = new QVBoxLayout(content_);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(0);
        AddBarAreas();
        sub_ = new QMdiSubWindow();
        sub_->setWidget(content_);
        // Closing must not destroy the window: the form may refuse, and the host deletes the
        // window itself in Kill or its destructor.
        sub_->setAttribute(Qt::WA_DeleteOnClose, false);
        if (frame && frame->mdi_) frame->mdi_->addSubWindow(sub_);
        sub_->hide();
        // Ctrl+F4 closes the child window as its close box does, also where the
        // platform's own key for closing is another (Ctrl+W on X11).
        const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
        if (!QKeySequence::keyBindings(QKeySequence::Close).contains(ctrlF4)) {
            // The shortcut works only while the focus is inside this child, so the same key in
            // several children is not ambiguous.
            auto* close = new QShortcut(ctrlF4, sub_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
            connect(close, &QShortcut::activated, this, [this] {
                if (!Syncing()) CloseByUser();
            });
        }
        window_ = sub_;
    } else {
        content_ = new QWidget(nullptr, Qt::Window);
        layout_ = new QVBoxLayout(content_);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(0);
        AddBarAreas();
        window_ = content_;
        // A window of its own is a dialog of the frame's (Qt's plain widget would be a filler).
        SetAccessibleRole(window_, QAccessible::Dialog);
    }
    window_->setObjectName(name);
    client_->setObjectName(name + QStringLiteral(".Client"));
    // From here on the window's close, move, resize, state and key events pass through eventFilter
    // first.
    window_->installEventFilter(this);
    ApplyWindowFlags();
}

// Creates every binding before applying properties to any, so that Binding finds the other
// controls whatever their order. Menus come before Moved because the menu bar's height is part of
// the window's size, and the MDI area is laid out last, around controls that have their places.
void FormHost::Build() {
    SyncGuard guard;
    BuildWindow();
    // A copy of the list, so that both loops below walk the same controls.
    const auto controls = form_->Controls();
    for (ui::Control* c : controls) {
        auto b = MakeBinding(*this, *c);
        b->Create(client_);
        bindings_[c] = std::move(b);
    }
    for (ui::Control* c : controls) bindings_[c]->ApplyAll();
    // Each property goes through the same path as a later change; names that FormProperty does not
    // know have no effect.
    for (ui::PropBase* p : form_->Properties()) FormProperty(p->Name());
    RebuildMenus();
    ApplyTabOrder();
    Moved();
    LayoutMdiArea();
}

// Ends the host once; a second call returns. The flag dead_ is set before anything else, so
// handlers and deferred work that run during or after the teardown do nothing. Window and host are
// deleted from the event loop, since the call may come from inside one of their own events.
void FormHost::Kill() {
    if (dead_) return;
    dead_ = true;
    // After release() the map no longer deletes the binding; its own Kill takes over.
    for (auto& [c, b] : bindings_) b.release()->Kill();
    bindings_.clear();
    menus_.clear();
    if (window_) {
        window_->removeEventFilter(this);
        // Qt deletes child widgets together with their parent. Windows of other forms that were
        // opened over this one have to be detached first, or they would go with it.
        for (FormHost* h : view_.Hosts())
            if (h != this) h->ReleaseParent(window_);
        window_->hide();
        if (sub_ && sub_->mdiArea()) sub_->mdiArea()->removeSubWindow(sub_);
        window_->deleteLater();
    }
    deleteLater();
}

void FormHost::ReleaseParent(QWidget* going) {
    // MDI children are left alone, as their parent is the MDI area and not an owner's window.
    if (dead_ || sub_ || !window_ || !going) return;
    QWidget* p = window_->parentWidget();
    // The parent counts when it is the window going away or lies anywhere inside it.
    if (!p || (p != going && !going->isAncestorOf(p))) return;
    const bool visible = window_->isVisible();
    // Passing the flags keeps it a window, and setParent hides the widget, hence the visibility
    // read before and restored after.
    window_->setParent(nullptr, window_->windowFlags());
    if (visible) window_->show();
}

// ---------------------------------------------------------------- window state

int32_t FormHost::BorderTwips() const {
    // Width of one border in twips: none for style 0, four pixels for styles 2 and 5, which Moved
    // lets the person resize, and three for the rest. With 15 twips to the pixel that is 0, 60 or
    // 45.
    switch (form_->BorderStyle.Raw()) {
        case 0:
            return 0;
        case 2:
        case 5:
            return 4 * ui::Screen().TwipsPerPixelX();
        default:
            return 3 * ui::Screen().TwipsPerPixelX();
    }
}

int32_t FormHost::CaptionTwips() const {
    // Without a title bar the caption takes no height. Styles 4 and up, shown as tool windows,
    // count 16 pixels, the others 22.
    if (!form_->HasTitleBar()) return 0;
    return (form_->BorderStyle.Raw() >= 4 ? 16 : 22) * ui::Screen().TwipsPerPixelY();
}

// The form's outer size less both borders and the caption. With 15 twips to the pixel and border
// style 2, 4800 by 3600 twips leave 4680 by 3150, which is 312 by 210 pixels. A form smaller than
// its own borders gives 0, not a negative size.
QSize FormHost::ClientSizePx() const {
    return QSize(std::max(0, Px(form_->Width.Raw() - 2 * BorderTwips())),
                 std::max(0, Px(form_->Height.Raw() - 2 * BorderTwips() - CaptionTwips())));
}

QSize FormHost::ChromeSize() const {
    QSize extra(0, 0);
    // Asks isHidden and not isVisible, because isVisible is false for every bar until the window
    // itself shows, and the size is needed before that.
    if (bar_ && !bar_->isHidden()) extra.rheight() += bar_->sizeHint().height();
    for (const auto& [bar, area] : bars_) {
        // A floating bar is a window of its own and takes no room here; a bar deleted elsewhere
        // has left a null pointer.
        if (!bar || bar->isHidden() || bar->isFloating()) continue;
        if (area == 2 || area == 3) {
            if (main_) extra.rwidth() += bar->sizeHint().width();
        } else {
            extra.rheight() += bar->sizeHint().height();
        }
    }
    return extra;
}

// Thickness of the window manager's frame around the MDI frame, and zero for other windows. The
// difference between outer and inner rectangle is used once the window is visible and the two
// differ; until then the model's own border and caption serve as the estimate.
QMargins FormHost::FrameMargins() const {
    if (!main_) return {};
    const QRect fg = main_->frameGeometry(), g = main_->geometry();
    if (main_->isVisible() && fg != g)
        return QMargins(g.left() - fg.left(), g.top() - fg.top(), fg.right() - g.right(),
                        fg.bottom() - g.bottom());
    // The offscreen platform tells its frame once the window shows.
    static const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    if (offscreen) return {};
    // For border style 2 that is 4 pixels at the left, right and bottom and 4 + 22 = 26 at the
    // top.
    const int b = Px(BorderTwips()), c = Px(CaptionTwips());
    return QMargins(b, b + c, b, b);
}

// Runs the work once on the next turn of the event loop; requests made while one is waiting are
// merged into it. The flag is captured by reference and so must be a member of this host. The
// timer has the host as its context and is dropped if the host is destroyed first.
void FormHost::Defer(bool& pending, std::function<void()> run) {
    if (pending || dead_) return;
    pending = true;
    QTimer::singleShot(0, this, [this, &pending, run = std::move(run)] {
        // Cleared before the work runs, so that the work can ask for another turn, as SchedulePush
        // and UpdateChrome do.
        pending = false;
        if (!dead_) run();
    });
}

void FormHost::ScheduleChrome() {
    if (main_) Defer(chromePending_, [this] { UpdateChrome(); });
}

// Tells the form how much more room the real window takes around its client area than the model's
// own border and caption allow for. The values can be negative when the real frame is thinner.
void FormHost::UpdateChrome() {
    if (!main_ || !client_ || dead_ || !form_->IsLoaded()) return;
    if (Syncing()) {
        ScheduleChrome();
        return;
    }
    // The sum of the bars' size hints serves until the window is visible; then the real difference
    // between window and client area is measured.
    QSize around = ChromeSize();
    if (main_->isVisible()) {
        // Makes a pending layout take effect first, as the client's size would otherwise be an old
        // one.
        if (QLayout* l = main_->layout()) l->activate();
        around = main_->size() - client_->size();
    }
    const QMargins m = FrameMargins();
    // With 15 twips to the pixel, border style 2, frame margins of 8 pixels on each side and no
    // side bars: 16 pixels are 240 twips, less 2 * 60 gives 120 twips more than the model assumed.
    const int32_t w = Twips(m.left() + m.right() + around.width()) - 2 * BorderTwips();
    const int32_t h = Twips(m.top() + m.bottom() + around.height()) - 2 * BorderTwips() - CaptionTwips();
    // Ends the cycle: Moved can resize the window, which schedules this method again, and the
    // second round finds the same numbers.
    if (w == chromeWidth_ && h == chromeHeight_) return;
    chromeWidth_ = w;
    chromeHeight_ = h;
    Guarded("Resize", [&] { form_->SetViewChrome(w, h); });
    // The form's own code may have run inside Guarded and ended this host.
    if (dead_) return;
    SyncGuard guard;
    Moved();
}

void FormHost::SchedulePush() {
    Defer(pushPending_, [this] {
        // Still inside a change made by the model: waits another turn instead of losing the
        // window's size.
        if (Syncing())
            SchedulePush();
        else
            SyncGeometryBack();
    });
}

// Docks a bar by its area number: 1 is the bottom, 2 the left, 3 the right and other values the
// top. A main window docks it itself; other windows put it into the layouts above or below the
// client area.
void FormHost::AddBar(QToolBar* bar, int area) {
    if (!bar) return;
    bars_.push_back({bar, area});
    if (main_) {
        const Qt::ToolBarArea a = area == 1   ? Qt::BottomToolBarArea
                                  : area == 2 ? Qt::LeftToolBarArea
                                  : area == 3 ? Qt::RightToolBarArea
                                              : Qt::TopToolBarArea;
        // One bar a line, so that the window's extra size is the sum of the bars'.
        bool first = true;
        // The new bar is in the list already and must be left out, or no bar would ever count as
        // the first of its area.
        for (const auto& [b, ar] : bars_)
            if (b && b != bar && ar == area) first = false;
        if (!first) main_->addToolBarBreak(a);
        main_->addToolBar(a, bar);
    } else if (area == 1 && bottomArea_) {
        bottomArea_->addWidget(bar);
    } else if (topArea_) {
        topArea_->addWidget(bar);
    }
    BarsChanged();
}

void FormHost::RemoveBar(QToolBar* bar) {
    // Entries whose bar has been deleted go along with the one asked for.
    bars_.erase(
        std::remove_if(bars_.begin(), bars_.end(), [&](const auto& b) { return !b.first || b.first == bar; }),
        bars_.end());
    // The main window hides and undocks the bar but does not delete it.
    if (bar && main_) main_->removeToolBar(bar);
    BarsChanged();
}

// The menu bar's visibility is settled before Moved adds up the bars' heights. The real
// measurements follow a turn later, when Qt has laid the bars out.
void FormHost::BarsChanged() {
    if (dead_) return;
    SyncGuard guard;
    UpdateMenuBarVisibility();
    Moved();
    ScheduleChrome();
}

void FormHost::PollEditing() {
    if (dead_) return;
    SyncGuard guard;
    for (auto& [c, b] : bindings_)
        if (!b->Dead()) b->PollEditing();
}

void FormHost::FlushRefreshes() {
    SyncGuard guard;
    for (auto& [c, b] : bindings_) b->FlushRefresh();
}

// Works out the window flags afresh from the border style, the title bar and the buttons.
// CustomizeWindowHint turns off Qt's default decorations, so that only the ones named here appear.
void FormHost::ApplyWindowFlags() {
    if (!window_) return;
    const int bs = form_->BorderStyle.Raw();
    Qt::WindowFlags f;
    if (sub_) {
        f = Qt::SubWindow;
    } else if (bs == 3) {
        f = Qt::Dialog;
    } else if (bs == 4 || bs == 5) {
        f = Qt::Tool;
    } else {
        f = Qt::Window;
    }
    if (bs == 0) {
        f |= Qt::FramelessWindowHint;
    } else if (!form_->HasTitleBar()) {
        f |= Qt::CustomizeWindowHint;  // a border only
    } else {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (form_->ControlBox.Raw()) {
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            // The minimise and maximise buttons need both a control box and border style 1 or 2;
            // with other styles the form's settings for them have no effect on the window.
            if (bs == 1 || bs == 2) {
                if (form_->MinButton.Raw()) f |= Qt::WindowMinimizeButtonHint;
                if (form_->MaxButton.Raw()) f |= Qt::WindowMaximizeButtonHint;
            }
        }
    }
    // setWindowFlags hides the window and can recreate it, so unchanged flags are left alone and a
    // visible window is shown again afterwards.
    if (window_->windowFlags() == f) return;
    const bool visible = window_->isVisible();
    window_->setWindowFlags(f);
    if (visible) window_->show();
}

// Gives a top-level window its owner's window as parent, which keeps it above that window. A modal
// form without an owner goes over the MDI frame, provided the frame is visible. It must run before
// the window is shown, because changing the parent hides it.
void FormHost::ApplyOwner() {
    if (sub_ || main_ || !window_) return;
    QWidget* parent = nullptr;
    if (ui::Form* owner = form_->Owner()) parent = view_.DialogParent(owner);
    if (!parent && form_->IsModal()) {
        if (ui::MDIForm* frame = ui::MDIFrame(); frame && frame != form_) {
            FormHost* fh = view_.Host(frame);
            if (fh && fh->window_ && fh->window_->isVisible()) parent = fh->window_;
        }
    }
    // A window cannot be the child of itself or of something inside it, so such an owner is
    // ignored.
    if (parent == window_ || (parent && window_->isAncestorOf(parent))) parent = nullptr;
    if (window_->parentWidget() != parent) window_->setParent(parent, window_->windowFlags());
}

void FormHost::ApplyWindowState() {
    // A hidden window gets its state from Shown when it opens.
    if (!window_ || !window_->isVisible()) return;
    const int want = form_->WindowState.Raw();
    // Also stops the echo when the model has just taken the state over from the window.
    if (StateOf(window_->windowState()) == want) return;
    // The size Qt gives the window in its new state goes back to the model.
    SchedulePush();
    switch (want) {
        case ui::vbMinimized:
            window_->showMinimized();
            break;
        case ui::vbMaximized:
            window_->showMaximized();
            break;
        default:
            window_->showNormal();
            break;
    }
}

void FormHost::ApplyFormColors() {
    if (!client_) return;
    // Starts from an empty palette, so that a form set back to its initial colour loses the colour
    // it had before.
    client_->setPalette(QPalette());
    if (form_->BackColor.Raw() == form_->BackColor.Initial()) return;
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, ColorFor(form_->BackColor.Raw(), client_));
    client_->setPalette(pal);
    // A plain child widget does not paint its palette's background unless told to.
    client_->setAutoFillBackground(true);
}

// Brings the window to the place and size the model holds. It does nothing while pushing_ is set,
// because the values are then on their way from the window to the model. Geometry is set only in
// the normal state; the state itself and the MDI area follow in every case.
void FormHost::Moved() {
    if (!window_ || pushing_) return;
    const QSize cs = ClientSizePx();
    const QSize chrome = ChromeSize();
    const int mh = chrome.height();
    const bool normal = form_->WindowState.Raw() == ui::vbNormal;
    if (sub_) {
        // Both the model and the window must be in the normal state: setting the geometry of a
        // maximised or minimised child would disturb that state.
        if (normal && StateOf(sub_->windowState()) == ui::vbNormal) {
            // A sub-window draws its own frame inside its widget, and the contents margins are its
            // thickness.
            const QMargins m = sub_->contentsMargins();
            sub_->setGeometry(Px(form_->Left.Raw()), Px(form_->Top.Raw()), cs.width() + m.left() + m.right(),
                              cs.height() + mh + m.top() + m.bottom());
        }
    } else if (normal) {
        if (ClampToScreen()) return;  // the clamped width came through Moved already
        // Checked once the model's move has ended: its steps come one property at a time.
        if (main_)
            Defer(insidePending_, [this] {
                if (!Syncing() && form_->WindowState.Raw() == ui::vbNormal) KeepInsideScreen();
            });
        // PlaceInitially has put the window over its owner or in the middle while the form still
        // says 0, 0. Moving it now would throw it into the corner of the screen.
        const bool autoPlaced = placed_ && form_->Left.Raw() == 0 && form_->Top.Raw() == 0;
        if (!autoPlaced) window_->move(Px(form_->Left.Raw()), Px(form_->Top.Raw()));
        // Qt's size leaves out the window manager's frame, so client area and bars are all that
        // counts here.
        QSize full(cs.width() + chrome.width(), cs.height() + mh);
        if (main_) {
            // The frame's place and size are its outer ones, the window manager's frame included.
            const QMargins fm = FrameMargins();
            // A width of 9000 twips is 600 pixels at 15 twips each; frame margins of 8 on both
            // sides leave 584 for Qt.
            full = QSize(std::max(0, Px(form_->Width.Raw()) - fm.left() - fm.right()),
                         std::max(0, Px(form_->Height.Raw()) - fm.top() - fm.bottom()));
        }
        const int bs = form_->BorderStyle.Raw();
        if (bs == 2 || bs == 5) {
            // The limits are lifted first, because a fixed size from an earlier border style would
            // hold the resize back.
            window_->setMinimumSize(0, 0);
            window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            window_->resize(full);
        } else {
            window_->setFixedSize(full);
        }
    }
    ApplyWindowState();
    LayoutMdiArea();
}

// Cuts a form that the person cannot resize down to the width of the screen; the height is not
// touched. A screen of 1280 pixels gives a limit of 19200 twips at 15 to the pixel, so a form of
// 24000 becomes 19200 wide. True tells Moved to stop, since the work is done or the host is dead.
bool FormHost::ClampToScreen() {
    const int bs = form_->BorderStyle.Raw();
    if (bs == 2 || bs == 5 || clamping_) return false;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    const int32_t limit = Twips(screen->availableGeometry().width());
    if (form_->Width.Raw() <= limit) return false;
    // Setting the width can lead back to Moved, and the flag keeps that call from clamping a
    // second time.
    clamping_ = true;
    Guarded("Resize", [&] { form_->Width = limit; });
    clamping_ = false;
    if (dead_) return true;
    Moved();
    return true;
}

// Fits the MDI frame into the available screen area, first its size and then its place. With 1280
// pixels available from 0, a frame at 1000 that is 600 wide has its left edge clamped to 1280 -
// 600 = 680. True means that the form was moved.
bool FormHost::KeepInsideScreen() {
    if (!main_ || clamping_) return false;
    QScreen* screen = main_->screen() ? main_->screen() : QGuiApplication::primaryScreen();
    if (!screen) return false;
    const QRect avail = screen->availableGeometry();
    const QRect r(Px(form_->Left.Raw()), Px(form_->Top.Raw()), Px(form_->Width.Raw()),
                  Px(form_->Height.Raw()));
    const int w = std::min(r.width(), avail.width()), h = std::min(r.height(), avail.height());
    const int x = std::clamp(r.x(), avail.left(), avail.left() + avail.width() - w);
    const int y = std::clamp(r.y(), avail.top(), avail.top() + avail.height() - h);
    if (QRect(x, y, w, h) == r) return false;
    // Sides that did not change keep their exact twips. Going through pixels would round them: at
    // 15 twips to the pixel, 1007 becomes pixel 67 and comes back as 1005.
    const int32_t l = x == r.x() ? form_->Left.Raw() : Twips(x), t = y == r.y() ? form_->Top.Raw() : Twips(y),
                  tw = w == r.width() ? form_->Width.Raw() : Twips(w),
                  th = h == r.height() ? form_->Height.Raw() : Twips(h);
    clamping_ = true;
    Guarded("Resize", [&] { form_->Move(l, t, tw, th); });
    clamping_ = false;
    if (dead_) return true;
    SyncGuard guard;
    Moved();
    return true;
}

// Acts once, at the first showing. Setting placed_ also tells Moved to leave a form at 0, 0 where
// it was put. The form learns the place from the SyncGeometryBack that Shown schedules.
void FormHost::PlaceInitially() {
    if (placed_ || sub_ || !window_) return;
    placed_ = true;
    if (form_->Left.Raw() != 0 || form_->Top.Raw() != 0) return;
    // A form never placed by its code opens over its owner, or in the middle of the screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect over = area;
    if (QWidget* p = window_->parentWidget(); p && p->window()->isVisible())
        over = p->window()->frameGeometry();
    QPoint topLeft = over.center() - QPoint(window_->width() / 2, window_->height() / 2);
    // The inner max keeps the upper bound from falling below the lower one, which clamp does not
    // allow; a window larger than the screen then starts at its left or top edge.
    topLeft.setX(
        std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - window_->width())));
    topLeft.setY(
        std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - window_->height())));
    window_->move(topLeft);
}

// Reads place and size back after Qt or the window manager had their say, but only from a visible
// window of a loaded form.
void FormHost::SyncGeometryBack() {
    if (dead_ || !window_ || !window_->isVisible() || !form_->IsLoaded()) return;
    PushGeometry(true, true);
}

// ---------------------------------------------------------------- model to window

void FormHost::Shown(bool modal) {
    // Opens the window in a fixed order. Flags and owner come first because changing them hides
    // the window, then the size, because centring needs it, and the state last, together with the
    // showing itself.
    if (!window_) return;
    ApplyWindowFlags();
    if (sub_) {
        Moved();
        sub_->show();
        ApplyWindowState();
        // An MDI child is brought forward by its area and takes no modality of its own.
        if (QMdiArea* area = sub_->mdiArea()) area->setActiveSubWindow(sub_);
    } else {
        ApplyOwner();
        Moved();
        PlaceInitially();
        // Has to be set before the window shows; Qt does not apply a new modality to a visible
        // window.
        window_->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
        switch (form_->WindowState.Raw()) {
            case ui::vbMinimized:
                window_->showMinimized();
                break;
            case ui::vbMaximized:
                window_->showMaximized();
                break;
            default:
                window_->show();
                break;
        }
        Raise(window_);
        window_->activateWindow();
        view_.NoteActivationRequest(form_);
        LayoutMdiArea();
    }
    ApplyTabOrder();
    FocusChanged(form_->ActiveControl());
    // The window manager may still change place and size while the window opens, so they are read
    // back a turn later.
    QTimer::singleShot(0, this, [this] { SyncGeometryBack(); });
}

void FormHost::Hidden() {
    if (window_) window_->hide();
}

void FormHost::Activated() {
    if (!window_ || !window_->isVisible()) return;
    if (sub_) {
        // Asking first avoids a second activation of a child that is already in front.
        if (QMdiArea* area = sub_->mdiArea(); area && area->activeSubWindow() != sub_)
            area->setActiveSubWindow(sub_);
        // While another top-level window is active (an open menu, a dialog closing),
        // Qt keeps the frame's focus where it was and gives it back there when the
        // frame is active again, which would bring the other child to the front.
        if (QWidget* focus = sub_->window()->focusWidget(); !focus || !sub_->isAncestorOf(focus)) {
            // The active control's widget takes the focus if it can be seen; otherwise the child
            // window itself does, so that the focus at least leaves the other child.
            ControlBinding* b = form_->ActiveControl() ? Binding(form_->ActiveControl()) : nullptr;
            QWidget* target = b && b->Widget() && b->Widget()->isVisible() ? b->Widget() : sub_;
            SyncGuard guard;
            target->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (QApplication::activeWindow() != window_) {
        Raise(window_);
        window_->activateWindow();
        view_.NoteActivationRequest(form_);
    }
}

void FormHost::FormProperty(std::string_view name) {
    // Applies one named property or request to the window. Names such as Refresh, Arrange and
    // ZOrderFront stand for actions, not for values, and unknown names are ignored.
    if (!window_) return;
    if (Is(name, "Caption")) {
        window_->setWindowTitle(Q(form_->Caption.Raw()));
        // The grids are named by the window they show.
        for (QWidget* w : client_->findChildren<QWidget*>())
            if (w->property(kNamedByCaption).toBool())
                w->setAccessibleName(StripMnemonic(window_->windowTitle()));
        // A caption given or taken away may add or remove the title bar.
        const bool titled = window_->windowFlags().testFlag(Qt::WindowTitleHint);
        // Border style 0 has no title bar whatever the caption says, and an MDI child keeps its
        // flags here, so neither needs new ones.
        if (!sub_ && form_->BorderStyle.Raw() != 0 && titled != form_->HasTitleBar()) {
            ApplyWindowFlags();
            Moved();
        }
    } else if (Is(name, "Enabled")) {
        const bool enabled = form_->Enabled.Raw();
        // Disabling a window takes the focus from its widget for good: it comes back with the window.
        if (!enabled && window_->isEnabled()) focusWhenDisabled_ = window_->focusWidget();
        window_->setEnabled(enabled);
        if (enabled) {
            QPointer<QWidget> focus = focusWhenDisabled_;
            focusWhenDisabled_.clear();
            // A child window disabled with its frame lost the focus before its own turn:
            // the model's active control takes it again while the window is the active one.
            if (!focus && ui::Screen().ActiveForm() == form_)
                if (ui::Control* active = form_->ActiveControl())
                    if (ControlBinding* b = Binding(active)) focus = b->Widget();
            // A widget that has got the focus in the meantime keeps it, and one that is hidden or
            // disabled by now is not focused.
            if (focus && !window_->focusWidget() && focus->isEnabled() && focus->isVisible())
                focus->setFocus(Qt::OtherFocusReason);
        }
    } else if (Is(name, "BorderStyle") || Is(name, "ControlBox") || Is(name, "MinButton") ||
               Is(name, "MaxButton")) {
        ApplyWindowFlags();
        Moved();
    } else if (Is(name, "WindowState")) {
        ApplyWindowState();
    } else if (Is(name, "BackColor")) {
        ApplyFormColors();
    } else if (name.substr(0, 4) == "Font") {
        // Any property starting with Font builds the whole font again from name, size and bold.
        client_->setFont(FontFor(form_->FontName.Raw(), form_->FontSize.Raw(), form_->FontBold.Raw()));
    } else if (Is(name, "MousePointer")) {
        if (form_->MousePointer.Raw() == 0) {
            client_->unsetCursor();
        } else {
            client_->setCursor(CursorFor(form_->MousePointer.Raw()));
        }
    } else if (Is(name, "Icon")) {
        if (!form_->Icon.Raw().empty()) window_->setWindowIcon(QIcon(IconPixmap(form_->Icon.Raw(), 0, 32)));
    } else if (Is(name, "Arrange")) {
        // The check for an MDI form is what makes the cast valid; how to arrange is then asked
        // from the form.
        if (form_->IsMDIForm()) Arrange(static_cast<ui::MDIForm*>(form_)->LastArrange());
    } else if (Is(name, "Refresh")) {
        window_->update();
    } else if (Is(name, "ZOrderFront")) {
        Raise(window_);
    } else if (Is(name, "ZOrderBack")) {
        window_->lower();
    }
}

void FormHost::Arrange(int how) {
    // Lays out the visible children that are not minimised: 0 cascades and 1 and 2 tile. Other
    // values move nothing, though the states are still read back.
    if (!mdi_) return;
    QList<QMdiSubWindow*> shown;
    // Stacking order lists the topmost window last.
    for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized()) shown.push_back(w);
    if (how == 0) {
        Cascade(shown);
    } else if ((how == 1 || how == 2) && !shown.isEmpty()) {
        // 1 stacks the windows top to bottom, 2 side by side.
        const QRect area = mdi_->viewport()->rect();
        const int n = static_cast<int>(shown.size());
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow* w = shown[i];
            // A maximised child returns to normal first, so that the tile becomes its normal
            // geometry.
            if (w->isMaximized()) w->showNormal();
            if (how == 1) {
                // Whole-number division leaves the remainder free at the edge: three windows in
                // 500 pixels get 166 each, and 2 pixels stay empty.
                const int h = area.height() / n;
                w->setGeometry(0, i * h, area.width(), h);
            } else {
                const int wd = area.width() / n;
                w->setGeometry(i * wd, 0, wd, area.height());
            }
        }
    }
    // The new states and places go back to the children's forms once Qt has settled them.
    for (FormHost* h : view_.Hosts())
        if (h->sub_ && h->sub_->mdiArea() == mdi_) QTimer::singleShot(0, h, [h] { h->StateBack(); });
}

// Each window steps down and right by a title bar from the one below it, and
// is as large as the area leaves it; the active window ends on top.
void FormHost::Cascade(const QList<QMdiSubWindow*>& shown) {
    if (shown.isEmpty()) return;
    const QRect area = mdi_->viewport()->rect();
    const int n = static_cast<int>(shown.size());
    // At least 8 pixels, so that a style with no title bar height cannot make the division below
    // one by zero.
    const int step =
        std::max(8, shown[0]->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, shown[0]));
    // In an area of 800 by 600 with a step of 24, four windows are 728 by 528 and use four places.
    // Thirty would become too small, so they stop at half the area, 400 by 300. That leaves room
    // for 300 / 24 + 1 = 13 places, and the fourteenth window starts again at the top left.
    const int w = std::max(area.width() / 2, area.width() - (n - 1) * step);
    const int h = std::max(area.height() / 2, area.height() - (n - 1) * step);
    const int rows = std::max(1, std::min(n, std::min(area.width() - w, area.height() - h) / step + 1));
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* win = shown[i];
        if (win->isMaximized()) win->showNormal();
        const int k = i % rows;
        win->setGeometry(area.left() + k * step, area.top() + k * step, w, h);
        // The list runs from bottom to top, so raising each in turn keeps the order they had.
        win->raise();
    }
}

// ---------------------------------------------------------------- controls

void FormHost::ControlCreated(ui::Control& c) {
    // For controls added after Build; one that has a binding already is left alone.
    if (dead_ || bindings_.count(&c)) return;
    auto b = MakeBinding(*this, c);
    b->Create(client_);
    ControlBinding* raw = b.get();
    // Entered in the map before its properties are applied, so that Binding finds it while they
    // are; the raw pointer is needed because the owner has moved into the map.
    bindings_[&c] = std::move(b);
    raw->ApplyAll();
    // The rebuild is deferred, so a whole run of new menus costs only one.
    if (dynamic_cast<ui::Menu*>(&c)) MenusChanged();
    TabOrderChanged();
}

// Takes the binding out of the map before ending it, so that nothing that runs meanwhile finds it
// there.
void FormHost::ControlRemoved(ui::Control& c) {
    auto it = bindings_.find(&c);
    if (it == bindings_.end()) return;
    auto b = std::move(it->second);
    bindings_.erase(it);
    // Asked while the binding is still whole; once it has gone, the form's own menu bar may have
    // to come back.
    const bool hadMenuBar = b->ReplacesMenuBar();
    b.release()->Kill();
    if (hadMenuBar) UpdateMenuBarVisibility();
    if (auto* m = dynamic_cast<ui::Menu*>(&c)) {
        auto mi = menus_.find(m);
        if (mi != menus_.end()) {
            // Hidden at once, as the rebuild comes a turn later; erasing the entry also keeps
            // MenuOfAction from returning the removed menu.
            if (mi->second.action) mi->second.action->setVisible(false);
            menus_.erase(mi);
        }
        MenusChanged();
    }
}

void FormHost::ControlProperty(ui::Control& c, std::string_view name) {
    // Menus appear as actions and not as widgets, so their properties go to ApplyMenu.
    if (auto* m = dynamic_cast<ui::Menu*>(&c)) {
        ApplyMenu(*m, name);
        return;
    }
    if (ControlBinding* b = Binding(&c)) b->Apply(name);
}

void FormHost::ControlItems(ui::Control& c) {
    if (ControlBinding* b = Binding(&c)) b->Items();
}

void FormHost::FocusChanged(ui::Control* c) {
    if (!c) return;
    ControlBinding* b = Binding(c);
    if (!b || !b->Widget()) return;
    // Setting the focus again where it is would be needless.
    if (b->Widget()->hasFocus()) return;
    b->Widget()->setFocus(Qt::OtherFocusReason);
}

// Puts the control's widget into its container's child area, or into the client area when there is
// no container or the container has no such area.
void FormHost::Reparent(ControlBinding& b) {
    QWidget* w = b.Widget();
    if (!w || !client_) return;
    QWidget* parent = client_;
    if (ui::Control* ctr = b.Control().Container.Raw().get())
        if (ControlBinding* cb = Binding(ctr); cb && cb->ChildArea()) parent = cb->ChildArea();
    if (w->parentWidget() == parent) return;
    w->setParent(parent);
    // setParent hides the widget, and its position now counts from another corner, so place and
    // visibility are applied again.
    b.Apply("Left");
    b.Apply("Visible");
    TabOrderChanged();
}

// Gives the MDI area what the aligned controls leave of the client area. Alignments 1 to 4 are
// top, bottom, left and right, and each control can only push its edge further inward.
void FormHost::LayoutMdiArea() {
    if (!mdi_ || !client_) return;
    QRect r = client_->rect();
    for (auto& [c, b] : bindings_) {
        QWidget* w = b->Widget();
        // Asks the model for visibility, as a widget is not visible before its window shows.
        // Controls inside a container take nothing from the client area itself.
        if (!w || !c->Visible.Raw() || w->parentWidget() != client_) continue;
        const QRect g = w->geometry();
        switch (c->AlignMode()) {
            case 1:
                // The bottom() of a QRect is its last row: a bar 30 pixels high at the top ends at
                // 29, so the area starts at 30.
                r.setTop(std::max(r.top(), g.bottom() + 1));
                break;
            case 2:
                r.setBottom(std::min(r.bottom(), g.top() - 1));
                break;
            case 3:
                r.setLeft(std::max(r.left(), g.right() + 1));
                break;
            case 4:
                r.setRight(std::min(r.right(), g.left() - 1));
                break;
            default:
                break;
        }
    }
    // Bars that meet or overlap in a small window would leave a negative size.
    if (r.width() < 0) r.setWidth(0);
    if (r.height() < 0) r.setHeight(0);
    if (mdi_->geometry() != r) mdi_->setGeometry(r);
    // Keeps the area beneath the controls that share the client area with it.
    mdi_->lower();
}

void FormHost::TabOrderChanged() {
    // Several changes in one turn lead to a single sort.
    Defer(tabPending_, [this] {
        SyncGuard guard;
        ApplyTabOrder();
    });
}

void FormHost::ApplyTabOrder() {
    tabPending_ = false;
    std::vector<ControlBinding*> all;
    for (auto& [c, b] : bindings_)
        if (b->Widget() && !b->Dead()) all.push_back(b.get());
    // Controls with the same TabIndex keep the order in which the map lists them.
    std::stable_sort(all.begin(), all.end(), [](ControlBinding* a, ControlBinding* b) {
        return a->Control().TabIndex.Raw() < b->Control().TabIndex.Raw();
    });
    QWidget* prev = nullptr;
    for (ControlBinding* b : all) {
        QWidget* w = b->Widget();
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        // Qt links two widgets in the tab order only when they are in the same window.
        if (prev && prev->window() == w->window()) QWidget::setTabOrder(prev, w);
        prev = w;
    }
    // A label's "&" key goes to the next control in tab order that can take the focus.
    for (size_t i = 0; i < all.size(); ++i) {
        if (!IsLabelBinding(*all[i])) continue;
        QWidget* buddy = nullptr;
        // Null when nothing after the label takes the focus. With labels at 0 and 1 that take none
        // themselves and a text box at 2, both labels lead to the text box.
        for (size_t j = i + 1; j < all.size() && !buddy; ++j)
            if (all[j]->Widget()->focusPolicy() != Qt::NoFocus) buddy = all[j]->Widget();
        SetLabelBuddy(*all[i], buddy);
    }
}

void FormHost::RestoreFocus() {
    // Waits a turn, so that focus changes of the event now running are over and do not undo this
    // one.
    QTimer::singleShot(0, this, [this] {
        if (dead_) return;
        SyncGuard guard;
        if (ui::Control* c = form_->ActiveControl()) {
            if (ControlBinding* b = Binding(c); b && b->Widget()) b->Widget()->setFocus(Qt::OtherFocusReason);
        }
    });
}

// ---------------------------------------------------------------- person to model

void FormHost::RequestHelp(ui::Control* c) {
    if (dead_ || Syncing()) return;
    // 0 stands for no topic: the control's own id goes first, then the form's. A control that is
    // gone is not asked.
    int32_t ctx = c && c->IsAlive() ? c->HelpContextID.Raw() : 0;
    if (ctx == 0) ctx = form_->HelpContextID.Raw();
    // The topic of the context id with the form's own texts; the contents without one.
    Guarded("help", [&] { ui::ShowHelp(form_->HelpRequestFor(ctx)); });
}

void FormHost::UserPressEnter() {
    if (!dead_ && !Syncing()) Guarded("Enter", [&] { form_->UserPressEnter(); });
}

void FormHost::UserPressEscape() {
    if (!dead_ && !Syncing()) Guarded("Escape", [&] { form_->UserPressEscape(); });
}

// The MDI area follows at once in any case. A size that arrives during a model change is pushed
// later, so that it is not lost.
void FormHost::ClientResized() {
    LayoutMdiArea();
    if (Syncing()) {
        SchedulePush();
        return;
    }
    PushGeometry(false, true);
}

void FormHost::WindowMovedByUser() { PushGeometry(true, false); }

// The window's place or size as the person (or the window manager) left it
// goes to the model in one move; the window then shows what the model kept.
void FormHost::PushGeometry(bool place, bool size) {
    // While statePending_ is set, the window is between two states and its geometry is only
    // passing; StateBack reads it when that is over.
    if (dead_ || Syncing() || pushing_ || statePending_ || !window_ || !window_->isVisible() ||
        !form_->IsLoaded())
        return;
    const int shown = StateOf(window_->windowState());
    // A state Qt has and the model has not yet comes through StateBack.
    if (shown != form_->WindowState.Raw() || shown == ui::vbMinimized) return;
    if (shown == ui::vbMaximized) {
        // The area the window fills is Qt's: the model takes it as the maximised size.
        if (!size || !client_) return;
        int32_t w = 0, h = 0;
        if (main_) {
            // The frame's size is its outer one here as well, so the margins are added to what Qt
            // reports.
            const QMargins fm = FrameMargins();
            w = Twips(window_->width() + fm.left() + fm.right());
            h = Twips(window_->height() + fm.top() + fm.bottom());
        } else {
            w = Twips(client_->width()) + 2 * BorderTwips();
            h = Twips(client_->height()) + 2 * BorderTwips() + CaptionTwips();
        }
        // Keeps Moved from writing to the window while the model takes over the window's own
        // numbers.
        pushing_ = true;
        Guarded("Resize", [&] { form_->UserResizeMaximized(w, h); });
        pushing_ = false;
        return;
    }
    int32_t l = form_->Left.Raw(), t = form_->Top.Raw(), w = form_->Width.Raw(), h = form_->Height.Raw();
    if (place) {
        const QPoint p = window_->pos();
        // Differences below one pixel are rounding and not movement. A Left of 1007 twips shows at
        // pixel 67, which reads back as 1005 at 15 to the pixel; the 2 twips are ignored and the
        // form keeps 1007.
        if (std::abs(Twips(p.x()) - l) >= Tpp()) l = Twips(p.x());
        if (std::abs(Twips(p.y()) - t) >= Tpp()) t = Twips(p.y());
    }
    if (size) {
        int32_t nw = 0, nh = 0;
        if (main_) {
            // The frame's size is its outer one (the inverse of Moved).
            const QMargins fm = FrameMargins();
            nw = Twips(window_->width() + fm.left() + fm.right());
            nh = Twips(window_->height() + fm.top() + fm.bottom());
        } else {
            // The model's client area is the window less its menu bar (the inverse of Moved).
            QSize s = window_->size();
            if (sub_) s = s.shrunkBy(sub_->contentsMargins());
            s -= ChromeSize();
            // The example of ClientSizePx backwards: 312 pixels are 4680 twips, and two borders of
            // 60 make 4800 again.
            nw = Twips(std::max(0, s.width())) + 2 * BorderTwips();
            nh = Twips(std::max(0, s.height())) + 2 * BorderTwips() + CaptionTwips();
        }
        if (std::abs(nw - w) >= Tpp()) w = nw;
        if (std::abs(nh - h) >= Tpp()) h = nh;
    }
    // Nothing really changed, so the form's code does not get a needless resize.
    if (l == form_->Left.Raw() && t == form_->Top.Raw() && w == form_->Width.Raw() &&
        h == form_->Height.Raw())
        return;
    pushing_ = true;
    Guarded("Resize", [&] { form_->Move(l, t, w, h); });
    pushing_ = false;
    if (dead_) return;
    SyncGuard guard;
    Moved();
}

void FormHost::WindowStateByUser() {
    if (dead_ || Syncing() || !window_ || !form_->IsLoaded()) return;
    // Qt is still moving the window between its states: tell the model once it is done.
    Defer(statePending_, [this] { StateBack(); });
}

// Reports the window's settled state to the form, and afterwards its geometry. The order matters,
// because PushGeometry refuses while the two states differ.
void FormHost::StateBack() {
    if (dead_ || !window_ || !form_->IsLoaded()) return;
    if (Syncing()) {
        // Inside a model change the state cannot be reported yet, so the method tries again on the
        // next turn.
        QTimer::singleShot(0, this, [this] { StateBack(); });
        return;
    }
    const int s = StateOf(window_->windowState());
    if (s != form_->WindowState.Raw()) {
        // The window already shows the state: the model's old place must not come back.
        pushing_ = true;
        Guarded("WindowState", [&] { form_->UserSetWindowState(s); });
        pushing_ = false;
        if (dead_) return;
    }
    SyncGeometryBack();
    if (dead_) return;
    SyncGuard guard;
    LayoutMdiArea();
}

void FormHost::WindowActivatedByUser(bool mayBeStale) {
    // A form that is not loaded or not visible in the model is not activated, whatever Qt reports.
    if (dead_ || Syncing() || !form_->IsLoaded() || !form_->Visible.Raw()) return;
    if (mayBeStale && view_.IsStaleActivation(form_)) return;
    // The form that is active already gets no second activation.
    if (ui::Screen().ActiveForm() == form_) return;
    Guarded("Activate", [&] { form_->UserActivate(); });
}

void FormHost::CloseByUser() {
    // Asking the form to close can run its code and let further events in; closing_ drops a second
    // request until the first has its answer.
    if (dead_ || closing_) return;
    closing_ = true;
    // The form may close for good and the host be deleted inside the call, so the member is
    // touched only if the host still exists.
    QPointer<FormHost> self(this);
    Guarded("close", [&] { form_->UserClose(); });
    if (self) closing_ = false;
}

void FormHost::ClientClicked() {
    if (dead_ || Syncing() || !form_->IsLoaded() || !form_->Enabled.Raw()) return;
    Guarded("Click", [&] { form_->Form_Click(); });
}

bool FormHost::eventFilter(QObject* watched, QEvent* e) {
    // Returning true ends an event here, and false lets the window handle it as well.
    if (dead_ || watched != window_) return false;
    switch (e->type()) {
        case QEvent::Close:
            e->ignore();  // the model decides: QueryUnload and Unload may refuse
            if (!Syncing()) CloseByUser();
            return true;
        case QEvent::Resize:
            ScheduleChrome();
            // A size the model has just set may still be changed by Qt or the window manager, so
            // even then it is read back, only later.
            if (!Syncing()) {
                ClientResized();
            } else {
                SchedulePush();
            }
            return false;
        case QEvent::Move:
            ScheduleChrome();
            // Unlike a resize, a move made by the model needs no reading back.
            if (!Syncing()) WindowMovedByUser();
            return false;
        case QEvent::Show:
            ScheduleChrome();
            return false;
        case QEvent::WindowStateChange:
            if (!Syncing()) WindowStateByUser();
            return false;
        case QEvent::WindowActivate:
            // An MDI child's activation arrives through the area's subWindowActivated signal
            // instead.
            if (!sub_ && !Syncing()) WindowActivatedByUser(true);
            return false;
        case QEvent::KeyPress: {
            // Keys no control took: Enter, Esc and F1 still act for the form.
            auto* k = static_cast<QKeyEvent*>(e);
            // Combinations with Ctrl, Alt or Meta are left to shortcuts and menus; Shift alone
            // passes.
            if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                UserPressEnter();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                UserPressEscape();
                return true;
            }
            if (k->key() == Qt::Key_F1) {
                RequestHelp(nullptr);
                return true;
            }
            // A character typed while no control has the focus is the form's own key.
            const QString text = k->text();
            if (text.size() != 1 || Syncing() || form_->ActiveControl()) return false;
            const int ascii = text[0].unicode();
            // Control characters such as Tab (0x09) and Delete (0x7F) are not typed text, while
            // "a" goes to the form as 97.
            if (ascii < 0x20 || ascii == 0x7F) return false;
            Guarded("KeyPress", [&] { form_->UserKeyPress(ascii); });
            return true;
        }
        default:
            return false;
    }
}

// ---------------------------------------------------------------- menus

void FormHost::MenusChanged() {
    Defer(menusPending_, [this] {
        SyncGuard guard;
        RebuildMenus();
    });
}

// Throws the entries away and builds them again from the form's menus. A menu without a container
// stands on the bar itself, and AddMenuEntry adds what is below it.
void FormHost::RebuildMenus() {
    menusPending_ = false;
    std::vector<ui::Menu*> top;
    bool any = false;
    for (ui::Control* c : form_->Controls())
        if (auto* m = dynamic_cast<ui::Menu*>(c)) {
            any = true;
            if (!m->Container.Raw()) top.push_back(m);
        }
    // A form that never had a menu gets no bar; one that has lost its last menu goes on, so that
    // its bar is emptied and hidden.
    if (!any && !bar_) return;
    if (!bar_) {
        bar_ = new QMenuBar();
        bar_->setObjectName(Q(form_->Name()) + QStringLiteral(".MenuBar"));
        // Keeps the bar inside the window on each platform, where ChromeSize counts its height.
        bar_->setNativeMenuBar(false);
        if (main_) {
            main_->setMenuBar(bar_);
        } else if (layout_) {
            layout_->setMenuBar(bar_);
        }
    }
    for (auto& [m, e] : menus_) {
        // A QMenu owns the action that stands for it, so only one of the two is deleted, and not
        // before the event loop runs, as the menu may still be in use.
        if (e.menu) {
            e.menu->deleteLater();
        } else if (e.action) {
            e.action->deleteLater();
        }
    }
    menus_.clear();
    // Those actions belong to a menu that is going away, so only the pointers are dropped.
    windowListActions_.clear();
    bar_->clear();
    for (ui::Menu* m : top) AddMenuEntry(bar_, *m);
    UpdateMenuBarVisibility();
}

// Adds one menu and, by calling itself, everything below it. A caption of "-" gives a separator, a
// menu with entries a submenu, and the rest a plain action.
void FormHost::AddMenuEntry(QWidget* into, ui::Menu& m) {
    const QString caption = Q(m.Caption.Raw());
    const auto children = m.Items();
    MenuEntry entry;
    if (caption.trimmed() == QStringLiteral("-")) {
        auto* sep = new QAction(into);
        sep->setSeparator(true);
        into->addAction(sep);
        entry.action = sep;
    } else if (!children.empty()) {
        auto* sub = new QMenu(caption, into);
        into->addAction(sub->menuAction());
        entry.action = sub->menuAction();
        entry.menu = sub;
        QAction* a = sub->menuAction();
        // Captures the action and not the model's menu, which may be gone when the signal comes;
        // MenuOfAction looks it up then.
        connect(sub, &QMenu::aboutToShow, this, [this, a] { MenuOpening(a); });
        menus_[&m] = entry;
        for (ui::Menu* k : children) AddMenuEntry(sub, *k);
    } else {
        auto* a = new QAction(caption, into);
        into->addAction(a);
        entry.action = a;
        connect(a, &QAction::triggered, this, [this, a] { MenuTriggered(a); });
    }
    entry.action->setObjectName(Q(m.FullName()));
    menus_[&m] = entry;
    // Caption is not among them because the action was made with it.
    for (const char* p : {"Enabled", "Visible", "Checked", "Shortcut", "Bitmap"}) ApplyMenu(m, p);
}

void FormHost::ApplyMenu(ui::Menu& m, std::string_view name) {
    if (Is(name, "Container") || Is(name, "Caption")) {
        auto it = menus_.find(&m);
        const bool wasSeparator = it != menus_.end() && it->second.action && it->second.action->isSeparator();
        const bool isSeparator = Q(m.Caption.Raw()).trimmed() == QStringLiteral("-");
        // Another container means another place in the tree, and an entry turning into a separator
        // or back needs another kind of action, so both rebuild everything. Other changes alter
        // the action in place.
        if (Is(name, "Container") || wasSeparator != isSeparator || it == menus_.end()) {
            MenusChanged();
            return;
        }
    }
    QAction* a = ActionOf(&m);
    if (!a) return;
    if (Is(name, "Caption")) {
        a->setText(Q(m.Caption.Raw()));
    } else if (Is(name, "Enabled")) {
        a->setEnabled(m.Enabled.Raw());
    } else if (Is(name, "Visible")) {
        a->setVisible(m.Visible.Raw());
        // Only entries on the bar itself decide whether the bar shows.
        if (!m.Container.Raw()) UpdateMenuBarVisibility();
    } else if (Is(name, "Checked")) {
        if (!menus_[&m].menu) {
            // Checkable only while checked: Qt would otherwise toggle an unchecked entry by itself
            // when it is chosen. Submenu titles carry no mark.
            a->setCheckable(m.Checked.Raw());
            a->setChecked(m.Checked.Raw());
        }
    } else if (Is(name, "Shortcut")) {
        const int key = QtKeyOf(m.Shortcut.Raw());
        a->setShortcut(key ? QKeySequence(key) : QKeySequence());
    } else if (Is(name, "Bitmap")) {
        const ui::Picture& pic = m.Bitmap.Raw();
        a->setIcon(pic.IsEmpty() ? QIcon() : icons::Icon(icons::MeaningOf(pic.source, pic.index)));
    }
}

// The bar shows when at least one top-level menu is visible in the model and no control takes the
// menu bar's place.
void FormHost::UpdateMenuBarVisibility() {
    if (!bar_) return;
    bool any = false;
    for (auto& [m, e] : menus_)
        if (!m->Container.Raw() && m->Visible.Raw()) any = true;
    for (auto& [c, b] : bindings_)
        if (b && b->ReplacesMenuBar()) any = false;
    // Already as wanted; returning here spares a needless round through Moved.
    if (bar_->isHidden() == !any) return;
    bar_->setVisible(any);
    // The bar's height has come or gone, and the window must grow or shrink by it for the client
    // area to keep its size.
    Moved();
}

ui::Menu* FormHost::MenuOfAction(const QAction* a) const {
    // Null for an action left from an earlier build, whose entry is no longer in the map.
    for (auto& [m, e] : menus_)
        if (e.action == a) return const_cast<ui::Menu*>(m);
    return nullptr;
}

void FormHost::MenuTriggered(QAction* a) {
    if (dead_ || Syncing()) return;
    ui::Menu* m = MenuOfAction(a);
    if (!m || !m->IsAlive()) return;
    // The click runs the program's own code, which may unload this form; the pointer is tested
    // before any member is read.
    QPointer<FormHost> self(this);
    Guarded("menu", [&] { m->UserClick(); });
    // The model decides the check mark.
    if (self && !dead_ && m->IsAlive()) {
        SyncGuard guard;
        // Qt has switched a checkable action by itself when it was chosen, so the model's value is
        // put back.
        ApplyMenu(*m, "Checked");
    }
}

void FormHost::MenuOpening(QAction* a) {
    if (dead_ || Syncing()) return;
    ui::Menu* m = MenuOfAction(a);
    if (!m || !m->IsAlive()) return;
    // Opening a menu clicks its title, which lets the program set its entries.
    QPointer<FormHost> self(this);
    Guarded("menu", [&] { m->UserClick(); });
    if (!self || dead_ || !m->IsAlive()) return;
    // Asked after the click, because the program may have changed the menu in its handler.
    if (m->WindowList.Raw()) {
        // Looked up afresh, as the menus may have been rebuilt while the click ran.
        auto it = menus_.find(m);
        if (it != menus_.end() && it->second.menu) FillWindowList(it->second.menu);
    }
}

// Replaces the entries of the last opening by a separator and one line for each visible child
// window. The line of the frame's active form is checked, and without visible children nothing is
// added.
void FormHost::FillWindowList(QMenu* menu) {
    for (auto& a : windowListActions_)
        if (a) a->deleteLater();
    windowListActions_.clear();
    ui::MDIForm* frame = ui::MDIFrame();
    if (!frame) return;
    std::vector<ui::Form*> children;
    for (ui::Form* f : frame->Children())
        if (f->Visible.Raw()) children.push_back(f);
    std::sort(children.begin(), children.end(), [this](ui::Form* a, ui::Form* b) {
        FormHost* ha = view_.Host(a);
        FormHost* hb = view_.Host(b);
        // The area lists its windows in the order they were added, so the numbers stay the same
        // whichever window is in front.
        return ha && hb && ha->sub_ && hb->sub_ &&
               ha->sub_->mdiArea()->subWindowList().indexOf(ha->sub_) <
                   hb->sub_->mdiArea()->subWindowList().indexOf(hb->sub_);
    });
    if (children.empty()) return;
    windowListActions_.push_back(menu->addSeparator());
    int n = 0;
    for (ui::Form* f : children) {
        ++n;
        // The first nine windows get their number as access key, such as "&1 "; from the tenth on
        // there is no number.
        QString text = n < 10 ? QStringLiteral("&%1 ").arg(n) : QString();
        // A doubled "&" shows as one character: "R&D" would otherwise lose it and make D the
        // access key.
        text += Q(f->Caption.Raw()).replace(u'&', QStringLiteral("&&"));
        QAction* a = menu->addAction(text);
        a->setCheckable(true);
        a->setChecked(frame->ActiveForm() == f);
        // The entry must not keep the form alive: if the form has gone by the time of the click,
        // lock() gives null and nothing happens.
        std::weak_ptr<rt::Object> weak;
        try {
            weak = f->shared_from_this();
        } catch (const std::bad_weak_ptr&) {
            continue;
        }
        connect(a, &QAction::triggered, this, [weak] {
            if (Syncing()) return;
            if (auto o = weak.lock())
                if (auto* f2 = dynamic_cast<ui::Form*>(o.get()))
                    Guarded("window list", [&] { f2->UserActivate(); });
        });
        windowListActions_.push_back(a);
    }
}

}  // namespace qtview::detail
