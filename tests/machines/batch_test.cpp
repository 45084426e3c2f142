// Batch Define Machines over the definition files of the engine's test data:
// the checks before a run, the run through the log window, Cancel, the
// engine's error texts, and what the System Audit window sees afterwards.
#include <gtest/gtest.h>

#include "MachinesTest.h"
#include "core/WindowRegistry.h"
#include "core/frmLog.h"
#include "engine/Agents.h"
#include "engine/Network.h"
#include "machines/frmBatchDefine.h"
#include "support/AuditWindowStub.h"

namespace machinestest {
namespace {

// The System Audit window as the dialog sees it.
class FakeAudit : public support::AuditWindowStub<FakeAudit> {
  public:
    FakeAudit() : AuditWindowStub(-1) {}
    // Notes the log's state at the moment of the call, because it can't be read afterwards. A
    // later call overwrites the flag, so logOpenAtRedraw speaks for the latest redraw, while
    // redraws adds them up.
    void RedrawSysTree() override {
        ++redraws;
        logOpenAtRedraw = frmLog::instance().IsLoaded();
    }

    int redraws = 0;
    bool logOpenAtRedraw = false;
};

// Fixture for driving the dialog as a person would. Run leaves what it saw in the log window in
// the members below, since the log is already closed when Run returns.
class BatchDefine : public MachinesTest {
  protected:
    // The audit window is shown before a test begins, so that its Enabled state and its redraws
    // can be checked around a run.
    void SetUp() override {
        MachinesTest::SetUp();
        audit().Show();
    }
    static FakeAudit& audit() { return FakeAudit::instance(); }
    static frmBatchDefine& dialog() { return frmBatchDefine::instance(); }
    std::string File(const std::string& name) const { return app->TestDataFolder() + "/batch/" + name; }

    // Opens the dialog, fills it as a person would and presses OK; the log is
    // closed by its Close button once the run has ended (onLogShown first).
    void Run(const std::string& file, bool test, bool remove, std::function<void()> onLogShown = {}) {
        auto& d = dialog();
        d.Show();
        Pump();
        d.Texts[0].UserSetText(file);
        // A reopened dialog restores the last test choice and a click toggles the box, so it is
        // clicked only if it differs from the wanted state. After a run with the test on,
        // Run(file, true, ...) leaves it alone.
        if (test != (d.Checks[frmBatchDefine::CheckTest].Value() == ui::vbChecked))
            d.Checks[frmBatchDefine::CheckTest].UserClick();
        // Clicked without a look at its state, which relies on the box being unchecked whenever
        // the dialog opens. AReopenedDialogShowsTheLastFileAndTestChoice checks that.
        if (remove) d.Checks[frmBatchDefine::CheckRemove].UserClick();
        // The script must be in place before OK, because the run and the modal log both happen
        // inside that click. The window is read here, while it is still up.
        ui::headless().ScriptModal("frmLog", [this, onLogShown](ui::Form& f) {
            auto& log = static_cast<frmLog&>(f);
            logText = log.Texts[0].Text();
            // Commands[1] is the log's Close button and Commands[0] its Cancel button.
            closeEnabled = log.Commands[1].Enabled();
            cancelEnabled = log.Commands[0].Enabled();
            auditEnabledDuringLog = audit().Enabled();
            if (onLogShown) onLogShown();
            log.Commands[1].UserClick();
        });
        d.Commands[frmBatchDefine::CommandOK].UserClick();
    }
    bool Defined(const std::string& name) const { return app->GetAgentByName(name) != nullptr; }
    // The texts of the recorded message boxes in the order they appeared. They accumulate until
    // headless().Clear(), so a test with several runs clears them in between.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> out;
        for (auto& m : ui::headless().MsgBoxes()) out.push_back(m.request.prompt);
        return out;
    }

