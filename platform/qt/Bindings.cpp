/*
 * Ties the model's controls to Qt widgets in both directions. MakeBinding chooses a binding, whose
 * Create makes the widget and hands it to Adopt, which registers it and watches its events. Apply
 * and Items carry the model's state to the widget; the event filter and the widget's signals carry
 * a person's input to the model through Input or Guarded. Writing to a widget can raise those same
 * signals, so handlers return while Syncing() and write back under a SyncGuard. Input may end the
 * control, so its result is checked before going on. Drags run through one DragLoop, held in
 * gDragLoop.
 */
#include "qt/Bindings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>

#include "qt/FormHost.h"
#include "qt/ViewImpl.h"
#include "ui/Controls.h"
#include "ui/Form.h"

namespace qtview::detail {

namespace {
// Drags between controls of this program carry the source in the process.
const QString kDragMime = QStringLiteral("application/x-vorlane-drag");
// Set by DeliverDrop just while it sends its drag events. Drop takes the source from here and not
// from the name in the mime data, so such data arriving with no source set is refused.
QPointer<ControlBinding> gDragSource;

// The binding of each widget a binding adopted (the control's and its parts).
QHash<QObject*, QPointer<ControlBinding>>& BindingOfWidget() {
    // The values are guarded pointers: a binding that has been destroyed reads as null here, and
    // lookups must test for that.
    static QHash<QObject*, QPointer<ControlBinding>> map;
    return map;
}

// A person's drag under way: the model's run, moved by the mouse until the
// button is let go (or Esc). It runs in the program itself, whatever the
// desktop offers (the offscreen platform has no drag loop of its own), and
// sees the mouse before any widget does.
class DragLoop final : public QObject {
  public:
    // A filter on the application object runs before the filters on single widgets, so
    // ControlBinding::eventFilter does not see the events this loop keeps.
    explicit DragLoop(std::unique_ptr<ui::DragRun> run) : run_(std::move(run)) {
        qApp->installEventFilter(this);
        QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
    }
    ~DragLoop() override { Release(); }
    // Lets go of the mouse and the pointer's shape (the object goes once Qt is back in its loop).
    void Release() {
        // Override cursors form a stack, and each one set must be restored exactly once. The flag
        // lets End, DeliverDrop and the destructor all call this without popping a cursor that
        // belongs to other code.
        if (released_) return;
        released_ = true;
        qApp->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
    }
    ui::DragRun& Run() { return *run_; }
    bool Active() const { return run_ && run_->Active(); }

    // The pointer over w at the global point; the effect it shows.
    void Over(QWidget* w, QPoint global, Qt::KeyboardModifiers mods) {
        // Starts from whatever widget is under the pointer and lets DropTargetAt climb to a
        // control that takes drops. A null target is passed on too, so that the run learns that
        // the pointer has left the last one.
        ControlBinding* target = ControlBinding::DropTargetAt(w);
        const int shift = ShiftOf(mods);
        Guarded("OLEDragOver", [&] {
            if (!target) {
                run_->Over(nullptr, 0, 0, shift);
            } else {
                const QPoint p = target->ModelPointOfGlobal(global);
                run_->Over(&target->Control(), static_cast<float>(Twips(p.x())),
                           static_cast<float>(Twips(p.y())), shift);
            }
        });
        ShowEffect();
    }
    int32_t Drop(Qt::KeyboardModifiers mods) {
        int32_t effect = ui::vbDropEffectNone;
        Guarded("OLEDragDrop", [&] { effect = run_->Drop(ShiftOf(mods)); });
        return effect;
    }
    void Cancel() {
        Guarded("OLECompleteDrag", [&] { run_->Cancel(); });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The object lives on until deleteLater takes effect, and from its release on it must let
        // events pass.
        if (released_) return false;
        switch (e->type()) {
            case QEvent::MouseMove: {
                auto* m = static_cast<QMouseEvent*>(e);
                // No button is down, so the release was missed, for example because it happened
                // outside the program's windows. The drag is cancelled, or it would stick to the
                // pointer.
                if (m->buttons() == Qt::NoButton) {
                    End(false, m->modifiers());
                    return true;
                }
                Over(Under(watched, m), m->globalPosition().toPoint(), m->modifiers());
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* m = static_cast<QMouseEvent*>(e);
                // The button may come up at a point that no move event reported, so the target is
                // brought up to date before the drop.
                Over(Under(watched, m), m->globalPosition().toPoint(), m->modifiers());
                End(true, m->modifiers());
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // Further presses during a drag are swallowed, so no widget takes them for a
                // click.
                return true;
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
                    End(false, {});
                    return true;
                }
                return false;
            default:
                return false;
        }
    }

  private:
    // What the pointer is over: the widget an event was sent to when it is
    // not the source's (a test's event) or the point lies on it, else the
    // widget under the point (the source holds the mouse while the button is down).
    QWidget* Under(QObject* watched, QMouseEvent* m) const {
        // An event may be sent to an object that is no widget; w is then null and the widget under
        // the pointer decides.
        auto* w = qobject_cast<QWidget*>(watched);
        ControlBinding* b = w ? ControlBinding::BindingOf(w) : nullptr;
        ui::Control* source = run_->Source();
        if (w && (!b || &b->Control() != source)) return w;
        const QPoint global = m->globalPosition().toPoint();
        if (w && w->rect().contains(w->mapFromGlobal(global))) return w;
        QWidget* under = QApplication::widgetAt(global);
        return under ? under : w;
    }
    void ShowEffect() {
        const int32_t effect = run_->Active() ? run_->Effect() : ui::vbDropEffectNone;
        // Move is tested first, so an effect that holds both bits shows the move cursor.
        QGuiApplication::changeOverrideCursor(effect & ui::vbDropEffectMove   ? Qt::DragMoveCursor
                                              : effect & ui::vbDropEffectCopy ? Qt::DragCopyCursor
                                                                              : Qt::ForbiddenCursor);
    }
    void End(bool drop, Qt::KeyboardModifiers mods);

    std::unique_ptr<ui::DragRun> run_;
    bool released_ = false;
};

QPointer<DragLoop> gDragLoop;

// Usually runs from within this object's own eventFilter, so the object must outlive the call:
// deleteLater, not delete. gDragLoop is cleared at once, since StartDrag refuses to begin while it
// is set.
void DragLoop::End(bool drop, Qt::KeyboardModifiers mods) {
    if (drop)
        Drop(mods);
    else
        Cancel();
    if (gDragLoop == this) gDragLoop = nullptr;
    Release();
    deleteLater();
}

bool Is(std::string_view a, const char* b) { return a == b; }
bool IsGeometry(std::string_view n) { return n == "Left" || n == "Top" || n == "Width" || n == "Height"; }
// Matches by prefix: FontName, FontSize, FontBold and the like all lead to ApplyFont, which builds
// the whole font anew.
bool IsFont(std::string_view n) { return n.substr(0, 4) == "Font"; }

Qt::Alignment HAlign(int32_t alignment) {
    switch (alignment) {
        case 1:
            return Qt::AlignRight;
        case 2:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
    }
}
}  // namespace

// ================================================================ base

ControlBinding::~ControlBinding() {
    Unregister();
    Retire(widget_);
}

// Searches by value, because a binding is entered once for its widget and once for each extra
// part. Entries whose binding is gone are swept out on the way.
void ControlBinding::Unregister() {
    auto& map = BindingOfWidget();
    for (auto it = map.begin(); it != map.end();) {
        if (it.value() == this || it.value().isNull())
            it = map.erase(it);
        else
            ++it;
    }
}

// Climbs from w towards its window, so a part that Qt made inside a control's widget still finds
// the control. It stops at the window, or a dialog could answer with a control of the window that
// owns it.
ControlBinding* ControlBinding::BindingOf(QWidget* w) {
    auto& map = BindingOfWidget();
    for (QWidget* at = w; at; at = at->parentWidget()) {
        auto it = map.find(at);
        if (it != map.end() && it.value() && !it.value()->dead_) return it.value();
        if (at->isWindow()) break;
    }
    return nullptr;
}

// Finds the nearest control around w that is alive, visible and takes drops. Over a label that
// takes none, inside a frame that does, the answer is the frame.
ControlBinding* ControlBinding::DropTargetAt(QWidget* w) {
    for (QWidget* at = w; at; at = at->parentWidget()) {
        ControlBinding* b = BindingOf(at);
        if (!b) return nullptr;
        if (b->c_->IsAlive() && b->c_->EffectiveVisible() && ui::DragRun::TakesDrops(*b->c_)) return b;
        // Jumps to the outer widget of the control just refused; the loop then goes on to its
        // parent, so the control's inner parts are not tried one by one.
        at = b->widget_;
        if (!at || at->isWindow()) return nullptr;
    }
    return nullptr;
}

QPoint ControlBinding::ModelPointOfGlobal(QPoint global) const {
    if (!widget_) return global;
    return ModelPoint(widget_, widget_->mapFromGlobal(global));
}

// Cuts the binding off from its widget and may be called more than once. dead_ is set first,
// because hiding the widget can move the focus and raise events that must no longer reach the
// model. Retire(this) comes last, when no member is needed any more.
void ControlBinding::Kill() {
    if (dead_) return;
    dead_ = true;
    Unregister();
    for (auto& o : filtered_)
        if (o) o->removeEventFilter(this);
    if (widget_) {
        widget_->disconnect(this);
        widget_->hide();
    }
    Retire(this);
}

// Gathers many changes into one refresh: the first call starts a timer of zero length, and further
// calls return until the refresh has run. The timer is bound to this object, so it does not fire
// once the binding is destroyed.
void ControlBinding::ScheduleRefresh() {
    if (refreshPending_ || dead_) return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (dead_ || !c_->IsAlive()) return;
        // The refresh writes to the widget from outside any handler, so it needs its own guard to
        // keep the widget's signals from coming back as input.
        SyncGuard guard;
        FlushRefresh();
    });
}

