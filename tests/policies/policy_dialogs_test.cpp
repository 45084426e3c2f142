// The New Policy, New Platform, Import Group Definition Set and Import policy
// rules dialogs, headless, on scenario1 (one committed and one work policy).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/BusyStack.h"
#include "core/PolicyPublic.h"
#include "core/clsTreeEx.h"
#include "engine/Engine.h"
#include "policies/frmImportGroupDefSet.h"
#include "policies/frmImportWizardPolicy.h"
#include "policies/frmNewPolicy.h"
#include "policies/frmNewPolicyPlatform.h"
#include "support/ConsoleTest.h"
#include "ui/UI.h"

namespace {

namespace fs = std::filesystem;

class PolicyDialogs : public support::ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        StartScenario("scenario1");
    }
    template <class D>
    D& Open() {
        // Each dialog class has one shared instance, so what one showing leaves behind can be seen
        // by the next. It is shown modeless, as a modal call would not return to let the test
        // press its buttons.
        auto& d = D::instance();
        d.Show(ui::vbModeless);
        ui::DoEvents();
        return d;
    }
    std::string LastPrompt() const {
        auto& boxes = ui::headless().MsgBoxes();
        // With no box yet the prompt is empty, since back() on an empty list is undefined.
        return boxes.empty() ? std::string() : boxes.back().request.prompt;
    }
    size_t Boxes() const { return ui::headless().MsgBoxes().size(); }
    std::shared_ptr<vrdeng50::clsPolicy> Committed() {
        // The policy is looked up afresh at each call and collections count from 1, so this is the
        // first one of its section at that moment.
        return app->PolicySection(vrdeng50::pstCommitted)->Item(1);
    }
    std::shared_ptr<vrdeng50::clsPolicy> Work() { return app->PolicySection(vrdeng50::pstWork)->Item(1); }
};

// ---------------------------------------------------------------- New Policy

TEST_F(PolicyDialogs, DuplicateListsCommittedThenWorkPoliciesAndReturnsTheChosenOne) {
    // Added before the dialog opens, to show that work policies follow in the order of their
    // section, after the committed one.
    app->PolicySection(vrdeng50::pstWork)->Add("Second");
    auto& d = Open<frmNewPolicy>();
    EXPECT_TRUE(d.Options[frmNewPolicy::OptionEmpty].Value());
    // The list stays empty until Duplicate is chosen; that click is what fills it.
    EXPECT_EQ(d.Lists[0].ListCount(), 0);
    EXPECT_EQ(d.HelpContextID(), frmNewPolicy::kHelpEmpty);
    d.Options[frmNewPolicy::OptionDuplicate].UserClick();
    EXPECT_EQ(d.HelpContextID(), frmNewPolicy::kHelpDuplicate);
    ASSERT_EQ(d.Lists[0].ListCount(), 3);
    EXPECT_EQ(d.Lists[0].List(0), PolicyDisplayText(*Committed()) + " (Committed)");
    EXPECT_EQ(d.Lists[0].List(1), "Work policy (Work)");
    EXPECT_EQ(d.Lists[0].List(2), "Second (Work)");
    // ListedPolicies runs parallel to the rows of the list: row 0 is the policy at index 0. Both
    // must be filled and cleared together, or a chosen row would duplicate the wrong policy.
    ASSERT_EQ(d.ListedPolicies().size(), 3u);
    EXPECT_EQ(d.ListedPolicies()[0]->ID(), Committed()->ID());
    // Clicking again rebuilds the list, not adds to it.
    d.Options[frmNewPolicy::OptionDuplicate].UserClick();
    EXPECT_EQ(d.Lists[0].ListCount(), 3);
    EXPECT_EQ(d.ListedPolicies().size(), 3u);

    // Row 2 is "Second". Picking a row moves the focus on to the name box, the next thing to fill
    // in.
    d.Lists[0].UserSelect(2);
    EXPECT_EQ(ui::Screen().ActiveControl(), &d.Texts[0]);
    d.Texts[0].UserSetText("  Copy  ");
    d.Commands_Click(frmNewPolicy::CommandOK);
    // The answers are read after the dialog has closed, so unloading must keep the name and the
    // chosen policy, while the list of candidates is let go.
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(d.Cancelled());
    EXPECT_EQ(d.NewPolicyName(), "Copy");
    ASSERT_NE(d.DuplicatePolicy(), nullptr);
    EXPECT_EQ(d.DuplicatePolicy()->Name(), "Second");
    EXPECT_TRUE(d.ListedPolicies().empty());
}

