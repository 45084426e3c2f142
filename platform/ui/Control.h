// The base of every control, and the two ways a form holds its controls:
// Ctl<T> (one control, reached with ->) and ControlArray<T> (indexed, sparse,
// reached with [] or ()). Both load their form when touched, both keep the
// event handlers the form binds at construction, and both re-create their
// controls at each load of the form.
//
//   ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2}};
//   ui::Ctl<ui::CommandButton> cmdOK{this, "cmdOK"};
//   ...in the form's constructor:
//   Texts.on.Change = [this](int i) { Texts_Change(i); };
//   cmdOK.on.Click = [this](int) { cmdOK_Click(); };   // single controls get index -1
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Prop.h"

namespace ui {

class Form;
class Control;
class SlotBase;

// Mouse buttons and shift bits of mouse and key events.
constexpr int vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4;
constexpr int vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4;

// The data of a drag and drop: bytes per clipboard format number.
constexpr int32_t vbCFText = 1;
constexpr int32_t vbDropEffectNone = 0, vbDropEffectCopy = 1, vbDropEffectMove = 2;
constexpr int vbEnter = 0, vbLeave = 1, vbOver = 2;

class DataObject {
  public:
    void Clear() { data_.clear(); }
    bool GetFormat(int32_t format) const { return data_.count(format) != 0; }
    // Empty when the format is not there.
    std::vector<uint8_t> GetData(int32_t format) const {
        auto it = data_.find(format);
        return it == data_.end() ? std::vector<uint8_t>() : it->second;
    }
    void SetData(std::vector<uint8_t> data, int32_t format) { data_[format] = std::move(data); }
    // Plain text (format 1), UTF-8.
    std::string GetText() const {
        auto d = GetData(vbCFText);
        return std::string(d.begin(), d.end());
    }
    void SetText(const std::string& text) {
        SetData(std::vector<uint8_t>(text.begin(), text.end()), vbCFText);
    }

  private:
    std::map<int32_t, std::vector<uint8_t>> data_;
};

// Handlers every control can have. Every handler gets the control's index
// first (-1 for a control that is not in an array); arguments passed by
// reference may be changed by the handler.
struct CommonHandlers {
    std::function<void(int)> Click, DblClick, GotFocus, LostFocus;
    std::function<void(int, int& KeyCode, int Shift)> KeyDown, KeyUp;
    std::function<void(int, int& KeyAscii)> KeyPress;
    std::function<void(int, int Button, int Shift, float X, float Y)> MouseDown, MouseMove, MouseUp;
    std::function<void(int, bool& Cancel)> Validate;
    std::function<void(int, DataObject& Data, int32_t& AllowedEffects)> OLEStartDrag;
    std::function<void(int, DataObject& Data, int32_t& Effect, int Button, int Shift, float X, float Y,
                       int State)>
        OLEDragOver;
    std::function<void(int, DataObject& Data, int32_t& Effect, int Button, int Shift, float X, float Y)>
        OLEDragDrop;
    std::function<void(int, int32_t& Effect)> OLECompleteDrag;
};

namespace detail {
void EnsureLoaded(Form* form);
void RegisterSlot(Form* form, SlotBase* slot);
void ControlCreated(Form* form, Control& c);
void ControlRemoved(Form* form, Control& c);
[[noreturn]] void RaiseBadIndex(const std::string& name, int32_t index);
bool FormIsDesigning(const Form* form);
}  // namespace detail

struct ControlInit {
    Form* form = nullptr;
    std::string name;
    int32_t index = -1;
    const CommonHandlers* handlers = nullptr;
};

// A point a drag passes on its way to its drop (twips of that control).
struct DragWaypoint {
    Control* control = nullptr;
    float x = 0, y = 0;
};

class Control : public rt::Object, public PropertyOwner {
  public:
    using Handlers = CommonHandlers;

    Control(const ControlInit& init, const char* typeName);
    ~Control() override;

