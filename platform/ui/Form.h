// Forms: the windows of the console. A window is a class deriving from
// ui::FormClass<itself> (or ui::MDIFormClass for the frame), with its controls
// as members, its design-time values set in Design(), and its event handlers
// as overrides (Form_Load...) or bound in the constructor (Texts.on.Change).
//
// Life cycle: New<T>() (or T::instance()) creates the object and runs
// Form_Initialize. Load() (also Show(), or touching any control or built-in
// property) re-creates the controls, runs Design() and Form_Load. Unload()
// runs QueryUnload and Unload (either may cancel); the object and its fields
// survive, the controls die and are made anew at the next load. Form_Terminate
// runs when the last reference to the object goes (releaseInstance() for the
// default instance).
//
// Activation (which form receives Activate, and when):
// - Show of a top-level form makes it the active form at once (Screen().ActiveForm)
//   but its Activate (and the Deactivate of the form that was active) waits for
//   the next turn of the event loop: DoEvents, a modal loop, or the view.
// - Show of an MDI child activates it inside its frame at once: the previous
//   active child gets Deactivate, the child gets Activate before Show returns.
// - A form that is hidden or unloaded while active hands the activation back at
//   once: to its owner, else to the form active before it, which gets Activate.
//   So the opener of a modal dialog gets Activate before the modal Show returns.
// - Message boxes, popup menus and file dialogs change no activation.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/Services.h"

namespace ui {

class Menu;
class MDIForm;

constexpr int vbModeless = 0, vbModal = 1;
// Why a form closes (QueryUnload's UnloadMode).
constexpr int vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3,
              vbFormMDIForm = 4, vbFormOwner = 5;
constexpr int vbNormal = 0, vbMinimized = 1, vbMaximized = 2;
// Key codes the console handles.
constexpr int vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyEscape = 27, vbKeySpace = 32,
              vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36, vbKeyLeft = 37,
              vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40, vbKeyInsert = 45, vbKeyDelete = 46,
              vbKeyF1 = 112, vbKeyF2 = 113, vbKeyF3 = 114, vbKeyF5 = 116, vbKeyF10 = 121, vbKeyApps = 93;
// Popup menu flags.
constexpr int vbPopupMenuLeftButton = 0, vbPopupMenuRightButton = 2;

class Form : public rt::Object, public PropertyOwner {
  public:
    enum class State { Unloaded, Loading, Loaded, Unloading };

    explicit Form(std::string name);
    ~Form() override;

    // The class name and the form name (the same for every instance of a window class).
    std::string ClassName() const override { return name_; }
    UI_PROPERTIES_BY_NAME
    const std::string& Name() const { return name_; }

    // --- Life cycle -----------------------------------------------------
    void Load();
    // Loads (364 when Form_Load unloaded it again) and shows; modal runs a
    // nested event loop until the form hides or unloads.
    void Show(int modal = vbModeless, Form* owner = nullptr);
    void Hide();
    // Unloads as code does (UnloadMode vbFormCode); false when a handler cancelled.
    bool Unload() { return UnloadWith(vbFormCode); }
    bool UnloadWith(int unloadMode);
    bool IsLoaded() const { return state_ == State::Loaded || state_ == State::Loading; }
    State LoadState() const { return state_; }
    // For members that must load the form the way touching a control does.
    void EnsureLoaded();
    bool IsModal() const { return modal_; }
    Form* Owner() const { return owner_.get(); }
    bool IsMDIChild() const { return mdiChild_; }
    virtual bool IsMDIForm() const { return false; }
    // The frame of an MDI child (the application's MDI form).
    MDIForm* MDIParent() const;

