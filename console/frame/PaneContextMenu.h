// The pane trees' context menus: menus of the shared menu window frmPopup,
// popped up by name after some of their entries are enabled or disabled.
//
//   frame::PopupContextMenu(frmMain::instance(), "mnuPolicy",
//                           {{"mnuPolicyDelete", false}, {"mnuPolicyCommit", true}});
//
// By default the menu window is the one registered under "frmPopup"
// (frame::RegisterWindow); its top-level menu and its entries are found by
// control name, and the picked entry's Click runs before the call returns.
// While no menu window is in the build the user is told so.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Form;
}

namespace frame {

inline constexpr std::string_view kPopupWindow = "frmPopup";

struct MenuEntryState {
    std::string entry;
    bool enabled = true;
};

using ContextMenuHandler =
    std::function<void(ui::Form& owner, std::string_view menu, const std::vector<MenuEntryState>& states)>;

// Replaces how menus are popped up (an empty handler restores the default).
void SetContextMenuHandler(ContextMenuHandler handler);
// Pops the named menu up over the owner at the mouse, its entries reacting to either button.
void PopupContextMenu(ui::Form& owner, std::string_view menu, const std::vector<MenuEntryState>& states = {});

}  // namespace frame
