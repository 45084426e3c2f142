/*
 * Covers the start of the console from the command line to the frame with a logged-on user,
 * including starts that end early. Tests set the command line, the engine factory, the store file
 * or the layout file, call frame::Main and then move the program on by virtual time or DoEvents.
 * Main loads the splash and a hidden frame; the splash timer, a click or a key shows the frame,
 * and its first activation opens the logon. Observers note which windows appeared and when, so a
 * test can also prove that one never did.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "FrameFixture.h"
#include "core/ErrorFeedback.h"
#include "core/frmLogon.h"
#include "frame/frmMakingStore.h"
#include "frame/frmSplash.h"
#include "support/Environment.h"
#include "support/StoreTemplate.h"

namespace {

using frametest::FrameTest;

// Records when each window is shown (virtual milliseconds).
struct ShowRecorder final : ui::Observer {
    std::vector<std::pair<std::string, int64_t>> shown;
    // Registered for its own lifetime, so it has to be created before frame::Main to see the first
    // windows.
    ShowRecorder() { ui::AddObserver(this); }
    ~ShowRecorder() override { ui::RemoveObserver(this); }
    void FormShown(ui::Form& f, bool) override { shown.emplace_back(f.Name(), ui::Now()); }
    // Gives the time of the first showing; later showings of the same form are ignored. A form
    // that was never shown gives -1, which cannot be mistaken for a showing at time 0.
    int64_t When(const std::string& name) const {
        for (auto& [n, t] : shown)
            if (n == name) return t;
        return -1;
    }
};

class StartUp : public FrameTest {};

// Reads in binary so that the comparison sees the exact bytes. A file that cannot be opened gives
// an empty string.
std::string ReadAllOf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// ---- command line -----------------------------------------------------------------

class HelpSwitch : public FrameTest, public ::testing::WithParamInterface<const char*> {};

// The switch is found anywhere in the command line and in either case: "/traceon/Hx" counts
// because it contains "/H", and "x?y" because of its question mark.
TEST_P(HelpSwitch, ShowsMessage66AndEndsBeforeAnythingIsCreated) {
    ui::App().Command = GetParam();
    frame::Main();

    const auto& boxes = ui::headless().MsgBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.prompt, ErrorFeedback::GetFeedbackMessage(66, "").Text);
    EXPECT_EQ(boxes[0].request.title, "Vorlane Management Console Command Line Options");
    // The mask 0x70 keeps the icon bits of the button value and drops the bits that choose the
    // buttons, so the check does not depend on which buttons the box has.
    EXPECT_EQ(boxes[0].request.buttons & 0x70, ui::vbInformation);
    EXPECT_TRUE(frame::ProgramEnded());
    EXPECT_TRUE(ui::Forms().empty());
    EXPECT_FALSE(frmMain::hasInstance());
    // A null application shows that the help switch ended the program before the engine was
    // created.
    EXPECT_FALSE(PublicsVrdgui::Application);
}

INSTANTIATE_TEST_SUITE_P(AnyCaseAnywhere, HelpSwitch,
                         ::testing::Values("/H", "/h", "/help", "/DEMO /H", "x?y", "/traceon/Hx", "?"));

TEST_F(StartUp, MissingEngineShowsMessage25AndEnds) {
    // A factory that returns null plays the engine that cannot be found.
    frame::SetEngineFactory([] { return std::shared_ptr<vrdeng50::clsApplication>(); });
    ShowRecorder rec;
    frame::Main();

    const auto& boxes = ui::headless().MsgBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.prompt, "Unable to create root object from 'VRDENG50.dll'.");
    EXPECT_EQ(boxes[0].request.buttons & 0x70, ui::vbCritical);
    EXPECT_TRUE(frame::ProgramEnded());
    EXPECT_TRUE(ui::Forms().empty());
    EXPECT_EQ(rec.When("frmMain"), -1);
    EXPECT_EQ(rec.When("frmSplash"), -1);
}

TEST_F(StartUp, AFailingEngineCreationCountsAsMissing) {
    // Here the factory raises an error instead of returning null. Both ways must lead to the same
    // message and the same end.
    frame::SetEngineFactory([]() -> std::shared_ptr<vrdeng50::clsApplication> { rt::Raise(429); });
    frame::Main();
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_NE(ui::headless().MsgBoxes()[0].request.prompt.find("'VRDENG50.dll'"), std::string::npos);
    EXPECT_TRUE(frame::ProgramEnded());
}

TEST_F(StartUp, AStoreThatCannotBeOpenedIsToldOnceAndEndsTheProgramWithAFailure) {
    // Puts a file in the store's place that the engine must reject. Its text is compared again at
    // the end, to prove that a failed start does not overwrite a foreign file.
    std::ofstream(storePath_) << "not a store";
    ShowRecorder rec;
    bool logonShown = false;
    // This script is there to notice a logon that should not come. It unloads the box so that the
    // test would fail on the flag and not hang.
    ui::headless().ScriptModal("frmLogon", [&](ui::Form& f) {
        logonShown = true;
        f.Unload();
    });
    frame::Main();
    // Lets virtual time run on after Main, so that a logon, a frame or an error dialog that comes
    // late would still be caught.
    frame::RunHeadless(100, 100);

    EXPECT_TRUE(frame::ProgramEnded());
    EXPECT_NE(frame::ExitCode(), 0);
    EXPECT_TRUE(ui::Forms().empty());
    EXPECT_FALSE(logonShown);
    EXPECT_EQ(rec.When("frmError"), -1);  // no error dialog besides
    EXPECT_EQ(rec.When("frmMain"), -1);
    EXPECT_EQ(ReadAllOf(storePath_), "not a store");
    const auto& boxes = ui::headless().MsgBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& prompt = boxes[0].request.prompt;
    EXPECT_NE(prompt.find(storePath_ + " is not a server store"), std::string::npos) << prompt;
    EXPECT_NE(prompt.find("--store"), std::string::npos) << prompt;
    // The first and the last occurrence are at the same position exactly when the phrase appears
    // once.
    EXPECT_EQ(prompt.find("is not a server store"), prompt.rfind("is not a server store")) << prompt;  // once
    EXPECT_EQ(boxes[0].request.buttons & 0x70, ui::vbCritical);
}

TEST_F(StartUp, TraceSwitches) {
    struct Case {
        const char* command;
        bool initial, expected;
    };
    // When both switches are given, tracing ends off in either order. With an empty command line
    // the stored setting stays in force, as the last case shows with true and true.
    for (const Case& c :
         {Case{"/TRACEON /TRACEOFF", true, false}, Case{"/traceoff /traceon", false, false},
          Case{"/TRACEON", false, true}, Case{"/TRACEOFF", true, false}, Case{"", true, true}}) {
        SCOPED_TRACE(c.command);
        // Each case starts the console afresh in the same process, so the state of the case before
        // has to go first.
        frametest::ResetConsole();
        auto admin = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath_});
        admin->Settings();  // makes the store at the first case
        // The logon comes before the change of Trace because a setting changed without one holds
        // for that engine alone and would not reach the store.
        admin->Logon("qorroot", RootPassword());
        admin->Settings()->Trace(c.initial);
        ui::App().Command = c.command;
        frame::Main();
        ASSERT_TRUE(PublicsVrdgui::Application);
        EXPECT_EQ(PublicsVrdgui::Application->Settings()->Trace(), c.expected);
        // Set before any logon, the switches hold for this console only: the store keeps its setting.
        EXPECT_EQ(vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath_})->Settings()->Trace(),
                  c.initial);
    }
}

TEST_F(StartUp, DemoSwitch) {
    // The unknown "-x" does not stop the search, and the switch is accepted in lower case.
    ui::App().Command = "-x /demo";
    frame::Main();
    EXPECT_TRUE(PublicsVrdgui::gDemoMode);
}

// ---- splash ----------------------------------------------------------------------------

TEST_F(StartUp, SplashLoadsTheFrameAndFillsItsLabelsAtTheFirstActivation) {
    frame::Main();
    frmSplash& s = frmSplash::instance();
    ASSERT_TRUE(s.IsLoaded());
    EXPECT_TRUE(frmMain::instance().IsLoaded());
    EXPECT_FALSE(frmMain::instance().Visible.Raw());
    // Main loads the splash but does not activate it. The labels stay empty until DoEvents
    // delivers the activation.
    EXPECT_EQ(s.Labels[0].Caption(), "");
    ui::DoEvents();
    EXPECT_EQ(s.Labels[0].Caption(), "version 7.0");
    EXPECT_EQ(s.Labels[2].Caption(), "\xC2\xA9 2008");
    s.Form_Activate();
    EXPECT_EQ(s.Labels[2].Caption(), "\xC2\xA9 2008");
}

TEST_F(StartUp, SplashShowsTheFrameAt3500Ms) {
    ShowRecorder rec;
    // The frame's first activation opens the logon, which may happen within AdvanceTime, so the
    // cancelling script is ready beforehand.
    ScriptLogon(true);
    frame::Main();
    // Stops one millisecond short of the timer, so that the next step of 1 ms lands exactly on
    // 3500.
    ui::AdvanceTime(3499);
    EXPECT_EQ(rec.When("frmMain"), -1);
    EXPECT_TRUE(frmSplash::instance().IsLoaded());
    ui::AdvanceTime(1);
    EXPECT_EQ(rec.When("frmMain"), 3500);
}

TEST_F(StartUp, AClickOrAKeyShowsTheFrameAtOnce) {
    // Round 0 clicks and round 1 presses a key. Both must show the frame at the current 200 ms and
    // not at the timer's 3500.
    for (int key : {0, 1}) {
        SCOPED_TRACE(key);
        frametest::ResetConsole();
        ShowRecorder rec;
        frame::Main();
        ui::AdvanceTime(200);
        if (key) {
            int k = 'a';
            frmSplash::instance().Form_KeyPress(k);
        } else {
            frmSplash::instance().Form_Click();
        }
        EXPECT_EQ(rec.When("frmMain"), 200);
        // The splash stays until the frame's first activation.
        EXPECT_TRUE(frmSplash::instance().IsLoaded());
        // The timer has to be off by now, or it would hand over a second time later on.
        EXPECT_FALSE(frmSplash::instance().Timers[0].Enabled());
        ScriptLogon(true);
        ui::DoEvents();
        // The splash may be released or merely unloaded after the handover; asking hasInstance
        // first accepts both.
        EXPECT_FALSE(frmSplash::hasInstance() && frmSplash::instance().IsLoaded());
    }
}

TEST_F(StartUp, AKeyTypedOnTheSplashReachesIt) {
    // These presses go in as user input and not straight to the form's handler, so they also prove
    // that Enter and Esc arrive at the splash.
    const std::pair<const char*, std::function<void(frmSplash&)>> keys[] = {
        {"a", [](frmSplash& s) { s.UserKeyPress('a'); }},
        {"Enter", [](frmSplash& s) { s.UserPressEnter(); }},
        {"Esc", [](frmSplash& s) { s.UserPressEscape(); }},
    };
    for (const auto& [name, press] : keys) {
        SCOPED_TRACE(name);
        frametest::ResetConsole();
        ShowRecorder rec;
        frame::Main();
        ui::AdvanceTime(100);
        press(frmSplash::instance());
        EXPECT_EQ(rec.When("frmMain"), 100);
        ScriptLogon(true);
        ui::DoEvents();
    }
}

TEST_F(StartUp, VersionTextLosesItsFirstLowerAndUpperV) { EXPECT_EQ(frmSplash::VersionText(), "7.0"); }

// ---- first activation and logon -------------------------------------------------------

TEST_F(StartUp, CancelAtLogonEndsTheProgram) {
    // With true the logon box is cancelled; without an argument, as in the next test, ScriptLogon
    // logs on as the root account.
    ScriptLogon(true);
    frame::Main();
    frmSplash::instance().Form_Click();
    ui::DoEvents();
    EXPECT_TRUE(frame::ProgramEnded());
    EXPECT_TRUE(ui::Forms().empty());
    EXPECT_FALSE(PublicsVrdgui::Application->LoggedOn());
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
}

TEST_F(StartUp, LogonPutsTheSessionOnScreen) {
    ScriptLogon();
    frame::Main();
    frmSplash::instance().Form_Click();
    ui::DoEvents();
    ASSERT_FALSE(frame::ProgramEnded());
    frmMain& f = frmMain::instance();
    EXPECT_TRUE(PublicsVrdgui::Application->LoggedOn());
    EXPECT_EQ(f.Caption(), "Vorlane Management Console");
    // The server panel is compared with the engine's own answer, because the name depends on the
    // machine that runs the test.
    EXPECT_EQ(frmMain::StatusText(frame::panel::Server), PublicsVrdgui::Application->ServerName());
    EXPECT_EQ(frmMain::StatusText(frame::panel::User), "qorroot");
    EXPECT_FALSE(f.SSActiveToolBars->Tools("ID_FILE_LOGON").Enabled());
    EXPECT_TRUE(f.SSActiveToolBars->Tools("ID_FILE_LOGOFF").Enabled());
    // Of the two toolbar controls, just the one of the tool-ID layout may show; the plain one
    // belongs to the classic layout.
    EXPECT_TRUE(f.SSActiveToolBars->Visible());
    EXPECT_FALSE(f.Toolbar->Visible());
    EXPECT_FALSE(frmSplash::instance().IsLoaded());
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    // A second logon does not apply while the session is open.
    EXPECT_FALSE(f.Logon(true));
    EXPECT_FALSE(f.Logon(false));
}

TEST_F(StartUp, TheFrameIsPlacedOnTheLowerRightTwoThirdsInTheToolIdLayout) {
    ui::Screen().SetPixels(1001, 767);
    frame::Main();
    frmMain& f = frmMain::instance();
    int32_t w = ui::Screen().Width(), h = ui::Screen().Height();
    EXPECT_EQ(f.Left(), w / 3);
    EXPECT_EQ(f.Top(), h / 3);
    // Integer division can drop a remainder at the position and at the size, so a gap of one unit
    // at the edge is accepted. With a width of 100, for example, the left edge is 33 and two
    // thirds are 66, which leaves 1.
    EXPECT_LE(w - (f.Left() + f.Width()), 1);
    EXPECT_LE(h - (f.Top() + f.Height()), 1);
}

TEST_F(StartUp, TheClassicLayoutKeepsTheSavedPlace) {
    // The setting is written before Main, since the layout is chosen while the frame loads.
    support::WriteStoreSettings(storePath_, [](auto& s) { s.ClassicMode(true); });
    frame::Main();
    frmMain& f = frmMain::instance();
    // These are fixed values, not fractions of the screen as in the tool-ID layout.
    EXPECT_EQ(f.Left(), 5715);
    EXPECT_EQ(f.Top(), 1785);
    EXPECT_EQ(f.Width(), 12015);
    EXPECT_EQ(f.Height(), 8925);
}

TEST_F(StartUp, AMissingOrUnusableLayoutFileIsWrittenWithTheDesignedLayout) {
    const std::string file = frmMain::ToolbarLayoutFile();
    EXPECT_EQ(file, dir_.path() + "/config/vorlane/SSActiveToolBarsLayout.cfg");
    for (bool corrupt : {false, true}) {
        SCOPED_TRACE(corrupt);
        frametest::ResetConsole();
        // Removing the whole folder makes the start create the path as well as the file, and keeps
        // the first round's file out of the second.
        std::filesystem::remove_all(dir_.path() + "/config");
        if (corrupt) {
            std::filesystem::create_directories(dir_.path() + "/config/vorlane");
            std::ofstream(file) << "not a layout";
        }
        frame::Main();
        EXPECT_TRUE(ui::headless().MsgBoxes().empty());
        ASSERT_TRUE(std::filesystem::exists(file));
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Cuts the line ends after the last other character before comparing. For "abc\n" the last
        // such position is 2, so three characters remain. A text of nothing but line ends would
        // become empty, because npos plus 1 is 0.
        EXPECT_EQ(text.substr(0, text.find_last_not_of("\n") + 1),
                  frmMain::instance().SSActiveToolBars->LayoutText());
        EXPECT_NE(text.find("ID_FILE_LOGON"), std::string::npos);
    }
}

TEST_F(StartUp, AReadOnlyCurrentFolderIsNeverWrittenTo) {
    const std::string folder = dir_.path() + "/read-only";
    std::filesystem::create_directories(folder);
    // The owner may enter and list the folder but not write to it. An account that ignores
    // permissions could still write, which is why the folder is also checked for being empty.
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        support::InFolder in(folder);
        frame::Main();
        EXPECT_TRUE(ui::headless().MsgBoxes().empty());
        // Adds the text of each unexpected box to the failure, since the check above says just
        // that there was one.
        for (const auto& box : ui::headless().MsgBoxes()) ADD_FAILURE() << box.request.prompt;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the console wrote into the folder it started from";
    EXPECT_TRUE(std::filesystem::exists(frmMain::ToolbarLayoutFile()));
}

TEST_F(StartUp, ASavedLayoutIsLoaded) {
    frame::Main();
    // Hides one bar before saving. After the restart it must still be hidden while "Main" shows,
    // so the saved file was read and not replaced by the designed layout.
    frmMain::instance().SSActiveToolBars->Bars("EditSimple").Visible = false;
    frmMain::instance().SSActiveToolBars->SaveLayout(frmMain::ToolbarLayoutFile());
    frametest::ResetConsole();
    frame::Main();
    EXPECT_FALSE(frmMain::instance().SSActiveToolBars->Bars("EditSimple").Visible());
    EXPECT_TRUE(frmMain::instance().SSActiveToolBars->Bars("Main").Visible());
}

}  // namespace

namespace {

class Program : public frametest::FrameTest {};

TEST_F(Program, APersonLogsOnAsTheRootAccountAndReachesTheEmptyFrame) {
    frame::StartOptions options;
    options.storePath = storePath_;
    frame::PrepareProgram(options, dir_.path());
    // The store exists before the logon dialog opens; read its initial password then.
    ui::headless().ScriptModal("frmLogon", [this](ui::Form& f) {
        auto& d = static_cast<frmLogon&>(f);
        d.Texts[frmLogon::TextUserName].UserSetText("qorroot");
        d.Texts[frmLogon::TextPassword].UserSetText(RootPassword());
        // Confirms with Enter instead of clicking OK, so the dialog's default button is tested on
        // the way.
        d.UserPressEnter();
    });
    frame::Main();
    // Ten seconds of the program: the splash hands over, the logon runs, the frame stays.
    ASSERT_FALSE(frame::RunHeadless(100, 100));
    frmMain& f = frmMain::instance();
    ASSERT_FALSE(frame::ProgramEnded());
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(PublicsVrdgui::Application->LoggedOn());
    EXPECT_EQ(frmMain::StatusText(frame::panel::User), "qorroot");
    EXPECT_EQ(f.Children().size(), 0u);
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    // No script left over means that the logon box really opened and used its script.
    EXPECT_EQ(ui::headless().PendingScripts(), 0u);

    f.UserClose();
    EXPECT_TRUE(ui::Forms().empty());
    EXPECT_EQ(frame::ExitCode(), 0);
}

// What the first start's window showed of a new store's making.
struct MakingRecorder final : ui::Observer {
    std::string passwordFile;
    // passwordFileAtShow starts as true so that the test's check for false cannot pass when the
    // window never appears.
    bool shown = false, passwordFileAtShow = true;
    std::vector<std::string> steps;
    explicit MakingRecorder(std::string file) : passwordFile(std::move(file)) { ui::AddObserver(this); }
    ~MakingRecorder() override { ui::RemoveObserver(this); }
    void FormShown(ui::Form& f, bool) override {
        if (f.Name() != "frmMakingStore" || shown) return;
        shown = true;
        passwordFileAtShow = std::filesystem::exists(passwordFile);
    }
    void PropertyChanged(ui::Control& c, std::string_view name) override {
        // Takes the caption changes of the step label alone, so steps holds the progress texts in
        // the order the user saw them. The parent is tested first because a control may have none.
        if (c.Parent() && c.Parent()->Name() == "frmMakingStore" && c.Name() == "Labels" &&
            c.Index() == frmMakingStore::LabelStep && name == "Caption")
            steps.push_back(static_cast<ui::Label&>(c).Caption.Raw());
    }
};

TEST_F(Program, AFirstStartShowsWhatItMakesBeforeItMakesTheStoreAndALaterStartShowsNothing) {
    // With 1,500 machines the progress must report once at 1,000 and once at the end, which gives
    // the two machine lines expected below.
    support::ScopedEnv machines({{"VORLANE_DEMO_MACHINES", "1500"}});
    frame::StartOptions options;
    options.storePath = storePath_;
    frame::PrepareProgram(options, dir_.path());
    {
        // The password file serves as the sign that the making has begun: it must not exist yet
        // when the window shows. The block ends this recorder before the second start.
        MakingRecorder rec(storePath_ + ".initial-password");
        frame::Main();
        EXPECT_TRUE(rec.shown);
        EXPECT_FALSE(rec.passwordFileAtShow);  // shown before anything was made
        EXPECT_EQ(
            rec.steps,
            (std::vector<std::string>{
                "The sample site...", "The sample machines: 1,000 of 1,500 sample machines...",
                "The sample machines: 1,500 of 1,500 sample machines...", "The root account's password..."}));
        // Gone once the store is open; the splash is up.
        EXPECT_FALSE(frmMakingStore::hasInstance() && frmMakingStore::instance().IsLoaded());
        EXPECT_TRUE(frmSplash::instance().Visible());
    }
    frame::EndProgram();
    // The second start needs both the windows and the program's own state cleared, but the store
    // file stays, and that is what makes it a later start.
    frametest::ResetConsole();
    frame::ResetProgram();
    frame::PrepareProgram(options, dir_.path());
    MakingRecorder again(storePath_ + ".initial-password");
    frame::Main();
    EXPECT_FALSE(again.shown);
    EXPECT_TRUE(frmSplash::instance().Visible());
}

}  // namespace
