// A headless console for the frame's tests: a fresh temporary folder as the
// current directory and program folder, an engine of normal mode on a store
// in it, window settings in memory, and every window, the clock and the
// scripts reset.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/Main.h"
#include "frame/SubclassHooks.h"
#include "frame/frmMain.h"
#include "frame/frmSplash.h"
#include "os/Registry.h"
#include "support/ConsoleReset.h"
#include "support/Environment.h"
#include "support/TempDir.h"
#include "ui/UI.h"

namespace frametest {

using TempDir = support::TempDir;

// Every console global as a fresh program has it; the settings stay (a restart).
inline void ResetConsole() { support::ResetConsole(support::Settings::Kept); }

class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The user's configuration folder (the toolbar layout) and state folder (the
        // log) in the test's own folder.
        config_.emplace(std::initializer_list<std::pair<const char*, const char*>>{
            {"XDG_CONFIG_HOME", (dir_.path() + "/config").c_str()},
            {"XDG_STATE_HOME", (dir_.path() + "/state").c_str()}});
        inFolder_.emplace(dir_.path());
        storePath_ = dir_.path() + "/server.db";
        os::SetDefaultStore(std::make_shared<os::KeyStore>());
        ResetConsole();
        ui::App().Command.clear();
        ui::App().Path = dir_.path();
        std::string store = storePath_;
        frame::SetEngineFactory(
            [store] { return vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{store}); });
    }
    void TearDown() override {
        ResetConsole();
        frame::SetEngineFactory({});
        ui::App().Command.clear();
        inFolder_.reset();
        config_.reset();
    }

    // The initial password of qorroot in the test store (made at its first use).
    std::string RootPassword() {
        std::ifstream f(storePath_ + ".initial-password");
        std::string user, password;
        f >> user >> password;
        return password;
    }

    // Adds a user with the given roles to the store (before the program starts).
    void MakeUser(const std::string& name, const std::vector<std::string>& roles) {
        auto root = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath_});
        root->Settings();
        root->Logon("qorroot", RootPassword());
        auto user = root->Users()->Add(name, Password(name), Password(name));
        for (const auto& r : roles) user->AddRole(root->Roles()->ItemByName(r));
        root->Logoff();
    }
    static std::string Password(const std::string& user) { return "Pw-" + user + "-1"; }

    // The next logon dialog logs the user on, qorroot when none is named (or,
    // with cancel, closes without a session).
    void ScriptLogon(bool cancel = false, const std::string& user = {}) {
        ui::headless().ScriptModal("frmLogon", [this, cancel, user](ui::Form& f) {
            if (!cancel)
                PublicsVrdgui::Application->Logon(user.empty() ? "qorroot" : user,
                                                  user.empty() ? RootPassword() : Password(user));
            f.Unload();
        });
    }

    // Starts the program and logs the user (qorroot) on through the frame's first activation.
    frmMain& StartAndLogOn(const std::string& user = {}) {
        ScriptLogon(false, user);
        frame::Main();
        ui::DoEvents();
        frmMain::instance();
        frmSplash_Click();
        ui::DoEvents();
        return frmMain::instance();
    }

    // The frame loaded and shown, its start-up work skipped.
    frmMain& ShownFrameWithoutStartUp() {
        frmMain& f = frmMain::instance();
        f.Load();
        f.FirstActivation = false;
        f.Show();
        ui::DoEvents();
        return f;
    }

    static void frmSplash_Click() {
        if (frmSplash::hasInstance() && frmSplash::instance().IsLoaded()) frmSplash::instance().Form_Click();
    }

    TempDir dir_;
    std::string storePath_;
    std::optional<support::InFolder> inFolder_;
    std::optional<support::ScopedEnv> config_;
};

}  // namespace frametest
