// The classic layout's add event source dialog (kinds, types, the name
// proposal, OK and what follows it) and the import log data dialog (its
// state across openings, the password rule, a failed and a good import).
#include "EventSourcesTest.h"
#include "eventsources/frmAddPlatform.h"
#include "eventsources/frmImportLogs.h"
#include "eventsources/frmPlatformProperties.h"

using namespace eventsourcestest;

namespace {

// A System Audit window that records the new source's rows and the updates it is asked for.
class AddRecordingWindow : public FakeAuditWindow {
  public:
    // Writes into the `said` list that the base class also fills, so one comparison of that vector
    // checks both which calls came and in what order.
    void AddSystemPlatformCells(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& s) override {
        said.push_back("AddSystemPlatformCells " + s->ActivePlatformName());
    }
    void UpdateMenus() override { said.push_back("UpdateMenus"); }
    void AutomaticUpdateNow() override { said.push_back("AutomaticUpdateNow"); }
};

class AddPlatformTest : public EventSourcesTest {
  protected:
    // Releases the dialogs and this fixture's hold on the recorder before the base teardown resets
    // the UI and ends the engine session, so that no dialog instance is carried into the next
    // test.
    void TearDown() override {
        frmAddPlatform::releaseInstance();
        frmImportLogs::releaseInstance();
        frmPlatformProperties::releaseInstance();
        window_.reset();
        EventSourcesTest::TearDown();
    }
    // Opens the shared dialog instance for a machine and a kind. A dialog still loaded from an
    // earlier call is unloaded first, so each opening starts afresh, and Init has to come before
    // Show because it supplies the machine and kind the set-up depends on. DoEvents then runs what
    // the opening left in the event loop.
    frmAddPlatform& Open(const std::string& machine, int32_t kind) {
        auto& d = frmAddPlatform::instance();
        if (d.IsLoaded()) d.Unload();
        d.Init(app->GetAgentByName(machine), kind);
        d.Show();
        ui::DoEvents();
        return d;
    }
    // Returns the entries in list order, so comparing the result with an expected vector also
    // checks their order.
    static std::vector<std::string> Types(frmAddPlatform& d) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < d.Combos[0].ListCount(); ++i) out.push_back(d.Combos[0].List(i));
        return out;
    }
    // Puts a fresh recorder on show, which a test does before it clicks OK. The returned reference
    // stays valid only while `window_` holds the object, that is until TearDown or the next call.
    AddRecordingWindow& Window() {
        window_ = ui::New<AddRecordingWindow>();
        window_->Show();
        return *window_;
    }
    std::shared_ptr<AddRecordingWindow> window_;
};

}  // namespace