// May also be called before the timer fires; the timer then finds nothing pending and does no
// work.
void ControlBinding::FlushRefresh() {
    if (!refreshPending_ || dead_ || !c_->IsAlive()) return;
    // Cleared before Refresh, so a change made during the refresh schedules another one instead of
    // being lost.
    refreshPending_ = false;
    Refresh();
}

// Gives a point of the widget, or of one of its parts, as the model counts it: from the inside of
// the frame. With a border of 2 pixels, (10, 10) on the outer widget becomes (8, 8), and (8, 8) on
// an inner part that fills the frame also gives (8, 8).
QPoint ControlBinding::ModelPoint(QObject* watched, QPoint pos) const {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !widget_) return pos;
    QPoint p = w == widget_ ? pos : w->mapTo(widget_, pos);
    if (auto* f = qobject_cast<QFrame*>(widget_.data())) p -= f->contentsRect().topLeft();
    return p;
}

// Every Create that makes a widget has to end up here, as the other methods rely on widget_ and on
// the event filter. The extra objects are inner parts that get mouse or drop events in place of
// the widget, such as the viewport of a scrolling view.
void ControlBinding::Adopt(QWidget* w, std::initializer_list<QObject*> extra) {
    widget_ = w;
    w->setObjectName(Q(c_->FullName()));
    w->installEventFilter(this);
    filtered_.push_back(w);
    BindingOfWidget()[w] = this;
    for (QObject* o : extra) {
        if (!o) continue;
        o->installEventFilter(this);
        filtered_.push_back(o);
        BindingOfWidget()[o] = this;
    }
    ApplyFocusPolicy();
}

// Items comes last: an index applied while the list is still empty has no entry to point at, and
// Items applies it again after filling the list.
void ControlBinding::ApplyAll() {
    for (ui::PropBase* p : c_->Properties()) Apply(p->Name());
    Items();
}

// Handles the properties that controls have in common; the subclasses take their own names first
// and pass on the rest. A name that matches nothing here is ignored, so ApplyAll can run through
// every property.
void ControlBinding::Apply(std::string_view name) {
    if (!widget_) return;
    if (IsGeometry(name)) {
        ApplyGeometry();
    } else if (Is(name, "Visible")) {
        widget_->setVisible(c_->Visible.Raw());
        // A control with a nonzero AlignMode takes part in the layout of the MDI area, which has
        // to be redone when it appears or goes.
        if (c_->AlignMode() != 0) host_.LayoutMdiArea();
    } else if (Is(name, "Enabled")) {
        widget_->setEnabled(c_->Enabled.Raw());
    } else if (Is(name, "ToolTipText")) {
        widget_->setToolTip(Q(c_->ToolTipText.Raw()));
    } else if (IsFont(name)) {
        ApplyFont();
    } else if (Is(name, "BackColor") || Is(name, "ForeColor")) {
        ApplyColors();
    } else if (Is(name, "MousePointer")) {
        if (c_->MousePointer.Raw() == 0) {
            widget_->unsetCursor();
        } else {
            widget_->setCursor(CursorFor(c_->MousePointer.Raw()));
        }
    } else if (Is(name, "Container")) {
        host_.Reparent(*this);
    } else if (Is(name, "ZOrder")) {
        // The sign alone counts: zero or more brings the widget to the front of its siblings, a
        // negative position sends it to the back.
        if (c_->ZOrderPosition() >= 0) {
            widget_->raise();
        } else {
            widget_->lower();
        }
    } else if (Is(name, "TabIndex") || Is(name, "TabStop")) {
        ApplyFocusPolicy();
        host_.TabOrderChanged();
    } else if (Is(name, "Refresh")) {
        widget_->update();
    } else if (Is(name, "OLEDropMode")) {
        ApplyDropMode();
    } else if (Is(name, "OLEDragMode")) {
        EnableDrag(Mode("OLEDragMode") == 1);
    }
}

// A control without the property answers 0, so callers can compare with a mode without first
// asking for the control's type.
int32_t ControlBinding::Mode(const char* property) const {
    ui::PropBase* p = c_->FindProperty(property);
    return p ? p->GetVariant().ToLong() : 0;
}

// Set on every adopted widget and not just the outer one, because an item view gets its drops on
// the viewport.
void ControlBinding::ApplyDropMode() {
    const bool on = Mode("OLEDropMode") == 1;
    for (auto& o : filtered_)
        if (auto* w = qobject_cast<QWidget*>(o.data())) w->setAcceptDrops(on);
}

// Begins a drag by mouse unless one is already under way. run stays null when it could not be
// made, and is not active when there is nothing to drag; in both cases no loop starts.
void ControlBinding::StartDrag() {
    if (dead_ || !c_->IsAlive() || !widget_ || gDragLoop) return;
    std::unique_ptr<ui::DragRun> run;
    const int shift = ShiftOf(QGuiApplication::queryKeyboardModifiers());
    Guarded("OLEStartDrag", [&] { run = std::make_unique<ui::DragRun>(*c_, ui::vbLeftButton, shift); });
    if (!run || !run->Active()) return;
    // Nobody owns the loop: it deletes itself when the drag ends, and gDragLoop turns null with
    // it.
    gDragLoop = new DragLoop(std::move(run));
}

// Answers true for item views alone. The press must have reached the viewport, since indexAt
// expects viewport coordinates; a press on the empty space below the entries starts nothing.
bool ControlBinding::DragStartsAt(QObject* watched, QPoint local) const {
    if (Mode("OLEDragMode") != 1 || !widget_) return false;
    // An item view drags its items: the press must be on one.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget_.data())) {
        if (watched != view->viewport()) return false;
        return view->indexAt(local).isValid();
    }
    return false;
}

// Performs a drop from source at pos without a mouse, in one of two ways. If a drag from that
// source is under way it is finished here; otherwise Qt's drag-enter and drop events are made up
// and sent, and Drop answers them.
Qt::DropAction ControlBinding::DeliverDrop(ControlBinding& source, QPoint pos, Qt::KeyboardModifiers mods) {
    QWidget* target = widget_;
    if (!target) return Qt::IgnoreAction;
    // A drag the mouse started from that source is carried to this point and dropped.
    if (gDragLoop && gDragLoop->Active() && gDragLoop->Run().Source() == source.c_) {
        // Handlers that run during Over may end the drag and with it the loop, so the pointer is
        // guarded and tested before each further use.
        QPointer<DragLoop> loop = gDragLoop.data();
        const QPoint global = widget_->mapToGlobal(pos);
        loop->Over(widget_, global, mods);
        int32_t effect = ui::vbDropEffectNone;
        if (loop) effect = loop->Drop(mods);
        if (gDragLoop == loop) gDragLoop = nullptr;
        if (loop) {
            loop->Release();
            loop->deleteLater();
        }
        return effect & ui::vbDropEffectMove   ? Qt::MoveAction
               : effect & ui::vbDropEffectCopy ? Qt::CopyAction
                                               : Qt::IgnoreAction;
    }
    // Item views take drops on their viewport.
    for (auto& o : filtered_)
        if (auto* w = qobject_cast<QWidget*>(o.data()); w && w != widget_ && w->parentWidget() == widget_)
            target = w;
    // The events carry positions in the coordinates of the widget that receives them.
    const QPoint at = target == widget_ ? pos : target->mapFrom(widget_, pos);
    QMimeData data;
    data.setData(kDragMime, QByteArray(source.c_->FullName().c_str()));
    // Has to be set before the first event is sent and cleared after the last, as Drop looks for
    // the source here.
    gDragSource = &source;
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(target, &enter);
    Qt::DropAction result = Qt::IgnoreAction;
    // As in a real drag, the drop is sent only when the enter event was accepted.
    if (enter.isAccepted()) {
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(target, &drop);
        if (drop.isAccepted()) result = drop.dropAction();
    }
    gDragSource = nullptr;
    return result;
}

