// The Add GEM Database dialog: its two filters, the order of OK's refusals,
// the creation with the automatic update off around it, and its failure path.
#include "DatabasesTest.h"
#include "databases/frmAddGemDb.h"

namespace databasetest {
namespace {

// Drives the one shared dialog instance through its control arrays, as a user would, and calls the
// click handler directly for OK. Because the instance is shared, text and results last from one
// step to the next until the form is unloaded.
class AddGemDb : public DatabasesTest {
  protected:
    frmAddGemDb& dlg() { return frmAddGemDb::instance(); }
    ui::TextBox& Name() { return dlg().Texts[frmAddGemDb::TextName]; }
    ui::TextBox& Size() { return dlg().Texts[frmAddGemDb::TextSize]; }
    ui::TextBox& Path() { return dlg().Texts[frmAddGemDb::TextPath]; }
    // Goes through UserSetText, so the filters treat both values as pastes: "  new" arrives in the
    // box as "new".
    void Enter(const std::string& name, const std::string& size) {
        Name().UserSetText(name);
        Size().UserSetText(size);
    }
    void OK() { dlg().Commands_Click(frmAddGemDb::CommandOK); }
    // Returns the prompts in the order shown. Reading does not empty the record, so a test that
    // wants only later boxes must clear it first.
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (auto& b : ui::headless().MsgBoxes()) out.push_back(b.request.prompt);
        return out;
    }
};

TEST_F(AddGemDb, TheFiltersRefuseWhatIsNotANameOrASizeAndTellTheRuleBesideTheBoxes) {
    struct Case {
        int box;
        const char* input;
        bool typed;  // key by key, else pasted in one piece
        const char* expected;
        const char* told;  // a part of the rule shown beside the boxes, empty when none
    };
    const char* name = "starts with a letter";
    const char* size = "whole number of megabytes";
    // The fallback text explains the typed and pasted pairs. Typed "ab-" keeps "ab", since both
    // letters were accepted before the dash; pasted "ab-" has only the empty start to return to.
    const Case cases[] = {
        {frmAddGemDb::TextName, "1", true, "", name},      // the first character must be a letter
        {frmAddGemDb::TextName, "a b", true, "ab", name},  // blanks vanish
        {frmAddGemDb::TextName, "ab-", true, "ab", name},  // anything else returns to the last accepted text
        {frmAddGemDb::TextName, "a_1", true, "a_1", ""},
        {frmAddGemDb::TextName, "a b", false, "ab", name},
        {frmAddGemDb::TextName, "ab-", false, "", name},  // nothing accepted before the paste
        {frmAddGemDb::TextName, "12", false, "12", ""},   // a pasted text is examined for its characters only
        {frmAddGemDb::TextName, "x y-z", false, "", name},
        {frmAddGemDb::TextName, "GEM/\"4\"", true, "GEM4", name},
        {frmAddGemDb::TextSize, "12", true, "12", ""},
        {frmAddGemDb::TextSize, "1x2", true, "12", size},
        {frmAddGemDb::TextSize, "10 MB", false, "10", size},
    };
    StartScenario("scenario1");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + (c.typed ? " typed" : " pasted"));
        Open(dlg());
        // Cleared after opening, so the check for no boxes at the end covers the input alone.
        ui::headless().Clear();
        ui::TextBox& box = dlg().Texts[c.box];
        if (c.typed)
            box.UserType(c.input);
        else
            box.UserSetText(c.input);
        EXPECT_EQ(box.Text(), c.expected);
        // The fallback text must follow the box even when blanks were taken out: after "a b" both
        // hold "ab".
        if (c.box == frmAddGemDb::TextName) EXPECT_EQ(dlg().LastName(), c.expected);
        const std::string told = dlg().Labels[frmAddGemDb::LabelRule].Caption();
        if (*c.told)
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
        else
            EXPECT_EQ(told, "");
        // Typing goes on: no box to close.
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        // Without this the next row would start with this row's text, and a refused input would
        // return to it instead of to nothing.
        dlg().Unload();
    }
}

TEST_F(AddGemDb, TheNameStopsAtTheServersLimitWithTheCaretOneLeft) {
    StartScenario("scenario1");
    const int32_t limit = app->InputCheck()->MaxDatabaseNameLength();
    Open(dlg());
    // One letter plus limit - 1 more gives exactly the limit, the longest text still accepted.
    const std::string longest = "a" + std::string(static_cast<size_t>(limit - 1), 'b');
    Name().UserType(longest);
    ASSERT_EQ(Name().Text(), longest);
    // The refused key would have put the caret at limit + 1; one place left of that is limit, the
    // end of the text.
    Name().UserType("c");
    EXPECT_EQ(Name().Text(), longest);
    EXPECT_EQ(Name().SelStart(), limit);
    // In the middle: the caret moves one place left of where the character went.
    Name().SelStart = 3;
    // The key goes in at 3 and would leave the caret at 4; the refusal takes it back to 3.
    Name().UserType("x");
    EXPECT_EQ(Name().Text(), longest);
    EXPECT_EQ(Name().SelStart(), 3);
    // A paste over the limit is refused as a whole.
    Name().UserSetText(longest + "zz");
    EXPECT_EQ(Name().Text(), longest);
}

