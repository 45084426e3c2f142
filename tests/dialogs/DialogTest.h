// Common ground of the dialog tests: a fresh forms model, an in-memory
// settings store, a recording mail service, and a normal-mode engine store of
// its own for each test (copied from one made per test program) with the
// console's root object set on it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "os/KeyStore.h"
#include "os/Mail.h"
#include "os/Registry.h"
#include "ui/UI.h"

namespace dialogtest {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "vorlane-dialogs-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The store every test starts from: made once, with the demo data and the users below.
struct StoreTemplate {
    TempDir dir;
    std::string path = dir.path() + "/server.db";
    std::string rootPassword;

    StoreTemplate() {
        auto root = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{path});
        root->Settings();  // creates the store
        std::ifstream f(path + ".initial-password");
        std::string user;
        f >> user >> rootPassword;
        root->Logon("qorroot", rootPassword);
        // alice may use the console; bob may not.
        auto alice = root->Users()->Add("alice", "Alice-Pw-1", "Alice-Pw-1");
        alice->AddRole(root->Roles()->ItemByName("QORMNCON"));
        root->Users()->Add("bob", "Bob-Pw-1", "Bob-Pw-1");
        root->Logoff();
    }
    static StoreTemplate& Get() {
        static auto* t = new StoreTemplate();  // kept for the whole run
        return *t;
    }
};

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResetAll();
        os::SetDefaultStore(std::make_shared<os::KeyStore>());
        mail = std::make_shared<os::RecordingMail>();
        os::SetMail(mail);
        auto& t = StoreTemplate::Get();
        rootPassword = t.rootPassword;
        for (auto& e : fs::directory_iterator(t.dir.path()))
            fs::copy(e.path(), fs::path(dir.path()) / e.path().filename());
        storePath = dir.path() + "/server.db";
        programDir = dir.path() + "/program";
        fs::create_directories(programDir);
        ui::App().Path = programDir;
        app = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath});
        PublicsVrdgui::Application = app;
    }
    void TearDown() override {
        ui::ResetAll();
        PublicsVrdgui::Application.reset();
        os::SetMail(nullptr);
        os::SetDefaultStore(nullptr);
    }

    // A second connection to the same server, logged on as qorroot.
    std::shared_ptr<vrdeng50::clsApplication> RootConnection() {
        auto root = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath});
        root->Logon("qorroot", rootPassword);
        return root;
    }

    // The message boxes shown so far.
    const std::vector<ui::Headless::MsgBoxRecord>& Boxes() { return ui::headless().MsgBoxes(); }
    // The error dialog closes itself when the error path shows it.
    void CloseErrorDialogs(int count = 1) {
        for (int i = 0; i < count; ++i)
            ui::headless().ScriptModal("frmError", [](ui::Form& f) { f.Unload(); });
    }

    TempDir dir;
    std::string storePath, programDir, rootPassword;
    std::shared_ptr<vrdeng50::clsApplication> app;
    std::shared_ptr<os::RecordingMail> mail;
};

}  // namespace dialogtest
