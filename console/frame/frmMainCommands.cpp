// Members of the frame that the command routing, the menu state, the window
// states and the Window menu build on. The routing and the menu tables fill
// these in; until then they keep the frame's bookkeeping only.
#include "frame/frmMain.h"

void frmMain::MenuClick(frame::ActionId id) {
    int32_t actionId = id;
    if (systemAuditIsLoaded_ || menuEventEnableCount_ >= 1) {
        MenuClickHandlers.Raise(actionId);
        return;
    }
    UpdateMenus();
}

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

void frmMain::SaveWindowState(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

void frmMain::StoreGridViewSettings() {}

void frmMain::LoadGridViewSettings() {}

void frmMain::ResizeNavigate() {}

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