TEST_F(AddGemDb, TheSizeFilterCutsFromTheEndUntilDigitsOnly) {
    struct Case {
        const char* input;
        bool typed;
        const char* expected;
    };
    // A paste loses its last character until digits remain: "1x2" becomes "1x", then "1". Leading
    // zeros are digits and stay.
    const Case cases[] = {
        {"12x", true, "12"}, {"x", true, ""},       {"12x", false, "12"},
        {"1x2", false, "1"}, {"007", false, "007"},
    };
    StartScenario("scenario1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Open(dlg());
        if (c.typed)
            Size().UserType(c.input);
        else
            Size().UserSetText(c.input);
        EXPECT_EQ(Size().Text(), c.expected);
        dlg().Unload();
    }
}

TEST_F(AddGemDb, OkRefusesInItsOrderAndCreatesNothing) {
    struct Case {
        const char* scenario;
        const char* name;
        const char* size;
        const char* box;  // the one box shown, "" for none
    };
    // With name and size both empty the name is complained about, which shows it is tested before
    // the size. A size of "0" is digits only and passes the filter, so OK has to refuse it.
    const Case cases[] = {
        {"dbgemlimit", "", "", ""},  // the limit first, and silent in the unit-test mode
        {"scenario1", "", "", "First enter a database name."},
        {"scenario1", "", "5", "First enter a database name."},
        {"scenario1", "abc", "", "First enter a valid database size."},
        {"scenario1", "abc", "0", "First enter a valid database size."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " '" + c.name + "' '" + c.size + "'");
        // The boxes are compared as a whole list, so none may be left over from the previous row.
        ui::ResetAll();
        StartScenario(c.scenario);
        const int32_t before = app->Databases()->Count();
        Open(dlg());
        Enter(c.name, c.size);
        OK();
        EXPECT_TRUE(dlg().IsLoaded());
        EXPECT_EQ(dlg().Database(), nullptr);
        EXPECT_EQ(app->Databases()->Count(), before);
        if (*c.box)
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        else
            EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(AddGemDb, AChangedPathIsAskedForAndNoRestoresIt) {
    StartScenario("adddb");
    Open(dlg());
    const std::string defaultPath = Path().Text();
    Enter("new", "20");
    Path().UserSetText("elsewhere");
    // The answer has to be queued before OK, because the question comes up inside the click.
    ui::headless().ScriptMsgBox(ui::vbNo, "change the default database path");
    OK();
    EXPECT_EQ(Path().Text(), defaultPath);
    EXPECT_EQ(dlg().Database(), nullptr);
    EXPECT_EQ(Db("new"), nullptr);

    // The refusal put the default path back, so it must be changed again for the question to
    // return.
    Path().UserSetText("elsewhere");
    ui::headless().ScriptMsgBox(ui::vbYes, "change the default database path");
    OK();
    ASSERT_NE(dlg().Database(), nullptr);
    EXPECT_EQ(dlg().Database()->Name(), "new");
    EXPECT_FALSE(dlg().IsLoaded());
}

TEST_F(AddGemDb, TheCreationRunsWithTheAutomaticUpdateOffAndUnloadsTheDialog) {
    StartScenario("adddb");
    auto& audit = Audit();
    Open(dlg());
    Enter("  new", "20");
    EXPECT_EQ(Name().Text(), "new");
    OK();
    // Read before any box is touched, since touching one loads the form again and Database() is
    // then null.
    ASSERT_NE(dlg().Database(), nullptr);
    EXPECT_EQ(Db("new"), dlg().Database());
    EXPECT_FALSE(dlg().IsLoaded());
    // Stays off in the unit-test mode.
    EXPECT_EQ(audit.calls, (std::vector<std::string>{"ToggleTimer 1 off", "ToggleTimer 1 off"}));
    EXPECT_TRUE(core::HourglassStack().empty());
    // A later touch of a box loads it again, with no database.
    Name().Text = "other";
    EXPECT_TRUE(dlg().IsLoaded());
    EXPECT_EQ(dlg().Database(), nullptr);
}

TEST_F(AddGemDb, AFailedCreationIsReportedAndLeavesTheDialogOpen) {
    StartScenario("addgemdbfail");
    auto& audit = Audit();
    Open(dlg());
    Enter("test", "20");
    const size_t before = Reported();
    OK();
    EXPECT_GT(Reported(), before);
    EXPECT_TRUE(dlg().IsLoaded());
    EXPECT_EQ(dlg().Database(), nullptr);
    EXPECT_TRUE(core::HourglassStack().empty());
    // The second call also comes when the creation fails, so the error does not skip the step that
    // follows it.
    EXPECT_EQ(audit.calls, (std::vector<std::string>{"ToggleTimer 1 off", "ToggleTimer 1 off"}));
    dlg().Commands_Click(frmAddGemDb::CommandCancel);
    EXPECT_EQ(dlg().Database(), nullptr);
}

TEST_F(AddGemDb, WithoutTheSystemAuditWindowNothingLoadsIt) {
    StartScenario("adddb");
    Open(dlg());
    Enter("new", "20");
    OK();
    EXPECT_NE(dlg().Database(), nullptr);
    // Audit() is not used in this test because it would show the window and so load it.
    EXPECT_FALSE(FakeAudit::instance().IsLoaded());
}

TEST_F(AddGemDb, TheEngineTakesThePathAsDataOnly) {
    StartScenario("adddb");
    auto dbs = app->Databases();
    for (const char* path : {"../etc", "data/../../x", "a\\..\\b", "bad\npath"}) {
        SCOPED_TRACE(path);
        EXPECT_ANY_THROW(dbs->Add("new", "20", path));
    }
    // Two dots at the start of a longer folder name are no step upwards, so "..x" is accepted
    // where ".." alone is refused.
    EXPECT_NE(dbs->Add("new", "20", "data/..x/y"), nullptr);
}

}  // namespace
}  // namespace databasetest