// Answers drag-enter, drag-move and drop events that carry this program's own mime type. False
// leaves other drags to the widget; true means that the event is settled, even when it was
// refused.
bool ControlBinding::Drop(QObject* watched, QEvent* e) {
    auto* de = static_cast<QDropEvent*>(e);
    if (!de->mimeData() || !de->mimeData()->hasFormat(kDragMime)) return false;
    ControlBinding* src = gDragSource.data();
    // The source may have gone since the drag began, and this control may take no drops. The event
    // is then ignored but still consumed, so the widget does not try its own handling of it.
    if (!src || src->dead_ || !src->c_->IsAlive() || Mode("OLEDropMode") != 1) {
        de->ignore();
        return true;
    }
    const int shift = ShiftOf(de->modifiers());
    if (e->type() != QEvent::Drop) {
        // While the pointer moves this is a preview: Ctrl proposes a copy, otherwise a move. The
        // real effect is known only after the model has handled the drop.
        de->setDropAction((shift & ui::vbCtrlMask) ? Qt::CopyAction : Qt::MoveAction);
        de->accept();
        return true;
    }
    const QPoint pos = ModelPoint(watched, de->position().toPoint());
    int32_t effect = ui::vbDropEffectNone;
    Input("OLEDragDrop", [&] {
        effect = ui::Control::UserDragDrop(
            *src->c_, *c_, static_cast<float>(Twips(pos.x())), static_cast<float>(Twips(pos.y())),
            ButtonsOf(de->buttons()) ? ButtonsOf(de->buttons()) : ui::vbLeftButton, shift);
    });
    // Move goes first when the model reports both effects. A result without either bit refuses the
    // drop, so the sender sees no action.
    if (effect & ui::vbDropEffectMove) {
        de->setDropAction(Qt::MoveAction);
        de->accept();
    } else if (effect & ui::vbDropEffectCopy) {
        de->setDropAction(Qt::CopyAction);
        de->accept();
    } else {
        de->ignore();
    }
    return true;
}

// The position and the size are set together whichever of the four changed. A negative width or
// height becomes 0.
void ControlBinding::ApplyGeometry() {
    if (!widget_) return;
    widget_->setGeometry(Px(c_->Left.Raw()), Px(c_->Top.Raw()), std::max(0, Px(c_->Width.Raw())),
                         std::max(0, Px(c_->Height.Raw())));
    // A docked control's new size changes the space left over, so the MDI area is laid out again.
    if (c_->AlignMode() != 0) host_.LayoutMdiArea();
}

void ControlBinding::ApplyFont() {
    if (!widget_) return;
    widget_->setFont(FontFor(c_->FontName.Raw(), c_->FontSize.Raw(), c_->FontBold.Raw(), c_->FontItalic.Raw(),
                             c_->FontUnderline.Raw()));
}

// Starts from the parent's palette each time, so that setting a colour back to its initial value
// brings the surroundings' colour back. A background colour goes into three roles, because
// windows, entry fields and buttons each paint with a different one.
void ControlBinding::ApplyColors() {
    if (!widget_) return;
    // Only colours the program set: the defaults are the desktop's own.
    QPalette pal = widget_->parentWidget() ? widget_->parentWidget()->palette() : QApplication::palette();
    bool any = false;
    if (c_->BackColor.Raw() != c_->BackColor.Initial()) {
        QColor bg = ColorFor(c_->BackColor.Raw(), widget_);
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) pal.setColor(role, bg);
        any = true;
    }
    if (c_->ForeColor.Raw() != c_->ForeColor.Initial()) {
        QColor fg = ColorFor(c_->ForeColor.Raw(), widget_);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, fg);
        any = true;
    }
    widget_->setPalette(pal);
    // Once filling is on, this line keeps it on even after the colour returns to its default;
    // TextBinding and LabelImpl override the method to turn it off again.
    widget_->setAutoFillBackground(c_->BackColor.Raw() != c_->BackColor.Initial() ||
                                   widget_->autoFillBackground());
    (void)any;
}

// Combines three facts: whether the control can take the focus at all, whether Tab stops at it,
// and FocusByClick(). Where the last one is true Qt must not move the focus on a press, so the
// policy is TabFocus or NoFocus; elsewhere a click focuses the control even without a tab stop.
void ControlBinding::ApplyFocusPolicy() {
    if (!widget_) return;
    Qt::FocusPolicy p;
    if (!c_->CanFocus()) {
        p = Qt::NoFocus;
    } else if (FocusByClick()) {
        p = c_->TabStop.Raw() ? Qt::TabFocus : Qt::NoFocus;
    } else {
        p = c_->TabStop.Raw() ? Qt::StrongFocus : Qt::ClickFocus;
    }
    widget_->setFocusPolicy(p);
}

// Sees the events of the adopted widgets before the widgets do. True stops an event here; false
// lets Qt go on with it.
bool ControlBinding::eventFilter(QObject* watched, QEvent* e) {
    if (dead_ || !c_->IsAlive()) return false;
    switch (e->type()) {
        case QEvent::FocusIn: {
            if (Syncing()) return false;
            auto reason = static_cast<QFocusEvent*>(e)->reason();
            // The focus merely comes back after another window or a popup had it, which is not a
            // move between controls and must not be reported as one.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
            if (c_->HasFocus()) return false;
            bool moved = false;
            // The model may refuse the move, for instance when a handler keeps the focus where it
            // was. Qt has already moved it, so the host puts it back.
            if (Input("focus", [&] { moved = c_->UserFocus(); }) && !moved) host_.RestoreFocus();
            return false;
        }
        case QEvent::KeyPress:
            return KeyPress(watched, static_cast<QKeyEvent*>(e));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return Mouse(watched, e);
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return Syncing() ? false : Drop(watched, e);
        default:
            return false;
    }
}