    // --- Built-in properties (touching one loads the form) ------------------
    Prop<std::string> Caption{this, "Caption"};
    Prop<int32_t> Left{this, "Left", 0};
    Prop<int32_t> Top{this, "Top", 0};
    Prop<int32_t> Width{this, "Width", 4800};
    Prop<int32_t> Height{this, "Height", 3600};
    Prop<int32_t> WindowState{this, "WindowState", vbNormal, &Form::SetWindowState};
    // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool window, 5 sizable tool window.
    Prop<int32_t> BorderStyle{this, "BorderStyle", 2};
    Prop<bool> Visible{this, "Visible", false, &Form::SetVisible};
    Prop<bool> Enabled{this, "Enabled", true};
    Prop<bool> KeyPreview{this, "KeyPreview", false};
    Prop<bool> ControlBox{this, "ControlBox", true};
    Prop<bool> MinButton{this, "MinButton", true};
    Prop<bool> MaxButton{this, "MaxButton", true};
    Prop<bool> ShowInTaskbar{this, "ShowInTaskbar", true};
    Prop<int32_t> HelpContextID{this, "HelpContextID", 0};
    Prop<int32_t> MousePointer{this, "MousePointer", 0};
    Prop<int32_t> BackColor{this, "BackColor", static_cast<int32_t>(0x8000000F)};
    Prop<std::string> Tag{this, "Tag"};
    Prop<std::string> Icon{this, "Icon"};
    Prop<std::string> FontName{this, "FontName", "Arial"};
    Prop<double> FontSize{this, "FontSize", 8.25};
    Prop<bool> FontBold{this, "FontBold", false};
    // Window style bits a view may honour (border removal, scroll bars).
    Prop<int32_t> StyleBits{this, "StyleBits", 0};

    // The inner (client) area in twips: the outer size less border and caption.
    int32_t ScaleWidth();
    int32_t ScaleHeight();
    // The outer size the window has now, twips: Width and Height, or while it is
    // maximised the area it fills (Width and Height keep the size it goes back to).
    // A window that lays itself out at its size reads these.
    int32_t ShownWidth();
    int32_t ShownHeight();
    int32_t ScaleLeft() { return 0; }
    int32_t ScaleTop() { return 0; }
    // Sizes the form so that its inner area is width x height twips (the
    // client size the form was designed with).
    void SetClientSize(int32_t width, int32_t height);
    // A fixed dialog: BorderStyle 3, no minimise or maximise button, not in the task bar.
    void SetFixedDialog();
    // Tab order in the order given: TabIndex 0, 1, 2, ...
    static void SetTabOrder(std::initializer_list<Control*> controls);
    void Move(int32_t left, std::optional<int32_t> top = {}, std::optional<int32_t> width = {},
              std::optional<int32_t> height = {});
    void Refresh();
    void ZOrder(int position = 0);
    // Deterministic text metrics in twips with the form's font.
    int32_t TextWidth(std::string_view text);
    int32_t TextHeight(std::string_view text);

    // The control with the focus of this form (nullptr when none).
    Control* ActiveControl() const { return activeControl_; }
    // Every live control, in creation order.
    std::vector<Control*> Controls() const;
    Control* FindControl(std::string_view name, int32_t index = -1) const;

    // Shows a menu as a context menu (modal): the picked entry's Click runs
    // before this returns. The default entry is shown in bold.
    void PopupMenu(Menu& menu, int flags = 0, std::optional<float> x = {}, std::optional<float> y = {},
                   Menu* defaultMenu = nullptr);

    // --- Input from a view, or from a test acting as the user --------------
    // The close box: QueryUnload with vbFormControlMenu, then unload.
    bool UserClose();
    // The person made this window the active one.
    void UserActivate();
    void UserResize(int32_t width, int32_t height);
    void UserMove(int32_t left, int32_t top);
    void UserSetWindowState(int32_t state);
    // The outer size (twips) the view gives the window while it is maximised: the
    // area the window fills, which only the view knows. Resizes the form when it is.
    void UserResizeMaximized(int32_t width, int32_t height);
    // What the view shows around the inner area beyond the nominal border and
    // caption (a frame's menu bar and docked bars, the real window frame), twips;
    // the inner area is that much smaller.
    void SetViewChrome(int32_t width, int32_t height);
    // Enter presses the default button, Esc the cancel button (after KeyPreview's KeyPress).
    void UserPressEnter();
    void UserPressEscape();
    // A character typed while no control of the form has the focus: the form's own KeyPress.
    void UserKeyPress(int keyAscii);
    // F1: the help topic of the focused control's HelpContextID, else the form's.
    void UserHelp();
    // The help request of a context id: the form's caption as title and its own
    // texts (labels, frames, check boxes, option buttons) in reading order.
    HelpRequest HelpRequestFor(int32_t context) const;

