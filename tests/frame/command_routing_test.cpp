// The routing of an action id through frmMain.MenuClick: the ids the frame runs
// itself by layout and focus, the event raised to the windows that hear it,
// and the menus recomputed otherwise.
#include <gtest/gtest.h>

#include <set>

#include "CommandsFixture.h"
#include "contracts/Machines.h"
#include "contracts/Reporting.h"
#include "core/frmError.h"
#include "frame/ToolTable.h"

namespace {

using frame::ActionId;
using frametest::Layout;

// Prepare writes both focus marks for each value, so at most one of NavigateActive and
// PolicyTreeActive is on when a case begins.
enum class Focus { None, NavigateTree, PolicyTree };
// The fake policy editor is loaded in each case but None, as the listener whose heard list is
// compared. The names tell what else announces a listener: the audit mark, the count, or nothing.
enum class Receivers { None, AuditLoaded, Counted, EditorOnly };

const char* FocusName(Focus f) {
    return f == Focus::None ? "no pane" : f == Focus::NavigateTree ? "navigation tree" : "policy tree";
}
const char* ReceiversName(Receivers r) {
    switch (r) {
        case Receivers::None:
            return "nobody";
        case Receivers::AuditLoaded:
            return "System Audit window";
        case Receivers::Counted:
            return "a counted window";
        case Receivers::EditorOnly:
            return "only a policy editor";
    }
    return "";
}

// The ids the frame keeps for itself (beside 62-66 and 71) by layout and focus.
std::set<ActionId> FrameKeeps(Layout layout, Focus focus) {
    std::set<ActionId> ids;
    // The three conditions give four outcomes worth knowing: Classic with the navigation tree
    // keeps nine ids, ToolId with the policy tree keeps seven (without 1 and 34), ToolId with the
    // navigation tree keeps 34 alone through the last insert, and Classic with the policy tree
    // keeps none.
    if (layout == Layout::Classic && focus == Focus::NavigateTree) ids = {1, 34, 37, 44, 45, 46, 47, 48, 49};
    if (layout == Layout::ToolId && focus == Focus::PolicyTree) ids = {37, 44, 45, 46, 47, 48, 49};
    if (focus == Focus::NavigateTree) ids.insert(34);
    return ids;
}

class Routing : public frametest::CommandsTest {
  protected:
    // Start runs first, so the two marks set here replace whatever the start left in them.
    frmMain& Prepare(Layout layout, Focus focus) {
        frmMain& f = Start(layout);
        f.NavigateActive(focus == Focus::NavigateTree);
        f.PolicyTreeActive = focus == Focus::PolicyTree;
        return f;
    }

