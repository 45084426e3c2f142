// Message boxes, popup menus and file dialogs through the headless driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/UI.h"

namespace {

// Checks the services that would normally wait for a person: message boxes, popup menus, file
// dialogs and help. A test queues answers on the headless driver, calls the service, then reads
// back the request the driver recorded. Without a script a message box takes its default button, a
// popup picks nothing and a file dialog is cancelled. ResetAll clears the driver's records between
// tests, and gLog collects the menu clicks.
std::vector<std::string> gLog;

class frmPopup : public ui::FormClass<frmPopup> {
  public:
    frmPopup() : FormClass("frmPopup") {
        mnuItems.on.Click = [](int i) { gLog.push_back("mnuItems_Click" + std::to_string(i)); };
        mnuRename.on.Click = [](int) { gLog.push_back("mnuRename_Click"); };
    }
    ui::Ctl<ui::Menu> mnuEdit{this, "mnuEdit"};
    ui::Ctl<ui::Menu> mnuRename{this, "mnuRename"};
    ui::ControlArray<ui::Menu> mnuItems{this, "mnuItems", {0, 1, 2}};
    ui::Ctl<ui::CommonDialog> dlg{this, "dlg"};

  protected:
    void Design() override {
        mnuEdit->Visible = false;  // a hidden popup menu
        // The container makes an entry part of the popup: PopupMenu is given mnuEdit and offers
        // what lies in it.
        mnuRename->Container = *mnuEdit;
        mnuRename->Caption = "&Rename";
        for (int i = 0; i < 3; ++i) {
            mnuItems[i].Container = *mnuEdit;
            mnuItems[i].Caption = "Item &" + std::to_string(i);
        }
        // Leaves one entry that cannot be picked. It is also missing from the recorded entries,
        // which list what could be chosen.
        mnuItems[2].Enabled = false;
    }
};

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResetAll();
        gLog.clear();
        // MsgBox falls back on this title when the caller gives none.
        ui::App().Title = "vrdgui50";
    }
    void TearDown() override { ui::ResetAll(); }
};

TEST_F(ServicesTest, MessageBoxesAreRecordedAndAnswered) {
    struct Case {
        const char* name;
        int32_t buttons;
        // Empty means no script is queued, so the expected result is the default button of the
        // box.
        std::optional<int32_t> script;
        int32_t expected;
    };
    // The buttons value is a sum of a button set, an icon and a default button. 305 is 1 + 48 +
    // 256: OK/Cancel, exclamation mark, second button as default, hence Cancel.
    const std::vector<Case> cases = {
        {"unscripted OK", ui::vbOKOnly, {}, ui::vbOK},
        {"unscripted Yes/No takes Yes", ui::vbYesNo + ui::vbQuestion, {}, ui::vbYes},
        {"unscripted default button 2", ui::vbYesNo + ui::vbDefaultButton2, {}, ui::vbNo},
        {"unscripted 305 (OK/Cancel, exclamation, second default)", 305, {}, ui::vbCancel},
        {"unscripted Yes/No/Cancel third default",
         ui::vbYesNoCancel + ui::vbDefaultButton3,
         {},
         ui::vbCancel},
        {"unscripted Abort/Retry/Ignore", ui::vbAbortRetryIgnore, {}, ui::vbAbort},
        {"unscripted Retry/Cancel with help button",
         ui::vbRetryCancel + ui::vbMsgBoxHelpButton,
         {},
         ui::vbRetry},
        {"scripted No", ui::vbYesNo, ui::vbNo, ui::vbNo},
        {"scripted Cancel", ui::vbYesNoCancel + ui::vbCritical, ui::vbCancel, ui::vbCancel},
    };
    for (const auto& c : cases) {
        // Empties the record, so that the size of 1 and index 0 below refer to this case's box.
        ui::headless().Clear();
        if (c.script) ui::headless().ScriptMsgBox(*c.script);
        EXPECT_EQ(ui::MsgBox("Question?", c.buttons, "Title", "help.hlp", 38001), c.expected) << c.name;
        ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u) << c.name;
        const auto& r = ui::headless().MsgBoxes()[0];
        EXPECT_EQ(r.request.prompt, "Question?");
        EXPECT_EQ(r.request.buttons, c.buttons);
        EXPECT_EQ(r.request.title, "Title");
        EXPECT_EQ(r.request.helpFile, "help.hlp");
        EXPECT_EQ(r.request.context, 38001);
        EXPECT_EQ(r.result, c.expected);
        EXPECT_EQ(r.scripted, c.script.has_value()) << c.name;
    }
}