    std::string ClassName() const override { return typeName_; }
    UI_PROPERTIES_BY_NAME
    const char* TypeName() const { return typeName_; }
    const std::string& Name() const { return name_; }
    int32_t Index() const { return index_; }
    // "Texts(1)" or "cmdOK".
    std::string FullName() const;
    // The form; nullptr once the form object is gone.
    Form* Parent() const { return form_; }
    // False once the form unloaded: its next load makes new controls.
    bool IsAlive() const { return alive_ && form_ != nullptr; }

    // The frame or picture box holding the control; empty for the form itself.
    Prop<Ref<Control>> Container{this, "Container", nullptr, &Control::SetContainer};
    Prop<int32_t> Left{this, "Left", 0};
    Prop<int32_t> Top{this, "Top", 0};
    Prop<int32_t> Width{this, "Width", 1215};
    Prop<int32_t> Height{this, "Height", 375};
    Prop<bool> Visible{this, "Visible", true};
    Prop<bool> Enabled{this, "Enabled", true};
    Prop<bool> TabStop{this, "TabStop", true};
    Prop<bool> CausesValidation{this, "CausesValidation", true};
    Prop<int32_t> TabIndex{this, "TabIndex", 0};
    Prop<std::string> Tag{this, "Tag"};
    Prop<std::string> ToolTipText{this, "ToolTipText"};
    Prop<int32_t> BackColor{this, "BackColor", static_cast<int32_t>(0x8000000F)};
    Prop<int32_t> ForeColor{this, "ForeColor", static_cast<int32_t>(0x80000012)};
    Prop<int32_t> MousePointer{this, "MousePointer", 0};
    Prop<int32_t> HelpContextID{this, "HelpContextID", 0};
    // Window style bits a view may honour (border removal, scroll bars).
    Prop<int32_t> StyleBits{this, "StyleBits", 0};
    Prop<std::string> FontName{this, "FontName", "Arial"};
    Prop<double> FontSize{this, "FontSize", 8.25};
    Prop<bool> FontBold{this, "FontBold", false};
    Prop<bool> FontItalic{this, "FontItalic", false};
    Prop<bool> FontUnderline{this, "FontUnderline", false};

    void Move(int32_t left, std::optional<int32_t> top = {}, std::optional<int32_t> width = {},
              std::optional<int32_t> height = {});
    // Puts the control into a container (a frame, a picture box) and moves it
    // there: Container, then Move.
    void MoveInto(Control& container, int32_t left, std::optional<int32_t> top = {},
                  std::optional<int32_t> width = {}, std::optional<int32_t> height = {});
    // Gives the control the focus of its form; 5 when it is hidden, disabled
    // or cannot take the focus.
    void SetFocus();
    // SetFocus where not taking the focus is no error: false when the control
    // cannot take it or a focus handler failed (that error is dropped).
    bool TrySetFocus();
    bool HasFocus() const;
    void Refresh();
    // 0 brings the control to the front, 1 sends it to the back.
    void ZOrder(int position = 0);
    int32_t ZOrderPosition() const { return zorder_; }

    // Visible (or enabled) itself and through every container and the form.
    bool EffectiveVisible() const;
    bool EffectiveEnabled() const;
    virtual bool CanFocus() const { return true; }
    virtual bool IsContainer() const { return false; }
    // Whether child may have this control as its Container.
    virtual bool AcceptsChild(const Control& child) const {
        return IsContainer() && std::string_view(child.TypeName()) != "Menu";
    }
    // 0 none, 1 top, 2 bottom, 3 left, 4 right: laid out by the form.
    virtual int32_t AlignMode() const { return 0; }

