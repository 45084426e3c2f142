// The policy editor window's life cycle and panes: the layout file, the
// frame's count and Window menu, the automatic and read-only policies, the
// pane settings and layout, and the questions of the close request.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "PolicyEditorTest.h"
#include "core/PolicyPublic.h"

namespace policytest {
namespace {

using Window = PolicyEditorTest;

ui::Bar& Band(frmMDIGroupingPolicy& w, const char* name) { return w.SSActiveToolBars->Bars(name); }

// A first window on a first run (no layout file, or one it cannot read) keeps
// the designed bands and opens; its unload writes the file in the user's
// configuration folder.
TEST_F(Window, LoadsWithoutALayoutFileAndWritesItAtUnload) {
    const std::string file = frmMDIGroupingPolicy::LayoutFile();
    EXPECT_EQ(file, dir_.path() + "/config/vorlane/GroupingPolicyLayout.cfg");
    for (bool garbage : {false, true}) {
        SCOPED_TRACE(garbage ? "unreadable" : "missing");
        std::filesystem::remove(file);
        if (garbage) support::TempDir::Write(file, "\x01\x02 not a layout");
        auto w = Open("Editor policy");
        EXPECT_TRUE(w->IsLoaded());
        EXPECT_EQ(Band(*w, "Grouping").Tools.Count(), 3);
        EXPECT_EQ(Band(*w, "Rules").Tools.Count(), 2);
        EXPECT_TRUE(Band(*w, "Grouping").Visible());
        EXPECT_TRUE(frmMain::instance().IsRegisteredMDI("Editor policy"));
        EXPECT_EQ(frmMain::instance().OpenGroupingPolicyCount(), 1);
        w->Unload();
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists("GroupingPolicyLayout.cfg"));
        EXPECT_FALSE(frmMain::instance().IsRegisteredMDI("Editor policy"));
        EXPECT_EQ(frmMain::instance().OpenGroupingPolicyCount(), 0);
    }
    EXPECT_EQ(Reported(), 0u);
}

// The first window reads the layout and tells the frame its bands; a second
// one opened meanwhile keeps the designed layout.
TEST_F(Window, ASecondWindowLoadsNoLayout) {
    {
        auto w = Open("Editor policy");
        Band(*w, "Rules").Visible = false;
        w->Unload();
    }
    auto& frame = frmMain::instance();
    auto first = Open("Editor policy");
    EXPECT_FALSE(Band(*first, "Rules").Visible());
    EXPECT_EQ(frame.SSActiveToolBars->Tools("ID_VIEW_TOOLBARS_GROUPINGPOLICY_RULES").State(), 0);
    EXPECT_EQ(frame.SSActiveToolBars->Tools("ID_VIEW_TOOLBARS_GROUPINGPOLICY_GROUPING").State(), 1);
    auto second = Open("Empty policy");
    EXPECT_TRUE(Band(*second, "Rules").Visible());
    EXPECT_EQ(frame.OpenGroupingPolicyCount(), 2);
    second->Unload();
    first->Unload();
    EXPECT_EQ(frame.OpenGroupingPolicyCount(), 0);
}

// The frame's View > Toolbars items show and hide the band in every open
// editor; a band the user closes in one window unchecks the item.
TEST_F(Window, TheFramesToolbarItemsShowAndHideTheBands) {
    auto& frame = frmMain::instance();
    auto first = Open("Editor policy");
    auto second = Open("Empty policy");
    ui::ToolBarManager& bars = frame.SSActiveToolBars;
    ui::Tool& grouping = bars.Tools("ID_VIEW_TOOLBARS_GROUPINGPOLICY_GROUPING");
    ui::Tool& rules = bars.Tools("ID_VIEW_TOOLBARS_GROUPINGPOLICY_RULES");
    bars.UserClickTool(grouping);
    EXPECT_FALSE(Band(*first, "Grouping").Visible());
    EXPECT_FALSE(Band(*second, "Grouping").Visible());
    EXPECT_TRUE(Band(*first, "Rules").Visible());
    bars.UserClickTool(grouping);
    EXPECT_TRUE(Band(*second, "Grouping").Visible());
    first->SSActiveToolBars->UserCloseBar(Band(*first, "Rules"));
    EXPECT_EQ(rules.State(), 0);
    EXPECT_FALSE(Band(*second, "Rules").Visible());
    EXPECT_EQ(Reported(), 0u);
}

// Classic mode: no layout file read or written, no count, but the Window menu lists it.
TEST_F(Window, ClassicModeKeepsNoFileAndNoCount) {
    app->Settings()->ClassicMode(true);
    auto w = Open("Editor policy");
    EXPECT_EQ(frmMain::instance().OpenGroupingPolicyCount(), 0);
    EXPECT_TRUE(frmMain::instance().IsRegisteredMDI("Editor policy"));
    w->Unload();
    EXPECT_FALSE(std::filesystem::exists(frmMDIGroupingPolicy::LayoutFile()));
    EXPECT_EQ(frmMain::instance().OpenGroupingPolicyCount(), 0);
    EXPECT_FALSE(frmMain::instance().IsRegisteredMDI("Editor policy"));
}

// An automatic policy keeps its grouping pane; its close records the window
// first and then removes the policy from the server.
TEST_F(Window, AnAutomaticPolicyKeepsItsGroupingPaneAndGoesAtClose) {
    auto w = Open("Automatic");
    EXPECT_FALSE(w->CanViewPolicy());
    // Automatic policies are read only.
    EXPECT_EQ(w->Caption(), PolicyDisplayText(*w->Policy()) + " (Read only)");
    w->SetViewGrouping(false);
    EXPECT_TRUE(w->ViewGrouping());
    EXPECT_TRUE(w->TreeViews[0].Visible());
    w->Width = 7777;
    w->Unload();
    EXPECT_EQ(frmMain::instance().WindowStateRecord(3).Width, 7777);
    EXPECT_EQ(app->PolicySection(1)->ItemByName("Automatic"), nullptr);
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(Window, CaptionsNameThePolicyAndReadOnly) {
    struct Case {
        const char* policy;
        const char* suffix;
    };
    for (const Case& c :
         {Case{"Editor policy", ""}, Case{"Committed", " (Read only)"}, Case{"Dated work", ""}}) {
        SCOPED_TRACE(c.policy);
        auto w = Open(c.policy);
        EXPECT_EQ(w->Caption(), PolicyDisplayText(*w->Policy()) + c.suffix);
        EXPECT_EQ(w->ReadOnly(), *c.suffix != 0);
        w->Unload();
    }
}

// Hiding the one pane shown shows the other instead.
TEST_F(Window, HidingBothPanesFallsBackToTheOther) {
    auto w = Open("Editor policy");
    w->SetViewPolicy(false);
    EXPECT_FALSE(w->ListViews[0].Visible());
    EXPECT_FALSE(w->Frames[0].Visible());
    w->SetViewGrouping(false);
    EXPECT_TRUE(w->ViewPolicy());
    EXPECT_FALSE(w->ViewGrouping());
    EXPECT_TRUE(w->ListViews[0].Visible());
    EXPECT_FALSE(w->TreeViews[0].Visible());
    w->SetViewPolicy(false);
    EXPECT_TRUE(w->ViewGrouping());
    EXPECT_FALSE(w->ViewPolicy());
    EXPECT_TRUE(w->TreeViews[0].Visible());
    EXPECT_TRUE(w->TreeViews[1].Visible());
    w->SetViewPolicy(true);
    EXPECT_TRUE(w->Frames[0].Visible());
}

TEST_F(Window, AMinimisedWindowIsNotArrangedAndALowOneKeepsHeightsOfTen) {
    auto w = Open("Editor policy");
    w->WindowState = ui::vbMinimized;
    const int32_t before = w->TreeViews[0].Height();
    w->TreeViews[0].Height = 1234;
    w->Form_Resize();
    EXPECT_EQ(w->TreeViews[0].Height(), 1234);
    w->WindowState = ui::vbNormal;
    (void)before;
    w->Height = 300;
    w->Form_Resize();
    for (ui::Control* c :
         {static_cast<ui::Control*>(&w->TreeViews[0]), static_cast<ui::Control*>(&w->TreeViews[1]),
          static_cast<ui::Control*>(&w->ListViews[0]), static_cast<ui::Control*>(&w->ListViews[1])})
        EXPECT_GE(c->Height(), 10) << c->Name();
    // The split follows the ratios.
    w->Height = 7200;
    w->Width = 9600;
    w->Form_Resize();
    const float width = static_cast<float>(w->ScaleWidth());
    EXPECT_NEAR(w->Frames[2].Left(), width * 0.66f - w->Frames[2].Width() / 2.0f, 1.0f);
    EXPECT_EQ(w->TreeViews[1].Left(), w->Frames[2].Left() + w->Frames[2].Width());
    EXPECT_NEAR(w->Frames[0].Top(), w->ScaleHeight() * 0.5f - w->Frames[0].Height() / 2.0f, 1.0f);
}

// The close request asks for the grouping, then for the rules; a cancel keeps the window.
TEST_F(Window, CloseQuestionsCancelAtTheFirstSkipsTheSecond) {
    struct Case {
        const char* label;
        std::vector<int32_t> answers;
        bool refused;
        size_t asked;
    };
    const Case cases[] = {
        {"cancel the grouping", {ui::vbCancel}, true, 1},
        {"no, then cancel the rules", {ui::vbNo, ui::vbCancel}, true, 2},
        {"no to both", {ui::vbNo, ui::vbNo}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto w = Open("Editor policy");
        w->SetCurrentGroupDefSet(w->Policy()->GroupDefSets()->Item(1));
        w->SetGroupingModified(true);
        w->SetRulesModified(true);
        const size_t before = ui::headless().MsgBoxes().size();
        for (int32_t a : c.answers) ui::headless().ScriptMsgBox(a, "Save changes to");
        bool cancel = false;
        w->Form_QueryUnload(cancel, 0);
        EXPECT_EQ(cancel, c.refused);
        const auto& boxes = ui::headless().MsgBoxes();
        ASSERT_EQ(boxes.size() - before, c.asked);
        EXPECT_EQ(boxes[before].request.prompt, "Save changes to Group Definition Set 'Own set'?");
        EXPECT_EQ(boxes[before].request.title, "Save Changes");
        EXPECT_EQ(boxes[before].request.buttons, ui::vbYesNoCancel + ui::vbQuestion);
        if (c.asked > 1)
            EXPECT_EQ(boxes[before + 1].request.prompt,
                      "Save changes to Policy and Attention Rules for 'Editor policy'?");
        w->SetGroupingModified(false);
        w->SetRulesModified(false);
        w->Unload();
    }
}

// The engine fails where the script says: the removal of the automatic
// policy, the save of a set and of the rules.
class ScriptedWindow : public PolicyEditorTest {
  protected:
    std::string Scenario() const override {
        auto doc = nlohmann::json::parse(kScenario);
        doc["script"] = nlohmann::json::parse(R"({"failures": [
            {"member": ["clsApplication.RemoveAutomaticPolicy", "clsGroupDefSet.Save", "clsEventRuleSet.Save"],
             "times": 9, "error": 1001}]})");
        return doc.dump();
    }
};

// The window is recorded before the automatic policy is removed.
TEST_F(ScriptedWindow, TheWindowIsRecordedBeforeTheAutomaticPolicyIsRemoved) {
    auto w = Open("Automatic");
    w->Width = 6543;
    w->Unload();
    EXPECT_EQ(frmMain::instance().WindowStateRecord(3).Width, 6543);
    EXPECT_EQ(Reported(), 1u);
    EXPECT_NE(app->PolicySection(1)->ItemByName("Automatic"), nullptr);
}

// A save the user chose that fails is reported and keeps the window open with its edits.
TEST_F(ScriptedWindow, AFailingSaveInTheCloseRequestRefusesTheClose) {
    for (bool grouping : {true, false}) {
        SCOPED_TRACE(grouping ? "grouping" : "rules");
        auto w = Open("Editor policy");
        w->SetCurrentGroupDefSet(w->Policy()->GroupDefSets()->Item(1));
        w->SetGroupingModified(grouping);
        w->SetRulesModified(!grouping);
        const size_t reported = Reported();
        ui::headless().ScriptMsgBox(ui::vbYes, "Save changes to");
        bool cancel = false;
        w->Form_QueryUnload(cancel, 0);
        EXPECT_TRUE(cancel);
        EXPECT_EQ(Reported(), reported + 1);
        EXPECT_EQ(grouping ? w->GroupingModified() : w->RulesModified(), true);
        w->SetGroupingModified(false);
        w->SetRulesModified(false);
        w->Unload();
    }
}

TEST_F(Window, AHiddenWindowRefusesToClose) {
    auto w = Open("Editor policy");
    w->Hide();
    bool cancel = false;
    w->Form_QueryUnload(cancel, 0);
    EXPECT_TRUE(cancel);
    w->Show();
}

}  // namespace
}  // namespace policytest
