/*
 * Behaviour shared by the controls: properties by name, change notices, moving, containers, focus
 * and simulated user input. The User methods test Interactive and then fire handlers. A handler
 * may destroy a control, so code that continues afterwards asks IsAlive again. DragRun carries one
 * drag from OLEStartDrag through enter, over and leave to a drop or a cancel, and closes it by
 * firing OLECompleteDrag at the source if that is still alive.
 */
#include "ui/Control.h"

#include <algorithm>
#include <cctype>

#include "rt/ScopedFlag.h"
#include "ui/Form.h"
#include "ui/View.h"

namespace ui {

rt::Variant PropertyOwner::PropertyValue(std::string_view name) const {
    PropBase* p = FindProperty(name);
    if (!p) rt::Raise(rt::errc::NotSupported, "ui");
    return p->GetVariant();
}

void PropertyOwner::SetPropertyValue(std::string_view name, const rt::Variant& value) {
    PropBase* p = FindProperty(name);
    if (!p) rt::Raise(rt::errc::NotSupported, "ui");
    p->SetVariant(value);
}

// Matches without regard to case. Lengths are compared first, so the inner loop can index both
// names. An unknown name gives nullptr here, while PropertyValue and SetPropertyValue raise.
PropBase* PropertyOwner::FindProperty(std::string_view name) const {
    for (PropBase* p : props_) {
        std::string_view n = p->Name();
        if (n.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < n.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(n[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return p;
    }
    return nullptr;
}

Control::Control(const ControlInit& init, const char* typeName)
    : form_(init.form), name_(init.name), index_(init.index), typeName_(typeName), handlers_(init.handlers) {}

Control::~Control() = default;

// A negative index means none: "Cell" with index -1 stays "Cell", with index 2 it reads "Cell(2)".
std::string Control::FullName() const {
    return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")";
}

void Control::Detach() {
    // Destroyed runs while the form and handlers are still attached. On a second call form_ is
    // null, so it does not run again.
    if (form_) Destroyed();
    alive_ = false;
    form_ = nullptr;
    handlers_ = nullptr;
}

void Control::TouchProperty() {}

// Does nothing at design time or before the form is loaded. Observers hear first, then Moved, then
// the form's layout; as each may run other code, the control and form are tested again before the
// layout.
void Control::PropertyChanged(std::string_view name) {
    if (!IsAlive() || form_->Designing() || !form_->IsLoaded()) return;
    detail::Notify([&](Observer& o) { o.PropertyChanged(*this, name); });
    // Move sets inMove_ and reports once itself, so a change of all four values does not call
    // Moved four times. A direct change of Left is reported here.
    if (!inMove_ && (name == "Left" || name == "Top" || name == "Width" || name == "Height"))
        Moved(name == "Width" || name == "Height");
    // An aligned control of the form shown, hidden, resized or aligned anew:
    // the others take up the room.
    if (!Container.Raw() &&
        (name == "Align" || (AlignMode() != 0 && (name == "Visible" || name == "Width" || name == "Height"))))
        if (IsAlive() && form_->IsLoaded()) {
            // On a frame the area of its child windows changed with it: the frame is resized.
            if (form_->IsMDIForm() && name != "Width" && name != "Height")
                form_->AreaChanged();
            else
                form_->LayoutAligned();
        }
}

void Control::ItemsChanged() {
    if (!IsAlive() || form_->Designing() || !form_->IsLoaded()) return;
    detail::Notify([&](Observer& o) { o.ItemsChanged(*this); });
}

// A null container is accepted without checks. Any other must be a different control on the same
// form that accepts this one as a child.
void Control::SetContainer(const Ref<Control>& c) {
    if (c) {
        if (c.get() == this || c->Parent() != form_ || !c->AcceptsChild(*this))
            rt::Raise(rt::errc::InvalidPropertyValue, "ui");
        // Climbs from the new container upwards. If A already lies in B, putting B into A meets B
        // on the way and raises; a closed loop would keep EffectiveVisible climbing forever.
        for (Control* p = c.get(); p; p = p->Container.Raw().get())
            if (p == this) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
    }
    Container.Store(c);
}

void Control::Move(int32_t left, std::optional<int32_t> top, std::optional<int32_t> width,
                   std::optional<int32_t> height) {
    bool moved = false, sized = false;
    {
        // The flag covers only the stores; it is down again before Moved is called below.
        rt::ScopedFlag moving(inMove_);
        moved |= Left.Store(left);
        if (top) moved |= Top.Store(*top);
        if (width) sized |= Width.Store(*width);
        if (height) sized |= Height.Store(*height);
    }
    // One report for the whole move. The stores may have run other code, so the control is tested
    // again first.
    if ((moved || sized) && IsAlive() && !form_->Designing()) Moved(sized);
}

void Control::MoveInto(Control& container, int32_t left, std::optional<int32_t> top,
                       std::optional<int32_t> width, std::optional<int32_t> height) {
    // The container comes first, so one that is refused raises before the position is touched.
    Container = Ref<Control>(container);
    Move(left, top, width, height);
}

// Each container up the chain and the form must be visible too. A detached control has no form and
// answers false.
bool Control::EffectiveVisible() const {
    for (const Control* c = this; c; c = c->Container.Raw().get())
        if (!c->Visible.Raw()) return false;
    return form_ && form_->Visible.Raw();
}

bool Control::EffectiveEnabled() const {
    for (const Control* c = this; c; c = c->Container.Raw().get())
        if (!c->Enabled.Raw()) return false;
    return form_ && form_->Enabled.Raw();
}

void Control::SetFocus() {
    // The same conditions as in TrySetFocus, which answers false where this raises.
    if (!IsAlive() || !CanFocus() || !EffectiveVisible() || !EffectiveEnabled())
        rt::Raise(rt::errc::InvalidProcedureCall, "ui");
    form_->MoveFocus(this, false);
}

bool Control::TrySetFocus() {
    if (!IsAlive() || !CanFocus() || !EffectiveVisible() || !EffectiveEnabled()) return false;
    try {
        form_->MoveFocus(this, false);
    } catch (const rt::Error&) {
        // The error becomes a plain false, so its trace is cleared from Err as well.
        rt::Err().Clear();
        return false;
    }
    // Asked afresh, because code run during the focus change may have sent the focus elsewhere.
    return HasFocus();
}

bool Control::HasFocus() const { return form_ && form_->ActiveControl() == this; }

void Control::Refresh() {
    // Sent straight to the observers under the name "Refresh", without PropertyChanged's tests for
    // design time and a loaded form.
    if (IsAlive()) detail::Notify([&](Observer& o) { o.PropertyChanged(*this, "Refresh"); });
}

void Control::ZOrder(int position) {
    // One counter serves all controls, so each call gives a number further out than those before:
    // positions 0, 0, 1 yield 1, 2, -3. Position 0 goes above the earlier ones, any other below.
    static int32_t counter = 0;
    zorder_ = position == 0 ? ++counter : -(++counter);
    PropertyChanged("ZOrder");
}

void Control::UserClick() {
    if (!Interactive()) return;
    // A control that can take the focus must get it first; if the focus does not move, there is no
    // Click.
    if (CanFocus() && !UserFocus()) return;
    Fire(&CommonHandlers::Click);
}

void Control::UserDblClick() {
    if (!Interactive()) return;
    Fire(&CommonHandlers::DblClick);
}

bool Control::UserFocus() {
    if (!Interactive() || !CanFocus()) return false;
    return form_->MoveFocus(this, true);
}

void Control::UserKeyPress(int keyAscii) {
    if (!Interactive()) return;
    if (form_->KeyPreview.Raw()) form_->Form_KeyPress(keyAscii);
    // Recorded before the early return as well as after the handler, so keyAsciiLeft_ also tells
    // of a key that was 0 once the form had its turn.
    keyAsciiLeft_ = keyAscii;
    if (keyAscii == 0 || !IsAlive()) return;
    Fire(&CommonHandlers::KeyPress, keyAscii);
    keyAsciiLeft_ = keyAscii;
}

// Plays a whole keystroke: KeyDown, then KeyUp unless the key is 0 or the control is gone by then.
// With KeyPreview the form gets the key down first.
void Control::UserKeyDown(int keyCode, int shift) {
    if (!Interactive()) return;
    if (form_->KeyPreview.Raw()) form_->Form_KeyDown(keyCode, shift);
    if (keyCode == 0 || !IsAlive()) return;
    Fire(&CommonHandlers::KeyDown, keyCode, shift);
    if (keyCode == 0 || !IsAlive()) return;
    Fire(&CommonHandlers::KeyUp, keyCode, shift);
}

void Control::UserMouseDown(int button, int shift, float x, float y) {
    if (!Interactive()) return;
    Fire(&CommonHandlers::MouseDown, button, shift, x, y);
}

void Control::UserMouseUp(int button, int shift, float x, float y) {
    if (!Interactive()) return;
    Fire(&CommonHandlers::MouseUp, button, shift, x, y);
}

void Control::UserMouseMove(int button, int shift, float x, float y) {
    if (!Interactive()) return;
    Fire(&CommonHandlers::MouseMove, button, shift, x, y);
}

// Plays a complete drag over the waypoints to the target and answers the resulting effect. A
// waypoint that is dead or takes no drops counts as empty space, so the previous target hears a
// leave. On an early return the DragRun destructor cancels a run that is still active.
int32_t Control::UserDragDrop(Control& source, Control& target, float x, float y, int button, int shift,
                              const std::vector<DragWaypoint>& waypoints) {
    if (!target.IsAlive()) return vbDropEffectNone;
    DragRun run(source, button, shift);
    if (!run.Active()) return vbDropEffectNone;
    for (const DragWaypoint& w : waypoints) {
        if (!run.Active()) return vbDropEffectNone;
        run.Over(w.control && w.control->IsAlive() && DragRun::TakesDrops(*w.control) ? w.control : nullptr,
                 w.x, w.y, shift);
    }
    if (!run.Active()) return vbDropEffectNone;
    if (!target.IsAlive()) {
        run.Cancel();
        return vbDropEffectNone;
    }
    // OverAny skips Over's tests of visibility and OLEDropMode, so the named target gets the
    // events either way.
    run.OverAny(target, x, y, shift);
    return run.Drop(shift);
}

// ---- DragRun ------------------------------------------------------------------------------

namespace {
Control* Live(const std::weak_ptr<rt::Object>& w) {
    auto p = w.lock();
    // The cast relies on the weak pointers being set from controls only, as DragRun does.
    auto* c = static_cast<Control*>(p.get());
    return c && c->IsAlive() ? c : nullptr;
}
}  // namespace

DragRun::DragRun(Control& source, int button, int shift) : button_(button) {
    (void)shift;
    if (!source.Interactive()) return;
    source_ = source.shared_from_this();
    source.Fire(&CommonHandlers::OLEStartDrag, data_, allowed_);
    // If the handler leaves no allowed effect or destroys the source, the run stays inactive:
    // later calls answer vbDropEffectNone and no OLECompleteDrag follows.
    active_ = allowed_ != vbDropEffectNone && source.IsAlive();
}

DragRun::~DragRun() {
    // Ends an abandoned run properly, so the source still hears OLECompleteDrag.
    if (active_) Cancel();
}

Control* DragRun::Source() const { return Live(source_); }
Control* DragRun::Target() const { return Live(target_); }

bool DragRun::TakesDrops(const Control& control) {
    PropBase* p = control.FindProperty("OLEDropMode");
    return p && p->GetVariant().ToLong() == 1;
}

int32_t DragRun::Over(Control* control, float x, float y, int shift) {
    if (!active_) return vbDropEffectNone;
    if (control && (!control->IsAlive() || !control->EffectiveVisible() || !TakesDrops(*control)))
        control = nullptr;
    if (!control) {
        Leave();
        effect_ = vbDropEffectNone;
        return effect_;
    }
    return OverAny(*control, x, y, shift);
}

int32_t DragRun::OverAny(Control& control, float x, float y, int shift) {
    if (!active_) return vbDropEffectNone;
    // A new target gets vbEnter and then, in the same call, vbOver; the old one is left first.
    if (Target() != &control) {
        Leave();
        Enter(&control, x, y, shift);
        // The enter may have moved things (a tab switched): the point is over it all the same.
        if (!active_ || Target() != &control) return effect_;
    }
    x_ = x;
    y_ = y;
    // Each over starts again from all allowed effects, so a refusal at one point does not carry
    // over to the next.
    effect_ = allowed_;
    control.Fire(&CommonHandlers::OLEDragOver, data_, effect_, button_, shift, x, y, vbOver);
    if (!control.IsAlive()) {
        target_.reset();
        effect_ = vbDropEffectNone;
    }
    return effect_;
}

void DragRun::Enter(Control* control, float x, float y, int shift) {
    target_ = control->shared_from_this();
    x_ = x;
    y_ = y;
    effect_ = allowed_;
    control->Fire(&CommonHandlers::OLEDragOver, data_, effect_, button_, shift, x, y, vbEnter);
    if (!control->IsAlive()) {
        target_.reset();
        effect_ = vbDropEffectNone;
    }
}

void DragRun::Leave() {
    Control* target = Target();
    // Cleared before the event fires, so a call made from the handler finds no target and sends no
    // second leave.
    target_.reset();
    if (!target) return;
    // A local effect, so whatever the leave handler writes does not reach effect_.
    int32_t effect = vbDropEffectNone;
    target->Fire(&CommonHandlers::OLEDragOver, data_, effect, button_, 0, x_, y_, vbLeave);
}

int32_t DragRun::Drop(int shift) {
    if (!active_) return vbDropEffectNone;
    Control* target = Target();
    // effect_ still holds the answer of the last enter or over. If that was none, the target gets
    // a leave instead of a drop.
    if (target && effect_ != vbDropEffectNone) {
        target->Fire(&CommonHandlers::OLEDragDrop, data_, effect_, button_, shift, x_, y_);
        // The source hears only of an effect it allowed.
        effect_ &= allowed_;
    } else
        Leave();
    if (!target) effect_ = vbDropEffectNone;
    target_.reset();
    Complete();
    return effect_;
}

void DragRun::Cancel() {
    if (!active_) return;
    Leave();
    effect_ = vbDropEffectNone;
    Complete();
}

void DragRun::Complete() {
    // Set before the event, so neither the destructor nor a Cancel from the handler completes the
    // run twice.
    active_ = false;
    // The drag's result is the drop's: what the source does with its copy of it stays there.
    int32_t effect = effect_;
    if (Control* source = Source()) source->Fire(&CommonHandlers::OLECompleteDrag, effect);
}

// Answers true when the control may be left; cancel starts as false, so without a handler it
// passes.
bool Control::RaiseValidate() {
    bool cancel = false;
    Fire(&CommonHandlers::Validate, cancel);
    return !cancel;
}

// Pairs properties by position, not by name, so both controls must register theirs in the same
// order, as two of the same type do. TabIndex is skipped and each control keeps its own.
void Control::CopyDesignFrom(const Control& model) {
    const auto& mine = Properties();
    const auto& theirs = model.Properties();
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
        if (std::string_view(mine[i]->Name()) == "TabIndex") continue;
        mine[i]->CopyFrom(*theirs[i]);
    }
}

}  // namespace ui