    // Input from a view (or a test acting as the user): the same events as a person's.
    // Each does nothing when the control is disabled or hidden.
    virtual void UserClick();
    void UserDblClick();
    // Moves the focus here as the user would (Validate of the focused control may refuse).
    bool UserFocus();
    virtual void UserKeyPress(int keyAscii);
    // The character the last KeyPress left (0: a handler cancelled it), once; -1 when none was raised since.
    int TakeKeyAscii() {
        const int ascii = keyAsciiLeft_;
        keyAsciiLeft_ = -1;
        return ascii;
    }
    virtual void UserKeyDown(int keyCode, int shift = 0);
    void UserMouseDown(int button, int shift, float x, float y);
    void UserMouseUp(int button, int shift, float x, float y);
    void UserMouseMove(int button, int shift, float x, float y);
    // A drag from source to a point of target (which may be on another form),
    // run as a DragRun: OLEStartDrag at the source (no allowed effect: no
    // drag), the pointer over each waypoint in turn (controls with
    // OLEDropMode 1 get OLEDragOver enter, over and leave), then over the
    // target (enter, over) and, unless the effect became none, OLEDragDrop
    // there; OLECompleteDrag at the source. Answers the final effect.
    static int32_t UserDragDrop(Control& source, Control& target, float x, float y, int button = vbLeftButton,
                                int shift = 0, const std::vector<DragWaypoint>& waypoints = {});

    void TouchProperty() override;
    void PropertyChanged(std::string_view name) override;

    // Internal: called by the form and the slots.
    void Detach();
    void Kill() { alive_ = false; }
    void SetHandlers(const CommonHandlers* h) { handlers_ = h; }
    // The handlers the form bound (nullptr: none).
    const CommonHandlers* BoundHandlers() const { return handlers_; }
    virtual void Created() {}
    virtual void Destroyed() {}
    // Raised by the form when the focus arrives or leaves.
    void RaiseGotFocus() { Fire(&CommonHandlers::GotFocus); }
    void RaiseLostFocus() { Fire(&CommonHandlers::LostFocus); }
    bool RaiseValidate();
    // Copies every property of a control of the same type, without events
    // (not Index, TabIndex or the items of lists).
    void CopyDesignFrom(const Control& model);
    int32_t CreationOrder() const { return order_; }

  protected:
    // Runs the handler the form bound for this event, if any (none while the
    // form applies its design-time values).
    template <class H, class F, class... A>
    void Fire(F H::*event, A&&... args) {
        if (!handlers_ || !alive_ || detail::FormIsDesigning(form_)) return;
        const F& f = static_cast<const H*>(handlers_)->*event;
        if (f) {
            F copy = f;
            copy(index_, std::forward<A>(args)...);
        }
    }

  public:
    // Tells the views that the items (nodes, list entries, panels...) changed.
    void ItemsChanged();

  protected:
    // After a change of position or size (once for a Move).
    virtual void Moved(bool sizeChanged) {}
    bool Interactive() const { return IsAlive() && EffectiveVisible() && EffectiveEnabled(); }

  private:
    void SetContainer(const Ref<Control>& c);

    Form* form_;
    std::string name_;
    int32_t index_;
    const char* typeName_;
    const CommonHandlers* handlers_;
    bool alive_ = true;
    int32_t order_ = 0;
    int32_t zorder_ = 0;
    bool inMove_ = false;
    int keyAsciiLeft_ = -1;
    friend class Form;
    friend class DragRun;
};

// A person's drag, in the stages the view sees it: the start at the source
// (OLEStartDrag), the pointer over controls (a control with OLEDropMode 1
// newly entered gets OLEDragOver with vbEnter, the one left vbLeave, and each
// point vbOver, with the effect starting from what the source allowed), then
// the drop at the control last under the pointer (OLEDragDrop unless its
// effect is none) or a cancel (vbLeave), and OLECompleteDrag at the source
// with the final effect. A control or form that goes away on the way gets no
// further event; a run destroyed unfinished is cancelled.
class DragRun {
  public:
    explicit DragRun(Control& source, int button = vbLeftButton, int shift = 0);
    ~DragRun();
    DragRun(const DragRun&) = delete;
    DragRun& operator=(const DragRun&) = delete;

    // Started (the source allowed an effect) and not yet dropped or cancelled.
    bool Active() const { return active_; }
    int32_t AllowedEffects() const { return allowed_; }
    // The effect the control under the pointer answered (none over nothing).
    int32_t Effect() const { return effect_; }
    Control* Source() const;
    // The control under the pointer that takes drops, or nullptr.
    Control* Target() const;
    DataObject& Data() { return data_; }