    // The sentinel that any recomputation of the menus disables.
    static void ArmSentinel(frmMain& f) { f.SetMenuState(3, true, false); }
    // Meaningful only after ArmSentinel: item 3 found disabled tells of a recomputation only if it
    // was enabled just before the click.
    static bool MenusRecomputed(frmMain& f) { return !Enabled(f, 3); }
};

TEST_F(Routing, MatrixOfIdLayoutFocusAndReceivers) {
    // Left out of the matrix because the frame runs these itself in any layout and focus; 62, 63
    // and 71 have tests of their own further down.
    std::set<ActionId> ownCommands{62, 63, 64, 65, 66, 71};
    // Two layouts, three focus cases and four receiver cases make 24 rounds, and each round clicks
    // through the ids not skipped.
    for (Layout layout : {Layout::ToolId, Layout::Classic})
        for (Focus focus : {Focus::None, Focus::NavigateTree, Focus::PolicyTree})
            for (Receivers receivers :
                 {Receivers::None, Receivers::AuditLoaded, Receivers::Counted, Receivers::EditorOnly}) {
                SCOPED_TRACE(std::string(LayoutName(layout)) + ", " + FocusName(focus) + ", " +
                             ReceiversName(receivers));
                // The fixture is set up once for all 24 rounds, so each round needs its own reset
                // before the frame is started again.
                frametest::ResetConsole();
                frmMain& f = Prepare(layout, focus);
                auto& editor = frametest::FakeEditor::instance();
                if (receivers == Receivers::AuditLoaded) {
                    frametest::FakeAudit::instance().Load();
                    // The audit window is announced by this mark and the Explorer below by the
                    // count; the routing has to accept either one.
                    f.SystemAuditIsLoaded(true);
                } else if (receivers == Receivers::Counted) {
                    frametest::FakeExplorer::instance().Load();
                    f.IncreaseMenuEventEnableCount();
                }
                // With EditorOnly this is the sole sign of a listener: no mark and no count, just
                // a loaded window bound to the event.
                if (receivers != Receivers::None) editor.Load();
                // Written again after the windows were loaded, so that the clicks start with the
                // mark the focus case asks for.
                f.NavigateActive(focus == Focus::NavigateTree);

                const std::set<ActionId> keeps = FrameKeeps(layout, focus);
                for (ActionId id = 1; id <= frame::kActionCount; ++id) {
                    if (ownCommands.count(id)) continue;
                    SCOPED_TRACE(id);
                    editor.heard.clear();
                    ArmSentinel(f);
                    // The list of message boxes grows over the whole round, so the check compares
                    // its size before and after the click, not with zero.
                    const size_t boxes = ui::headless().MsgBoxes().size();
                    f.MenuClick(id);
                    // Example: in Classic with the navigation tree and a counted window, id 37 is
                    // kept, so the editor hears nothing and the menus are recomputed. Id 42 is not
                    // kept, so the editor hears 42 and the sentinel stays enabled. With nobody
                    // listening, each id of the loop ends in a recomputation.
                    const bool heard = receivers != Receivers::None && !keeps.count(id);
                    EXPECT_EQ(editor.heard, heard ? std::vector<int32_t>{id} : std::vector<int32_t>{});
                    // Raising the event and recomputing the menus exclude each other; a click must
                    // do exactly one of them.
                    EXPECT_EQ(MenusRecomputed(f), !heard);
                    // Only the frame's own policy commands may ask something; the routing never does.
                    if (!keeps.count(id)) {
                        EXPECT_EQ(ui::headless().MsgBoxes().size(), boxes);
                    }
                }
            }
}

TEST_F(Routing, WindowsThatCountNothingHearTheirCommandsWhenAloneOpen) {
    frmMain& f = Prepare(Layout::ToolId, Focus::None);
    // Both preconditions matter: with the audit mark on or a count above zero, the event could be
    // raised for that reason and the test would prove nothing about the loaded window.
    ASSERT_FALSE(f.SystemAuditIsLoaded());
    ASSERT_EQ(f.MenuEventEnableCount(), 0);
    auto& editor = frametest::FakeEditor::instance();
    auto& recipients = frametest::FakeRecipients::instance();
    auto& properties = frametest::FakeProperties::instance();
    editor.Show();
    f.MenuClick(42);  // Save
    EXPECT_EQ(editor.heard, std::vector<int32_t>{42});
    // Each window is unloaded before the next one loads, so that the one under test is alone and
    // no other window can cause the event.
    editor.Unload();

    recipients.Load();
    f.MenuClick(76);
    EXPECT_EQ(recipients.heard, std::vector<int32_t>{76});
    recipients.Unload();

    properties.Load();
    f.MenuClick(89);
    EXPECT_EQ(properties.heard, std::vector<int32_t>{89});
    properties.Unload();

    // Nobody left: only the menus are recomputed.
    ArmSentinel(f);
    f.MenuClick(42);
    EXPECT_TRUE(MenusRecomputed(f));
    // The one entry comes from the first click on 42. The list is not cleared in between, so a
    // second entry would mean that the unloaded editor was called.
    EXPECT_EQ(editor.heard.size(), 1u);
}

TEST_F(Routing, AWindowThatForgotToUnbindIsNeitherHeardNorCountedOnceUnloaded) {
    frmMain& f = Prepare(Layout::ToolId, Focus::None);
    auto& editor = frametest::FakeEditor::instance();
    // Leaves the handler bound after the unload. The routing must therefore go by whether the
    // window is loaded, not by whether a handler exists, and treat this click as one that nobody
    // hears.
    editor.unbindAtUnload = false;
    editor.Show();
    editor.Unload();
    ArmSentinel(f);
    f.MenuClick(42);
    EXPECT_TRUE(editor.heard.empty());
    EXPECT_FALSE(editor.IsLoaded()) << "the handler would have loaded it again";
    EXPECT_TRUE(MenusRecomputed(f));
}

TEST_F(Routing, TheSystemAuditMarkRaisesTheEventEvenToNobody) {
    frmMain& f = Prepare(Layout::ToolId, Focus::None);
    // No window is loaded here; the mark alone makes the frame raise the event and skip the
    // recomputation. Once it is cleared, the same id 67 recomputes the menus.
    f.SystemAuditIsLoaded(true);
    ArmSentinel(f);
    f.MenuClick(67);
    EXPECT_FALSE(MenusRecomputed(f));
    f.SystemAuditIsLoaded(false);
    ArmSentinel(f);
    f.MenuClick(67);
    EXPECT_TRUE(MenusRecomputed(f));
}

TEST_F(Routing, ThePolicyTreeMarkOutlivesTheFocus) {
    frmMain& f = Prepare(Layout::ToolId, Focus::PolicyTree);
    auto& audit = frametest::FakeAudit::instance();
    audit.Show();
    f.SystemAuditIsLoaded(true);
    // The focus moved to a child window, the mark stays: Delete is the frame's.
    f.MenuClick(47);
    EXPECT_TRUE(audit.heard.empty());
    // Id 11 is not among those kept for the policy tree, so it reaches the audit window. That
    // proves the window was listening and that its silence on 47 came from the mark.
    f.MenuClick(11);
    EXPECT_EQ(audit.heard, std::vector<int32_t>{11});
}

// ---- the frame's own commands ---------------------------------------------------------

// A Suggested Modifications window and a browser URL dialog of this test.
class FakeUpgrade : public ui::FormClass<FakeUpgrade>, public frame::IUpgradeWindow {
  public:
    FakeUpgrade() : FormClass("frmUpgrade") {}
    // One object plays both roles: the form that is shown modally and the receiver of the
    // suggested actions.
    ui::Form& Window() override { return *this; }
    void SetActions(std::vector<std::shared_ptr<vrdeng50::clsUpgradeAction>> a) override { actions = a; }
    std::vector<std::shared_ptr<vrdeng50::clsUpgradeAction>> actions;
};
// The form name is all that matters, since the modal script is matched by "frmGetUrl".
class FakeGetUrl : public ui::FormClass<FakeGetUrl> {
  public:
    FakeGetUrl() : FormClass("frmGetUrl") {}
};

class FrameCommands : public Routing {
  protected:
    // Registrations live outside the fixture, so they are undone after each test. The test of the
    // dialog missing from the build relies on GetUrl being unregistered. Some tests register
    // neither window, so unregistering an absent one must do no harm.
    void TearDown() override {
        frame::UnregisterWindow(frame::wnd::Upgrade);
        frame::UnregisterWindow(frame::wnd::GetUrl);
        Routing::TearDown();
    }
};

TEST_F(FrameCommands, AnalysisAnsweredNoOnlyRecomputesTheMenus) {
    frmMain& f = Prepare(Layout::ToolId, Focus::None);
    // The audit window is loaded and marked so that it would hear 62 if the frame raised the
    // event; the empty heard list then means something.
    frametest::FakeAudit::instance().Load();
    f.SystemAuditIsLoaded(true);
    ui::headless().ScriptMsgBox(ui::vbNo);
    ArmSentinel(f);
    f.MenuClick(62);
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title, "Analyze OrdaneDB");
    // The low three bits hold the button set, so the mask drops the icon and default button flags.
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.buttons & 7, ui::vbYesNo);
    EXPECT_TRUE(frametest::FakeAudit::instance().heard.empty());
    EXPECT_TRUE(MenusRecomputed(f));
}

