// The Find dialog: a new search after a change, find-next otherwise, the
// input remembered between openings, and Applicable driving Find Next.
#include <gtest/gtest.h>

#include "contracts/Policies.h"
#include "core/frmFind.h"
#include "frame/frmMain.h"

namespace {

// Checks when the Find dialog starts a new search and when it passes the press on to the frame.
// Two recorders take the results: the fake policy editor stores the arguments of FindFirst, and a
// handler bound to the frame's menu clicks stores the ids. A press after a change goes to the
// editor, a press without one goes to the frame, and with another window in front a changed search
// goes to neither. All windows are shared instances, so the fixture resets them before and after a
// test.
struct FindCall {
    std::string text;
    bool matchCase, wholeWord;
    friend bool operator==(const FindCall&, const FindCall&) = default;
};

// A policy editor that records the searches started in it.
class FakePolicyEditor : public ui::FormClass<FakePolicyEditor>, public frame::IGroupingPolicyWindow {
  public:
    // As an MDI child it loads the frame when shown and can become the frame's active form, which
    // is where the dialog looks for a place to search.
    FakePolicyEditor() : FormClass("frmMDIGroupingPolicy") { SetMDIChild(); }
    using ui::Form::IsLoaded;
    ui::Form& Window() override { return *this; }
    std::shared_ptr<vrdeng50::clsPolicy> Policy() override { return nullptr; }
    void SetPolicy(std::shared_ptr<vrdeng50::clsPolicy>) override {}
    void GroupingPolicyToolBarModified(const std::string&, bool) override {}
    void FindFirst(const std::string& text, bool matchCase, bool wholeWord) override {
        calls.push_back({text, matchCase, wholeWord});
    }
    ui::ToolBarManager& ToolBars() override { return *Bars; }
    ui::Ctl<ui::ToolBarManager> Bars{this, "Bars"};
    std::vector<FindCall> calls;
};

// An MDI child without the policy window interface; showing it takes the front place from the
// editor.
class FakeAuditWindow : public ui::FormClass<FakeAuditWindow> {
  public:
    FakeAuditWindow() : FormClass("frmMDIAuditSystem") { SetMDIChild(); }
};

class Find : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResetAll();
        // The frame type must be named before the first MDI child is shown, because that showing
        // loads the frame.
        ui::UseMDIFrame<frmMain>();
        editor().Show();  // loads the frame
        frame().IncreaseMenuEventEnableCount();
        // The handler captures the fixture, so TearDown has to unbind it by this token before the
        // fixture is gone.
        token = frame().MenuClickHandlers.Bind([this](int32_t& id) { menuClicks.push_back(id); });
    }
    void TearDown() override {
        frame().MenuClickHandlers.Unbind(token);
        frame().DecreaseMenuEventEnableCount();
        ui::ResetAll();
    }
    frmFind& Open() {
        auto& d = frmFind::instance();
        d.Show(ui::vbModeless, &frame());
        ui::DoEvents();
        return d;
    }

    static frmMain& frame() { return frmMain::instance(); }
    static FakePolicyEditor& editor() { return FakePolicyEditor::instance(); }
    std::vector<int32_t> menuClicks;
    int token = 0;
};

TEST_F(Find, FindNextWithoutAChangeAsksTheFrameForTheNextMatch) {
    auto& d = Open();
    d.Commands_Click(frmFind::CommandFindNext);
    EXPECT_EQ(menuClicks, std::vector<int32_t>{6});
    EXPECT_TRUE(editor().calls.empty());
}

TEST_F(Find, AChangeStartsANewSearchOnceThenTheSearchContinues) {
    auto& d = Open();
    d.Texts[0].UserType("rule");
    d.Checks[frmFind::CheckWholeWord].UserClick();
    d.Commands_Click(frmFind::CommandFindNext);
    d.Commands_Click(frmFind::CommandFindNext);
    // The first press uses up the change and starts the search with whole word on; the second
    // finds no change and becomes the menu click with id 6.
    EXPECT_EQ(editor().calls, (std::vector<FindCall>{{"rule", false, true}}));
    EXPECT_EQ(menuClicks, std::vector<int32_t>{6});
    // Switching an option is a change too, even though the text stays the same.
    d.Checks[frmFind::CheckMatchCase].UserClick();
    d.Commands_Click(frmFind::CommandFindNext);
    EXPECT_EQ(editor().calls.back(), (FindCall{"rule", true, true}));
}

TEST_F(Find, WithoutAPolicyEditorInFrontAChangedSearchWaits) {
    auto& d = Open();
    d.Texts[0].UserType("x");
    auto& audit = FakeAuditWindow::instance();
    audit.Show();
    // Without the audit window in front the checks below would prove nothing, so the test stops
    // here.
    ASSERT_EQ(frame().ActiveForm(), &audit);
    d.Commands_Click(frmFind::CommandFindNext);
    EXPECT_TRUE(editor().calls.empty());
    EXPECT_TRUE(menuClicks.empty());
    // The change is kept and not lost with the press, so the same search starts once the editor is
    // back in front.
    EXPECT_TRUE(d.FindChanged);
    editor().Show();
    d.Commands_Click(frmFind::CommandFindNext);
    EXPECT_EQ(editor().calls, (std::vector<FindCall>{{"x", false, false}}));
}

TEST_F(Find, ReopeningShowsTheLastTextSelectedAndTheLastOptions) {
    auto& d = Open();
    d.Texts[0].UserType("Who");
    d.Checks[frmFind::CheckMatchCase].UserClick();
    d.Commands_Click(frmFind::CommandFindNext);
    d.Commands_Click(frmFind::CommandCancel);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(d.FindLoaded);
    Open();
    EXPECT_EQ(d.Texts[0].Text(), "Who");
    EXPECT_EQ(d.Texts[0].SelStart(), 0);
    // Three characters from position 0 cover the whole of "Who", so typing replaces the old text.
    EXPECT_EQ(d.Texts[0].SelLength(), 3);
    EXPECT_EQ(d.Checks[frmFind::CheckMatchCase].Value(), ui::vbChecked);
    EXPECT_EQ(d.Checks[frmFind::CheckWholeWord].Value(), ui::vbUnchecked);
    // Filling the box counts as a change: the next press starts a new search.
    d.Commands_Click(frmFind::CommandFindNext);
    // One search comes from the press before the dialog closed, the other from the press just
    // made.
    EXPECT_EQ(editor().calls.size(), 2u);
}

TEST_F(Find, ApplicableDrivesFindNextOnlyWhileLoaded) {
    auto& d = frmFind::instance();
    d.Applicable(false);
    EXPECT_FALSE(d.IsLoaded());  // storing the value does not load the dialog
    Open();
    // Opening does not apply the stored value to the button.
    EXPECT_TRUE(d.Commands[frmFind::CommandFindNext].Enabled());
    d.Applicable(false);
    EXPECT_FALSE(d.Commands[frmFind::CommandFindNext].Enabled());
    d.Applicable(true);
    EXPECT_TRUE(d.Applicable());
    EXPECT_TRUE(d.Commands[frmFind::CommandFindNext].Enabled());
}

TEST_F(Find, HelpOpensTheDialogsTopic) {
    auto& d = Open();
    d.Commands[frmFind::CommandHelp].UserClick();
    ASSERT_EQ(ui::headless().HelpRequests().size(), 1u);
    EXPECT_EQ(ui::headless().HelpRequests()[0].context, d.HelpContextID());
    // Rules out that the two contexts above agree merely because both are 0.
    EXPECT_NE(d.HelpContextID(), 0);
}

}  // namespace