    // --- Events (public, because self-tests call them directly) ------------
    virtual void Form_Initialize() {}
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    virtual void Form_QueryUnload(bool& Cancel, int UnloadMode) {}
    virtual void Form_Unload(bool& Cancel) {}
    virtual void Form_Resize() {}
    virtual void Form_Terminate() {}
    virtual void Form_Paint() {}
    virtual void Form_Click() {}
    virtual void Form_KeyPress(int& KeyAscii) {}
    virtual void Form_KeyDown(int& KeyCode, int Shift) {}
    virtual void Form_KeyUp(int& KeyCode, int Shift) {}

    // --- Internal -------------------------------------------------------
    void TouchProperty() override;
    void PropertyChanged(std::string_view name) override;
    void RegisterSlot(SlotBase* slot) { slots_.push_back(slot); }
    void ControlCreated(Control& c);
    void ControlRemoved(Control& c);
    bool Designing() const { return designing_; }
    // Lays out the controls with an Align (picture boxes, status bars, toolbars).
    void LayoutAligned();
    // An aligned bar came or went: laid out anew, and Resize once the form shows.
    void AreaChanged();
    // A bordered window without caption, control box and minimise or maximise
    // button has no title bar (a splash).
    bool HasTitleBar() const;
    // Moves the focus; byUser runs Validate of the control losing it first.
    bool MoveFocus(Control* to, bool byUser);
    bool IsActivated() const { return activated_; }
    // Inside the activation (Form_Activate and the initial focus after it).
    bool IsActivating() const { return activating_; }
    void RaiseActivate();
    void RaiseDeactivate();
    static void RunInitialize(Form& f);
    static void RunTerminate(Form& f);

  protected:
    // The design-time state: every control's values, array elements made with
    // Add, the form's own properties. Runs at every load, before Form_Load.
    virtual void Design() {}
    // Only in the constructor of a child window of the MDI frame.
    void SetMDIChild(bool on = true) { mdiChild_ = on; }

  private:
    void SetWindowState(const int32_t& v);
    void SetVisible(const bool& v);
    void RunModalLoop();
    void SizeChanged();
    void GiveInitialFocus();
    void Teardown();
    int32_t BorderTwips() const;
    int32_t CaptionTwips() const;
    // The inner area before a frame's aligned bars are taken off.
    int32_t InnerWidth();
    int32_t InnerHeight();
    bool inMove_ = false;
    bool maxKnown_ = false;
    int32_t maxWidth_ = 0, maxHeight_ = 0;
    int32_t chromeWidth_ = 0, chromeHeight_ = 0;
    bool aligning_ = false;

    std::string name_;
    State state_ = State::Unloaded;
    bool designing_ = false;
    bool modal_ = false;
    bool mdiChild_ = false;
    bool activated_ = false;
    bool activating_ = false;
    bool shownSinceLoad_ = false;
    bool initialized_ = false;
    Ref<Form> owner_;
    std::vector<SlotBase*> slots_;
    Control* activeControl_ = nullptr;
    int32_t controlCounter_ = 0;
    friend class MDIForm;
    friend void ResetAll();
};

// Creates a form object (runs Form_Initialize); Form_Terminate runs when the
// last reference goes. Every form object is made through New or instance().
template <class T, class... A>
std::shared_ptr<T> New(A&&... args) {
    std::shared_ptr<T> p(new T(std::forward<A>(args)...), [](T* f) {
        Form::RunTerminate(*f);
        delete f;
    });
    Form::RunInitialize(*p);
    return p;
}

namespace detail {
void RegisterDefaultInstance(std::function<void()> release);
}

// A window class D with a shared default instance over its base (a Form or
// the MDIForm): frmLogon::instance(). FormClass and MDIFormClass name it.
template <class D, class Base>
class SharedInstance : public Base {
  public:
    using Base::Base;

