/*
 * Delivers menu action ids in two ways: through one installed route function, and through handlers
 * bound under tokens. Tokens only count up from 1, so the map's key order is the order of binding.
 */
#include "core/MenuClickEvent.h"

#include <utility>
#include <vector>

#include "ui/Form.h"

namespace frame {

namespace {

MenuClickRoute gRoute = nullptr;

}  // namespace

void MenuClick(int32_t actionId) {
    if (gRoute) gRoute(actionId);
}

void SetMenuClickRoute(MenuClickRoute route) { gRoute = route; }

int MenuClickEvent::Bind(Handler h) {
    int token = ++last_;
    handlers_.emplace(token, Entry{std::make_shared<Handler>(std::move(h)), false, {}});
    return token;
}

int MenuClickEvent::Bind(ui::Form& window, Handler h) {
    int token = ++last_;
    // Only a weak reference is kept, so a binding does not keep its window alive. The window must
    // already be owned by a shared_ptr, or shared_from_this throws.
    handlers_.emplace(token, Entry{std::make_shared<Handler>(std::move(h)), true, window.shared_from_this()});
    return token;
}

void MenuClickEvent::Unbind(int token) { handlers_.erase(token); }

bool MenuClickEvent::Hears(const Entry& e) {
    if (!e.ofWindow) return true;
    auto object = e.window.lock();
    auto* form = dynamic_cast<ui::Form*>(object.get());
    return form != nullptr && form->IsLoaded();
}

bool MenuClickEvent::HasReceivers() const {
    for (const auto& [token, e] : handlers_)
        if (Hears(e)) return true;
    return false;
}

void MenuClickEvent::Raise(int32_t& actionId) const {
    // The copy shares ownership of each handler, so one that unbinds itself stays alive until it
    // returns. Handlers bound meanwhile wait for the next Raise.
    std::vector<std::pair<int, Entry>> snapshot(handlers_.begin(), handlers_.end());
    for (auto& [token, e] : snapshot) {
        // Bound still (a handler may unbind others), and its window still there.
        if (!handlers_.count(token) || !Hears(e)) continue;
        (*e.handler)(actionId);
    }
}

}  // namespace frame