// Takes a key through fixed stages: KeyDown, then Enter, Escape and F1 for the form, then KeyPress
// for characters. A stage that uses up the key returns true, and what is left goes to the widget.
// The order matters, as the KeyDown handler must run before the key has any effect.
bool ControlBinding::KeyPress(QObject* watched, QKeyEvent* k) {
    if (Syncing()) return false;
    // A container sees the keys its children left; only its own count.
    if (c_->IsContainer() && widget_ && !widget_->hasFocus()) return false;
    int code = KeyCodeOf(k);
    int shift = ShiftOf(k->modifiers());
    if (code == ui::vbKeyTab) return false;  // Qt moves the focus; FocusIn tells the model
    // Shift+F10 is the Menu key, as on every desktop.
    if (code == ui::vbKeyF10 && shift == ui::vbShiftMask) code = ui::vbKeyApps, shift = 0;
    if (code == ui::vbKeyApps && TheView()) TheView()->KeyboardMenuFrom(widget_);
    // A key without a code in the model skips KeyDown but still goes on to the character stage.
    const bool alive = code == 0 || Input("KeyDown", [&] { c_->UserKeyDown(code, shift); });
    // Taken back before the check of alive, so that the view does not keep a widget whose control
    // ended in the handler.
    if (code == ui::vbKeyApps && TheView()) TheView()->KeyboardMenuFrom(nullptr);
    if (!alive) return true;
    // Shift does not count: Shift+Enter and Shift+Escape still act on the form.
    const bool plain = (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (code == ui::vbKeyReturn && plain && !WantsReturn()) {
        host_.UserPressEnter();
        return true;
    }
    if (code == ui::vbKeyEscape && plain) {
        host_.UserPressEscape();
        return true;
    }
    if (code == ui::vbKeyF1 && shift == 0) {
        host_.RequestHelp(c_);
        return true;
    }
    const QString text = k->text();
    // Keys without text, such as the arrows, and shortcuts with Ctrl or Meta belong to the widget.
    // Edits that come of them, a paste for example, reach the model through the widget's signals.
    if (text.isEmpty() || (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        // Printable characters and backspace count as typing, and a carriage return where the
        // control wants it. Others, such as the 0x7F of the Delete key, go to the widget.
        const bool typed = (u >= 0x20 && u != 0x7F) || u == 0x08 || (u == '\r' && WantsReturn());
        if (!typed) return false;
    }
    // A control that does its own typing, as TextBinding does, uses the text up here and the loop
    // below is skipped.
    if (Typed(text)) return true;
    // Other controls get KeyPress; the widget then does what the key does to it.
    for (QChar ch : text) {
        int ascii = ch.unicode();
        if (!Input("KeyPress", [&] {
                // Taking the character beforehand clears what an earlier key may have left, so
                // that the check after the loop's Input sees this key's result alone.
                c_->TakeKeyAscii();
                c_->UserKeyPress(ascii);
            }))
            return true;
        // A handler that set the character to 0 cancelled it: the widget does not see it.
        if (c_->IsAlive() && c_->TakeKeyAscii() == 0) return true;
    }
    return false;
}

// Reports the mouse to the model. Widgets with NativeClick() raise Click from their own signal, so
// for them just the presses, moves and releases are told and the event goes on to Qt. For the
// others, clicks are worked out here and the event ends here.
bool ControlBinding::Mouse(QObject* watched, QEvent* e) {
    if (Syncing()) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    QWidget* w = qobject_cast<QWidget*>(watched);
    const QPoint local = m->position().toPoint();
    // Positions in twips from the control's (inner) top left.
    const QPoint pos = ModelPoint(watched, local);
    const float x = static_cast<float>(Twips(pos.x())), y = static_cast<float>(Twips(pos.y()));
    const int shift = ShiftOf(m->modifiers());
    bool alive = true;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
            // Just notes that a drag may begin. It starts in the move case below, once the pointer
            // has gone far enough, so a plain click on an entry stays a click.
            dragArmed_ = m->button() == Qt::LeftButton && DragStartsAt(watched, local);
            dragFrom_ = m->globalPosition().toPoint();
            alive = Input("MouseDown", [&] { c_->UserMouseDown(ButtonOf(m->button()), shift, x, y); });
            break;
        case QEvent::MouseButtonDblClick:
            // Qt sends the second press of a double click as this event instead of a press, so
            // MouseDown has to be told here too.
            alive = Input("MouseDown", [&] { c_->UserMouseDown(ButtonOf(m->button()), shift, x, y); });
            if (alive && !NativeClick() && m->button() == Qt::LeftButton && !ClickAt(pos, true))
                alive = Input("DblClick", [&] { c_->UserDblClick(); });
            break;
        case QEvent::MouseButtonRelease:
            dragArmed_ = false;
            alive = Input("MouseUp", [&] { c_->UserMouseUp(ButtonOf(m->button()), shift, x, y); });
            // Letting go outside the widget cancels the click, as buttons do. ClickAt may claim
            // the point for itself, and no Click is raised then.
            if (alive && !NativeClick() && m->button() == Qt::LeftButton && w && w->rect().contains(local) &&
                !ClickAt(pos, false))
                alive = Input("Click", [&] { c_->UserClick(); });
            break;
        case QEvent::MouseMove:
            // Moves without a button held are not reported to the model.
            if (m->buttons() == Qt::NoButton) return false;
            // Far enough from the press on an item: the drag begins (whatever the widget makes of the press).
            if (dragArmed_ && (m->buttons() & Qt::LeftButton) &&
                (m->globalPosition().toPoint() - dragFrom_).manhattanLength() >=
                    QApplication::startDragDistance()) {
                dragArmed_ = false;
                StartDrag();
                // The loop has the mouse from here on, so this move must not reach the model or
                // the widget as well.
                if (gDragLoop) return true;
            }
            alive = Input("MouseMove", [&] { c_->UserMouseMove(ButtonsOf(m->buttons()), shift, x, y); });
            break;
        default:
            break;
    }
    // The control ended in a handler: the event is consumed, because Qt should not go on to a
    // widget that is being taken down.
    if (!alive || dead_) return true;
    // Widgets without a click of their own keep the mouse, so that it does
    // not reach the container under them as well.
    if (!NativeClick()) {
        e->accept();
        return true;
    }
    return false;
}

// ================================================================ TextBox

namespace {

// Uses a QLineEdit or a QPlainTextEdit, chosen by MultiLine when the widget is created; one of
// line_ and multi_ is set from then on, and the other stays null. The model owns the text: typed
// characters go to it first, and edits that Qt makes are reported afterwards and corrected if the
// model disagrees.
class TextBinding final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::TextBox& T() const { return static_cast<ui::TextBox&>(*c_); }

    void Create(QWidget* parent) override {
        if (T().MultiLine.Raw()) {
            multi_ = new QPlainTextEdit(parent);
            multi_->setTabChangesFocus(true);
            // The viewport is adopted too, since a scrolling view gets its mouse events there.
            Adopt(multi_, {multi_->viewport()});
            connect(multi_, &QPlainTextEdit::textChanged, this, [this] { Edited(); });
            connect(multi_, &QPlainTextEdit::cursorPositionChanged, this, [this] { SelectionFromWidget(); });
            connect(multi_, &QPlainTextEdit::selectionChanged, this, [this] { SelectionFromWidget(); });
        } else {
            line_ = new QLineEdit(parent);
            Adopt(line_);
            connect(line_, &QLineEdit::textChanged, this, [this] { Edited(); });
            connect(line_, &QLineEdit::cursorPositionChanged, this, [this] { SelectionFromWidget(); });
            connect(line_, &QLineEdit::selectionChanged, this, [this] { SelectionFromWidget(); });
        }
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "Text")) {
            const QString want = line_ ? Q(T().Text.Raw()) : ToWidgetLines(T().Text.Raw());
            // Setting the text, even to the same one, would reset the caret and the undo history,
            // so it is done only for a real difference.
            if (WidgetText() != want) {
                if (line_) {
                    line_->setText(want);
                } else {
                    multi_->setPlainText(want);
                }
            }
            ApplySelection();
        } else if (Is(name, "SelStart") || Is(name, "SelLength")) {
            ApplySelection();
        } else if (Is(name, "PasswordChar")) {
            if (line_)
                line_->setEchoMode(T().PasswordChar.Raw().empty() ? QLineEdit::Normal : QLineEdit::Password);
        } else if (Is(name, "Locked")) {
            if (line_) line_->setReadOnly(T().Locked.Raw());
            if (multi_) multi_->setReadOnly(T().Locked.Raw());
        } else if (Is(name, "MaxLength")) {
            // Zero or less means no limit of the model's own; 32767 is what a QLineEdit allows by
            // default.
            if (line_) line_->setMaxLength(T().MaxLength.Raw() > 0 ? T().MaxLength.Raw() : 32767);
        } else if (Is(name, "Alignment")) {
            if (line_) line_->setAlignment(HAlign(T().Alignment.Raw()) | Qt::AlignVCenter);
        } else if (Is(name, "ScrollBars") || Is(name, "VScrollVisible") || Is(name, "HScrollVisible") ||
                   Is(name, "ScrollBarsByCode")) {
            // When the program manages the bars itself they are simply on or off, so they do not
            // come and go with the text.
            if (multi_ && T().ScrollBarsByCode.Raw()) {
                const auto policy = [](bool on) {
                    return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
                };
                multi_->setVerticalScrollBarPolicy(policy(T().VScrollVisible.Raw()));
                multi_->setHorizontalScrollBarPolicy(policy(T().HScrollVisible.Raw()));
                multi_->setLineWrapMode((T().ScrollBars.Raw() & 1) ? QPlainTextEdit::NoWrap
                                                                   : QPlainTextEdit::WidgetWidth);
            } else if (multi_) {
                // Bit 1 stands for the horizontal bar and bit 2 for the vertical one; 3 shows both
                // when needed. A horizontal bar makes sense only with unwrapped lines, so the same
                // bit also sets the wrapping.
                const int bars = T().ScrollBars.Raw();
                multi_->setVerticalScrollBarPolicy(T().VScrollVisible.Raw() ? Qt::ScrollBarAlwaysOn
                                                   : (bars & 2)             ? Qt::ScrollBarAsNeeded
                                                                            : Qt::ScrollBarAlwaysOff);
                multi_->setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
                multi_->setLineWrapMode((bars & 1) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            }
        } else if (Is(name, "BorderStyle")) {
            if (line_) line_->setFrame(T().BorderStyle.Raw() != 0);
            if (multi_) {
                const bool border = T().BorderStyle.Raw() != 0;
                multi_->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
                // A box without a border reads as text on the window: no margin takes its lines away.
                multi_->document()->setDocumentMargin(border ? 4 : 0);
            }
        } else {
            ControlBinding::Apply(name);
        }
    }

  protected:
    // Enter starts a new line in a box of several lines and is not passed to the form's default
    // button.
    bool WantsReturn() const override { return multi_ != nullptr; }

    // The selection is brought to the model first, since the typed text replaces what is selected
    // there. True keeps Qt from inserting the same characters a second time.
    bool Typed(const QString& text) override {
        SelectionFromWidget();
        QString chars = text;
        chars.replace(u'\r', QChar(ui::vbKeyReturn));
        Input("typing", [&] { T().UserType(S(chars)); });
        return true;
    }

    void ApplyColors() override {
        ControlBinding::ApplyColors();
        // Undoes the filling that the base method keeps once it has been switched on.
        if (widget_ && c_->BackColor.Raw() == c_->BackColor.Initial()) widget_->setAutoFillBackground(false);
    }

  private:
    QString WidgetText() const { return line_ ? line_->text() : multi_->toPlainText(); }

    void ApplySelection() {
        const QString t = WidgetText();
        const int s = Utf16Pos(t, T().SelStart.Raw());
        const int e = Utf16Pos(t, T().SelStart.Raw() + T().SelLength.Raw());
        if (line_) {
            // The line edit has one call for a range and another for a bare caret; a selection of
            // no length would not place the caret.
            if (e > s) {
                line_->setSelection(s, e - s);
            } else {
                line_->setCursorPosition(s);
            }
        } else if (multi_) {
            QTextCursor cur = multi_->textCursor();
            // The first call puts the anchor at the start, and the second moves the caret to the
            // end and leaves the anchor, which makes the range.
            cur.setPosition(s);
            if (e > s) cur.setPosition(e, QTextCursor::KeepAnchor);
            multi_->setTextCursor(cur);
        }
    }

    // The caret and selection as the person left them, in the model's characters.
    void WidgetSelection(int32_t& start, int32_t& length) const {
        const QString t = WidgetText();
        int a = 0, b = 0;
        if (line_) {
            if (line_->hasSelectedText()) {
                a = line_->selectionStart();
                b = a + static_cast<int>(line_->selectedText().size());
            } else {
                a = b = line_->cursorPosition();
            }
        } else {
            QTextCursor cur = multi_->textCursor();
            a = cur.selectionStart();
            b = cur.selectionEnd();
        }
        // The model counts a line end as two characters (CR LF).
        auto chars = [&](int pos) {
            int32_t n = CharPos(t, pos);
            // The widget holds a line end as one character, so each one before the position adds
            // one more. In "ab", line end, "cd" the caret after "c" is at 4 in the widget and at 5
            // in the model.
            if (multi_) n += static_cast<int32_t>(t.left(pos).count(u'\n'));
            return n;
        };
        start = chars(a);
        length = chars(b) - start;
    }

    // Called for each caret move and also before typing. The comparison with the model avoids
    // setting values that it already has.
    void SelectionFromWidget() {
        if (dead_ || Syncing() || !c_->IsAlive()) return;
        int32_t s = 0, l = 0;
        WidgetSelection(s, l);
        if (s == T().SelStart.Raw() && l == T().SelLength.Raw()) return;
        Guarded("selection", [&] {
            T().SelStart = s;
            T().SelLength = l;
        });
    }

    // An edit Qt made itself (paste, delete, undo, input method, a test's setText).
    void Edited() {
        if (dead_ || Syncing() || !c_->IsAlive()) return;
        const std::string t = line_ ? S(line_->text()) : ToModelLines(multi_->toPlainText());
        // A text the model already has is the echo of its own change, not an edit by a person.
        if (t == T().Text.Raw()) return;
        int32_t s = 0, l = 0;
        WidgetSelection(s, l);
        // The caret goes along with the text, so the model can place it for its Change handler.
        // When Input answers false the control is gone, and nothing below may touch it.
        if (!Input("edit", [&] { T().UserSetText(t, s); })) return;
        SyncGuard guard;
        // The model kept the edit as made, so the caret goes where the person left it. A handler
        // may have changed the text instead, and the caret of the old text would mean nothing
        // there.
        if (T().Text.Raw() == t) {
            Guarded("edit", [&] {
                T().SelStart = s;
                T().SelLength = 0;
            });
        } else {
            Apply("Text");  // the model kept or rewrote its text: show that
        }
    }

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
};

