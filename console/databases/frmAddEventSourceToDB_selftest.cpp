// Self-tests of the event-source dialog of a database, run by the System
// Audit window's tests on a dialog they made and gave its Database.
#include "core/PublicsVrdgui.h"
#include "databases/frmAddEventSourceToDB.h"
#include "engine/Application.h"
#include "selftest/UnitTest.h"
#include "ui/EventLoop.h"

void frmAddEventSourceToDB::StartTreeTest() {
    Form_Resize();
    ui::DoEvents();
    Form_Activate();
}

void frmAddEventSourceToDB::CheckNodesOfText(int tree, const std::string& text) {
    for (auto& node : TreeViews[tree].Nodes)
        if (node->Text() == text) node->Checked = true;
}

// Both sources named so out of the database, then OK.
void frmAddEventSourceToDB::RemoveWindowsAndOracle() {
    StartTreeTest();
    CheckNodesOfText(TreeDatabase, "Microsoft Windows");
    CheckNodesOfText(TreeDatabase, "Oracle");
    Commands_Click(CommandRemove);
    Commands_Click(CommandOK);
}

rt::Variant frmAddEventSourceToDB::testCommands_Click() {
    RemoveWindowsAndOracle();
    return {};
}

bool frmAddEventSourceToDB::testExecuteDialog() {
    StartTreeTest();
    CheckNodesOfText(TreeAvailable, "Oracle");
    Commands_Click(CommandAdd);
    CheckNodesOfText(TreeDatabase, "Microsoft Windows 2");
    Commands_Click(CommandRemove);
    Commands_Click(CommandOK);
    return true;
}

bool frmAddEventSourceToDB::testExecuteDialogWithSetNever() {
    RemoveWindowsAndOracle();
    return true;
}

namespace {

// Binds, without nodes, the lab machine's "Microsoft Windows" and "Oracle";
// the modeless Show fills nothing before the next turn of the loop.
template <class Get>
bool ListTest(frmAddEventSourceToDB& dialog, const std::vector<frmAddEventSourceToDB::Source>& sources,
              const std::string& name, const std::string& expected, Get&& get) {
    dialog.Show(ui::vbModeless);
    const std::string lab = core::App().TestSetting("lab.machine");
    for (auto& source : sources) {
        const std::string platform = source->ActivePlatformName();
        if (source->Name().find(lab) != std::string::npos &&
            (platform == "Microsoft Windows" || platform == "Oracle"))
            dialog.DatabaseNodes().Add(source);
    }
    const auto found = get();
    AssertTrue(found.size() == 1, name + ": Assure one object is found");
    AssertTrue(found.front()->ClassName() == "clsLogPlatformInstance",
               name + ": Assure its type is clsLogPlatformInstance");
    AssertEquals(rt::Variant(found.front()->ActivePlatformName()), rt::Variant(expected),
                 name + ": Assure its active platformname is '" + expected + "'");
    dialog.Unload();
    return true;
}

}  // namespace

bool frmAddEventSourceToDB::testGetRemoveEventSources(const std::vector<Source>& sources) {
    return ListTest(*this, sources, "testGetRemoveEventSources", "Microsoft Windows 2",
                    [&] { return GetRemoveEventSources(); });
}

bool frmAddEventSourceToDB::testGetAddEventSources(const std::vector<Source>& sources) {
    return ListTest(*this, sources, "testGetAddEventSources", "Oracle", [&] { return GetAddEventSources(); });
}