TEST_F(ServicesTest, MessageBoxTitleDefaultsToTheApplication) {
    ui::MsgBox("Hello");
    EXPECT_EQ(ui::headless().MsgBoxes().at(0).request.title, "vrdgui50");
}

// A run without blanks longer than a box can show keeps its start and end; the box shows that.
TEST_F(ServicesTest, LongRunsAreShortenedInTheMiddle) {
    const std::string path = "/srv/" + std::string(300, 'x') + "/server.db";
    const std::string accents = std::string(60, 'a') + "\xC3\xA9" + std::string(60, 'b');  // 121 characters
    // Runs of up to 100 characters stay whole; from 101 on, 49 characters are kept at either end
    // around an ellipsis. In the Store case the quotes belong to the run, so 48 characters of the
    // path remain on each side. The accented text counts as 121 characters although it is 122
    // bytes long.
    struct Case {
        std::string text;
        std::string shortened;
    } cases[] = {
        {"short words stay as they are", "short words stay as they are"},
        {std::string(100, 'p'), std::string(100, 'p')},
        {std::string(101, 'p'), std::string(49, 'p') + "\xE2\x80\xA6" + std::string(49, 'p')},
        {"Store '" + path + "' refused.\r\nNext line", "Store '" + path.substr(0, 48) + "\xE2\x80\xA6" +
                                                           path.substr(path.size() - 48) +
                                                           "' refused.\r\nNext line"},
        {accents, std::string(49, 'a') + "\xE2\x80\xA6" + std::string(49, 'b')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::ShortenLongRuns(c.text), c.shortened) << c.text;
        // MsgBox shortens the prompt itself, so the record holds what the box shows and not the
        // text passed in.
        ui::MsgBox(c.text);
        EXPECT_EQ(ui::headless().MsgBoxes().back().request.prompt, c.shortened);
    }
}

TEST_F(ServicesTest, ScriptThatDoesNotFitFailsLoudly) {
    // Retry is not a button of an OK-only box, so this answer cannot be given.
    ui::headless().ScriptMsgBox(ui::vbRetry);
    EXPECT_THROW(ui::MsgBox("OK only"), rt::Error);
    // Here the button fits, but the text the script expects, "delete", does not occur in the
    // prompt.
    ui::headless().ScriptMsgBox(ui::vbOK, "delete");
    EXPECT_THROW(ui::MsgBox("Save changes?"), rt::Error);
    EXPECT_EQ(ui::headless().Failures().size(), 2u);
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 2u);  // recorded all the same
}

TEST_F(ServicesTest, ScriptedAnswersAreUsedInOrder) {
    // The second argument is a piece of text the prompt must contain; "first" is found in "the
    // first question". The next script leaves it out and takes whatever box comes.
    ui::headless().ScriptMsgBox(ui::vbNo, "first");
    ui::headless().ScriptMsgBox(ui::vbCancel);
    EXPECT_EQ(ui::MsgBox("the first question", ui::vbYesNo), ui::vbNo);
    EXPECT_EQ(ui::MsgBox("second", ui::vbOKCancel), ui::vbCancel);
    EXPECT_EQ(ui::MsgBox("third", ui::vbOKCancel), ui::vbOK);  // script used up: default button
    EXPECT_EQ(ui::headless().PendingScripts(), 0u);
}