// ================================================================ Label

class LabelImpl final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::Label& L() const { return static_cast<ui::Label&>(*c_); }

    void Create(QWidget* parent) override {
        label_ = new QLabel(parent);
        label_->setTextFormat(Qt::PlainText);
        Adopt(label_);
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "Caption")) {
            ApplyCaption();
        } else if (Is(name, "Alignment") || Is(name, "WordWrap") || Is(name, "AutoSize")) {
            label_->setAlignment(HAlign(L().Alignment.Raw()) | Qt::AlignTop);
            // A label wraps inside its box, unless it grows to fit one line.
            label_->setWordWrap(L().WordWrap.Raw() || !L().AutoSize.Raw());
        } else if (Is(name, "BorderStyle")) {
            label_->setFrameStyle(L().BorderStyle.Raw() ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
        } else if (Is(name, "BackStyle")) {
            ApplyColors();
        } else {
            ControlBinding::Apply(name);
        }
    }

    void SetBuddy(QWidget* buddy) {
        // Setting the same buddy again would only lay the caption out anew.
        if (buddy_ == buddy) return;
        buddy_ = buddy;
        ApplyCaption();
    }

  protected:
    // The background is painted when the label is opaque, BackStyle 1, and the program set a
    // colour; otherwise what lies behind it shows through.
    void ApplyColors() override {
        ControlBinding::ApplyColors();
        if (widget_)
            widget_->setAutoFillBackground(L().BackStyle.Raw() == 1 &&
                                           c_->BackColor.Raw() != c_->BackColor.Initial());
    }

  private:
    void ApplyCaption() {
        const QString cap = Q(L().Caption.Raw());
        // With a buddy the "&" key focuses it; without, the "&" is not shown.
        if (buddy_) {
            label_->setBuddy(buddy_);
            label_->setTextFormat(Qt::PlainText);
            label_->setText(cap);
        } else {
            label_->setBuddy(nullptr);
            label_->setText(StripMnemonic(cap));
        }
    }

    QLabel* label_ = nullptr;
    // Guarded, because the buddy is the widget of another control and may be destroyed before this
    // label.
    QPointer<QWidget> buddy_;
};

// ================================================================ buttons

class ButtonImpl final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::CommandButton& B() const { return static_cast<ui::CommandButton&>(*c_); }

    void Create(QWidget* parent) override {
        button_ = new QPushButton(parent);
        // In a dialog Qt would otherwise make whichever button has the focus the default one; here
        // the model's Default property decides, and Enter goes through the host.
        button_->setAutoDefault(false);
        Adopt(button_);
        connect(button_, &QPushButton::clicked, this, [this] { Input("Click", [&] { B().UserClick(); }); });
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "Caption")) {
            button_->setText(Q(B().Caption.Raw()));
        } else if (Is(name, "Default")) {
            button_->setDefault(B().Default.Raw());
        } else if (Is(name, "Picture") || Is(name, "Style")) {
            // A picture is shown only with Style 1. Both properties lead here, so either may be
            // set first.
            QPixmap pm = B().Style.Raw() == 1 ? PicturePixmap(B().Picture.Raw()) : QPixmap();
            button_->setIcon(pm.isNull() ? QIcon() : QIcon(pm));
            if (!pm.isNull()) button_->setIconSize(pm.size());
        } else {
            ControlBinding::Apply(name);
        }
    }

  protected:
    // The clicked signal raises Click, for the mouse and the keyboard alike, so Mouse must not
    // raise it once more.
    bool NativeClick() const override { return true; }
    bool FocusByClick() const override { return true; }

  private:
    QPushButton* button_ = nullptr;
};

// A person's click anywhere on the box's rectangle counts, not only on its text.
// A caption wider than the box wraps at its blanks, as the box's own height
// allows for (a check box or option button of two lines).
template <class B>
class WholeRect final : public B {
  public:
    using B::B;
    void SetCaption(const QString& caption) {
        // The caption is kept as given, because the button's own text may hold line breaks put in
        // by Wrap; each new wrapping starts from the original.
        caption_ = caption;
        Wrap();
    }

  protected:
    // Qt by default counts a smaller part of the box, around the mark and the text.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
    void resizeEvent(QResizeEvent* e) override {
        B::resizeEvent(e);
        Wrap();
    }

