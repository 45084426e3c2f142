// The frame started in either layout and logged on as a user of chosen roles,
// and fake windows that hear the frame's MenuClick event.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "core/WindowRegistry.h"
#include "engine/Engine.h"
#include "frame/frmMain.h"
#include "support/StoreTemplate.h"

namespace frametest {

enum class Layout { ToolId, Classic };

inline const char* LayoutName(Layout l) { return l == Layout::Classic ? "classic" : "tool-ID"; }

// Every role but the ones named.
inline std::vector<std::string> RolesBut(std::initializer_list<std::string> missing) {
    std::vector<std::string> roles;
    for (const char* r :
         {"QORMNCON", "QORADSYS", "QORADAUD", "QORDLLOG", "QOREDPOL", "QORDLPOL", "QORUSRMN", "QOREXRPT"}) {
        bool skip = false;
        for (const auto& m : missing) skip = skip || m == r;
        if (!skip) roles.emplace_back(r);
    }
    return roles;
}

// A window that records the action ids of the frame's MenuClick event. It binds
// itself when it loads and unbinds when it unloads (unless told to forget).
template <class Tag>
class FakeReceiver : public ui::FormClass<FakeReceiver<Tag>>, public frame::IChildWindow {
  public:
    FakeReceiver() : ui::FormClass<FakeReceiver<Tag>>(std::string(Tag::kName)) {
        if (Tag::kMdiChild) this->SetMDIChild();
    }
    using ui::Form::IsLoaded;
    ui::Form& Window() override { return *this; }
    void UpdateMenus() override {
        ++menuUpdates;
        if (onUpdateMenus) onUpdateMenus();
    }
    void Form_Load() override {
        token =
            frmMain::instance().MenuClickHandlers.Bind(*this, [this](int32_t& id) { heard.push_back(id); });
    }
    void Form_Unload(bool&) override {
        if (unbindAtUnload) frmMain::instance().MenuClickHandlers.Unbind(token);
    }

    std::vector<int32_t> heard;
    int menuUpdates = 0;
    std::function<void()> onUpdateMenus;
    bool unbindAtUnload = true;
    int token = 0;
};

struct AuditTag {
    static constexpr const char* kName = "frmMDIAuditSystem";
    static constexpr bool kMdiChild = true;
};
struct EditorTag {
    static constexpr const char* kName = "frmMDIGroupingPolicy";
    static constexpr bool kMdiChild = true;
};
struct ExplorerTag {
    static constexpr const char* kName = "frmMDIPolicyExplorer";
    static constexpr bool kMdiChild = true;
};
struct UsersTag {
    static constexpr const char* kName = "frmMDIUserManagement";
    static constexpr bool kMdiChild = true;
};
struct RecipientsTag {
    static constexpr const char* kName = "frmEditAlertRecipients";
    static constexpr bool kMdiChild = false;
};
struct PropertiesTag {
    static constexpr const char* kName = "frmPlatformProperties";
    static constexpr bool kMdiChild = false;
};
using FakeAudit = FakeReceiver<AuditTag>;
using FakeEditor = FakeReceiver<EditorTag>;
using FakeExplorer = FakeReceiver<ExplorerTag>;
using FakeUsers = FakeReceiver<UsersTag>;
using FakeRecipients = FakeReceiver<RecipientsTag>;
using FakeProperties = FakeReceiver<PropertiesTag>;

class CommandsTest : public FrameTest {
  protected:
    void SetLayout(Layout layout) {
        support::WriteStoreSettings(storePath_, [&](auto& s) { s.ClassicMode(layout == Layout::Classic); });
    }

    // Starts the program in the layout and logs the user on through the first
    // activation (empty: qorroot).
    frmMain& Start(Layout layout, const std::string& user = {}) {
        SetLayout(layout);
        ui::headless().ScriptModal("frmLogon", [this, user](ui::Form& f) {
            if (user.empty())
                PublicsVrdgui::Application->Logon("qorroot", RootPassword());
            else
                PublicsVrdgui::Application->Logon(user, Password(user));
            f.Unload();
        });
        frame::Main();
        ui::DoEvents();
        frmSplash_Click();
        ui::DoEvents();
        frmMain& f = frmMain::instance();
        EXPECT_TRUE(PublicsVrdgui::Application->LoggedOn());
        return f;
    }

    // The enabled state of an id in the layout in use: the tool or the plain item.
    static bool Enabled(frmMain& f, frame::ActionId id) {
        if (ui::Tool* t = f.ToolOfAction(id)) return t->Enabled();
        if (ui::Menu* m = f.MenuItemOfAction(id)) return m->Enabled();
        return false;
    }
    // Whether the layout in use holds something at the id.
    static bool Holds(frmMain& f, frame::ActionId id) {
        return f.ToolOfAction(id) != nullptr || f.MenuItemOfAction(id) != nullptr;
    }
    // Every id that holds something enabled.
    static std::vector<frame::ActionId> EnabledIds(frmMain& f) {
        std::vector<frame::ActionId> ids;
        for (frame::ActionId id = 1; id <= frame::kActionCount; ++id)
            if (Enabled(f, id)) ids.push_back(id);
        return ids;
    }
};

}  // namespace frametest
