// Members of the frame that the command routing, the menu state, the
// navigation pane and the child windows build on.
#include "core/clsClipboard.h"
#include "frame/ToolTableLayout.h"
#include "frame/frmMain.h"
#include "frame/frmResources.h"

// ---- design of the toolbar control --------------------------------------------------

void frmMain::DesignToolBars() {
    ui::ToolBarManager& bars = SSActiveToolBars;
    auto ensure = [&](std::string_view id) -> ui::Tool& {
        if (ui::Tool* t = bars.Tools.Find(id)) return *t;
        return bars.Tools.Add(std::string(id));
    };
    for (const auto& t : frame::DesignTools()) {
        ui::Tool& tool = ensure(t.Id);
        tool.Caption = std::string(t.Caption);
        tool.Description = std::string(t.Description);
    }
    ui::Tool& separator = ensure(frame::kSeparator);
    separator.ControlType = ui::ssTypeSeparator;
    for (const auto& m : frame::DesignMenus()) {
        ui::Tool& menu = ensure(m.Name);
        menu.ControlType = ui::ssTypeMenu;
        for (auto id : m.Tools) {
            ensure(id);
            menu.SubTools.Add(std::string(id));
        }
    }
    for (const auto& b : frame::DesignToolbars()) {
        ui::Bar& bar = bars.Bars.Add(std::string(b.Name));
        bar.Caption = std::string(b.Name);
        for (auto id : b.Tools) {
            ensure(id);
            bar.Tools.Add(std::string(id));
        }
    }
}

// ---- routing and menu state -------------------------------------------------------------

void frmMain::MenuClick(frame::ActionId id) {
    int32_t actionId = id;
    if (systemAuditIsLoaded_ || menuEventEnableCount_ >= 1) {
        MenuClickHandlers.Raise(actionId);
        return;
    }
    UpdateMenus();
}

void frmMain::SyncMenusWithTools() {}

void frmMain::UpdateMenus() {}

void frmMain::DisableAllMenus() {}

void frmMain::SetMenuState(frame::ActionId id, bool, bool) {
    if (!frame::IsActionId(id)) rt::Raise(rt::errc::SubscriptOutOfRange);
}

bool frmMain::MenuIsChecked(frame::ActionId id) {
    if (!frame::IsActionId(id)) rt::Raise(rt::errc::SubscriptOutOfRange);
    return false;
}

void frmMain::UpdateMainToolbar(const std::string&, int32_t) {}

void frmMain::UpdateMainToolBarAccess() {}

void frmMain::InitClassicToolbar() {
    ui::Toolbar& bar = Toolbar;
    bar.Buttons.Clear();
    for (const auto& b : frame::PlainToolbar()) {
        if (b.IsSeparator()) {
            bar.Buttons.Add(-1, {}, {}, ui::tbrSeparator);
            continue;
        }
        ui::Button& button = bar.Buttons.Add(-1, {}, {}, ui::tbrDefault, rt::Variant(b.Image));
        button.ToolTipText = std::string(b.Text);
        button.Tag = std::string(b.Text);
    }
}

void frmMain::SetMenuIcons() {
    clsMenuIcons icons;
    icons.Form(*this);
    icons.Imagelist(frmResources::instance().ImageListMenus);
    for (const auto& icon : frame::kMenuIcons)
        icons.SetMenuIcon(icon.MenuPosition, icon.ItemPosition, icon.Image);
}

void frmMain::RegisterPolicyClipboardFormat() {
    if (!gClipboard) rt::Raise(rt::errc::ObjectNotSet);
    gClipboardFormat = gClipboard->RegisterFormat(kPrivateClipboardFormatName);
}

// ---- the mail settings window and focus ---------------------------------------------

void frmMain::MailExcerptSettings(bool, bool, bool& allowed) { allowed = false; }

void frmMain::TrySetFocus(ui::Form& window) {
    try {
        window.ZOrder(0);
    } catch (const rt::Error&) {
        rt::Err().Clear();
    }
}

// ---- the Window menu -----------------------------------------------------------------

void frmMain::RegisterNewMDI(const std::string& name, ui::Form& window) {
    try {
        std::string key = "ID_WINDOW__" + name;
        if (registeredMDIs_.count(key)) return;
        registeredMDIs_[key] = window.shared_from_this();
        auto& tool = SSActiveToolBars->Tools.Add(key);
        tool.Caption = name;
        tool.Visible = true;
        SSActiveToolBars->Tools("ID_mnuWINDOW").SubTools.Add(key);
    } catch (const rt::Error&) {
        rt::Err().Clear();
    }
}

void frmMain::UnregisterMDI(const std::string& name) {
    try {
        std::string key = "ID_WINDOW__" + name;
        if (!registeredMDIs_.count(key)) return;
        if (auto* menu = SSActiveToolBars->Tools.Find("ID_mnuWINDOW")) menu->SubTools.Remove(key);
        SSActiveToolBars->Tools.Remove(key);
        registeredMDIs_.erase(key);
    } catch (const rt::Error&) {
        rt::Err().Clear();
    }
}

bool frmMain::IsRegisteredMDI(const std::string& name) const {
    return registeredMDIs_.count("ID_WINDOW__" + name) != 0;
}