    std::string logText;
    // The starting values are the opposite of what a finished run should give (true, false,
    // false), so the checks fail if the log script never ran.
    bool closeEnabled = false, cancelEnabled = true, auditEnabledDuringLog = true;
};

TEST_F(BatchDefine, ChecksBeforeARunStartNothing) {
    struct Case {
        const char* name;
        bool test, remove;
        std::string file;
        std::vector<std::string> prompts;
    };
    // The last case has two faults at once and expects the prompt about the boxes, which fixes the
    // order of the checks: the combination comes before the missing file. A missing file alone
    // shows no prompt.
    for (const Case& c : {
             Case{"both boxes",
                  true,
                  true,
                  File("define.txt"),
                  {"'Test IP and port' cannot be combined with 'Remove machines'."}},
             Case{"no file", false, false, "", {}},
             Case{"no file, both boxes",
                  true,
                  true,
                  "",
                  {"'Test IP and port' cannot be combined with 'Remove machines'."}},
         }) {
        SCOPED_TRACE(c.name);
        ui::headless().Clear();
        auto& d = dialog();
        d.Show();
        Pump();
        d.Texts[0].UserSetText(c.file);
        // The boxes are assigned rather than clicked, so the outcome does not depend on the state
        // they had when the dialog opened.
        d.Checks[frmBatchDefine::CheckTest].Value = c.test ? ui::vbChecked : ui::vbUnchecked;
        d.Checks[frmBatchDefine::CheckRemove].Value = c.remove ? ui::vbChecked : ui::vbUnchecked;
        d.Commands[frmBatchDefine::CommandOK].UserClick();
        EXPECT_EQ(Prompts(), c.prompts);
        if (!c.prompts.empty()) {
            EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title, "Batch Define Machines");
        }
        EXPECT_TRUE(d.Visible());  // the dialog stays open
        EXPECT_FALSE(frmLog::instance().IsLoaded());
        EXPECT_FALSE(Defined("BATCH01"));
        // A refused start is not remembered as the last file.
        EXPECT_EQ(d.LastFileName(), "");
        // Closed between cases, so that the next one goes through a fresh opening.
        d.Unload();
    }
    // Clearing one box lets the run start.
    Run(File("define.txt"), false, false);
    EXPECT_TRUE(Defined("BATCH01"));
}

TEST_F(BatchDefine, ADefinitionRunDefinesTheMachinesAndRedrawsOnceTheLogIsClosed) {
    // The callback runs while the log is still up, so 0 here and 1 after Run together show that
    // the redraw waits for the log to close.
    Run(File("define.txt"), false, false, [this] { EXPECT_EQ(audit().redraws, 0); });
    EXPECT_NE(logText.find("Defining machine 'BATCH01'...\r\n"), std::string::npos);
    EXPECT_NE(logText.find("Defining machine 'BATCH03'...\r\n"), std::string::npos);
    EXPECT_TRUE(closeEnabled);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_FALSE(auditEnabledDuringLog);
    // The three machines cover three places: the root of the tree, the group "Test" and the group
    // "New". The groups are compared by identity, not by name.
    EXPECT_EQ(app->GetAgentByName("BATCH01")->Group(), app->AgentsRoot());
    EXPECT_EQ(app->GetAgentByName("BATCH02")->Group(), app->GetAgentGroupByName("Test"));
    EXPECT_EQ(app->GetAgentByName("BATCH03")->Group(), app->GetAgentGroupByName("New"));
    EXPECT_EQ(audit().redraws, 1);
    EXPECT_FALSE(audit().logOpenAtRedraw);
    EXPECT_TRUE(audit().Enabled());
    EXPECT_FALSE(dialog().IsLoaded());
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    EXPECT_TRUE(ui::headless().Failures().empty());
}

TEST_F(BatchDefine, RemovalCallsOnlyRemoveMachinesAndStoresTheTestAsOff) {
    // A definition file removed: its machines are looked up by name, none is made.
    Run(File("define.txt"), false, true);
    EXPECT_NE(logText.find("Removing machine 'BATCH01'...\r\n"), std::string::npos);
    // Not one line of the log may speak of defining, whichever machine it is about.
    EXPECT_EQ(logText.find("Defining"), std::string::npos);
    EXPECT_FALSE(Defined("BATCH01"));
    EXPECT_FALSE(dialog().LastTest());
    // The server's own machine and the console's are refused, an unknown one reported.
    ui::headless().Clear();
    Run(File("remove.txt"), false, true);
    EXPECT_FALSE(Defined("Test"));
    EXPECT_TRUE(Defined("QORSERVER"));
    EXPECT_TRUE(Defined("QORCONSOLE"));
    auto prompts = Prompts();
    // An assertion, because the entries are indexed below. The three prompts are the two refusals
    // and the unknown machine, in line order.
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].rfind("Line 3: ", 0), 0u);
    EXPECT_EQ(prompts[2], "Line 5: 'NOSUCHMACHINE' was not found on the server.");
    // One redraw for each of the two runs; the refused lines in the second do not prevent its
    // redraw.
    EXPECT_EQ(audit().redraws, 2);
}

