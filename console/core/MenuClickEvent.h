// The frame's event MenuClick: every subscribed window's handler gets the
// action id and acts on the ids it knows.
//
// A window binds its handler together with itself when it loads and unbinds
// it when it unloads:
//
//   token_ = frmMain::instance().MenuClickHandlers.Bind(*this, [this](int32_t& id) { Main_MenuClick(id); });
//   ...
//   frmMain::instance().MenuClickHandlers.Unbind(token_);
//
// Such a handler hears the event only while its window is loaded, and counts
// as a receiver for the frame's routing while it does; a window that is gone
// drops out by itself.
//
// The other way, a window below the frame sends the frame an action id as the
// frame's own menus and tools do: frame::MenuClick(id).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace rt {
class Object;
}
namespace ui {
class Form;
}

namespace frame {

class MenuClickEvent {
  public:
    using Handler = std::function<void(int32_t& actionId)>;

    // A handler heard for as long as it stays bound. Answers a token for Unbind.
    int Bind(Handler h);
    // A window's handler: heard only while the window is loaded.
    int Bind(ui::Form& window, Handler h);
    void Unbind(int token);
    size_t BoundCount() const { return handlers_.size(); }

    // Some bound handler hears the event now.
    bool HasReceivers() const;

    // Runs the handlers in the order bound; a handler may unbind while it runs.
    void Raise(int32_t& actionId) const;

  private:
    struct Entry {
        std::shared_ptr<Handler> handler;
        bool ofWindow = false;
        std::weak_ptr<rt::Object> window;
    };
    static bool Hears(const Entry& e);

    std::map<int, Entry> handlers_;
    int last_ = 0;
};

// Carries out an action id through the frame's routing (frmMain::MenuClick).
// Nothing happens while no frame is part of the program.
void MenuClick(int32_t actionId);
// The frame installs its routing once, at start-up.
using MenuClickRoute = void (*)(int32_t actionId);
void SetMenuClickRoute(MenuClickRoute route);

}  // namespace frame