    // The pointer at (x, y) of control (nullptr: over nothing that takes
    // drops). Answers the effect.
    int32_t Over(Control* control, float x, float y, int shift);
    // As Over, for a control whether or not it takes drops (the end of UserDragDrop).
    int32_t OverAny(Control& control, float x, float y, int shift);
    // The button let go at the last point: the drop, then the completion. Answers the final effect.
    int32_t Drop(int shift);
    // Esc, or the drag went nowhere: leave, then the completion with none.
    void Cancel();

    // Whether a control takes drops (OLEDropMode 1).
    static bool TakesDrops(const Control& control);

  private:
    void Enter(Control* control, float x, float y, int shift);
    void Leave();
    void Complete();

    std::weak_ptr<rt::Object> source_, target_;
    DataObject data_;
    int button_;
    int32_t allowed_ = vbDropEffectNone, effect_ = vbDropEffectNone;
    float x_ = 0, y_ = 0;
    bool active_ = false;
};

// What a form holds its controls through.
class SlotBase {
  public:
    SlotBase(Form* form, std::string name) : form_(form), name_(std::move(name)) {
        detail::RegisterSlot(form, this);
    }
    SlotBase(const SlotBase&) = delete;
    SlotBase& operator=(const SlotBase&) = delete;
    virtual ~SlotBase() = default;

    const std::string& Name() const { return name_; }
    // The form the slot belongs to.
    Form& Owner() const { return *form_; }
    // Drops every control and makes the design-time ones anew (at each load).
    virtual void Reset() = 0;
    // The live controls, in index order.
    virtual std::vector<Control*> Items() const = 0;
    virtual void KillAll() = 0;

  protected:
    Form* form_;
    std::string name_;
};

template <class T>
class Ctl final : public SlotBase {
  public:
    Ctl(Form* form, std::string name) : SlotBase(form, std::move(name)) {}
    ~Ctl() override {
        if (item_) item_->Detach();
    }

    // Handlers, bound once at construction: cmdOK.on.Click = ...
    typename T::Handlers on;

    T* operator->() { return &get(); }
    T& operator*() { return get(); }
    T& get() {
        detail::EnsureLoaded(form_);
        if (!item_) detail::RaiseBadIndex(name_, -1);
        return *item_;
    }
    operator T&() { return get(); }
    std::shared_ptr<T> shared() {
        get();
        return item_;
    }

    void Reset() override {
        if (item_) {
            detail::ControlRemoved(form_, *item_);
            item_->Detach();
        }
        item_ = std::make_shared<T>(ControlInit{form_, name_, -1, &on});
        detail::ControlCreated(form_, *item_);
    }
    std::vector<Control*> Items() const override {
        if (item_ && item_->IsAlive()) return {item_.get()};
        return {};
    }
    void KillAll() override {
        if (item_) item_->Kill();
    }

  private:
    std::shared_ptr<T> item_;
};

template <class T>
class ControlArray final : public SlotBase {
  public:
    // The indexes given are the design-time elements, made at every load.
    ControlArray(Form* form, std::string name, std::initializer_list<int32_t> designIndexes = {})
        : SlotBase(form, std::move(name)), design_(designIndexes) {}
    ~ControlArray() override {
        for (auto& [i, c] : items_) c->Detach();
    }

    // Handlers, bound once at construction: Texts.on.Change = ...
    typename T::Handlers on;

