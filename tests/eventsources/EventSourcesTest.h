// Common ground of the event source dialog tests: a fresh forms model, the
// engine's unit-test mode on a scenario (or a normal-mode demo store), and
// fakes of the windows the dialogs reach through interfaces: the credential
// prompt and the System Audit window.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/Machines.h"
#include "core/BusyStack.h"
#include "core/EngineEvents.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "os/KeyStore.h"
#include "os/Registry.h"
#include "support/AuditWindowStub.h"
#include "support/ConsoleTest.h"
#include "support/TempDir.h"
#include "ui/UI.h"

namespace eventsourcestest {

// The credential prompt: answers what the test put in, or Cancel.
class FakePrompt : public ui::FormClass<FakePrompt>, public frame::IUserPasswordDialog {
  public:
    FakePrompt() : FormClass("frmUserPassword") {}
    ui::Form& Window() override { return *this; }
    std::string Username() override { return user; }
    void SetUsername(const std::string& n) override { presetUser = user = n; }
    std::string Password() override { return password; }
    void SetPassword(const std::string& p) override { presetPassword = password = p; }
    bool Cancelled() override { return cancel; }
    void SetSaveUPVal(int32_t v) override {
        save = v;
        fixed = false;
    }
    void FixSaveUPVal(bool t) override {
        save = t ? 1 : 0;
        fixed = true;
    }
    int32_t GetSaveUPVal() override { return save; }

    // What the person types when the prompt shows.
    std::string typedUser, typedPassword;
    int32_t typedSave = -2;  // -2: leave the box as preset
    bool cancel = false;
    int shown = 0;
    std::string user, password, presetUser, presetPassword;
    int32_t save = 0;
    bool fixed = false;
};

// The System Audit window: records what the dialog tells it.
class FakeAuditWindow : public support::AuditWindowStub<FakeAuditWindow> {
  public:
    FakeAuditWindow() = default;
    void RenameCell(std::shared_ptr<rt::Object>& object, const std::string& oldName,
                    const std::string& newName) override {
        said.push_back("RenameCell " + oldName + " -> " + newName);
        if (handBack) object = handBack;
    }
    void UpdatePlatformCells(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& s) override {
        said.push_back("UpdatePlatformCells " + s->ActivePlatformName());
    }
    void SetPlatformNodeImage(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& s,
                              int32_t image) override {
        said.push_back("SetPlatformNodeImage " + s->ActivePlatformName() + " " + std::to_string(image));
    }
    void ToggleTimer(int32_t index, bool on) override {
        if (index == 1) timer.push_back(on);
    }
    std::vector<std::string> said;
    std::vector<bool> timer;  // the automatic update switched on (true) or off
    std::shared_ptr<rt::Object> handBack;
};

class EventSourcesTest : public support::ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        core::BindEngineToEventLoop();
        frame::RegisterWindow("frmUserPassword",
                              [] { return std::shared_ptr<ui::Form>(FakePrompt::instancePtr()); });
        StartScenario(Scenario());
    }
    void TearDown() override {
        ui::ResetAll();
        frame::UnregisterWindow("frmUserPassword");
        FakePrompt::releaseInstance();
        FakeAuditWindow::releaseInstance();
        ConsoleTest::TearDown();
    }
    virtual std::string Scenario() const { return "scenario1"; }

    // The next showing of the credential prompt: what the person types (empty
    // keeps the preset), the remember box (-2 as preset), or Cancel.
    static void ScriptPrompt(std::string user, std::string password, int32_t save = -2, bool cancel = false) {
        ui::headless().ScriptModal("frmUserPassword", [=](ui::Form& f) {
            auto& p = dynamic_cast<FakePrompt&>(f);
            ++p.shown;
            p.cancel = cancel;
            if (!user.empty()) p.user = user;
            if (!password.empty()) p.password = password;
            if (save != -2 && !p.fixed) p.save = save;
            p.Hide();
        });
    }

    // A normal-mode store with the demo data, logged on as root.
    void StartNormalStore() {
        storeDir.emplace("vrdgui-es");
        std::string store = storeDir->path() + "/server.db";
        app = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{store});
        app->Settings();
        std::ifstream f(store + ".initial-password");
        std::string user, password;
        f >> user >> password;
        app->Logon("qorroot", password);
        PublicsVrdgui::Application = app;
    }

    std::shared_ptr<vrdeng50::clsLogPlatformInstance> Source(const std::string& machine,
                                                             const std::string& name) {
        auto m = app->GetAgentByName(machine);
        if (!m) return nullptr;
        for (auto& s : m->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == name) return s;
        return nullptr;
    }
    std::string Lab() { return app->TestSetting("lab.machine"); }

    // The engine's writes among the calls made since the last clear.
    std::vector<std::string> Writes() {
        static const char* reads[] = {"clsLogPlatformInstance.LoadCollectSchedule",
                                      "clsApplication.GetEventSourceTypes",
                                      "clsApplication.ConfirmCredentials"};
        std::vector<std::string> out;
        for (auto& c : app->UnitTestCalls()) {
            bool read = false;
            for (auto r : reads) read = read || c == r;
            if (!read) out.push_back(c);
        }
        return out;
    }
    static std::vector<std::string> MessageTexts() {
        std::vector<std::string> out;
        for (auto& m : ui::headless().MsgBoxes()) out.push_back(m.request.prompt);
        return out;
    }

    std::optional<support::TempDir> storeDir;
};

}  // namespace eventsourcestest