// Walks through the four kinds with one dialog instance. Kind 7 is the edge case: it has a caption
// and a help context but no types, so its list and its name box both stay empty.
TEST_F(AddPlatformTest, EachKindHasItsCaptionHelpContextAndTypes) {
    struct Case {
        int32_t kind;
        const char* caption;
        int32_t help;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {0,
         "Add Event Source",
         32110,
         {"Microsoft Windows", "Microsoft Windows other", "Oracle", "Vexil", "Novell"}},
        {1, "Add Real-time Event Source", 35030, {"RealTime Windows"}},
        {2, "Add User Information Source", 32150, {"Grouping Windows", "Grouping Novell"}},
        {7, "Add Audit Platfom", 32110, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto& d = Open(Lab(), c.kind);
        EXPECT_EQ(d.Caption(), c.caption);
        EXPECT_EQ(d.HelpContextID(), c.help);
        EXPECT_EQ(d.Labels[1].Caption(), Lab());
        EXPECT_EQ(d.Labels[4].Caption(), "Microsoft Windows");
        EXPECT_EQ(Types(d), c.types);
        // The expected proposal comes from the shared name helper and the first type of the kind,
        // so this holds whatever sources the scenario's machine already has. The literal results
        // are checked in the next test.
        EXPECT_EQ(d.Texts[0].Text(), c.types.empty() ? ""
                                                     : PublicsVrdgui::GetUniquePlatformName(
                                                           app->GetAgentByName(Lab()), c.types.front()));
        d.Unload();
    }
    struct Created {
        int32_t kind;
        const char* busy;
        int32_t image;
    };
    // These texts come from a static function, so no dialog need be open. Kinds 0 and 1 share tree
    // image 44, while kind 2 has 48.
    for (const Created& c : {Created{0, "Creating new Event Source...", 44},
                             Created{1, "Creating new Real Time Alert Source...", 44},
                             Created{2, "Creating new Policy Source...", 48}}) {
        // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(frmAddPlatform::TextsOfCreatedKind(c.kind).busy, c.busy);
        EXPECT_EQ(frmAddPlatform::TextsOfCreatedKind(c.kind).treeImage, c.image);
    }
}

// The indexes follow the list order of kind 0: 2 is Oracle, 3 is Vexil and 0 is Microsoft Windows.
// A changed selection replaces the proposal until a mouse click in the name box. After the click,
// going back to index 0 leaves "Vexil" standing, where a live proposal would have read "Microsoft
// Windows-2".
TEST_F(AddPlatformTest, TheProposalFollowsTheTypeUntilTheNameBoxIsClicked) {
    auto& d = Open(Lab(), 0);
    EXPECT_EQ(d.Texts[0].Text(), "Microsoft Windows-2");  // the machine has a Microsoft Windows already
    d.Combos[0].ListIndex = 2;
    EXPECT_EQ(d.Texts[0].Text(), "Oracle");
    d.Texts[0].UserFocus();  // entering by keyboard keeps the proposal going
    d.Combos[0].ListIndex = 3;
    EXPECT_EQ(d.Texts[0].Text(), "Vexil");
    d.Texts[0].UserClick();
    d.Combos[0].ListIndex = 0;
    EXPECT_EQ(d.Texts[0].Text(), "Vexil");
}

// Each case lacks exactly one of the two things OK needs. Kind 0 has a type selected but its name
// is emptied; kind 7 gets a name but has no type to select. Either way the dialog stays open,
// writes nothing and shows no message.
TEST_F(AddPlatformTest, OKDoesNothingWithoutANameOrAType) {
    struct Case {
        const char* name;
        int32_t kind;
        std::string text;
    };
    const Case cases[] = {{"empty name", 0, ""}, {"no type of the kind", 7, "Something"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& d = Open(Lab(), c.kind);
        d.Texts[0].Text = c.text;
        // Cleared after the opening, so that Writes() reports only what the click on OK causes.
        app->ClearUnitTestCalls();
        ui::headless().Clear();
        d.Commands_Click(frmAddPlatform::CmdOK);
        EXPECT_TRUE(d.IsLoaded());
        EXPECT_EQ(Writes(), std::vector<std::string>{});
        EXPECT_TRUE(ui::headless().MsgBoxes().empty());
        d.Unload();
    }
}

// Follows OK from end to end: the source is created, the audit window is told, the dialog closes
// and the properties dialog opens on the new source.
TEST_F(AddPlatformTest, OKCreatesTheSourceTellsTheGridAndOpensItsProperties) {
    auto& window = Window();
    auto& d = Open(Lab(), 0);
    d.Combos[0].ListIndex = 2;  // Oracle
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> shown;
    bool isNew = false;
    // The properties dialog opens inside the click on OK, so its script has to be in place
    // beforehand. The script notes what the dialog was given and unloads it, which lets the click
    // return.
    ui::headless().ScriptModal("frmPlatformProperties", [&](ui::Form& f) {
        auto& p = dynamic_cast<frmPlatformProperties&>(f);
        shown = p.Platform();
        isNew = p.m_NewPlatform;
        p.Unload();
    });
    d.Commands_Click(frmAddPlatform::CmdOK);
    EXPECT_FALSE(d.IsLoaded());
    auto created = Source(Lab(), "Oracle");
    ASSERT_NE(created, nullptr);
    // Compares pointers: the properties dialog must hold the very object found in the machine's
    // collection, not a second one for the same source.
    EXPECT_EQ(shown, created);
    EXPECT_TRUE(isNew);
    // The rows are added before the menus are updated, and each is asked for once.
    EXPECT_EQ(window.said, (std::vector<std::string>{"AddSystemPlatformCells Oracle", "UpdateMenus"}));
    // The hourglass pushed for the creation must be popped again by the time OK returns.
    EXPECT_TRUE(core::HourglassStack().empty());
}

// A real-time source is created in both passes; the wizard comes after it only when the "RealTime"
// database has been removed.
TEST_F(AddPlatformTest, TheRealTimeWizardFollowsOnlyWithoutARealTimeDatabase) {
    for (bool withDatabase : {true, false}) {
        SCOPED_TRACE(withDatabase);
        // Each pass starts the scenario again, because the first one leaves a new real-time source
        // on the machine and the second removes a database.
        StartScenario(Scenario());
        if (!withDatabase) app->Databases()->Remove("RealTime");
        auto& d = Open("Test", 1);
        ASSERT_EQ(Types(d), std::vector<std::string>{"RealTime Windows"});
        ui::headless().Clear();
        ui::headless().ScriptModal("frmPlatformProperties", [](ui::Form& f) { f.Unload(); });
        bool wizard = false;
        // The wizard gets a script only in the pass that expects it. That script sets the flag and
        // leaves by Escape, so the flag tells whether the wizard really came up.
        if (!withDatabase)
            ui::headless().ScriptModal("frmRTAWizard", [&](ui::Form& f) {
                wizard = true;
                f.UserPressEscape();
            });
        d.Commands_Click(frmAddPlatform::CmdOK);
        EXPECT_NE(Source("Test", "RealTime Windows"), nullptr);
        EXPECT_EQ(wizard, !withDatabase);
        EXPECT_TRUE(ui::headless().Failures().empty());
    }
}

// ---------------------------------------------------------------- import log data

namespace {

// Builds on the add dialog's fixture for its recorder window and for its TearDown, which releases
// the import dialog too.
class ImportLogsTest : public AddPlatformTest {
  protected:
    // Unlike Open, this does not unload a dialog that is still loaded. A test that opens twice
    // must first have closed it, by Cancel or by a good import.
    frmImportLogs& OpenImport() {
        auto& d = frmImportLogs::instance();
        d.Show();
        ui::DoEvents();
        return d;
    }
};

}  // namespace

TEST_F(ImportLogsTest, TheFirstOpeningAndTheExplanation) {
    auto& d = OpenImport();
    EXPECT_EQ(d.Caption(), "Import Log Data");
    EXPECT_EQ(d.Texts[frmImportLogs::TextUser].Text(), "qorroot");
    // 7 is the length of "qorroot", so the caret stands behind the preset user name.
    EXPECT_EQ(d.Texts[frmImportLogs::TextUser].SelStart(), 7);
    EXPECT_EQ(d.Texts[frmImportLogs::TextPassword].Text(), "");
    EXPECT_EQ(d.Texts[frmImportLogs::TextPassword].PasswordChar(), "*");
    EXPECT_EQ(d.Texts[frmImportLogs::TextPath].Text(), "");
    EXPECT_EQ(
        d.Labels[3].Caption(),
        "Please enter the location where the \\logs folder resides\r\n\\logs is where the import data is.\r\n"
        "The Path should be formatted so that the Vorlane server can find this folder.\r\nFor example: To "
        "import data from shared folder \"C:\\data\\logs\" from machine \"Source\" somewhere on your "
        "network, enter \"\\\\Source\\data\".\"");
}

// The refusal happens in the dialog, before any engine write. The path survives the refused OK and
// the Cancel, and it comes back trimmed: "  logs  " is shown as "logs".
TEST_F(ImportLogsTest, AnEmptyPasswordIsRefusedAndThePathRemembered) {
    auto& d = OpenImport();
    d.Texts[frmImportLogs::TextPath].Text = "  logs  ";
    app->ClearUnitTestCalls();
    d.Commands_Click(frmImportLogs::CmdOK);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"First supply a password."});
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(d.ActiveControl(), &d.Texts[frmImportLogs::TextPassword]);
    EXPECT_EQ(Writes(), std::vector<std::string>{});
    d.Commands_Click(frmImportLogs::CmdCancel);
    auto& again = OpenImport();
    EXPECT_EQ(again.Texts[frmImportLogs::TextPath].Text(), "logs");
}