TEST_F(FrameCommands, AnalysisAnsweredYesShowsTheSuggestionsModally) {
    frame::RegisterWindow(frame::wnd::Upgrade, [] { return FakeUpgrade::instancePtr(); });
    frmMain& f = Prepare(Layout::ToolId, Focus::None);
    ui::headless().ScriptMsgBox(ui::vbYes, "");
    // Starts with a dummy entry: the list can be empty afterwards only if the modal script ran and
    // found no hourglass pending.
    std::vector<std::string> busyWhileShown{"x"};
    ui::headless().ScriptModal("frmUpgrade", [&](ui::Form& w) {
        busyWhileShown = frmMain::HourglassStack();
        EXPECT_EQ(w.Owner(), nullptr);
        w.Unload();
    });
    f.MenuClick(62);
    EXPECT_TRUE(busyWhileShown.empty());
    EXPECT_EQ(FakeUpgrade::instance().actions.size(), PublicsVrdgui::Application->AnalyzeOrdaneDB().size());
    EXPECT_TRUE(ui::headless().Failures().empty());
}

TEST_F(FrameCommands, BrowserUrlAndHelpTopics) {
    frame::RegisterWindow(frame::wnd::GetUrl, [] { return FakeGetUrl::instancePtr(); });
    // Command 63 has no menu item in the Classic layout, yet MenuClick must run it there too, and
    // with a tree focused.
    frmMain& f = Prepare(Layout::Classic, Focus::NavigateTree);
    bool shown = false;
    ui::headless().ScriptModal("frmGetUrl", [&](ui::Form& w) {
        shown = true;
        w.Unload();
    });
    f.MenuClick(63);
    EXPECT_TRUE(shown);

    f.MenuClick(71);
    ASSERT_EQ(ui::headless().HelpRequests().size(), 1u);
    EXPECT_EQ(ui::headless().HelpRequests()[0].command, 15);
    EXPECT_EQ(ui::headless().HelpRequests()[0].helpFile, ui::App().Path + "/nadrix.hlp");
}

