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
#include "support/ConsoleTest.h"
#include "support/StoreTemplate.h"
#include "support/TempDir.h"
#include "ui/UI.h"

namespace dialogtest {

namespace fs = std::filesystem;

using TempDir = support::TempDir;

// The store every test starts from: made once, with the demo data and the users below.
inline support::StoreTemplate& Template() {
    return support::StoreTemplate::Get("dialogs", [](vrdeng50::clsApplication& root) {
        // alice may use the console; bob may not.
        auto alice = root.Users()->Add("alice", "Alice-Pw-1", "Alice-Pw-1");
        alice->AddRole(root.Roles()->ItemByName("QORMNCON"));
        root.Users()->Add("bob", "Bob-Pw-1", "Bob-Pw-1");
    });
}

class DialogTest : public support::ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        mail = std::make_shared<os::RecordingMail>();
        os::SetMail(mail);
        rootPassword = Template().RootPassword();
        storePath = Template().CopyTo(dir_.path());
        programDir = dir_.path() + "/program";
        fs::create_directories(programDir);
        ui::App().Path = programDir;
        app = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath});
        PublicsVrdgui::Application = app;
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

    std::string storePath, programDir, rootPassword;
    std::shared_ptr<os::RecordingMail> mail;
};

}  // namespace dialogtest