// After a failed import the password is gone, the focus is on the user box and OK is no longer the
// default button. Enter then walks from user to password to path, and only Enter in the path box
// makes OK the default again.
TEST_F(ImportLogsTest, AFailedImportEmptiesThePasswordAndTheEnterChainRestoresOK) {
    auto& window = Window();
    auto& d = OpenImport();
    d.Texts[frmImportLogs::TextPassword].Text = "secret";
    d.Texts[frmImportLogs::TextPath].Text = "../etc";  // refused by the engine
    d.Commands_Click(frmImportLogs::CmdOK);
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(d.Texts[frmImportLogs::TextPassword].Text(), "");
    EXPECT_EQ(d.ActiveControl(), &d.Texts[frmImportLogs::TextUser]);
    EXPECT_FALSE(d.Commands[frmImportLogs::CmdOK].Default());
    EXPECT_TRUE(core::HourglassStack().empty());
    // No update is asked for when nothing was imported.
    EXPECT_TRUE(window.said.empty());
    int enter = 13;
    d.Texts_KeyDown(frmImportLogs::TextUser, enter, 0);
    EXPECT_EQ(d.ActiveControl(), &d.Texts[frmImportLogs::TextPassword]);
    d.Texts_KeyDown(frmImportLogs::TextPassword, enter, 0);
    EXPECT_EQ(d.ActiveControl(), &d.Texts[frmImportLogs::TextPath]);
    d.Texts_KeyDown(frmImportLogs::TextPath, enter, 0);
    EXPECT_TRUE(d.Commands[frmImportLogs::CmdOK].Default());
    // The handler takes the key by reference and sets it to 0, which swallows the Enter character
    // in the path box.
    int key = 13;
    d.Texts_KeyPress(frmImportLogs::TextPath, key);
    EXPECT_EQ(key, 0);
}

