/*
 * Pops up a named menu over a form, through the installed handler when there is one and otherwise
 * from the registered menu window, whose entries first take the enabled states the caller passes.
 */
#include "frame/PaneContextMenu.h"

#include "core/WindowRegistry.h"
#include "rt/Error.h"
#include "ui/UI.h"

namespace frame {

namespace {

ContextMenuHandler& Handler() {
    static auto* h = new ContextMenuHandler();
    return *h;
}

ui::Menu& MenuNamed(ui::Form& window, std::string_view name) {
    auto* menu = dynamic_cast<ui::Menu*>(window.FindControl(name));
    if (!menu) rt::Raise(rt::errc::ElementNotFound, std::string(kPopupWindow), "Element not found");
    return *menu;
}

void PopupFromMenuWindow(ui::Form& owner, std::string_view menu, const std::vector<MenuEntryState>& states) {
    auto window = MakeWindow(kPopupWindow);
    if (!window) {
        ui::MsgBox("The context menus are not available in this build.", ui::vbInformation);
        return;
    }
    window->EnsureLoaded();
    for (const auto& s : states) MenuNamed(*window, s.entry).Enabled = s.enabled;
    owner.PopupMenu(MenuNamed(*window, menu), ui::vbPopupMenuRightButton);
}

}  // namespace

void SetContextMenuHandler(ContextMenuHandler handler) { Handler() = std::move(handler); }

void PopupContextMenu(ui::Form& owner, std::string_view menu, const std::vector<MenuEntryState>& states) {
    if (Handler()) {
        // The call goes through a copy, so a handler that replaces or clears itself through
        // SetContextMenuHandler does not destroy the function object that is still running.
        ContextMenuHandler h = Handler();
        h(owner, menu, states);
        return;
    }
    PopupFromMenuWindow(owner, menu, states);
}

}  // namespace frame
