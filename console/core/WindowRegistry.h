// The registry through which a window of any folder makes itself known, and
// the child-window interface the frame places and shows. The windows'
// own interfaces and names are in console/contracts/, one header per
// subsystem (namespace frame, the frame's vocabulary).
//
// A window class implements its contract next to ui::FormClass and registers
// a factory under its name from its own source file:
//
//   class frmMDIAuditSystem : public ui::FormClass<frmMDIAuditSystem>, public frame::IAuditViewState, ...
//   {...}; static const frame::WindowRegistration registration{frame::wnd::AuditSystem,
//       [] { return frmMDIAuditSystem::instancePtr(); }};
//
// Callers find loaded windows by interface (FirstLoaded<I>()) and open one
// modally through OpenModal<I>(frame::wnd::X, setup, owner), which answers its
// interface, or, while the window is not part of the build, tells the user so
// and answers nullptr. A form the caller holds opens modally through
// OpenModal(form, owner); no other code shows a form modally.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Form.h"

namespace frame {

// A window as the registry and the user know it: its class name and what a
// person calls it ("The System Audit window").
struct WindowName {
    std::string_view className, displayName;
    // The registry's key.
    constexpr operator std::string_view() const { return className; }
    friend constexpr bool operator==(std::string_view name, WindowName window) {
        return name == window.className;
    }
};

// Every child window of the frame.
class IChildWindow {
  public:
    virtual ~IChildWindow() = default;
    // The window itself.
    virtual ui::Form& Window() = 0;
    // Sets the frame's commands for this window (DisableAllMenus, then SetMenuState).
    virtual void UpdateMenus() {}
    // Around the frame's placing and showing of the window.
    virtual void PrepareRedraw() {}
    virtual void CompleteRedraw() {}
    // (Named apart from ui::Form::IsLoaded, which a window class also has.)
    bool IsWindowLoaded() { return Window().IsLoaded(); }
};

// ---- registry -----------------------------------------------------------------

// Makes the window: its default instance for a kind with one instance, a new
// window for the policy editor.
using WindowFactory = std::function<std::shared_ptr<ui::Form>()>;

void RegisterWindow(std::string_view className, WindowFactory factory);
// Removes a registration (tests).
void UnregisterWindow(std::string_view className);
// Puts another factory in the place of the class's (a test's stand-in for a window
// of this build); gives the one it replaces, empty when there was none, which the
// caller registers again afterwards.
WindowFactory ReplaceWindow(std::string_view className, WindowFactory factory);
bool IsWindowAvailable(std::string_view className);
// The window made by the registered factory; nullptr when the class is not in this build.
std::shared_ptr<ui::Form> MakeWindow(std::string_view className);

// The window made by the registered factory as the interface it implements;
// nullptr when the class is not in this build or does not implement it.
template <class I>
std::shared_ptr<I> MakeWindowAs(std::string_view className) {
    return std::dynamic_pointer_cast<I>(MakeWindow(className));
}

// Registers at static initialisation.
struct WindowRegistration {
    WindowRegistration(std::string_view className, WindowFactory factory) {
        RegisterWindow(className, std::move(factory));
    }
};

// "<display name> is not available in this build."
std::string NotAvailableText(WindowName window);
// Tells the user, in an information box, that the window is not available in this build.
void TellNotAvailable(WindowName window);

// Shows a form the caller holds modally over owner;
// returns when it hides or unloads. Every modal window of the console opens
// here or through OpenModal<I> below.
inline void OpenModal(ui::Form& form, ui::Form* owner = nullptr) { form.Show(ui::vbModal, owner); }

// Makes the window, lets setup give it what it needs through its interface I
// and shows it modally over owner; answers it as I, for the caller to read its
// result. When the window is not in this build (or is not an I) the user is
// told so and the answer is nullptr.
template <class I>
std::shared_ptr<I> OpenModal(WindowName window, const std::function<void(I&)>& setup = {},
                             ui::Form* owner = nullptr) {
    auto form = MakeWindow(window);
    auto dialog = std::dynamic_pointer_cast<I>(form);
    if (!dialog) {
        TellNotAvailable(window);
        return nullptr;
    }
    if (setup) setup(*dialog);
    OpenModal(*form, owner);
    return dialog;
}

// The loaded windows implementing an interface, in load order.
template <class I>
std::vector<I*> LoadedWindows() {
    std::vector<I*> out;
    for (auto& f : ui::Forms())
        if (auto* w = dynamic_cast<I*>(f.get())) out.push_back(w);
    return out;
}
template <class I>
I* FirstLoaded() {
    for (auto& f : ui::Forms())
        if (auto* w = dynamic_cast<I*>(f.get())) return w;
    return nullptr;
}

}  // namespace frame