  private:
    // Breaks the caption into lines at its blanks. With a width of 100 and a mark that takes 20
    // with its spacing, 76 pixels are left for text; a height of 32 with lines of 15 gives two
    // lines, so wrapping is allowed.
    void Wrap() {
        const bool radio = std::is_same_v<B, QRadioButton>;
        QStyle* style = this->style();
        const int mark =
            style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                               nullptr, this) +
            style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing,
                               nullptr, this);
        const int room = this->width() - mark - 4;
        const QFontMetrics metrics(this->font());
        const int lines = std::max(1, this->height() / std::max(1, metrics.lineSpacing()));
        // Measured without the mnemonic mark, which takes no room on the screen.
        auto width = [&](const QString& t) { return metrics.horizontalAdvance(StripMnemonic(t)); };
        QString text = caption_;
        if (lines > 1 && room > 0 && width(caption_) > room) {
            text.clear();
            QString line;
            for (const QString& word : caption_.split(u' ')) {
                const QString longer = line.isEmpty() ? word : line + u' ' + word;
                // The line is full, so it is written out and the word begins the next one. A
                // single word wider than the room still gets a line of its own, as an empty line
                // is never written out.
                if (!line.isEmpty() && width(longer) > room) {
                    text += line + u'\n';
                    line = word;
                } else {
                    line = longer;
                }
            }
            text += line;
        }
        // Skipped when nothing changed, since a new text makes the button recompute its size and
        // repaint.
        if (this->text() != text) this->setText(text);
    }

    QString caption_;
};

// How a check box and an option button differ: a check box has a third,
// grayed state; an option button is cleared by the model, not by Qt, when
// another of its container is chosen.
void Prepare(QCheckBox& box) { box.setTristate(true); }
// Qt would otherwise uncheck the other buttons of the same parent by itself, without the model
// knowing.
void Prepare(QRadioButton& radio) { radio.setAutoExclusive(false); }
void ShowValue(QCheckBox& box, int v) {
    box.setCheckState(v == ui::vbChecked  ? Qt::Checked
                      : v == ui::vbGrayed ? Qt::PartiallyChecked
                                          : Qt::Unchecked);
}
void ShowValue(QRadioButton& radio, bool on) { radio.setChecked(on); }

// A check box or an option button: the model decides what a click does to its value.
template <class Model, class Button>
class ToggleImpl final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    Model& M() const { return static_cast<Model&>(*c_); }

    void Create(QWidget* parent) override {
        toggle_ = new WholeRect<Button>(parent);
        Prepare(*toggle_);
        Adopt(toggle_);
        connect(toggle_, &Button::clicked, this, [this] {
            // Qt has already changed the mark when clicked arrives. The model is asked next, and
            // its value then replaces whatever Qt chose, for instance the next of the three states
            // of a check box.
            if (!Input("Click", [&] { M().UserClick(); })) return;
            SyncGuard guard;
            Apply("Value");  // the model decides the new state
        });
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "Caption")) {
            toggle_->SetCaption(Q(M().Caption.Raw()));
        } else if (Is(name, "Value")) {
            // ShowValue is overloaded for the two button classes, so this template needs no test
            // of its type.
            ShowValue(*toggle_, M().Value.Raw());
        } else if (Is(name, "Alignment")) {
            // Right to left puts the mark on the right-hand side of the caption.
            toggle_->setLayoutDirection(M().Alignment.Raw() == 1 ? Qt::RightToLeft : Qt::LeftToRight);
        } else {
            ControlBinding::Apply(name);
        }
    }

  protected:
    bool NativeClick() const override { return true; }
    bool FocusByClick() const override { return true; }

  private:
    WholeRect<Button>* toggle_ = nullptr;
};

using CheckImpl = ToggleImpl<ui::CheckBox, QCheckBox>;
using OptionImpl = ToggleImpl<ui::OptionButton, QRadioButton>;

// ================================================================ ComboBox

class ComboWidget final : public QComboBox {
  public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override {
        // Runs before the list opens, so that entries the program adds in its DropDown handler are
        // there when it shows.
        if (onDropDown) onDropDown();
        QComboBox::showPopup();
    }
};

class ComboImpl final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::ComboBox& C() const { return static_cast<ui::ComboBox&>(*c_); }

    void Create(QWidget* parent) override {
        combo_ = new ComboWidget(parent);
        // Keeps Qt from adding a typed text to the list when Enter is pressed; the entries belong
        // to the model.
        combo_->setInsertPolicy(QComboBox::NoInsert);
        combo_->setMaxVisibleItems(12);
        Adopt(combo_);
        ApplyStyle();
        // activated is raised by a person's choice alone, not by setCurrentIndex, and also when
        // the current entry is chosen again, which counts as a click too.
        connect(combo_, &QComboBox::activated, this, [this](int index) {
            if (!Input("Click", [&] { C().UserSelect(index); })) return;
            SyncGuard guard;
            Apply("ListIndex");
        });
        combo_->onDropDown = [this] {
            if (!Syncing()) Input("DropDown", [&] { C().UserDropDown(); });
        };
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "ListIndex") || Is(name, "Text")) {
            // The index goes first: in an editable box, changing it also replaces the text, so the
            // model's text has to be written after it.
            if (combo_->currentIndex() != C().ListIndex.Raw()) combo_->setCurrentIndex(C().ListIndex.Raw());
            if (combo_->isEditable() && combo_->currentText() != Q(C().Text.Raw()))
                combo_->setEditText(Q(C().Text.Raw()));
        } else if (Is(name, "Style")) {
            ApplyStyle();
        } else {
            ControlBinding::Apply(name);
        }
    }

    void Items() override {
        if (!combo_) return;
        const int n = C().ListCount();
        // Compares before rebuilding, as clearing the box throws away its current entry and its
        // typed text, and a refresh often finds the list unchanged.
        bool same = combo_->count() == n;
        for (int i = 0; same && i < n; ++i) same = combo_->itemText(i) == Q(C().List(i));
        if (!same) {
            combo_->clear();
            for (int i = 0; i < n; ++i) combo_->addItem(Q(C().List(i)));
        }
        // Needed after a rebuild, when Qt may have selected the first entry added; the model's
        // index, which may be -1, is put back.
        Apply("ListIndex");
    }

  protected:
    bool NativeClick() const override { return true; }

  private:
    void ApplyStyle() {
        // Style 2 is the plain drop-down list; other values let the person type. A new QComboBox
        // is not editable, so for Style 2 nothing has to be done.
        const bool editable = C().Style.Raw() != 2;
        if (combo_->isEditable() == editable) return;
        combo_->setEditable(editable);
        if (editable) {
            // Qt's completer would finish words by itself and so change the text behind the
            // model's back.
            combo_->setCompleter(nullptr);
            QLineEdit* le = combo_->lineEdit();
            // The line edit exists only while the box is editable and is made anew each time, so
            // it cannot be handed over in Create. It needs the filter because it, not the box,
            // receives the keys.
            le->installEventFilter(this);
            filtered_.push_back(le);
            // textEdited reports a person's typing but not setEditText, so the model's own changes
            // do not come back.
            connect(le, &QLineEdit::textEdited, this, [this](const QString& t) {
                if (!Input("Change", [&] { C().UserSetText(S(t)); })) return;
            });
        }
        Apply("ListIndex");
    }

    ComboWidget* combo_ = nullptr;
};

// ================================================================ ListBox

// A list that does not pick its first entry when it gets the focus: the model owns the selection.
// With a horizontal extent (pixels, 0 for none) it scrolls across that width.
class ListWidget final : public QListWidget {
  public:
    using QListWidget::QListWidget;

    void SetHorizontalExtent(int pixels) {
        extent_ = std::max(0, pixels);
        updateGeometries();
    }

  protected:
    void focusInEvent(QFocusEvent* e) override {
        // Passes over the version of QAbstractItemView, which would make the first entry current,
        // and calls the one above it.
        QAbstractScrollArea::focusInEvent(e);
        viewport()->update();
    }
    // The bar's presence follows the extent alone (no bar when the entries fit), so
    // that the range set here never shows or hides it and relays the list out again.
    void updateGeometries() override {
        QListWidget::updateGeometries();
        if (extent_ <= 0) {
            // The policy is set only when it differs, because setting it lays the view out again
            // and so leads back here.
            if (horizontalScrollBarPolicy() != Qt::ScrollBarAsNeeded)
                setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            return;
        }
        const int width = viewport()->width();
        const bool scrolls = extent_ > width;
        const Qt::ScrollBarPolicy policy = scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
        QScrollBar* bar = horizontalScrollBar();
        // With an extent of 300 and a viewport of 200 the bar runs from 0 to 100, so that its end
        // shows the last 200 pixels. When the extent fits, the range is empty and the bar is off.
        bar->setRange(0, scrolls ? extent_ - width : 0);
        bar->setPageStep(std::max(1, width));
        bar->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    }

