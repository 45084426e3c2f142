// The policy editor's self-tests of its sets and imports: a group added to a
// set survives the save, and the rules import completes for either list
// without the wizard.
#include <filesystem>
#include <fstream>

#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/frmMain.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPolicyTreeSetNode = 7;

void UnloadFrame() {
    rt::IgnoringFailure([] {
        if (frmMain::hasInstance() && frmMain::instance().IsLoaded()) frmMain::instance().Unload();
    });
}

// The description of the error being handled.
std::string FailureText() {
    try {
        throw;
    } catch (const rt::Error& e) {
        return e.Description();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

// The empty session file the engine reads from the transfer folder, replacing one there.
void CreateEmptyTransferFile() {
    const fs::path file = fs::path(core::App().TransferFolder()) / "2_S_20000101000000";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) rt::Raise(75, "frmMDIGroupingPolicy");
}

}  // namespace

// Unit-test mode, the frame loaded, the scenario, the empty session file, the
// first Work policy in the window (not shown), node 7 of the policy tree opened.
void frmMDIGroupingPolicy::OpenScenarioSet(const std::string& scenario) {
    SetUnitTestMode(true);
    frmMain::instance().Load();
    StartUnitTestMode(scenario, "", "");
    CreateEmptyTransferFile();
    auto section = core::App().PolicySection(vrdeng50::pstWork);
    AssertTrue(section && section->Count() >= 1, "no policies");
    SetPolicy(section->Item(1));
    Load();
    RefreshPolicyTree();
    ui::TreeView& tree = TreeViews[TreePolicy];
    tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(tree.Nodes(kPolicyTreeSetNode)));
    CmdOpenGroupDefSet(false);
}

bool frmMDIGroupingPolicy::unit_testfrmMDIGroupingPolicy(std::string&) {
    OpenScenarioSet("scenariobig");
    GroupingModified = true;
    auto set = CurrentGroupDefSet();
    set->GroupDefs(vrdeng50::gcWho)->Add("Test", 0);
    bool cancelled = false;
    SaveGrouping(false, cancelled);
    set->Open();
    auto who = set->GroupDefs(vrdeng50::gcWho);
    bool found = false;
    for (int32_t i = 1; i <= who->Count(); ++i) found = found || who->ItemByPosition(i)->Name() == "Test";
    AssertTrue(found, "save failed");
    Visible = true;
    Unload();
    EndUnitTestMode();
    return true;
}

bool frmMDIGroupingPolicy::unit_importPolicyCheck(std::string& message) {
    try {
        StartUnitTestMode("importpolicycheck", "", "");
        frmMain::instance().Show();
        auto section = core::App().PolicySection(vrdeng50::pstWork);
        AssertTrue(section != nullptr, "unit_importPolicyCheck: Work policy section wasn't found");
        auto policy = section->Count() >= 1 ? section->Item(1) : nullptr;
        AssertTrue(policy != nullptr, "unit_importPolicyCheck: Test policy wasn't found");
        SetPolicy(policy);
        Show();
        ImportEnabled = false;
        rt::IgnoringFailure([&] { ListViews[ListPolicyRules].SetFocus(); });
    } catch (...) {
        message = FailureText();
        rt::CaptureCurrentException();
        guard_.ShowOnly();
        rt::Err().Clear();
        UnloadFrame();
        rt::IgnoringFailure([] { EndUnitTestMode(); });
        return false;
    }
    AssertTrue(CmdImportPolicyRules(false),
               "unit_importPolicyCheck: ImportPolicyWizardFile call failed for import policy rules");
    rt::IgnoringFailure([&] { ListViews[ListAttentionRules].SetFocus(); });
    AssertTrue(CmdImportPolicyRules(false),
               "unit_importPolicyCheck: ImportPolicyWizardFile call failed for import attention rules");
    Unload();
    UnloadFrame();
    EndUnitTestMode();
    return true;
}

SELFTEST_PROCEDURE("frmMDIGroupingPolicy.unit_testfrmMDIGroupingPolicy", [](std::string& message) {
    return frmMDIGroupingPolicy::instance().unit_testfrmMDIGroupingPolicy(message);
});

SELFTEST_PROCEDURE("frmMDIGroupingPolicy.unit_importPolicyCheck", [](std::string& message) {
    return frmMDIGroupingPolicy::instance().unit_importPolicyCheck(message);
});