    // The shared instance, created (Form_Initialize) on first use and again
    // after releaseInstance().
    static D& instance() { return *instancePtr(); }
    static std::shared_ptr<D> instancePtr() {
        auto& p = holder();
        if (!p) {
            p = New<D>();
            detail::RegisterDefaultInstance([] { releaseInstance(); });
        }
        return p;
    }
    static bool hasInstance() { return holder() != nullptr; }
    // Drops the shared instance (the language's Set frmX = Nothing): unloads it
    // first; Form_Terminate runs once nobody else holds the object.
    static void releaseInstance() {
        auto& p = holder();
        if (!p) return;
        auto keep = p;
        p.reset();
        if (keep->IsLoaded()) keep->Unload();
    }

  private:
    static std::shared_ptr<D>& holder() {
        static auto* p = new std::shared_ptr<D>();  // never destroyed: no Terminate at exit
        return *p;
    }
};

// A window class with a shared default instance: frmLogon::instance().
template <class D>
class FormClass : public SharedInstance<D, Form> {
  public:
    using SharedInstance<D, Form>::SharedInstance;
};

// The MDI frame. Its events are the MDIForm_ handlers; children declare
// SetMDIChild() and live inside it.
class MDIForm : public Form {
  public:
    explicit MDIForm(std::string name);
    ~MDIForm() override;
    bool IsMDIForm() const override { return true; }

    // The active child window (nullptr when none).
    Form* ActiveForm() const { return activeChild_.get(); }
    // 0 cascade, 1 tile horizontally, 2 tile vertically, 3 arrange icons.
    void Arrange(int how);
    int LastArrange() const { return lastArrange_; }
    // Loaded children, most recently active first.
    std::vector<Form*> Children() const;

    virtual void MDIForm_Initialize() {}
    virtual void MDIForm_Load() {}
    virtual void MDIForm_Activate() {}
    virtual void MDIForm_Deactivate() {}
    virtual void MDIForm_QueryUnload(bool& Cancel, int UnloadMode) {}
    virtual void MDIForm_Unload(bool& Cancel) {}
    virtual void MDIForm_Resize() {}
    virtual void MDIForm_Terminate() {}

    void Form_Initialize() final { MDIForm_Initialize(); }
    void Form_Load() final { MDIForm_Load(); }
    void Form_Activate() final { MDIForm_Activate(); }
    void Form_Deactivate() final { MDIForm_Deactivate(); }
    void Form_QueryUnload(bool& Cancel, int UnloadMode) final { MDIForm_QueryUnload(Cancel, UnloadMode); }
    void Form_Unload(bool& Cancel) final { MDIForm_Unload(Cancel); }
    void Form_Resize() final { MDIForm_Resize(); }
    void Form_Terminate() final { MDIForm_Terminate(); }

    // Internal.
    void ActivateChild(Form& child);
    void ChildGone(Form& child, bool hidden);
    void ChildLoaded(Form& child);

  private:
    Ref<Form> activeChild_;
    std::vector<std::weak_ptr<rt::Object>> zorder_;  // children, most recent first
    int lastArrange_ = -1;
    friend class Form;
};

// The MDI frame's class, with its shared default instance: frmMain::instance().
template <class D>
class MDIFormClass : public SharedInstance<D, MDIForm> {
  public:
    using SharedInstance<D, MDIForm>::SharedInstance;
};

// The loaded forms, in load order (a snapshot: unloading while walking is safe).
std::vector<std::shared_ptr<Form>> Forms();
// Loaded forms whose name matches (exactly, or ignoring case).
bool AnyFormNamed(std::string_view name, bool ignoreCase = false);
// The application's MDI frame (the last MDI form created), or nullptr.
MDIForm* MDIFrame();
// Names the frame class, so that loading a child window creates the frame's
// default instance when there is none: ui::UseMDIFrame<frmMain>().
void SetMDIFrameFactory(std::function<MDIForm*()> factory);
template <class D>
void UseMDIFrame() {
    SetMDIFrameFactory([] { return static_cast<MDIForm*>(&D::instance()); });
}

// Test support: unloads every form (failures ignored), releases every default
// instance, empties the event queue and the timers, resets the virtual clock,
// the screen and the headless services' scripts and records.
void ResetAll();

}  // namespace ui
