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
// through OpenModal<I>(frame::wnd::X, setup, owner) or MakeWindowAs<I>; while
// a window is not part of the build, MakeWindow answers nullptr and the
// command tells the user so with TellNotAvailable.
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

// Makes the window, lets setup give it what it needs through its interface I
// and shows it modally over owner; tells the user when it is not in this build
// (nullptr then).
template <class I>
std::shared_ptr<ui::Form> OpenModal(WindowName window, const std::function<void(I&)>& setup,
                                    ui::Form* owner) {
    auto form = MakeWindow(window);
    if (!form) {
        TellNotAvailable(window);
        return nullptr;
    }
    if (auto i = std::dynamic_pointer_cast<I>(form); i && setup) setup(*i);
    form->Show(ui::vbModal, owner);
    return form;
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
