/*
 * Builds the context menus of the panes from one list, FRMPOPUP_MENUS. The list is expanded three
 * times with different row macros: into the table of entries, into the click handlers and into the
 * map from names to menu members. Design then walks the table and finds each menu through that
 * map, so the three agree as long as rows are changed only in the list.
 */
#include "frame/frmPopup.h"

#include <map>
#include <string>

#include "frame/PaneContextMenu.h"
#include "frame/frmMain.h"

namespace {

// A top-level menu has an empty parent and its own name as caption. Menus and plain entries get id
// 0; only item rows carry one.
#define FRMPOPUP_MENU_ROW(name) {"", #name, #name, 0, 0},
#define FRMPOPUP_ITEM_ROW(parent, name, caption, id, flags) {#parent, #name, caption, id, flags},
#define FRMPOPUP_ENTRY_ROW(parent, name, caption, flags) {#parent, #name, caption, 0, flags},
constexpr frmPopup::Entry kEntries[] = {
    FRMPOPUP_MENUS(FRMPOPUP_MENU_ROW, FRMPOPUP_ITEM_ROW, FRMPOPUP_ENTRY_ROW)};
#undef FRMPOPUP_MENU_ROW
#undef FRMPOPUP_ITEM_ROW
#undef FRMPOPUP_ENTRY_ROW

}  // namespace

std::span<const frmPopup::Entry> frmPopup::Entries() { return kEntries; }

// The panes pop their context menus up by this window's class name.
static const frame::WindowRegistration registration{
    frame::kPopupWindow, [] { return std::shared_ptr<ui::Form>(frmPopup::instancePtr()); }};

frmPopup::frmPopup() : FormClass("frmPopup") {
// Menu and entry rows expand to nothing here, so only items get a click handler, and each item
// needs a method called name_Click.
#define FRMPOPUP_MENU_BIND(name)
#define FRMPOPUP_ITEM_BIND(parent, name, caption, id, flags) name.on.Click = [this](int) { name##_Click(); };
#define FRMPOPUP_ENTRY_BIND(parent, name, caption, flags)
    FRMPOPUP_MENUS(FRMPOPUP_MENU_BIND, FRMPOPUP_ITEM_BIND, FRMPOPUP_ENTRY_BIND)
#undef FRMPOPUP_MENU_BIND
#undef FRMPOPUP_ITEM_BIND
#undef FRMPOPUP_ENTRY_BIND
}

ui::Menu& frmPopup::Menu(std::string_view name) {
    // Built once, on the first call. It holds pointers to members rather than to menus, so it is
    // tied to no instance, and its keys are string literals that outlive it.
    static const std::map<std::string_view, ui::Ctl<ui::Menu> frmPopup::*> members{
#define FRMPOPUP_MENU_MAP(name) {#name, &frmPopup::name},
#define FRMPOPUP_ITEM_MAP(parent, name, caption, id, flags) {#name, &frmPopup::name},
#define FRMPOPUP_ENTRY_MAP(parent, name, caption, flags) {#name, &frmPopup::name},
        FRMPOPUP_MENUS(FRMPOPUP_MENU_MAP, FRMPOPUP_ITEM_MAP, FRMPOPUP_ENTRY_MAP)
#undef FRMPOPUP_MENU_MAP
#undef FRMPOPUP_ITEM_MAP
#undef FRMPOPUP_ENTRY_MAP
    };
    auto it = members.find(name);
    if (it == members.end())
        rt::Raise(rt::errc::ElementNotFound, "frmPopup", "Element not found: " + std::string(name));
    return (this->*(it->second)).get();
}

void frmPopup::Design() {
    Caption = "Popup";
    for (const Entry& e : Entries()) {
        ui::Menu& m = Menu(e.Name);
        m.Caption = std::string(e.Caption);
        // The parent is looked up by name, so a row that names an unknown parent raises
        // ElementNotFound here.
        if (!e.Parent.empty()) m.Container = &Menu(e.Parent);
        m.Checked = (e.Flags & kChecked) != 0;
        // Entries out of use stay hidden: the windows set the enabled state of
        // the entries before a pop-up, which must not bring these back.
        m.Visible = (e.Flags & kOutOfUse) == 0;
    }
}

// The popup carries out no command itself: the id goes to the frame's MenuClick.
void frmPopup::Send(frame::ActionId id) { frmMain::instance().MenuClick(id); }

void frmPopup::testChooseRemoveESMenu() { mnuSystemPlatformRemove_Click(); }