TEST_F(BatchDefine, AReopenedDialogShowsTheLastFileAndTestChoice) {
    Run(File("define.txt"), true, false);
    EXPECT_NE(logText.find("could not be reached"), std::string::npos);  // each machine tested
    auto& d = dialog();
    d.Show();
    Pump();
    EXPECT_EQ(d.Texts[0].Text(), File("define.txt"));
    // The selection is as long as the path, so typing would replace the whole text.
    EXPECT_EQ(d.Texts[0].SelLength(), static_cast<int32_t>(File("define.txt").size()));
    EXPECT_EQ(d.Checks[frmBatchDefine::CheckTest].Value(), ui::vbChecked);
    EXPECT_EQ(d.Checks[frmBatchDefine::CheckRemove].Value(), ui::vbUnchecked);
    // Cancel keeps what the last run used.
    d.Texts[0].UserSetText("other.txt");
    // The box came back checked, so this click clears it. Neither this nor the new text may
    // survive Cancel.
    d.Checks[frmBatchDefine::CheckTest].UserClick();
    d.Commands[frmBatchDefine::CommandCancel].UserClick();
    d.Show();
    Pump();
    EXPECT_EQ(d.Texts[0].Text(), File("define.txt"));
    EXPECT_EQ(d.Checks[frmBatchDefine::CheckTest].Value(), ui::vbChecked);
}

TEST_F(BatchDefine, CancelInTheLogStopsTheRunAtTheNextEvent) {
    // The person's click arrives between two lines, at the engine's third turn.
    int turns = 0;
    // The counter is touched only for Turn steps, because && skips ++turns for the others. The
    // click therefore lands at exactly the third turn, in the middle of the run.
    vrdeng50::SetNetworkWaitHook([&](vrdeng50::NetworkWaitStep step) {
        if (step == vrdeng50::NetworkWaitStep::Turn && ++turns == 3)
            frmLog::instance().Commands[0].UserClick();
    });
    Run(File("long.txt"), false, false);
    EXPECT_TRUE(Defined("LONG01"));
    EXPECT_TRUE(Defined("LONG02"));
    for (auto name : {"LONG03", "LONG04", "LONG05", "LONG06"}) EXPECT_FALSE(Defined(name)) << name;
    // The log is checked from LONG04 on. LONG03 is not defined either, but its name in the log is
    // not ruled out here.
    EXPECT_EQ(logText.find("LONG04"), std::string::npos);
    // A cancelled run still redraws, since LONG01 and LONG02 were defined before the click.
    EXPECT_EQ(audit().redraws, 1);
}

// Calls the dialog's event handlers directly, without an engine run, so that the answer to each
// single event can be seen.
TEST_F(BatchDefine, OnceCancelledEveryLaterEventAnswersCancel) {
    auto& d = dialog();
    d.Show();
    auto& log = frmLog::instance();
    log.Show();
    // Starts each question with a cleared flag, so an answer of true can only have come from the
    // handler.
    auto ask = [&](bool progress) {
        bool cancel = false;
        std::string text = "x\r\n";
        if (progress)
            d.BatchDefine_Progress(10, cancel);
        else
            d.BatchDefine_Log(text, cancel);
        return cancel;
    };
    EXPECT_FALSE(ask(false));
    EXPECT_FALSE(ask(true));
    log.Commands[0].UserClick();
    // Both kinds of event are asked twice and in turn, which shows that answering one does not use
    // up the cancellation.
    for (bool progress : {false, true, false, true}) EXPECT_TRUE(ask(progress)) << progress;
    // A flag the engine set already stays set.
    bool cancel = true;
    // Unloading drops the cancelled state, so the true flag below can't be explained by the old
    // log.
    log.Unload();
    log.Show();  // a new log: not cancelled
    std::string text = "y";
    d.BatchDefine_Log(text, cancel);
    EXPECT_TRUE(cancel);
    // The handler still adds its text when the flag comes in set, and the "x" lines of the old log
    // are gone.
    EXPECT_EQ(log.Texts[0].Text(), "y");
}

TEST_F(BatchDefine, AnErrorTextIsShownWithOneFinalStop) {
    auto& d = dialog();
    d.Show();
    struct Case {
        std::string text, shown;
    };
    // A stop is added only where the text does not already end in one. The empty text has no last
    // character to look at and becomes a lone ".".
    for (const Case& c : {Case{"Line 2: no port", "Line 2: no port."},
                          Case{"Ends with one.", "Ends with one."}, Case{"", "."}}) {
        SCOPED_TRACE(c.text);
        ui::headless().Clear();
        std::string text = c.text, title = "The engine's title";
        // The handler takes the string by reference and changes it in place, hence the local
        // copies and the check on text afterwards.
        d.BatchDefine_Err(text, title, 0);
        EXPECT_EQ(text, c.shown);  // the engine's string itself
        ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
        EXPECT_EQ(ui::headless().MsgBoxes()[0].request.prompt, c.shown);
        EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title, "The engine's title");
    }
}