  private:
    int extent_ = 0;
};

// Shows a list in one of three ways: single selection, multiple selection or ticked entries. Each
// has its own signal in Create, and the tests at the start of each handler see to it that a click
// reaches the model by one path.
class ListImpl final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::ListBox& L() const { return static_cast<ui::ListBox&>(*c_); }

    void Create(QWidget* parent) override {
        list_ = new ListWidget(parent);
        list_->setUniformItemSizes(true);
        list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        Adopt(list_, {list_->viewport()});
        connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
            // Left out are changes made from the model, lists with multiple selection, which
            // itemSelectionChanged serves, and a row of -1, which means that the list lost its
            // current entry.
            if (Syncing() || MultiSelect() || row < 0) return;
            if (!Input("Click", [&] { L().UserSelect(row); })) return;
            SyncGuard guard;
            Apply("ListIndex");
        });
        connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            if (Syncing() || L().Style.Raw() != 1) return;
            const int row = list_->row(item);
            const bool on = item->checkState() == Qt::Checked;
            // itemChanged is raised for a change of text as well as of the tick; if the model
            // already has this state there is nothing to report.
            if (row < 0 || row >= L().ListCount() || L().Selected(row) == on) return;
            // The model then changes the entries: let Qt finish with the item first.
            QTimer::singleShot(0, this, [this, row, on] {
                if (!Input("ItemCheck", [&] { L().UserCheck(row, on); })) return;
                SyncGuard guard;
                Items();
            });
        });
        connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
            if (Syncing() || !MultiSelect()) return;
            SelectionFromWidget();
        });
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "ListIndex")) {
            if (!MultiSelect() && list_->currentRow() != L().ListIndex.Raw()) {
                // An index of -1 clears the current entry and the selection with it.
                list_->setCurrentRow(L().ListIndex.Raw());
            } else if (MultiSelect() && L().ListIndex.Raw() >= 0 && L().ListIndex.Raw() < list_->count()) {
                // With multiple selection the current entry moves alone; without NoUpdate this
                // would change which entries are selected.
                list_->setCurrentRow(L().ListIndex.Raw(), QItemSelectionModel::NoUpdate);
            }
        } else if (Is(name, "MultiSelect")) {
            const int m = L().MultiSelect.Raw();
            list_->setSelectionMode(m == 1   ? QAbstractItemView::MultiSelection
                                    : m == 2 ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
        } else if (Is(name, "Style")) {
            // Entries made for the other style carry or lack a check box, so they are thrown away
            // and made anew.
            list_->clear();
            Items();
        } else if (Is(name, "TopIndex")) {
            // item gives null for an index outside the list, and nothing is scrolled then.
            if (auto* it = list_->item(L().TopIndex.Raw()))
                list_->scrollToItem(it, QAbstractItemView::PositionAtTop);
        } else if (Is(name, "CaretIndex")) {
            // The focus rectangle only: the selection and the ticks stay.
            const int caret = L().CaretIndex.Raw();
            QItemSelectionModel* selection = list_->selectionModel();
            if (caret < 0 || caret >= list_->count())
                selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            else if (list_->currentRow() != caret)
                selection->setCurrentIndex(list_->model()->index(caret, 0), QItemSelectionModel::NoUpdate);
        } else if (Is(name, "HorizontalExtent")) {
            list_->SetHorizontalExtent(L().HorizontalExtent.Raw());
        } else {
            ControlBinding::Apply(name);
        }
    }

    // Entries are updated in place where they can be (the widget may be in a signal of one).
    void Items() override {
        if (!list_) return;
        const int n = L().ListCount();
        const bool checks = L().Style.Raw() == 1;
        while (list_->count() > n) delete list_->takeItem(list_->count() - 1);
        for (int i = 0; i < n; ++i) {
            // Entries that exist are reused and missing ones appended, so the list has n entries
            // at the end. Text is set only where it differs.
            QListWidgetItem* it = list_->item(i);
            if (!it) {
                it = new QListWidgetItem();
                list_->addItem(it);
            }
            const QString text = Q(L().List(i));
            if (it->text() != text) it->setText(text);
            if (checks) {
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                it->setCheckState(L().Selected(i) ? Qt::Checked : Qt::Unchecked);
            } else if (MultiSelect()) {
                it->setSelected(L().Selected(i));
            }
        }
        Apply("ListIndex");
        // ListIndex has just placed the focus rectangle; a caret that differs has to be put in its
        // place afterwards.
        if (L().CaretIndex.Raw() != L().ListIndex.Raw()) Apply("CaretIndex");
    }

  protected:
    bool NativeClick() const override { return true; }

  private:
    // A ticked list does not count as one with multiple selection, whatever its MultiSelect says:
    // its marks are the check boxes.
    bool MultiSelect() const { return L().MultiSelect.Raw() != 0 && L().Style.Raw() == 0; }

    // Brings a changed selection to the model so that one gesture gives at most one Click. If
    // Shift extends the selection from row 2 to row 5, rows 3 and 4 are set without a click, and
    // row 5, the current one, goes through UserSelect.
    void SelectionFromWidget() {
        const int cur = list_->currentRow();
        Guarded("selection", [&] {
            for (int i = 0; i < list_->count() && i < L().ListCount(); ++i) {
                const bool on = list_->item(i)->isSelected();
                if (i != cur && L().Selected(i) != on) L().SetSelected(i, on);
            }
        });
        if (cur < 0 || cur >= L().ListCount()) return;
        const bool on = list_->item(cur)->isSelected();
        // The current entry is as the model has it, so there is no toggle to report and UserSelect
        // would turn it the wrong way.
        if (L().Selected(cur) == on) return;
        // The person's click toggles the entry in the model, which raises Click.
        if (!Input("Click", [&] { L().UserSelect(cur); })) return;
        SyncGuard guard;
        // The Click handler may have changed the list or refused the selection, so the widget is
        // set from the model again.
        Items();
    }

    ListWidget* list_ = nullptr;
};

// ================================================================ containers

// A frame: an etched rectangle with the caption set into its top edge.
class FrameWidget final : public QWidget {
  public:
    using QWidget::QWidget;
    QString caption;
    int border = 1;

  protected:
    void paintEvent(QPaintEvent*) override {
        // Without a border the caption is not drawn either.
        if (border == 0) return;
        QPainter p(this);
        const QFontMetrics fm(font());
        // The top edge runs through the middle of the caption: with a font 16 pixels high it lies
        // at 8.
        const int top = fm.height() / 2;
        // Leaves room for the second, lighter rectangle, drawn one pixel further right and down.
        // An outline reaches one pixel past its rectangle's width, so at a width of 100 the two
        // cover columns 0 to 98 and 1 to 99.
        const QRect r = rect().adjusted(0, top, -2, -2);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r);
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(r.translated(1, 1));
        const QString text = StripMnemonic(caption);
        if (!text.isEmpty()) {
            const QRect tr(6, 0, fm.horizontalAdvance(text) + 6, fm.height());
            // Erases the edge behind the caption. The rectangle is 6 pixels wider than the text,
            // which is centred in it, so 3 pixels stay free on either side.
            p.fillRect(tr, palette().color(QPalette::Window));
            p.setPen(
                palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
            p.drawText(tr, Qt::AlignCenter, text);
        }
    }
};

class FrameImpl final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::Frame& F() const { return static_cast<ui::Frame&>(*c_); }

    void Create(QWidget* parent) override {
        frame_ = new FrameWidget(parent);
        // A frame paints its own background, as a plain QWidget would let the parent's show
        // through.
        frame_->setAutoFillBackground(true);
        Adopt(frame_);
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "Caption")) {
            frame_->caption = Q(F().Caption.Raw());
            frame_->update();
        } else if (Is(name, "BorderStyle")) {
            frame_->border = F().BorderStyle.Raw();
            frame_->update();
        } else {
            ControlBinding::Apply(name);
        }
    }

  private:
    FrameWidget* frame_ = nullptr;
};

// A picture box: a sunken panel, its picture and what was drawn on it; the
// controls it holds sit in its inner area, as the model's coordinates do.
class PictureWidget final : public QFrame {
  public:
    // The inner widget is a child of this one, so Qt deletes it along with the panel.
    explicit PictureWidget(QWidget* parent) : QFrame(parent), inner(new QWidget(this)) {}
    QWidget* inner;
    std::function<void(QPainter&)> paintContent;

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QFrame::resizeEvent(e);
        inner->setGeometry(contentsRect());
    }
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        QPainter p(this);
        // Drawing starts at the inside of the border and cannot run over it, so the model's origin
        // is the inner top left corner.
        p.setClipRect(contentsRect());
        p.translate(contentsRect().topLeft());
        if (paintContent) paintContent(p);
    }
};