TEST_F(FrameCommands, ADialogNotInThisBuildIsSaidSo) {
    frmMain& f = Prepare(Layout::ToolId, Focus::None);
    // GetUrl is not registered in this test, so the command ends in a message instead of a window.
    f.MenuClick(63);
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.prompt, frame::NotAvailableText(frame::wnd::GetUrl));
}

TEST_F(FrameCommands, AFailingCommandIsReportedEndsTheBusyStateAndLeavesTheMenus) {
    frmMain& f = Prepare(Layout::ToolId, Focus::None);
    frame::RegisterWindow(frame::wnd::Upgrade, [] {
        // The error arises while the window is being made, after the question was answered with
        // Yes. Raise leaves by throwing; the return after it just gives the lambda its type.
        rt::Raise(7, "test", "Out of memory");
        return std::shared_ptr<ui::Form>();
    });
    ui::headless().ScriptMsgBox(ui::vbYes, "");
    std::string shownText;
    ui::headless().ScriptModal("frmError", [&](ui::Form& w) {
        shownText = static_cast<frmError&>(w).Labels[1].Caption();
        static_cast<frmError&>(w).Commands_Click(1);
    });
    ArmSentinel(f);
    f.MenuClick(62);
    EXPECT_NE(shownText.find("Out of memory"), std::string::npos) << shownText;
    EXPECT_TRUE(frmMain::HourglassStack().empty());
    // A failed command skips the recomputation, unlike the answer No, which does recompute.
    EXPECT_FALSE(MenusRecomputed(f));
}

}  // namespace
