/*
 * Runs windows through load, show, hide and unload, and settles which of them is active, how large
 * its inner area is and which control has the focus. The forms share one model, which holds the
 * loaded forms, the history of active top-level forms and the MDI frame. Touching an unloaded form
 * loads it; Show then marks it active and posts its Activate, while hiding or unloading hands the
 * activation on at once. Handlers run in the middle of these steps and may unload, hide or show
 * forms, so state is written before a handler is called and tested again after it. Views follow
 * along as observers.
 */
#include "ui/Form.h"

#include <algorithm>
#include <cctype>

#include "rt/ScopedFlag.h"
#include "ui/Controls.h"
#include "ui/EventLoop.h"
#include "ui/Internal.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace ui {

namespace detail {

// Left on the heap so that forms destroyed while the program exits can still reach it, as the
// destructor of MDIForm does.
ModelState& Model() {
    static auto* s = new ModelState();  // never destroyed
    return *s;
}

// Null when the object is gone, and also when it is not a Form.
std::shared_ptr<Form> AsForm(const std::weak_ptr<rt::Object>& w) {
    return std::dynamic_pointer_cast<Form>(w.lock());
}

// Works only while a shared_ptr owns the form. On a form held by value, or inside its constructor
// or Form_Terminate, shared_from_this throws, and that becomes a runtime error naming the form.
std::shared_ptr<Form> SharedForm(Form& f) {
    try {
        return std::static_pointer_cast<Form>(f.shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        rt::Raise(rt::errc::CantCreateObject, "ui", "Form '" + f.Name() + "' was not made with ui::New");
    }
}

// This and the next four functions take a null form: nothing happens, and FormIsDesigning answers
// false.
void EnsureLoaded(Form* form) {
    if (form) form->EnsureLoaded();
}
void RegisterSlot(Form* form, SlotBase* slot) {
    if (form) form->RegisterSlot(slot);
}
void ControlCreated(Form* form, Control& c) {
    if (form) form->ControlCreated(c);
}
void ControlRemoved(Form* form, Control& c) {
    if (form) form->ControlRemoved(c);
}
bool FormIsDesigning(const Form* form) { return form && form->Designing(); }

// A negative index means no index is given: -1 reports just the name, 3 reports "name(3)".
void RaiseBadIndex(const std::string& name, int32_t index) {
    std::string what = index < 0 ? name : name + "(" + std::to_string(index) + ")";
    rt::Raise(rt::errc::InvalidControlArrayIndex, "ui", "Invalid control array index: " + what);
}

void RegisterDefaultInstance(std::function<void()> release) {
    Model().defaultReleasers.push_back(std::move(release));
}

namespace {
// Expired entries go out together with the one asked for, so the lists do not fill up with dead
// forms.
void Forget(std::vector<std::weak_ptr<rt::Object>>& v, const rt::Object* o) {
    v.erase(std::remove_if(v.begin(), v.end(),
                           [o](const std::weak_ptr<rt::Object>& w) {
                               auto p = w.lock();
                               return !p || p.get() == o;
                           }),
            v.end());
}

bool Showing(const Form* f) { return f && f->IsLoaded() && f->Visible.Raw(); }

// Top-level activation delivered now: the form active before gets Deactivate.
void DeliverTop(Form& f) {
    auto& s = Model();
    // A second delivery for a form that already had its Activate ends here, so Show on an active
    // form raises nothing.
    if (f.IsActivated()) return;
    auto prev = AsForm(s.activatedTop);
    // Recorded before the handlers run, so that a Deactivate or Activate handler which shows
    // another form starts from the new state.
    s.activatedTop = SharedForm(f);
    // The earlier form may have been hidden or unloaded since; it then counts as deactivated
    // already and gets no second event.
    if (prev && prev.get() != &f && prev->IsActivated() && prev->IsLoaded()) prev->RaiseDeactivate();
    f.RaiseActivate();
}

// Only records the choice; the events come from DeliverTop. A form stands in the history once,
// with the most recent at the back.
void MakeActiveTop(Form& f) {
    auto& s = Model();
    auto self = SharedForm(f);
    s.activeTop = self;
    Forget(s.history, &f);
    s.history.push_back(self);
}

// A top-level form stopped being shown: the activation goes back to its owner
// or to the form active before it. While a modal form is still open, the forms
// below it cannot be active: the innermost one gets it.
void HandBackTop(Form& f, bool raiseDeactivate) {
    auto& s = Model();
    // Read before anything changes: when the form was not the active one, nobody else needs an
    // Activate.
    bool wasActive = AsForm(s.activeTop).get() == &f;
    Forget(s.history, &f);
    // Unloading raises no Deactivate; hiding does.
    if (f.IsActivated() && raiseDeactivate) f.RaiseDeactivate();
    if (AsForm(s.activatedTop).get() == &f) s.activatedTop.reset();
    if (!wasActive) return;
    s.activeTop.reset();
    std::shared_ptr<Form> target;
    // Open modal forms come first, newest first. Suppose a main form opens modal A, and A opens
    // modal B with the main form as owner: closing B activates A, not the main form. Only without
    // a modal form does the owner get its turn, and after it the most recent form still showing.
    for (auto it = s.history.rbegin(); !target && it != s.history.rend(); ++it) {
        auto p = AsForm(*it);
        if (Showing(p.get()) && p->IsModal()) target = p;
    }
    if (!target && Showing(f.Owner()) && !f.Owner()->IsMDIChild()) target = SharedForm(*f.Owner());
    for (auto it = s.history.rbegin(); !target && it != s.history.rend(); ++it) {
        auto p = AsForm(*it);
        if (Showing(p.get())) target = p;
    }
    if (!target) return;
    MakeActiveTop(*target);
    DeliverTop(*target);
}
}  // namespace

}  // namespace detail

using detail::Model;

// ------------------------------------------------------------------ Form

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() = default;

MDIForm* Form::MDIParent() const { return mdiChild_ ? Model().mdiFrame : nullptr; }

void Form::TouchProperty() { EnsureLoaded(); }

// Loads from Unloaded only. Design and Form_Load touch properties while the state is Loading, and
// unload handlers while it is Unloading; neither may start another load.
void Form::EnsureLoaded() {
    if (state_ == State::Unloaded) Load();
}

void Form::RunInitialize(Form& f) {
    if (f.initialized_) return;
    // Set before the handler runs, so when Form_Initialize throws, the deleter made by New still
    // calls Form_Terminate.
    f.initialized_ = true;
    f.Form_Initialize();
}

// Called from the deleter, when no shared_ptr owns the form any more. A load attempted by the
// handler therefore fails in SharedForm, and the error is captured here.
void Form::RunTerminate(Form& f) {
    if (!f.initialized_) return;
    try {
        f.Form_Terminate();
    } catch (...) {
        rt::CaptureCurrentException();  // nothing may leave a destructor
    }
}

void Form::Load() {
    if (state_ != State::Unloaded) return;
    // Fails before any state has changed if the form was not made through New, and keeps the form
    // alive if a handler drops the last other reference.
    auto self = detail::SharedForm(*this);
    MDIForm* frame = nullptr;
    // The frame is found, or made by the factory, and loaded before the child changes state.
    // Without a frame the child simply stays Unloaded.
    if (mdiChild_) {
        frame = Model().mdiFrame;
        if (!frame && Model().frameFactory) frame = Model().frameFactory();
        if (!frame) rt::Raise(366, "ui", "No MDI form available to load");
        frame->EnsureLoaded();
    }
    // From here on touching a property no longer loads, and Forms() lists the form, so Design and
    // Form_Load can find it there.
    state_ = State::Loading;
    Model().loaded.push_back(self);
    designing_ = true;
    for (PropBase* p : Properties()) p->ResetToInitial();
    activeControl_ = nullptr;
    // Zeroed before the slots are reset and Design runs, so the controls created from here on are
    // numbered 1, 2, 3 and get TabIndex 0, 1, 2.
    controlCounter_ = 0;
    maxKnown_ = false;
    chromeWidth_ = chromeHeight_ = 0;
    shownSinceLoad_ = false;
    activated_ = false;
    modal_ = false;
    owner_ = nullptr;
    try {
        for (SlotBase* s : slots_) s->Reset();
        Design();
    } catch (...) {
        // A form whose design failed counts as loaded and stays in the list, so it can still be
        // unloaded. The state is left alone when something has already moved it on from Loading.
        designing_ = false;
        if (state_ == State::Loading) state_ = State::Loaded;
        throw;
    }
    designing_ = false;
    // Observers hear of the form before Form_Load, because designing_ is off now and the property
    // changes made there are already passed on to them.
    detail::Notify([&](Observer& o) { o.FormLoaded(*this); });
    if (frame) frame->ChildLoaded(*this);
    try {
        Form_Load();
    } catch (...) {
        if (state_ == State::Loading) state_ = State::Loaded;
        throw;
    }
    // Form_Load may have unloaded the form; that state must not be overwritten.
    if (state_ == State::Loading) state_ = State::Loaded;
}

void Form::Show(int modal, Form* owner) {
    // A form that is already visible cannot be made modal afterwards.
    if (modal == vbModal && IsLoaded() && Visible.Raw()) rt::Raise(400, "ui");
    Load();
    // Form_Load may have unloaded the form again, which leaves nothing to show.
    if (!IsLoaded()) rt::Raise(rt::errc::ObjectUnloaded, "ui");
    if (owner) owner_ = Ref<Form>(owner);
    if (!Visible.Raw()) {
        // Store writes the value without running SetVisible, which would call Show again.
        Visible.Store(true);
        // Set before observers and Form_Resize run, so that IsModal is already true for them.
        if (modal == vbModal) modal_ = true;
        detail::Notify([&](Observer& o) { o.FormShown(*this, modal == vbModal); });
        // Only the first showing after a load lays out and raises Resize here; Hide followed by
        // Show does not repeat it. The Resize handler may unload the form: a modeless Show then
        // returns quietly, a modal one raises an error.
        if (!shownSinceLoad_) {
            shownSinceLoad_ = true;
            LayoutAligned();
            Form_Resize();
            if (!IsLoaded()) {
                if (modal == vbModal) rt::Raise(rt::errc::ObjectUnloaded, "ui");
                return;
            }
        }
    }
    if (modal == vbModal) modal_ = true;
    if (mdiChild_) {
        if (MDIForm* frame = MDIParent()) frame->ActivateChild(*this);
    } else {
        detail::MakeActiveTop(*this);
        // The queued event holds a weak reference, so a form closed in the meantime is not kept
        // alive by it.
        std::weak_ptr<rt::Object> weak = detail::SharedForm(*this);
        Post([weak] {
            auto f = detail::AsForm(weak);
            if (!f || !detail::Showing(f.get())) return;
            // Several forms may be shown in one turn. After Show of A and then B, both events run,
            // but A is no longer the active form, so only B gets Activate.
            if (detail::AsForm(Model().activeTop) != f) return;
            detail::DeliverTop(*f);
        });
    }
    if (modal == vbModal) RunModalLoop();
}

void Form::RunModalLoop() {
    // Declared first because locals are destroyed in reverse order: the flag below writes to the
    // form as it goes, so the form must outlive it. Both guards also act when a handler throws.
    auto self = detail::SharedForm(*this);
    struct Depth {
        Depth() { ++detail::ModalDepth(); }
        ~Depth() { --detail::ModalDepth(); }
    } depth;
    struct ModalFlag {
        Form& f;
        ~ModalFlag() { f.modal_ = false; }
    } flag{*this};
    // Delivers the Activate that Show has just posted, before the view is asked to run the form.
    // If that handler closes the form, the loop below never starts.
    DoEvents();
    // A real view blocks inside RunModal until the form closes; the headless
    // driver runs the test's script once. The bound keeps a faulty view from
    // spinning for ever.
    for (int round = 0; IsLoaded() && Visible.Raw(); ++round) {
        if (round > 100000) headless().Fail("Modal form '" + name_ + "' never closed");
        View& v = CurrentView();
        if (!v.RunModal(*this)) headless().Fail("Modal form '" + name_ + "' shown with nobody to answer it");
        DoEvents();
    }
}

void Form::Hide() {
    // Hiding an unloaded form loads it first, Form_Load included, even when there is then nothing
    // to hide.
    EnsureLoaded();
    if (!Visible.Raw()) return;
    // Clearing Visible is also what ends a modal loop running for this form, since RunModalLoop
    // tests it each round.
    Visible.Store(false);
    modal_ = false;
    detail::Notify([&](Observer& o) { o.FormHidden(*this); });
    if (mdiChild_) {
        if (MDIForm* frame = MDIParent()) frame->ChildGone(*this, true);
    } else {
        detail::HandBackTop(*this, true);
    }
}

// The setter behind assignments to Visible: setting it to true shows the form modeless and without
// a new owner.
void Form::SetVisible(const bool& v) {
    if (v) {
        Show();
    } else {
        Hide();
    }
}

bool Form::UnloadWith(int unloadMode) {
    // Unloading does not count as loaded, so an Unload called from within the form's own unload
    // handlers answers true at once and does not recurse.
    if (!IsLoaded()) return true;
    auto self = detail::SharedForm(*this);
    // Can be Loading when Form_Load unloads its own form; a cancelled unload must return to that
    // state, not to Loaded.
    const State before = state_;
    state_ = State::Unloading;
    bool cancel = false;
    try {
        Form_QueryUnload(cancel, unloadMode);
        std::vector<std::shared_ptr<Form>> children;
        if (!cancel && IsMDIForm()) {
            for (auto& f : Forms())
                if (f->IsMDIChild() && f->IsLoaded()) children.push_back(f);
            // All children are asked before any of them closes, so a refusal in QueryUnload leaves
            // the frame and every child open.
            for (auto& c : children) {
                c->Form_QueryUnload(cancel, vbFormMDIForm);
                if (cancel) break;
            }
        }
        if (!cancel) {
            // Here children close one by one, and a refusal in Form_Unload stops the rest. If the
            // second of three refuses, the first is already gone, while the second, the third and
            // the frame stay loaded.
            for (auto& c : children) {
                // The handler of an earlier child may have unloaded this one.
                if (!c->IsLoaded()) continue;
                c->state_ = State::Unloading;
                bool cc = false;
                c->Form_Unload(cc);
                if (cc) {
                    c->state_ = State::Loaded;
                    cancel = true;
                    break;
                }
                c->Teardown();
            }
        }
        // A frame gets its own Form_Unload last, once its children are gone.
        if (!cancel) Form_Unload(cancel);
    } catch (...) {
        if (state_ == State::Unloading) state_ = before;
        throw;
    }
    if (cancel) {
        if (state_ == State::Unloading) state_ = before;
        return false;
    }
    Teardown();
    return true;
}

// The part of an unload that the form can no longer refuse. The local reference is needed because
// the list of loaded forms may hold the last one, and it is dropped halfway through.
void Form::Teardown() {
    auto self = detail::SharedForm(*this);
    // Read before Visible is cleared, since it decides below whether an activation has to be
    // handed back.
    bool wasShown = Visible.Raw();
    Visible.StoreQuiet(false);
    modal_ = false;
    for (SlotBase* s : slots_) s->KillAll();
    // The control it pointed to belonged to the slots that have just been emptied.
    activeControl_ = nullptr;
    // Set before observers and other forms are told, so that the form no longer counts as showing
    // when a successor is chosen.
    state_ = State::Unloaded;
    auto& loaded = Model().loaded;
    loaded.erase(std::remove(loaded.begin(), loaded.end(), self), loaded.end());
    detail::Notify([&](Observer& o) { o.FormUnloaded(*this); });
    if (mdiChild_) {
        if (MDIForm* frame = MDIParent()) frame->ChildGone(*this, false);
    } else if (wasShown || activated_) {
        detail::HandBackTop(*this, false);
    } else {
        detail::Forget(Model().history, this);
    }
    activated_ = false;
    if (IsMDIForm()) static_cast<MDIForm*>(this)->activeChild_ = nullptr;
}

void Form::RaiseActivate() {
    activated_ = true;
    // ScopedFlag keeps IsActivating true through Form_Activate and the initial focus.
    rt::ScopedFlag activating(activating_);
    detail::Notify([&](Observer& o) { o.FormActivated(*this); });
    Form_Activate();
    // The handler may have unloaded the form or set the focus itself. A form that is activated
    // again keeps the control that had the focus before.
    if (IsLoaded() && !activeControl_) GiveInitialFocus();
}

void Form::RaiseDeactivate() {
    activated_ = false;
    Form_Deactivate();
}

// Unlike Show, delivers the events at once. For a child the visible frame becomes the active
// top-level form first, and then the child becomes active inside it.
void Form::UserActivate() {
    if (!IsLoaded() || !Visible.Raw()) return;
    if (mdiChild_) {
        MDIForm* frame = MDIParent();
        if (!frame) return;
        if (frame->Visible.Raw()) {
            detail::MakeActiveTop(*frame);
            detail::DeliverTop(*frame);
        }
        frame->ActivateChild(*this);
        return;
    }
    detail::MakeActiveTop(*this);
    detail::DeliverTop(*this);
}

bool Form::UserClose() { return UnloadWith(vbFormControlMenu); }

void Form::UserResize(int32_t width, int32_t height) { Move(Left.Raw(), Top.Raw(), width, height); }

void Form::UserMove(int32_t left, int32_t top) { Move(left, top); }

void Form::UserSetWindowState(int32_t state) { WindowState = state; }

void Form::UserResizeMaximized(int32_t width, int32_t height) {
    if (!IsLoaded()) return;
    // The first report always counts as a change, as no size was known. The size is kept while the
    // form is not maximised too, ready for when it is.
    const bool changed = !maxKnown_ || maxWidth_ != width || maxHeight_ != height;
    maxKnown_ = true;
    maxWidth_ = width;
    maxHeight_ = height;
    if (changed && WindowState.Raw() == vbMaximized) SizeChanged();
}

void Form::SetViewChrome(int32_t width, int32_t height) {
    // A view may report the same values again and again; only a real change leads to a Resize.
    if (chromeWidth_ == width && chromeHeight_ == height) return;
    chromeWidth_ = width;
    chromeHeight_ = height;
    // A hidden form only keeps the numbers; InnerWidth and InnerHeight read them whenever they are
    // asked.
    if (!designing_ && IsLoaded() && Visible.Raw()) SizeChanged();
}

void Form::UserPressEnter() {
    if (!IsLoaded()) return;
    int key = vbKeyReturn;
    // The key goes by reference: a handler that sets it to 0 swallows it, and no button is
    // pressed.
    if (KeyPreview.Raw()) Form_KeyPress(key);
    if (key == 0) return;
    // A focused command button takes Enter ahead of the Default one. Otherwise the first Default
    // button in creation order is clicked.
    if (auto b = dynamic_cast<CommandButton*>(activeControl_)) {
        b->UserClick();
        return;
    }
    for (Control* c : Controls())
        if (auto b = dynamic_cast<CommandButton*>(c); b && b->Default.Raw()) {
            b->UserClick();
            return;
        }
}

void Form::UserPressEscape() {
    if (!IsLoaded()) return;
    int key = vbKeyEscape;
    if (KeyPreview.Raw()) Form_KeyPress(key);
    if (key == 0) return;
    // Here the focus plays no part: the first button in creation order with Cancel set is clicked.
    for (Control* c : Controls())
        if (auto b = dynamic_cast<CommandButton*>(c); b && b->Cancel.Raw()) {
            b->UserClick();
            return;
        }
}

void Form::UserKeyPress(int keyAscii) {
    // With a control holding the focus the key is that control's.
    if (!IsLoaded() || !Visible.Raw() || !Enabled.Raw() || activeControl_) return;
    Form_KeyPress(keyAscii);
}

void Form::SetFixedDialog() {
    BorderStyle = 3;
    MinButton = false;
    MaxButton = false;
    ShowInTaskbar = false;
}

void Form::UserHelp() {
    if (!IsLoaded()) return;
    int32_t context = HelpContextID.Raw();
    // A control's context of 0 means it has no topic of its own. With 100 on the form, a control
    // holding 0 asks for 100 and one holding 205 asks for 205.
    if (activeControl_ && activeControl_->HelpContextID.Raw() != 0)
        context = activeControl_->HelpContextID.Raw();
    ShowHelp(HelpRequestFor(context));
}

namespace {
// A caption as the person reads it: "&&" is "&", a single "&" marks the access key.
std::string ReadableCaption(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // The extra step skips the second "&" of a pair: "&Save && close" becomes "Save &
            // close". A lone "&" at the very end is dropped.
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}
}  // namespace

HelpRequest Form::HelpRequestFor(int32_t context) const {
    HelpRequest request{App().HelpFile, context != 0 ? 1 : 3, context, {}, {}};
    request.title = ReadableCaption(Caption.Raw());
    struct Piece {
        int32_t top, left;
        size_t order;
        std::string text;
    };
    std::vector<Piece> pieces;
    for (Control* c : Controls()) {
        if (!c->IsAlive() || !c->EffectiveVisible()) continue;
        std::string text;
        if (auto* l = dynamic_cast<Label*>(c))
            text = l->Caption.Raw();
        else if (auto* f = dynamic_cast<Frame*>(c))
            text = f->Caption.Raw();
        else if (auto* b = dynamic_cast<CheckBox*>(c))
            text = b->Caption.Raw();
        else if (auto* o = dynamic_cast<OptionButton*>(c))
            text = o->Caption.Raw();
        text = ReadableCaption(text);
        // Controls of other kinds arrive here with an empty text and drop out together with blank
        // captions.
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        // Where it stands on the form: containers add their own place.
        int32_t top = c->Top.Raw(), left = c->Left.Raw();
        // Positions are relative to the container, so a label at Top 120 in a frame at Top 1000
        // counts as 1120 and sorts among the form's own controls.
        for (Control* p = c->Container.Raw().get(); p; p = p->Container.Raw().get()) {
            top += p->Top.Raw();
            left += p->Left.Raw();
        }
        pieces.push_back({top, left, pieces.size(), std::move(text)});
    }
    // Rows go by exact Top, then by Left: (100, 2000), (300, 0), (100, 50) are read as (100, 50),
    // (100, 2000), (300, 0). Equal places keep creation order.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    for (const Piece& p : pieces) request.text += (request.text.empty() ? "" : "\n") + p.text;
    return request;
}

void Form::SetWindowState(const int32_t& v) {
    if (v < 0 || v > 2) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
    // PropertyChanged raises no Resize for WindowState, so it is done here, and only when the
    // value really changed.
    if (WindowState.Store(v) && !designing_) SizeChanged();
}

void Form::PropertyChanged(std::string_view name) {
    // Values set by Design are not reported one by one; observers get the finished form through
    // FormLoaded.
    if (designing_ || state_ == State::Unloaded) return;
    detail::Notify([&](Observer& o) { o.FormPropertyChanged(*this, name); });
    if (name == "Left" || name == "Top" || name == "Width" || name == "Height" || name == "WindowState") {
        detail::Notify([&](Observer& o) { o.FormMoved(*this); });
        // While Move is storing several values it holds inMove_ and resizes once itself at the
        // end.
        if (!inMove_ && (name == "Width" || name == "Height")) SizeChanged();
    }
}

void Form::SizeChanged() {
    if (designing_ || !IsLoaded()) return;
    // Aligned bars are placed first, so that the Resize handler finds them at their new sizes.
    LayoutAligned();
    Form_Resize();
    // The handler may have unloaded the frame.
    if (!IsMDIForm() || !IsLoaded()) return;
    // A maximised child fills the frame's area: it follows the frame (unless a
    // view gives it its size, as it then does when the area changes).
    for (Form* child : static_cast<MDIForm*>(this)->Children())
        if (child->Visible.Raw() && child->WindowState.Raw() == vbMaximized && !child->maxKnown_)
            child->SizeChanged();
}

// Before the first showing only the bars are placed; Show raises the first Resize itself.
void Form::AreaChanged() {
    if (Visible.Raw() && shownSinceLoad_)
        SizeChanged();
    else
        LayoutAligned();
}

void Form::SetClientSize(int32_t width, int32_t height) {
    // Outer less inner size is what the border takes. With Width 4800 and ScaleWidth 4680 that is
    // 120, so an inner width of 6000 sets Width to 6120. For a frame the height also includes its
    // aligned bars.
    Width = width + (Width.Raw() - ScaleWidth());
    Height = height + (Height.Raw() - ScaleHeight());
}

void Form::SetTabOrder(std::initializer_list<Control*> controls) {
    int32_t tab = 0;
    for (Control* c : controls) c->TabIndex = tab++;
}

void Form::Move(int32_t left, std::optional<int32_t> top, std::optional<int32_t> width,
                std::optional<int32_t> height) {
    EnsureLoaded();
    bool sized = false;
    {
        // Both sizes are stored under the flag, so changing width and height together gives one
        // Resize, not two. The flag ends before SizeChanged, so sizes set by the Resize handler
        // take effect as usual.
        rt::ScopedFlag moving(inMove_);
        Left.Store(left);
        if (top) Top.Store(*top);
        if (width) sized |= Width.Store(*width);
        if (height) sized |= Height.Store(*height);
    }
    if (sized) SizeChanged();
}

// The border of one side; callers double it. At 15 twips per pixel a sizable window has 4 * 15 =
// 60 on each side, 120 in all.
int32_t Form::BorderTwips() const {
    int px = 0;
    switch (BorderStyle.Raw()) {
        case 0:
            px = 0;
            break;
        case 2:
        case 5:
            px = 4;
            break;
        default:
            px = 3;
            break;
    }
    return px * Screen().TwipsPerPixelX();
}

bool Form::HasTitleBar() const {
    const int b = BorderStyle.Raw();
    if (b == 0) return false;
    // Fixed dialogs and tool windows have no minimise or maximise button whatever they say.
    const bool buttons = (b == 1 || b == 2) && (MinButton.Raw() || MaxButton.Raw());
    return !Caption.Raw().empty() || ControlBox.Raw() || buttons;
}

int32_t Form::CaptionTwips() const {
    if (!HasTitleBar()) return 0;
    // Tool windows, styles 4 and 5, have the lower caption of 16 pixels.
    return (BorderStyle.Raw() >= 4 ? 16 : 22) * Screen().TwipsPerPixelY();
}

int32_t Form::InnerWidth() {
    int32_t w = Width.Raw();
    if (WindowState.Raw() == vbMaximized) {
        MDIForm* frame = MDIParent();
        if (maxKnown_) {
            w = maxWidth_;
        } else {
            // The borders are added because the return line takes them off again: a frame area of
            // 9000 with borders of 60 gives 9120 - 120 = 9000, so a maximised child fills the area
            // exactly.
            w = frame ? frame->ScaleWidth() + 2 * BorderTwips() : Screen().Width() + 2 * BorderTwips();
        }
    }
    // A window smaller than its own borders has an inner width of 0, never a negative one.
    return std::max(0, w - 2 * BorderTwips() - chromeWidth_);
}

int32_t Form::InnerHeight() {
    int32_t h = Height.Raw();
    if (WindowState.Raw() == vbMaximized) {
        MDIForm* frame = MDIParent();
        if (maxKnown_) {
            h = maxHeight_;
        } else {
            // The caption is added as well as the borders, so that here too the inner height comes
            // out as the whole area, less the view's chrome.
            h = frame ? frame->ScaleHeight() + 2 * BorderTwips() + CaptionTwips()
                      : Screen().Height() + 2 * BorderTwips() + CaptionTwips();
        }
    }
    return std::max(0, h - 2 * BorderTwips() - CaptionTwips() - chromeHeight_);
}

int32_t Form::ScaleWidth() {
    EnsureLoaded();
    return InnerWidth();
}

int32_t Form::ShownWidth() {
    EnsureLoaded();
    if (WindowState.Raw() != vbMaximized) return Width.Raw();
    // Undoes the subtraction in InnerWidth: with a maximised width of 12000 reported by the view,
    // this gives 12000 back, unless the inner width was cut off at 0.
    return InnerWidth() + 2 * BorderTwips() + chromeWidth_;
}

int32_t Form::ShownHeight() {
    EnsureLoaded();
    if (WindowState.Raw() != vbMaximized) return Height.Raw();
    return InnerHeight() + 2 * BorderTwips() + CaptionTwips() + chromeHeight_;
}

int32_t Form::ScaleHeight() {
    EnsureLoaded();
    int32_t inner = InnerHeight();
    if (IsMDIForm()) {
        // The client area of a frame excludes its aligned bars (those on the frame itself).
        for (Control* c : Controls())
            if ((c->AlignMode() == 1 || c->AlignMode() == 2) && c->Visible.Raw() && !c->Container.Raw())
                inner -= c->Height.Raw();
    }
    return std::max(0, inner);
}

void Form::LayoutAligned() {
    if (!IsLoaded() || aligning_) return;
    // Moving the aligned controls changes their sizes: that must not lay out again.
    rt::ScopedFlag aligning(aligning_);
    // The rectangle still free, from which each bar takes a strip in creation order. In 6000 x
    // 4000, a top bar of 400 leaves t 400 and h 3600; a bottom bar of 300 goes to 400 + 3600 - 300
    // = 3700 and leaves h 3300; a left bar of 1000 is then 3300 high and leaves l 1000 and w 5000.
    // InnerHeight is used because ScaleHeight has a frame's bars taken off already and they would
    // count twice.
    int32_t l = 0, t = 0, w = InnerWidth(), h = InnerHeight();
    for (Control* c : Controls()) {
        // A control inside a container is placed by its window, not aligned to the form.
        int a = c->AlignMode();
        if (a == 0 || !c->Visible.Raw() || c->Container.Raw()) continue;
        switch (a) {
            case 1:
                c->Move(l, t, w, c->Height.Raw());
                // Height is read again after Move, so the strip taken is the height the control
                // has now.
                t += c->Height.Raw();
                h = std::max(0, h - c->Height.Raw());
                break;
            case 2:
                c->Move(l, t + h - c->Height.Raw(), w, c->Height.Raw());
                h = std::max(0, h - c->Height.Raw());
                break;
            case 3:
                c->Move(l, t, c->Width.Raw(), h);
                l += c->Width.Raw();
                w = std::max(0, w - c->Width.Raw());
                break;
            case 4:
                c->Move(l + w - c->Width.Raw(), t, c->Width.Raw(), h);
                w = std::max(0, w - c->Width.Raw());
                break;
            default:
                break;
        }
    }
}

// Sent to observers under a pseudo property name, past PropertyChanged, so no property is stored
// and no Resize follows. ZOrder and Arrange use the same channel.
void Form::Refresh() {
    EnsureLoaded();
    detail::Notify([&](Observer& o) { o.FormPropertyChanged(*this, "Refresh"); });
}

void Form::ZOrder(int position) {
    EnsureLoaded();
    detail::Notify(
        [&](Observer& o) { o.FormPropertyChanged(*this, position == 0 ? "ZOrderFront" : "ZOrderBack"); });
}

int32_t Form::TextWidth(std::string_view text) {
    EnsureLoaded();
    return MeasureTextWidth(text, FontSize.Raw(), FontBold.Raw());
}

int32_t Form::TextHeight(std::string_view text) {
    EnsureLoaded();
    return MeasureTextHeight(text, FontSize.Raw());
}

// Slots hold their controls in groups, so the sort is needed to restore creation order across
// them. The list is a snapshot of unowned pointers: a control removed later leaves its pointer
// dangling.
std::vector<Control*> Form::Controls() const {
    std::vector<Control*> r;
    for (SlotBase* s : slots_)
        for (Control* c : s->Items()) r.push_back(c);
    std::stable_sort(r.begin(), r.end(),
                     [](Control* a, Control* b) { return a->CreationOrder() < b->CreationOrder(); });
    return r;
}

// Both name and index must match exactly, upper and lower case included; null when no control
// does.
Control* Form::FindControl(std::string_view name, int32_t index) const {
    for (Control* c : Controls())
        if (c->Name() == name && c->Index() == index) return c;
    return nullptr;
}

void Form::ControlCreated(Control& c) {
    // The counter only grows during a load, so the number of a removed control is not used again.
    c.order_ = ++controlCounter_;
    c.TabIndex.StoreQuiet(c.order_ - 1);
    c.Created();
    // Controls made during Design are not announced singly; FormLoaded covers them.
    if (!designing_ && IsLoaded()) detail::Notify([&](Observer& o) { o.ControlCreated(c); });
}

void Form::ControlRemoved(Control& c) {
    // Cleared first, so that no later focus change calls the handlers of a control that is gone.
    // It gets no LostFocus.
    if (activeControl_ == &c) activeControl_ = nullptr;
    c.Destroyed();
    if (!designing_ && IsLoaded()) detail::Notify([&](Observer& o) { o.ControlRemoved(c); });
}

bool Form::MoveFocus(Control* to, bool byUser) {
    if (to == activeControl_) return true;
    Control* from = activeControl_;
    // Validation runs only for a person's move, and only if the target has CausesValidation. A
    // refusal leaves the focus where it was and answers false.
    if (byUser && from && from->IsAlive() && to && to->CausesValidation.Raw()) {
        if (!from->RaiseValidate()) return false;
    }
    // Changed before the handlers run: in LostFocus, ActiveControl already names the new control.
    activeControl_ = to;
    if (from && from->IsAlive()) from->RaiseLostFocus();
    detail::Notify([&](Observer& o) { o.FocusChanged(*this, to); });
    // The LostFocus handler may have moved the focus on. If it goes from A to B and A's handler
    // sends it to C, C has had its GotFocus by now and B must not get one.
    if (to && to->IsAlive() && activeControl_ == to) to->RaiseGotFocus();
    return true;
}

void Form::GiveInitialFocus() {
    Control* best = nullptr;
    for (Control* c : Controls()) {
        if (!c->CanFocus() || !c->TabStop.Raw() || !c->EffectiveVisible() || !c->EffectiveEnabled()) continue;
        // The lowest TabIndex wins; between equal ones, the control created first.
        if (!best || c->TabIndex.Raw() < best->TabIndex.Raw()) best = c;
    }
    if (best) MoveFocus(best, false);
}

void Form::PopupMenu(Menu& menu, int flags, std::optional<float> x, std::optional<float> y,
                     Menu* defaultMenu) {
    EnsureLoaded();
    // A std::function, because the lambda calls itself for submenus. A hidden item is left out
    // together with everything below it.
    std::function<std::vector<PopupEntry>(Menu&)> build = [&](Menu& m) {
        std::vector<PopupEntry> r;
        for (Menu* item : m.Items()) {
            if (!item->Visible.Raw()) continue;
            PopupEntry e;
            e.menu = item;
            e.name = item->FullName();
            e.caption = item->Caption.Raw();
            e.enabled = item->Enabled.Raw();
            e.checked = item->Checked.Raw();
            e.isDefault = item == defaultMenu;
            e.children = build(*item);
            r.push_back(std::move(e));
        }
        return r;
    };
    PopupRequest req;
    req.form = this;
    req.menu = &menu;
    req.menuName = menu.FullName();
    req.entries = build(menu);
    req.flags = flags;
    req.x = x.value_or(0.0f);
    req.y = y.value_or(0.0f);
    // Raised while the popup is open and lowered on both ways out, or an exception from the view
    // would leave the depth too high.
    ++detail::ModalDepth();
    Menu* picked = nullptr;
    try {
        picked = CurrentView().ShowPopup(req);
    } catch (...) {
        --detail::ModalDepth();
        throw;
    }
    --detail::ModalDepth();
    // The click runs after the depth is restored, so its handler is not counted as being inside
    // the popup.
    if (picked) picked->UserClick();
}

// ------------------------------------------------------------------ MDIForm

MDIForm::MDIForm(std::string name) : Form(std::move(name)) { Model().mdiFrame = this; }

MDIForm::~MDIForm() {
    // A later frame may have taken the place; only the registered one clears it.
    if (Model().mdiFrame == this) Model().mdiFrame = nullptr;
}

// Moves no window itself: the mode is remembered and passed to observers.
void MDIForm::Arrange(int how) {
    EnsureLoaded();
    lastArrange_ = how;
    detail::Notify([&](Observer& o) { o.FormPropertyChanged(*this, "Arrange"); });
}

std::vector<Form*> MDIForm::Children() const {
    std::vector<Form*> r;
    for (auto& w : zorder_)
        if (auto f = detail::AsForm(w); f && f->IsLoaded()) r.push_back(f.get());
    return r;
}

void MDIForm::ChildLoaded(Form& child) {
    detail::Forget(zorder_, &child);
    // A child that is loaded but not yet activated goes to the back, behind those that have been
    // active.
    zorder_.push_back(detail::SharedForm(child));
}

void MDIForm::ActivateChild(Form& child) {
    auto self = detail::SharedForm(child);
    detail::Forget(zorder_, &child);
    zorder_.insert(zorder_.begin(), self);
    auto prev = activeChild_.shared();
    // The child was active already: it only moves to the front, and gets Activate only if it is
    // not in the activated state.
    if (prev.get() == &child) {
        if (!child.IsActivated()) child.RaiseActivate();
        return;
    }
    activeChild_ = Ref<Form>(self);
    if (prev && prev->IsLoaded() && prev->IsActivated()) prev->RaiseDeactivate();
    // The Deactivate handler of the previous child may have activated another child or unloaded
    // this one.
    if (activeChild_.get() == &child && child.IsLoaded()) child.RaiseActivate();
}

void MDIForm::ChildGone(Form& child, bool hidden) {
    bool wasActive = activeChild_.get() == &child;
    // A hidden child keeps its place in the order; an unloaded one leaves it.
    if (!child.IsLoaded()) detail::Forget(zorder_, &child);
    if (!wasActive) return;
    activeChild_ = nullptr;
    if (child.IsActivated() && hidden) child.RaiseDeactivate();
    for (auto& w : zorder_) {
        auto f = detail::AsForm(w);
        if (f && f.get() != &child && detail::Showing(f.get())) {
            // Returning at once is necessary: ActivateChild reorders zorder_, which invalidates
            // the iterators of this loop.
            ActivateChild(*f);
            return;
        }
    }
}

// ------------------------------------------------------------------ globals

std::vector<std::shared_ptr<Form>> Forms() { return Model().loaded; }

bool AnyFormNamed(std::string_view name, bool ignoreCase) {
    auto eq = [&](const std::string& a) {
        if (a.size() != name.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = name[i];
            if (ignoreCase) {
                // The cast to unsigned char is needed because std::tolower is undefined for
                // negative values other than EOF. Bytes are compared singly, after the lengths are
                // known to be equal.
                x = static_cast<char>(std::tolower(static_cast<unsigned char>(x)));
                y = static_cast<char>(std::tolower(static_cast<unsigned char>(y)));
            }
            if (x != y) return false;
        }
        return true;
    };
    for (auto& f : Model().loaded)
        if (eq(f->Name())) return true;
    return false;
}

MDIForm* MDIFrame() { return Model().mdiFrame; }

void SetMDIFrameFactory(std::function<MDIForm*()> factory) { Model().frameFactory = std::move(factory); }

void ResetAll() {
    auto& s = Model();
    // Unload handlers may refuse or load further forms, so up to three rounds are made. Each walks
    // a copy from the newest form to the oldest, as unloading changes the list itself.
    for (int round = 0; round < 3 && !s.loaded.empty(); ++round) {
        auto forms = s.loaded;
        for (auto it = forms.rbegin(); it != forms.rend(); ++it)
            rt::IgnoringFailure([&] { (*it)->UnloadWith(vbFormCode); });
    }
    // Forms that refused: taken down without events.
    for (auto& f : std::vector<std::shared_ptr<Form>>(s.loaded)) {
        f->designing_ = false;
        rt::IgnoringFailure([&] { f->Teardown(); });
    }
    // Taken out of the model first, because a release runs handlers that may create a default
    // instance and so add to the list being walked.
    auto releasers = std::move(s.defaultReleasers);
    s.defaultReleasers.clear();
    for (auto& r : releasers) rt::IgnoringFailure(r);
    // Cleared only after the releases, whose handlers may have loaded or activated forms again.
    s.loaded.clear();
    s.activeTop.reset();
    s.activatedTop.reset();
    s.history.clear();
    detail::ResetLoop();
    Screen().ResetDefaults();
    headless().Clear();
    rt::Err().Clear();
}

}  // namespace ui