class PictureImpl final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::PictureBox& P() const { return static_cast<ui::PictureBox&>(*c_); }

    void Create(QWidget* parent) override {
        pic_ = new PictureWidget(parent);
        pic_->paintContent = [this](QPainter& p) { Paint(p); };
        // The inner widget covers the whole picture area and gets the mouse there, so it has to be
        // watched as well.
        Adopt(pic_, {pic_->inner});
        pic_->inner->setFocusPolicy(Qt::NoFocus);
    }
    // Child controls are placed in the inner widget, so their coordinates start inside the border.
    QWidget* ChildArea() override { return pic_ ? pic_->inner : nullptr; }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "BorderStyle")) {
            pic_->setFrameStyle(P().BorderStyle.Raw() == 1 ? (QFrame::Panel | QFrame::Sunken)
                                                           : QFrame::NoFrame);
            pic_->setLineWidth(2);
            // A change of border does not resize the outer widget, so no resizeEvent comes to move
            // the inner one; it is fitted here.
            pic_->inner->setGeometry(pic_->contentsRect());
        } else if (Is(name, "Picture")) {
            pic_->update();
        } else {
            ControlBinding::Apply(name);
        }
    }

    void Items() override {
        // The Paint handler changes the drawing while the box is being painted. Asking for another
        // repaint then would lead to the handler again, without end.
        if (pic_ && !painting_) pic_->update();
    }

  protected:
    void ApplyColors() override {
        ControlBinding::ApplyColors();
        // Fills the background always, also without a colour of its own, so that old drawing does
        // not stay under the new.
        if (widget_) widget_->setAutoFillBackground(true);
    }

  private:
    // Works in two steps: the program's Paint handler first adds its drawings to the model, then
    // the picture and the drawings are painted in that order, so later ones cover earlier ones.
    void Paint(QPainter& p) {
        if (dead_ || !c_->IsAlive()) return;
        painting_ = true;
        // Drawing of a box without AutoRedraw lasts until the next repaint, which
        // its Paint handler makes anew.
        if (!P().AutoRedraw.Raw()) Guarded("Paint", [&] { P().Cls(); });
        Guarded("Paint", [&] { P().UserPaint(); });
        painting_ = false;
        // The Paint handler is the program's code and may have ended the control, so this is
        // tested again before the model is read.
        if (dead_ || !c_->IsAlive()) return;
        QPixmap pm = PicturePixmap(P().Picture.Raw());
        if (!pm.isNull()) p.drawPixmap(0, 0, pm);
        for (const auto& d : P().Drawing()) {
            QPixmap dp = PicturePixmap(d.picture);
            if (!dp.isNull()) p.drawPixmap(Px(d.x), Px(d.y), dp);
        }
    }

    PictureWidget* pic_ = nullptr;
    bool painting_ = false;
};

// ================================================================ Image, Line

class ImageImpl final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::Image& I() const { return static_cast<ui::Image&>(*c_); }

    void Create(QWidget* parent) override {
        label_ = new QLabel(parent);
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Adopt(label_);
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "Picture") || Is(name, "Stretch")) {
            // With Stretch the picture is fitted to the box; otherwise it keeps its size and stays
            // at the top left.
            label_->setScaledContents(I().Stretch.Raw());
            label_->setPixmap(PicturePixmap(I().Picture.Raw()));
        } else if (Is(name, "BorderStyle")) {
            label_->setFrameStyle(I().BorderStyle.Raw() ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
        } else {
            ControlBinding::Apply(name);
        }
    }

  private:
    QLabel* label_ = nullptr;
};

class LineWidget final : public QWidget {
  public:
    using QWidget::QWidget;
    QPoint a, b;
    QColor color = Qt::black;
    int width = 1;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(color, width));
        p.drawLine(a, b);
    }
};

class LineImpl final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::Line& L() const { return static_cast<ui::Line&>(*c_); }

    void Create(QWidget* parent) override {
        line_ = new LineWidget(parent);
        // The widget covers the whole rectangle around the line, so without this a slanted line
        // would take clicks meant for the controls in its box.
        line_->setAttribute(Qt::WA_TransparentForMouseEvents);
        Adopt(line_);
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "X1") || Is(name, "Y1") || Is(name, "X2") || Is(name, "Y2") || Is(name, "BorderWidth")) {
            ApplyGeometry();
        } else if (Is(name, "BorderColor")) {
            line_->color = ColorFor(L().BorderColor.Raw(), line_);
            line_->update();
        } else {
            ControlBinding::Apply(name);
        }
    }

  protected:
    // A line's place is its two end points.
    void ApplyGeometry() override {
        // The widget is the box around both points, widened on each side by the line's width so
        // that a thick pen is not cut off. From (10, 20) to (50, 20) with width 1 the box starts
        // at (9, 19), and the points inside it become (1, 1) and (41, 1).
        const int w = std::max(1, L().BorderWidth.Raw());
        const QPoint a(Px(L().X1.Raw()), Px(L().Y1.Raw())), b(Px(L().X2.Raw()), Px(L().Y2.Raw()));
        const QRect box = QRect(a, b).normalized().adjusted(-w, -w, w, w);
        line_->width = w;
        line_->a = a - box.topLeft();
        line_->b = b - box.topLeft();
        line_->setGeometry(box);
        line_->update();
    }

  private:
    LineWidget* line_ = nullptr;
};

// ================================================================ others

// Controls with nothing to show: timers, menus (the form's menu bar shows
// them), the common-dialog control.
class NoWidget final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    // widget_ stays null, which the methods of the base class test for before they touch a widget.
    void Create(QWidget*) override {}
    void Apply(std::string_view) override {}
};

// A control type the view has no widget for yet: an outlined box with its
// type name, at its place, so the window still shows where it is.
class PlaceholderWidget final : public QFrame {
  public:
    using QFrame::QFrame;
    QString type;

  protected:
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        QPainter p(this);
        p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        p.drawText(contentsRect(), Qt::AlignCenter, type);
    }
};

class PlaceholderImpl final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    void Create(QWidget* parent) override {
        auto* w = new PlaceholderWidget(parent);
        w->type = QString::fromLatin1(c_->TypeName());
        w->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        Adopt(w);
    }
};

}  // namespace

// A binding that is not a label's is left alone. A null buddy takes the mnemonic away again.
void SetLabelBuddy(ControlBinding& label, QWidget* buddy) {
    if (auto* l = dynamic_cast<LabelImpl*>(&label)) l->SetBuddy(buddy);
}

bool IsLabelBinding(const ControlBinding& b) { return dynamic_cast<const LabelImpl*>(&b) != nullptr; }

// MakeCommonBinding is asked first and may claim the control. After it the first matching type
// wins, so a class derived from another one in this list has to be tested before its base. A type
// that matches none still gets a placeholder, so the result is not null.
std::unique_ptr<ControlBinding> MakeBinding(FormHost& host, ui::Control& c) {
    if (auto b = MakeCommonBinding(host, c)) return b;
    ui::Control* p = &c;
    if (dynamic_cast<ui::TextBox*>(p)) return std::make_unique<TextBinding>(host, c);
    if (dynamic_cast<ui::Label*>(p)) return std::make_unique<LabelImpl>(host, c);
    if (dynamic_cast<ui::CommandButton*>(p)) return std::make_unique<ButtonImpl>(host, c);
    if (dynamic_cast<ui::CheckBox*>(p)) return std::make_unique<CheckImpl>(host, c);
    if (dynamic_cast<ui::OptionButton*>(p)) return std::make_unique<OptionImpl>(host, c);
    if (dynamic_cast<ui::ComboBox*>(p)) return std::make_unique<ComboImpl>(host, c);
    if (dynamic_cast<ui::ListBox*>(p)) return std::make_unique<ListImpl>(host, c);
    if (dynamic_cast<ui::Frame*>(p)) return std::make_unique<FrameImpl>(host, c);
    if (dynamic_cast<ui::PictureBox*>(p)) return std::make_unique<PictureImpl>(host, c);
    if (dynamic_cast<ui::Image*>(p)) return std::make_unique<ImageImpl>(host, c);
    if (dynamic_cast<ui::Line*>(p)) return std::make_unique<LineImpl>(host, c);
    if (dynamic_cast<ui::Timer*>(p) || dynamic_cast<ui::Menu*>(p) || dynamic_cast<ui::CommonDialog*>(p))
        return std::make_unique<NoWidget>(host, c);
    return std::make_unique<PlaceholderImpl>(host, c);
}

}  // namespace qtview::detail