TEST_F(ServicesTest, PopupMenuPickRunsTheEntryBeforeReturning) {
    struct Case {
        const char* name;
        std::optional<std::string> script;
        std::vector<std::string> expected;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"unscripted: nothing picked", {}, {}, false},
        {"by name", "mnuItems(1)", {"mnuItems_Click1"}, false},
        {"by caption without the ampersand", "Rename", {"mnuRename_Click"}, false},
        {"explicitly none", "", {}, false},
        {"a disabled entry cannot be picked", "mnuItems(2)", {}, true},
        {"an unknown entry", "Paste", {}, true},
    };
    // The script is queued after ResetAll. The reset also empties the popup record, which is why
    // one entry is expected per case.
    for (const auto& c : cases) {
        ui::ResetAll();
        gLog.clear();
        auto& p = frmPopup::instance();
        if (c.script) ui::headless().ScriptPopup(*c.script);
        bool failed = false;
        try {
            p.PopupMenu(*p.mnuEdit, ui::vbPopupMenuRightButton, 100.f, 200.f, &p.mnuRename.get());
        } catch (const rt::Error&) {
            failed = true;
        }
        EXPECT_EQ(failed, c.fails) << c.name;
        // Compared without a DoEvents in between: the Click handler has already run when PopupMenu
        // returns.
        EXPECT_EQ(gLog, c.expected) << c.name;
        // The popup is recorded even when the scripted pick is refused with an error.
        ASSERT_EQ(ui::headless().Popups().size(), 1u) << c.name;
        const auto& r = ui::headless().Popups()[0];
        EXPECT_EQ(r.menu, "mnuEdit");
        EXPECT_EQ(r.flags, 2);
        // Entries are recorded by control name, with the index for array members, and not by
        // caption.
        EXPECT_EQ(r.entries, (std::vector<std::string>{"mnuRename", "mnuItems(0)", "mnuItems(1)"}));
    }
}

TEST_F(ServicesTest, FileDialogs) {
    auto& p = frmPopup::instance();
    p.dlg->Filter = "Policies (*.pol)|*.pol";
    p.dlg->Flags = ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly;
    ui::headless().ScriptFileDialog("/tmp/in/a.pol");
    p.dlg->ShowOpen();
    EXPECT_EQ(p.dlg->FileName(), "/tmp/in/a.pol");
    EXPECT_EQ(p.dlg->FileTitle(), "a.pol");
    // Unscripted: cancelled; with CancelError that raises 32755.
    p.dlg->CancelError = true;
    try {
        // With no script left the dialog counts as cancelled, and CancelError turns that into an
        // error the caller has to catch.
        p.dlg->ShowSave();
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), ui::cdlCancel);
    }
    // A cancelled dialog leaves the name from the earlier ShowOpen in place.
    EXPECT_EQ(p.dlg->FileName(), "/tmp/in/a.pol");
    ASSERT_EQ(ui::headless().FileDialogs().size(), 2u);
    EXPECT_EQ(ui::headless().FileDialogs()[0].request.filter, "Policies (*.pol)|*.pol");
    // 0x1000 for FileMustExist plus 0x4 for HideReadOnly.
    EXPECT_EQ(ui::headless().FileDialogs()[0].request.flags, 0x1004);
    EXPECT_EQ(ui::headless().FileDialogs()[1].request.kind, ui::FileDialogKind::Save);
}

}  // namespace

namespace {
TEST_F(ServicesTest, F1AsksForTheHelpTopicOfTheFocusedControl) {
    ui::App().HelpFile = "/opt/help/console.hlp";
    class frmHelp : public ui::FormClass<frmHelp> {
      public:
        frmHelp() : FormClass("frmHelp") {}
        ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};

      protected:
        void Design() override {
            // The form's own topic answers for controls that set none. Texts(0) has no
            // HelpContextID, so help on it asks for 33030, while Texts(1) brings its own 33031.
            HelpContextID = 33030;
            Texts[1].HelpContextID = 33031;
        }
    };
    auto& f = frmHelp::instance();
    f.Show();
    f.Texts[0].SetFocus();
    // Plays the person pressing F1; the topic depends on which control has the focus at that
    // moment.
    f.UserHelp();
    f.Texts[1].SetFocus();
    f.UserHelp();
    const auto& h = ui::headless().HelpRequests();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].context, 33030);
    EXPECT_EQ(h[1].context, 33031);
    EXPECT_EQ(h[1].helpFile, "/opt/help/console.hlp");
}
}  // namespace