// A good import closes the dialog and asks the audit window for exactly one update. On the next
// opening the path is back without its blanks, but the password is not kept.
TEST_F(ImportLogsTest, AGoodImportRunsTheUpdateBeforeTheDialogCloses) {
    StartScenario("autoupdateafterimport");
    auto& window = Window();
    auto& d = OpenImport();
    // The password has to come from the running scenario, because the engine checks it before it
    // imports.
    const std::string password = app->TestSetting("root.password");
    d.Texts[frmImportLogs::TextPassword].Text = password;
    d.Texts[frmImportLogs::TextPath].Text = " d:\\tempfolder ";
    d.Commands_Click(frmImportLogs::CmdOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(window.said, std::vector<std::string>{"AutomaticUpdateNow"});
    auto& again = OpenImport();
    EXPECT_EQ(again.Texts[frmImportLogs::TextPath].Text(), "d:\\tempfolder");
    EXPECT_EQ(again.Texts[frmImportLogs::TextPassword].Text(), "");
}

TEST_F(ImportLogsTest, ThePasswordIsSentAsTyped) {
    StartScenario("autoupdateafterimport");
    Window();
    auto& d = OpenImport();
    // The right password with a blank around it is another password: refused.
    d.Texts[frmImportLogs::TextPassword].Text = " " + app->TestSetting("root.password");
    // The same folder as in the good import, so only the blank in front of the password can cause
    // the refusal. The path is trimmed; the password is not.
    d.Texts[frmImportLogs::TextPath].Text = "d:\\tempfolder";
    d.Commands_Click(frmImportLogs::CmdOK);
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(d.Texts[frmImportLogs::TextPassword].Text(), "");
}

// Calls the engine directly, without the dialog, on a normal-mode store whose import root is the
// "import" folder beside server.db.
TEST_F(ImportLogsTest, TheEngineReadsOnlyFoldersBelowItsImportRoot) {
    StartNormalStore();
    const std::string dir = storeDir->path();
    // StartNormalStore keeps the password it read to itself, so the file is read again for the
    // cases below.
    std::ifstream f(dir + "/server.db.initial-password");
    std::string user, password;
    f >> user >> password;
    namespace fs = std::filesystem;
    fs::create_directories(dir + "/import/ok/logs");
    // An entry of the wrong shape is passed over.
    std::ofstream(dir + "/import/ok/logs/sources.json")
        << R"([{"machine": 5, "platform": "Odd"}, {"machine": "FINSRV01", "platform": "Odd", "type": 7},
              {"machine": "FINSRV01", "platform": "Imported", "type": "Microsoft Windows"}])";
    // This folder has a well-formed, empty source list, so a refusal comes from where it lies and
    // not from missing data.
    fs::create_directories(dir + "/other/logs");
    std::ofstream(dir + "/other/logs/sources.json") << "[]";
    fs::create_directories(dir + "/import/linked");
    // By its name this folder lies below the root, but its logs entry leads out to the other
    // folder. Checking the given path alone would let it through.
    fs::create_directory_symlink(dir + "/other/logs", dir + "/import/linked/logs");
    struct Case {
        const char* name;
        std::string folder, user, password;
        bool ok;
    };
    // The third path begins with the import root as text yet resolves to the "other" folder, so
    // comparing prefixes is not enough. In "o\x01k" the escape ends before the k, which is no hex
    // digit. The wrong password is paired with the good folder, so that nothing else can fail
    // there.
    const Case cases[] = {
        {"outside the root", dir + "/other", user, password, false},
        {"relative", "import/ok", user, password, false},
        {"up and back in", dir + "/import/ok/../../other", user, password, false},
        {"its logs a link out of the root", dir + "/import/linked", user, password, false},
        {"control character", dir + "/import/o\x01k", user, password, false},
        {"wrong password", dir + "/import/ok", user, password + "x", false},
        {"inside the root", dir + "/import/ok", user, password, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        try {
            app->ImportLogs(c.user, c.password, c.folder);
        } catch (const rt::Error&) {
            ok = false;
        }
        EXPECT_EQ(ok, c.ok);
    }
    // Looks the machine up anew at each call, so it sees sources that were added in between.
    auto imported = [&] {
        for (auto& s : app->GetAgentByName("FINSRV01")->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == "Imported") return true;
        return false;
    };
    // An accepted import is not visible at once: ImportLogs returned without an error, yet the
    // source is still absent until the update pass.
    EXPECT_FALSE(imported());
    app->StatusList(0)->Items();  // the next update pass delivers it
    EXPECT_TRUE(imported());
}
