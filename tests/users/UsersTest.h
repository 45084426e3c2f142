// Common ground of the user-management tests: the frame, the engine's
// unit-test mode on scenario1 with the user qorjane (QORMNCON and QORADSYS,
// GEM1) added, optionally with a script of failures, and the window opened as
// the frame opens it.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/frmMain.h"
#include "support/ConsoleTest.h"
#include "support/ScenarioFolder.h"
#include "ui/UI.h"
#include "users/frmMDIUserManagement.h"
#include "users/frmUserAdd.h"

namespace userstest {

// The roles in catalogue order, as the roles list shows them.
enum Role { QORMNCON, QORADSYS, QORADAUD, QORDLLOG, QOREDPOL, QORDLPOL, QORUSRMN, QOREXRPT };

class UsersTest : public support::ConsoleTest {
  protected:
    using Window = frmMDIUserManagement;

    void SetUp() override {
        ConsoleTest::SetUp();
        ui::UseMDIFrame<frmMain>();
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        data_.reset();
    }

    // The test configuration's value of key.
    static std::string Setting(const std::string& key) {
        auto probe = vrdeng50::clsApplication::Create();
        probe->UnitTestMode(true);
        return probe->TestSetting(key);
    }

    // scenario1 with qorjane, a script (a "failures" list) and the logged-on user
    // (qorroot when empty; the test user logs on with his password).
    void Start(const nlohmann::json& script = nlohmann::json::object(), const std::string& user = "") {
        nlohmann::json doc = {
            {"description", "test scenario"},
            {"base", "scenario1"},
            {"users", {{{"name", "qorjane"}, {"roles", {"QORMNCON", "QORADSYS"}}, {"databases", {"GEM1"}}}}}};
        if (!script.empty()) doc["script"] = script;
        data_.emplace().Write("users", doc.dump());
        if (user.empty())
            StartScenario("users");
        else
            StartScenario("users", user, Setting("test.password"));
        app->ClearUnitTestCalls();
    }

    // The window shown as the frame shows it: activated at once.
    Window& Open() {
        auto& w = Window::instance();
        w.Show();
        return w;
    }
    Window& W() { return Window::instance(); }
    ui::ListBox& Users() { return W().ListBoxes[Window::ListUsers]; }
    ui::ListBox& Roles() { return W().ListBoxes[Window::ListRoles]; }
    ui::ListBox& Databases() { return W().ListBoxes[Window::ListDatabases]; }
    ui::CommandButton& Button(int index) { return W().Commands[index]; }

    // Picks the user's entry as a person does.
    void Choose(const std::string& name) {
        const int32_t index = Users().FindExact(name);
        ASSERT_GE(index, 0) << name;
        Users().UserSelect(index);
    }
    int32_t DatabaseEntry(const std::string& name) { return Databases().FindExact(name); }

    // The ticks of a check list, "1" or "0" per entry; the marks, one number per entry.
    static std::string Ticks(ui::ListBox& list) {
        std::string s;
        for (int32_t i = 0; i < list.ListCount(); ++i) s += list.Selected(i) ? '1' : '0';
        return s;
    }
    static std::string Marks(ui::ListBox& list) {
        std::string s;
        for (int32_t i = 0; i < list.ListCount(); ++i) s += (i ? "," : "") + std::to_string(list.ItemData(i));
        return s;
    }
    // The engine's user-management calls since the start (or the last take).
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> out;
        for (auto& c : app->UnitTestCalls())
            if (c.rfind("clsUser", 0) == 0) out.push_back(c);
        app->ClearUnitTestCalls();
        return out;
    }
    std::vector<std::string> Prompts() {
        std::vector<std::string> out;
        for (auto& b : ui::headless().MsgBoxes()) out.push_back(b.request.prompt);
        return out;
    }
    std::vector<std::string> StoredRoles(const std::string& user) {
        return app->Users()->ItemByName(user)->RoleNames();
    }
    std::vector<std::string> StoredDatabases(const std::string& user) {
        std::vector<std::string> out;
        for (auto& db : app->Users()->ItemByName(user)->Databases()->Items()) out.push_back(db->Name());
        return out;
    }

    std::optional<support::ScenarioFolder> data_;
};

}  // namespace userstest
