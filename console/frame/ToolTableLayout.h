// The designed menus and toolbars of the frame's two layouts, as data: the tools,
// bars and menu tools of the toolbar control (tool-ID layout), and the plain menu
// bar, its item bitmaps and the plain toolbar (classic layout). The windows build
// their controls from these; ToolTable.h maps the action ids onto them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "frame/ToolTable.h"

namespace frame {

// A separator in a bar, a menu tool's list or a plain menu.
inline constexpr std::string_view kSeparator = "-";

// ---- Tool-ID layout -------------------------------------------------------------

struct DesignTool {
    std::string_view Id;  // "ID_..."
    std::string_view Caption;
    std::string_view Description;
};

// Every tool of the frame's design: the 70 tools of ToolTable in id order, then the
// tools without an action id (on the bars and menus, and the few on none).
std::span<const DesignTool> DesignTools();
const DesignTool* FindDesignTool(std::string_view toolId);

// A toolbar of the design, or the list of a menu tool (its tools in order,
// kSeparator between groups).
struct DesignBar {
    std::string_view Name;  // toolbar name, or the menu tool's ID
    std::span<const std::string_view> Tools;
};

// "Menu Bar", "Main", "EditSimple", "EditExtensions".
std::span<const DesignBar> DesignToolbars();
const DesignBar* FindDesignToolbar(std::string_view name);

// The lists of the menu tools, named by menu tool ID ("ID_mnuEDIT", "ID_SYSTEM_mnuADD", ...).
std::span<const DesignBar> DesignMenus();
const DesignBar* FindDesignMenu(std::string_view menuToolId);

// The tools whose design differs from a plain tool (enabled, visible, state 0,
// normal behaviour): the check tools of the View menu toggle their state, the
// toolbar submenus of the child windows start disabled, and the Window-menu
// entries of the child windows start hidden.
struct DesignToolState {
    std::string_view Id;
    bool Toggle;    // a click flips State
    int32_t State;  // 1 checked at start
    bool Enabled;
    bool Visible;
};
std::span<const DesignToolState> DesignToolStates();
const DesignToolState* FindDesignToolState(std::string_view toolId);
// Tools that stand in the menus but do nothing in this build: always disabled,
// whatever a saved layout holds.
std::span<const std::string_view> ToolsWithoutAction();
// The Customize... entries of View > Toolbars (a layout file from before keeps them disabled).
std::span<const std::string_view> CustomizeTools();

// ---- Classic layout -------------------------------------------------------------

// What a plain menu item runs when it sends no action id.
enum class FrameStep {
    None,
    Logon,
    Logoff,
    Options,
    Exit,
    ViewToolbar,
    ViewStatusBar,
    ViewNavigate,
    ArrangeCascade,
    ArrangeTileHorizontally,
    ArrangeTileVertically,
    ArrangeIcons,
    HelpTopics,
    About,
};

// The frame's arrangement code of a Window Arrange step (cascade 0, tile
// horizontally 1, tile vertically 2, icons 3); -1 for any other step.
int32_t ArrangeCode(FrameStep step);

struct PlainMenuItem {
    std::string_view Name;      // "mnuEditCopy"
    std::string_view Caption;   // kSeparator for a separator; leading blanks kept
    std::string_view Shortcut;  // "Ctrl+C", "F3", or empty
    ActionId Sends;             // the id handed to MenuClick when picked; 0 none
    FrameStep Step;             // what it runs instead
    int32_t Depth;              // 0 an item of the menu; 1 an item of the submenu above it
    bool Checked;               // checked at start
    bool OutOfUse;              // design-time flag switched off (starts disabled)

    bool IsSeparator() const { return Caption == kSeparator; }
};

struct PlainMenu {
    std::string_view Name;  // "mnuEdit"
    std::string_view Caption;
    bool WindowList;  // lists the open child windows below its items
    std::span<const PlainMenuItem> Items;
};

// The top-level menus in their positions 0 to 11.
std::span<const PlainMenu> PlainMenuBar();
// An item of any plain menu, at any depth, by name; nullptr when none.
const PlainMenuItem* FindPlainMenuItem(std::string_view name);
// The item at a position of a top-level menu, counting separators and the menu's
// own items only (the submenu's items not), as the menu bitmaps address it.
const PlainMenuItem* PlainMenuItemAt(int32_t menuPosition, int32_t itemPosition);

// The bitmaps of the plain menu bar: image index in the menu image list.
struct MenuIcon {
    int32_t MenuPosition;
    int32_t ItemPosition;
    std::string_view Item;
    int32_t Image;
};

inline constexpr std::array<MenuIcon, 10> kMenuIcons{{
    {1, 0, "mnuEditUndo", 6},
    {1, 1, "mnuEditRedo", 7},
    {1, 3, "mnuEditFind", 5},
    {1, 6, "mnuEditCut", 4},
    {1, 7, "mnuEditCopy", 3},
    {1, 8, "mnuEditMove", 8},
    {1, 9, "mnuEditPaste", 2},
    {1, 11, "mnuEditDelete", 1},
    {2, 9, "mnuViewRefresh", 9},
    {11, 0, "mnuHelpTopics", 10},
}};

// A button of the plain toolbar; a separator sends nothing and has no image.
struct PlainButton {
    int32_t Index;  // 1-based
    ActionId Sends;
    std::string_view Text;
    int32_t Image;

    bool IsSeparator() const { return Sends == kNoAction; }
};

inline constexpr int32_t kPlainToolbarButtonCount = 30;
inline constexpr std::array<int32_t, 6> kPlainToolbarSeparators{4, 11, 19, 23, 26, 29};

// The 30 buttons in order.
std::span<const PlainButton> PlainToolbar();

}  // namespace frame