// The name is trimmed before it is measured: the second row types 48 characters and is told of 46.
// The limit itself is allowed, so 45 pass. Each refused row also closes the dialog by its close
// box, after which no name may remain.
TEST_F(PolicyDialogs, OKRefusesWhatItCannotUseAndStaysOpen) {
    struct Case {
        const char* what;
        bool duplicate;
        std::string name;
        std::string prompt;  // empty: accepted
    } cases[] = {
        {"no policy chosen", true, "Name", "First select a Policy for duplication."},
        {"46 characters", false, " " + std::string(46, 'n') + " ",
         "The Policy Name currently has 46 characters, but can only contain up to 45 characters.\r\nPlease "
         "shorten your input."},
        {"blanks only", false, "   ", "First type a new Policy Name."},
        {"45 characters", false, std::string(45, 'n'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& d = Open<frmNewPolicy>();
        if (c.duplicate) d.Options[frmNewPolicy::OptionDuplicate].UserClick();
        d.Texts[0].UserSetText(c.name);
        // Boxes add up over the rows, so each row counts from here; an accepted name must add
        // none.
        size_t before = Boxes();
        d.Commands_Click(frmNewPolicy::CommandOK);
        if (c.prompt.empty()) {
            EXPECT_EQ(Boxes(), before);
            EXPECT_FALSE(d.IsLoaded());
            EXPECT_EQ(d.NewPolicyName(), c.name);
            continue;
        }
        ASSERT_EQ(Boxes(), before + 1);
        EXPECT_EQ(LastPrompt(), c.prompt);
        EXPECT_EQ(ui::headless().MsgBoxes().back().request.title, "New Policy");
        EXPECT_TRUE(d.IsLoaded());
        // The focus goes to the control that needs attention: the list when no policy is chosen,
        // else the name box. The cast gives both branches one pointer type.
        EXPECT_EQ(ui::Screen().ActiveControl(),
                  c.duplicate ? static_cast<ui::Control*>(&d.Lists[0]) : &d.Texts[0]);
        EXPECT_TRUE(d.UserClose());
        EXPECT_TRUE(d.Cancelled());  // also after a refused OK
        EXPECT_EQ(d.NewPolicyName(), "");
    }
}

TEST_F(PolicyDialogs, EmptyAfterADuplicateForgetsItAndDuplicateAgainNeedsAChoice) {
    auto& d = Open<frmNewPolicy>();
    d.Options[frmNewPolicy::OptionDuplicate].UserClick();
    d.Lists[0].UserSelect(0);
    // A policy is chosen but the name is still empty, so the refusal is about the name; it shows
    // that the choice was registered.
    d.Commands_Click(frmNewPolicy::CommandOK);
    EXPECT_EQ(LastPrompt(), "First type a new Policy Name.");
    d.Options[frmNewPolicy::OptionEmpty].UserClick();
    EXPECT_EQ(d.Lists[0].ListCount(), 0);
    d.Texts[0].UserSetText("Fresh");
    // Going to Empty and back rebuilds the list with nothing selected. The earlier choice of row 0
    // must not count, so OK asks for a policy although the name is now valid.
    d.Options[frmNewPolicy::OptionDuplicate].UserClick();
    d.Commands_Click(frmNewPolicy::CommandOK);
    EXPECT_EQ(LastPrompt(), "First select a Policy for duplication.");
    // Switching options leaves the typed name alone: "Fresh" is accepted here without being typed
    // again.
    d.Options[frmNewPolicy::OptionEmpty].UserClick();
    d.Commands_Click(frmNewPolicy::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(d.DuplicatePolicy(), nullptr);
    EXPECT_EQ(d.NewPolicyName(), "Fresh");
}

// The text is cut at the first character that is not allowed, not just cleaned of it: "ab%cd"
// becomes "ab". The caret must end up behind what is kept, or the next key would land at the
// front.
TEST_F(PolicyDialogs, TheNameBoxKeepsOnlyAllowedCharacters) {
    struct Case {
        std::string typed, kept;
    } cases[] = {
        {"Policy%", "Policy"},
        {"Ab-_$# 09", "Ab-_$# 09"},
        {"ab%cd", "ab"},  // what stands behind goes with it
        {"%", ""},
        {"Grüße", "Gr"},
    };
    auto& d = Open<frmNewPolicy>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        d.Texts[0].UserSetText(c.typed);
        EXPECT_EQ(d.Texts[0].Text(), c.kept);
        // The kept texts are plain ASCII, so their size in bytes is also the caret's position in
        // characters.
        EXPECT_EQ(d.Texts[0].SelStart(), static_cast<int32_t>(c.kept.size()));
    }
    // Emptied first, since UserType is there to test keys typed one after another, where the texts
    // above were set as a whole.
    d.Texts[0].Text = "";
    d.Texts[0].UserType("Po%");
    EXPECT_EQ(d.Texts[0].Text(), "Po");
    d.Commands_Click(frmNewPolicy::CommandCancel);
    EXPECT_TRUE(d.Cancelled());
    EXPECT_EQ(Reported(), 0u);
}

// ---------------------------------------------------------------- New Platform

TEST_F(PolicyDialogs, NewPlatformOffersThePolicysTypesAndCountsTheCloseBoxAsCancel) {
    auto types = Work()->AvailablePlatformTypes();
    ASSERT_FALSE(types.empty());
    auto& d = frmNewPolicyPlatform::instance();
    // The policy is handed over before Show, because the list of types comes from it.
    d.Policy = Work();
    d.Show(ui::vbModeless);
    ui::DoEvents();
    // The dialog counts as cancelled from the moment it is shown, and only OK changes that. This
    // is why the close box needs no handling of its own to mean cancel.
    EXPECT_TRUE(d.Canceled());
    ASSERT_EQ(d.Combos[0].ListCount(), static_cast<int32_t>(types.size()));
    for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(d.Combos[0].List(static_cast<int32_t>(i)), types[i]);
    EXPECT_EQ(d.Combos[0].ListIndex(), 0);
    // The second type is picked where there is one, so the result cannot simply be the first row
    // that is selected by default.
    if (types.size() > 1) d.Combos[0].UserSelect(1);
    d.Commands_Click(frmNewPolicyPlatform::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(d.Canceled());
    EXPECT_EQ(d.NewPlatform(), types[types.size() > 1 ? 1 : 0]);
    // The dialog drops its policy on closing, so each showing needs it set again, as below.
    EXPECT_EQ(d.Policy, nullptr);

    d.Policy = Work();
    d.Show(ui::vbModeless);
    ui::DoEvents();
    EXPECT_TRUE(d.UserClose());
    EXPECT_TRUE(d.Canceled());
    // The type from the first showing must not survive into a cancelled one.
    EXPECT_EQ(d.NewPlatform(), "");
    // An empty type (a policy that offers none) is a name the engine refuses.
    EXPECT_THROW(Work()->Platforms()->Add(d.NewPlatform()), rt::Error);
}

// ---------------------------------------------------------------- Import Group Definition Set

// A window with a policy tree as the policy editor's.
class TreeHost : public ui::FormClass<TreeHost> {
  public:
    TreeHost() : FormClass("frmTreeHost") {}
    ui::Ctl<ui::TreeView> TreeViews{this, "TreeViews"};
};

// Stands in for the policy editor's window: a shown form whose tree view is wrapped by a
// clsTreeEx, which is all the import dialog needs to add a node.
struct FakeTree {
    FakeTree() {
        form = ui::New<TreeHost>();
        form->Show(ui::vbModeless);
        tree.Tree(&*form->TreeViews);
    }
    // Declared before the wrapper, so it is destroyed after it and the wrapper does not outlive
    // the control it works on.
    std::shared_ptr<TreeHost> form;
    clsTreeEx tree;
};

TEST_F(PolicyDialogs, ImportNamesTheSetAfterTheFileUntilTheNameIsTyped) {
    struct Case {
        std::string path, name;
    } cases[] = {
        {"/r/Servers.grf", "Servers"},
        {"a.b.grf", "a.b"},
        {"name", "name"},
        {"C:\\x\\y.grf", "y"},
        {"/r/", ""},
        {"C:\\x\\", ""},
        {"", ""},
        {"/r.d/plain", "plain"},
    };
    // The base name starts after the last slash of either kind and ends before the last dot.
    // "a.b.grf" keeps "a.b", a dot in a folder name as in "/r.d/plain" does not count, and a path
    // that ends in a slash gives an empty name.
    for (const Case& c : cases) EXPECT_EQ(frmImportGroupDefSet::BaseName(c.path), c.name) << c.path;

    auto& d = Open<frmImportGroupDefSet>();
    EXPECT_EQ(d.CommonDialogs[0].Flags(), 4100);
    d.Texts[0].UserSetText("/r/Servers.grf");
    EXPECT_EQ(d.Texts[1].Text(), "Servers");
    // The proposed name is selected in full, 7 characters for "Servers", so that typing replaces
    // it.
    EXPECT_EQ(d.Texts[1].SelLength(), 7);
    d.Texts[0].UserSetText("/r/Other.grf");
    EXPECT_EQ(d.Texts[1].Text(), "Other");
    // Once the user types a name, a new path no longer changes it. Up to then each new path
    // replaces the proposal.
    d.Texts[1].UserSetText("Mine");
    d.Texts[0].UserSetText("/r/Third.grf");
    EXPECT_EQ(d.Texts[1].Text(), "Mine");
    d.Commands_Click(frmImportGroupDefSet::CommandCancel);
    EXPECT_FALSE(d.IsLoaded());
}

TEST_F(PolicyDialogs, ImportBrowseTakesTheChosenFileAndACancelEmptiesTheBox) {
    auto& d = Open<frmImportGroupDefSet>();
    d.Texts[0].UserSetText("/start/here.grf");
    // The reply is queued first, because the file dialog opens and closes within the click on
    // Browse.
    ui::headless().ScriptFileDialog("/rules/Servers.grf");
    d.Commands_Click(frmImportGroupDefSet::CommandBrowse);
    EXPECT_EQ(d.Texts[0].Text(), "/rules/Servers.grf");
    // The caret stands behind the whole path of 18 characters, and the set's name follows a
    // browsed path just as it does a typed one.
    EXPECT_EQ(d.Texts[0].SelStart(), 18);
    EXPECT_EQ(d.Texts[1].Text(), "Servers");
    auto& requests = ui::headless().FileDialogs();
    ASSERT_FALSE(requests.empty());
    // The dialog starts from the path that stood in the box before, not from the one chosen in it.
    EXPECT_EQ(requests.back().request.fileName, "/start/here.grf");
    EXPECT_EQ(requests.back().request.title, "Import Group Definition Set");
    EXPECT_EQ(requests.back().request.filter, "All Files (*.*)|*.*");
    EXPECT_EQ(requests.back().request.flags, 4100);

    // Cancelling empties the box and returns the focus to it. It is no error, so nothing is
    // reported or shown and the import dialog stays open.
    ui::headless().ScriptFileDialogCancel();
    d.Commands_Click(frmImportGroupDefSet::CommandBrowse);
    EXPECT_EQ(d.Texts[0].Text(), "");
    EXPECT_EQ(ui::Screen().ActiveControl(), &d.Texts[0]);
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(Reported(), 0u);
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    d.Commands_Click(frmImportGroupDefSet::CommandCancel);
}

TEST_F(PolicyDialogs, ImportAddsTheNewSetAsTheLastChildOfTheSelectedNode) {
    FakeTree host;
    auto work = Work();
    ui::Node& policyNode = host.tree.AddNode({}, {}, work, work->Name(), 1);
    host.tree.AddNode(policyNode, ui::tvwChild, work->GroupDefSets()->Item(1), "Default", 14);
    // The new set goes below the selected node, so the policy's node has to be selected before OK.
    policyNode.Selected = true;

    auto& d = frmImportGroupDefSet::instance();
    d.GroupDefSets = work->GroupDefSets();
    // A plain pointer: the host has to stay alive for as long as the dialog may use the tree.
    d.PolicyTree = &host.tree;
    d.Show(ui::vbModeless);
    d.Texts[0].UserSetText(ENGINE_TESTDATA_DIR "/editrequirement/2_G_AIX_group");
    EXPECT_EQ(d.Texts[1].Text(), "2_G_AIX_group");
    d.Texts[1].UserSetText("default");  // taken: the engine stores it as "default-2"
    d.Commands_Click(frmImportGroupDefSet::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(d.GroupDefSets, nullptr);
    // The policy already has one child, so a last sibling that bears the new name proves the node
    // was added at the end, in step with the engine's collection.
    ui::Node* last = policyNode.Child()->LastSibling();
    ASSERT_NE(last, nullptr);
    // The label shows the name as the engine stored it. "default" clashes with "Default" in spite
    // of its case, so a label taken from the text box would differ from the set.
    EXPECT_EQ(last->Text(), "default-2");
    EXPECT_EQ(host.tree.GetNodeImage(host.tree.GetNodeHandle(*last)), 14);
    EXPECT_TRUE(last->Selected());
    auto stored = work->GroupDefSets()->Item(work->GroupDefSets()->Count());
    EXPECT_EQ(stored->Name(), "default-2");
    // The tree must also find the node by its object, which proves that the stored set itself was
    // attached to it.
    EXPECT_EQ(host.tree.GetNode(stored), last);
    // The stack has to be empty again, or the hourglass would stay on after the import.
    EXPECT_TRUE(core::HourglassStack().empty());
    host.form->Unload();
}

TEST_F(PolicyDialogs, AFailedImportShowsFileErrorsAsMessage65AndOthersOnTheErrorPath) {
    fs::path bad = fs::path(dir_.path()) / "bad.grf";
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the import reads it.
    std::ofstream(bad) << "not a set";
    const std::string missing = (fs::path(dir_.path()) / "missing.grf").string(),
                      nowhere = (fs::path(dir_.path()) / "nowhere" / "x.grf").string();
    struct Case {
        std::string path;
        int32_t number;           // 0: the error path
        std::string description;  // the file named
    } cases[] = {
        {missing, 53, "File not found: '" + missing + "'"},
        {nowhere, 76, "Path not found: '" + nowhere + "'"},
        {dir_.path(), 75, "Path/File access error: '" + dir_.path() + "' is not a regular file"},
        {bad.string(), 0, ""},
    };
    auto work = Work();
    int32_t before = work->GroupDefSets()->Count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto& d = frmImportGroupDefSet::instance();
        d.GroupDefSets = work->GroupDefSets();
        d.Show(ui::vbModeless);
        d.Texts[0].UserSetText(c.path);
        d.Texts[1].UserSetText("Imported");
        size_t reported = Reported(), boxes = Boxes();
        d.Commands_Click(frmImportGroupDefSet::CommandOK);
        EXPECT_TRUE(d.IsLoaded());
        // The hourglass has to be taken off when the import fails as well.
        EXPECT_TRUE(core::HourglassStack().empty());
        if (c.number) {
            ASSERT_EQ(Boxes(), boxes + 1);
            const auto& box = ui::headless().MsgBoxes().back().request;
            EXPECT_EQ(box.title, "Import Group Definition Set");
            // What is wrong first, then what to do, the number and its source last.
            EXPECT_EQ(box.prompt, c.description +
                                      ".\r\n\r\nCheck the file name and its folder, or pick the file with "
                                      "Browse..., then press OK again.\r\n\r\nDetails: Error " +
                                      std::to_string(c.number) + " from File Search");
            // A file error is shown to the user and not reported too; the other kind adds exactly
            // one report.
            EXPECT_EQ(Reported(), reported);
        } else {
            EXPECT_EQ(Reported(), reported + 1);
        }
        EXPECT_EQ(ui::Screen().ActiveControl(), &d.Texts[1]);
        // The focus and selection return to the name, all 8 characters of "Imported", whichever
        // way the import failed.
        EXPECT_EQ(d.Texts[1].SelLength(), 8);
        d.Commands_Click(frmImportGroupDefSet::CommandCancel);
    }
    // A failed import leaves no half-made set behind; the count is the same after all four rows.
    EXPECT_EQ(work->GroupDefSets()->Count(), before);
}

// ---------------------------------------------------------------- Import policy rules

TEST_F(PolicyDialogs, ImportRulesKeepsTheFileNameAndCountsTheCloseBoxAsCancel) {
    auto& d = frmImportWizardPolicy::instance();
    // The type sets the caption, and it is chosen before each new use because the same instance
    // serves both kinds of rules.
    d.SetRulesType(true);
    EXPECT_EQ(d.Caption(), "Import attention rules");
    d.Show(ui::vbModeless);
    // Unlike the New Platform dialog, this one starts as not cancelled at each showing, so Cancel
    // and the close box both have to set the flag themselves.
    EXPECT_FALSE(d.Cancelled());
    d.Texts[0].UserSetText("   ");
    // Blanks alone count as no file: OK leaves the dialog open and the kept name as it was.
    d.Commands_Click(frmImportWizardPolicy::CommandOK);
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(d.FileName(), "");

    ui::headless().ScriptFileDialog("/rules/first.pcy");
    d.Commands_Click(frmImportWizardPolicy::CommandBrowse);
    auto& request = ui::headless().FileDialogs().back().request;
    EXPECT_EQ(request.title, "Open Policy Wizard File");
    EXPECT_EQ(request.filter, "Policy files (*.pcy)|*.pcy|All files (*.*)|*.*");
    EXPECT_EQ(request.flags, 4100);
    // The text goes to the file dialog as it stands, blanks included; it is not trimmed on the
    // way.
    EXPECT_EQ(request.fileName, "   ");
    // After a file is picked the focus moves to OK, so the user can confirm at once.
    EXPECT_EQ(ui::Screen().ActiveControl(), &d.Commands[frmImportWizardPolicy::CommandOK]);
    d.Commands_Click(frmImportWizardPolicy::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(d.Cancelled());
    EXPECT_EQ(d.FileName(), "/rules/first.pcy");

    // The next showing offers it again, selected; Cancel keeps it.
    d.SetRulesType(false);
    EXPECT_EQ(d.Caption(), "Import policy rules");
    d.Show(ui::vbModeless);
    EXPECT_EQ(d.Texts[0].Text(), "/rules/first.pcy");
    // The kept path is selected in full, 16 characters, so typing replaces it.
    EXPECT_EQ(d.Texts[0].SelLength(), 16);
    d.Texts[0].UserSetText("/rules/second.pcy");
    d.Commands_Click(frmImportWizardPolicy::CommandCancel);
    EXPECT_TRUE(d.Cancelled());
    // FileName changes on OK alone. The text typed before Cancel is dropped and the last accepted
    // path stays.
    EXPECT_EQ(d.FileName(), "/rules/first.pcy");

    d.Show(ui::vbModeless);
    // Showing the dialog again clears the flag that the Cancel before it had set.
    EXPECT_FALSE(d.Cancelled());
    ui::headless().ScriptFileDialogCancel();
    d.Commands_Click(frmImportWizardPolicy::CommandBrowse);
    // A cancelled browse empties the box but not the kept name, which still has its old value
    // after the close box below.
    EXPECT_EQ(d.Texts[0].Text(), "");
    EXPECT_EQ(ui::Screen().ActiveControl(), &d.Texts[0]);
    EXPECT_TRUE(d.UserClose());
    EXPECT_TRUE(d.Cancelled());
    EXPECT_EQ(d.FileName(), "/rules/first.pcy");
    EXPECT_EQ(Reported(), 0u);
}

}  // namespace