    // The element; 341 when the index is not there.
    T& operator[](int32_t index) { return at(index); }
    T& operator()(int32_t index) { return at(index); }
    T& at(int32_t index) {
        detail::EnsureLoaded(form_);
        auto it = items_.find(index);
        if (it == items_.end()) detail::RaiseBadIndex(name_, index);
        return *it->second;
    }
    std::shared_ptr<T> shared(int32_t index) {
        at(index);
        return items_[index];
    }
    bool Exists(int32_t index) {
        detail::EnsureLoaded(form_);
        return items_.count(index) != 0;
    }
    int32_t Count() {
        detail::EnsureLoaded(form_);
        return static_cast<int32_t>(items_.size());
    }
    // 9 for an empty array, as for an array without bounds.
    int32_t LBound() {
        if (Count() == 0) rt::Raise(rt::errc::SubscriptOutOfRange);
        return items_.begin()->first;
    }
    int32_t UBound() {
        if (Count() == 0) rt::Raise(rt::errc::SubscriptOutOfRange);
        return items_.rbegin()->first;
    }
    std::vector<int32_t> Indexes() {
        detail::EnsureLoaded(form_);
        std::vector<int32_t> r;
        for (auto& [i, c] : items_) r.push_back(i);
        return r;
    }

    // Design time (inside the form's Design): adds an element with default values.
    T& Add(int32_t index) {
        auto it = items_.find(index);
        if (it != items_.end()) rt::Raise(rt::errc::ObjectAlreadyLoaded, {}, "Object already loaded");
        auto c = std::make_shared<T>(ControlInit{form_, name_, index, &on});
        items_[index] = c;
        designMade_.push_back(index);
        detail::ControlCreated(form_, *c);
        return *c;
    }
    // Run time (the language's Load statement): a new element copying the
    // properties of the lowest element, hidden; 360 when the index exists.
    T& Load(int32_t index) {
        detail::EnsureLoaded(form_);
        if (items_.count(index)) rt::Raise(rt::errc::ObjectAlreadyLoaded, {}, "Object already loaded");
        if (items_.empty()) detail::RaiseBadIndex(name_, index);
        T& model = *items_.begin()->second;
        auto c = std::make_shared<T>(ControlInit{form_, name_, index, &on});
        c->CopyDesignFrom(model);
        c->Visible.StoreQuiet(false);
        items_[index] = c;
        detail::ControlCreated(form_, *c);
        return *c;
    }
    // Removes an element made with Load; 362 for a design-time element, 340 for a missing one.
    void Unload(int32_t index) {
        detail::EnsureLoaded(form_);
        auto it = items_.find(index);
        if (it == items_.end())
            rt::Raise(rt::errc::ControlArrayElementMissing, {}, "Control array element does not exist");
        if (isDesign(index) && !detail::FormIsDesigning(form_))
            rt::Raise(rt::errc::DesignTimeControl, {}, "Can't unload controls created at design time");
        detail::ControlRemoved(form_, *it->second);
        it->second->Kill();
        it->second->Detach();
        items_.erase(it);
    }

    // The elements in index order: for (auto& t : Texts) ...
    class iterator {
      public:
        using Inner = typename std::map<int32_t, std::shared_ptr<T>>::iterator;
        explicit iterator(Inner it) : it_(it) {}
        T& operator*() const { return *it_->second; }
        T* operator->() const { return it_->second.get(); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const iterator& o) const { return it_ != o.it_; }
        bool operator==(const iterator& o) const { return it_ == o.it_; }

      private:
        Inner it_;
    };
    iterator begin() {
        detail::EnsureLoaded(form_);
        return iterator(items_.begin());
    }
    iterator end() { return iterator(items_.end()); }

    void Reset() override {
        for (auto& [i, c] : items_) {
            detail::ControlRemoved(form_, *c);
            c->Detach();
        }
        items_.clear();
        designMade_.clear();
        for (int32_t i : design_) Add(i);
    }
    std::vector<Control*> Items() const override {
        std::vector<Control*> r;
        for (auto& [i, c] : items_)
            if (c->IsAlive()) r.push_back(c.get());
        return r;
    }
    void KillAll() override {
        for (auto& [i, c] : items_) c->Kill();
    }

  private:
    bool isDesign(int32_t index) const {
        for (int32_t i : designMade_)
            if (i == index) return true;
        return false;
    }
    std::vector<int32_t> design_;
    std::vector<int32_t> designMade_;
    std::map<int32_t, std::shared_ptr<T>> items_;
};

}  // namespace ui