TEST_F(BatchDefine, AMalformedFileIsReportedLineByLine) {
    Run(File("malformed.txt"), false, false);
    // A bad line costs only itself: the run goes on, prompts once for each bad line and still
    // defines the good machine.
    EXPECT_TRUE(Defined("GOOD01"));
    for (auto name : {"NOPORT", "BADPORT", "NOGROUP", "TOOMANY"}) EXPECT_FALSE(Defined(name)) << name;
    auto prompts = Prompts();
    // Five prompts for four names, because the line with the control character is reported too.
    ASSERT_EQ(prompts.size(), 5u);
    EXPECT_EQ(prompts[0],
              "Line 2: 'NOPORT;10.20.0.9' is not of the form name;address;port[;group[;OS type]].");
    EXPECT_EQ(prompts[1], "Line 3: The port '59x2' is not a number.");
    EXPECT_EQ(prompts[2], "Line 5: 'Nowhere' was not found on the server.");
    EXPECT_EQ(prompts[4], "Line 7: The line holds a control character.");
    EXPECT_EQ(logText.find('\x01'), std::string::npos);  // shown as "?"
}

TEST_F(BatchDefine, AFailingRunLeavesTheLogClosableAndTheWindowEnabled) {
    // One path names none.txt, the other the folder instead of a file in it. Both have to end in
    // the same error path.
    for (std::string file : {File("none.txt"), app->TestDataFolder() + "/batch"}) {
        SCOPED_TRACE(file);
        // The count carries over from one pass of the loop to the next, so each pass compares with
        // its own starting value.
        size_t reported = Reported();
        auto& d = dialog();
        d.Show();
        Pump();
        d.Texts[0].UserSetText(file);
        // No modal script is set, because after a failure the log is still loaded when the click
        // returns and can be examined directly.
        d.Commands[frmBatchDefine::CommandOK].UserClick();
        EXPECT_EQ(Reported(), reported + 1);  // through the error path
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_EQ(audit().redraws, 0);
        EXPECT_TRUE(audit().Enabled());
        auto& log = frmLog::instance();
        ASSERT_TRUE(log.IsLoaded());
        EXPECT_TRUE(log.Visible());
        // With the run over there is nothing left to cancel, so Cancel is off and Close is on.
        EXPECT_FALSE(log.Commands[0].Enabled());
        EXPECT_TRUE(log.Commands[1].Enabled());
        EXPECT_TRUE(log.UserClose());  // its close box closes it
        EXPECT_FALSE(log.IsLoaded());
    }
}

TEST_F(BatchDefine, ALogLeftOpenByAFailedRunGivesWayToTheNextRun) {
    auto& d = dialog();
    d.Show();
    Pump();
    d.Texts[0].UserSetText(File("none.txt"));
    d.Commands[frmBatchDefine::CommandOK].UserClick();
    auto& log = frmLog::instance();
    ASSERT_TRUE(log.IsLoaded());
    // A failed run leaves Cancel disabled, so it is enabled by hand for the click to reach the old
    // log and mark it cancelled.
    log.Commands[0].Enabled = true;  // as if it were still running
    log.Commands[0].UserClick();
    Run(File("define.txt"), false, false);
    EXPECT_TRUE(Defined("BATCH03"));  // not cancelled by the old log
    // The text must begin with the new run's first line, which also shows that nothing of the old
    // log stands before it.
    EXPECT_EQ(logText.rfind("Defining machine 'BATCH01'", 0), 0u);
}

TEST_F(BatchDefine, WithoutAnEngineTheDialogReportsAndRunsNothing) {
    // The fixture's own app still holds the engine, so it can be put back below and asked whether
    // a machine was defined.
    PublicsVrdgui::Application.reset();
    auto& d = dialog();
    d.Show();
    Pump();
    d.Texts[0].UserSetText(File("define.txt"));
    d.Commands[frmBatchDefine::CommandOK].UserClick();
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(frmLog::instance().IsLoaded());
    PublicsVrdgui::Application = app;
    EXPECT_FALSE(Defined("BATCH01"));
}

TEST_F(BatchDefine, BrowseTakesTheChosenFileAndKeepsTheTextOnCancel) {
    auto& d = dialog();
    d.Show();
    Pump();
    d.Texts[0].UserSetText("first.txt");
    // The answer to the file dialog is scripted before the click that opens it: first a cancel,
    // then a chosen file.
    ui::headless().ScriptFileDialogCancel();
    d.Commands[frmBatchDefine::CommandBrowse].UserClick();
    EXPECT_EQ(d.Texts[0].Text(), "first.txt");
    ui::headless().ScriptFileDialog(File("define.txt"));
    d.Commands[frmBatchDefine::CommandBrowse].UserClick();
    EXPECT_EQ(d.Texts[0].Text(), File("define.txt"));
    // The caret stands behind the last character, so the end of a long path is where editing goes
    // on.
    EXPECT_EQ(d.Texts[0].SelStart(), static_cast<int32_t>(File("define.txt").size()));
    EXPECT_EQ(d.CommonDialogs[0].Flags(), 0x1004);
}

}  // namespace
}  // namespace machinestest
