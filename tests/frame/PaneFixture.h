// The frame in the engine's unit-test mode with a scenario, and fake windows
// of the later subsystems (registered through frame::RegisterWindow) that
// record what the frame does with them.
#pragma once

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "contracts/Alerts.h"
#include "contracts/Audit.h"
#include "contracts/Policies.h"
#include "contracts/Users.h"
#include "core/clsTreeEx.h"
#include "frame/PaneContextMenu.h"
#include "frame/frmPopup.h"
#include "selftest/UnitTestMode.h"

namespace frametest {

// What the fakes saw, in order ("Users.PrepareRedraw", "Editor.Show Work policy", ...).
inline std::vector<std::string>& Journal() {
    // The static sits in an inline function, so each source file that includes this header shares
    // the one vector. Entries pile up until somebody clears them: PaneTest::SetUp does so before
    // each test, and a test does it again where only the later entries matter.
    static std::vector<std::string> j;
    return j;
}

// A child window of one instance; like the real ones it hands its state and
// place to the frame when it unloads.
template <class D, class I>
class FakeChild : public ui::FormClass<D>, public I {
  public:
    // The label becomes the prefix of the journal entries ("Users" gives "Users.Load"), and the
    // record is the number under which the frame keeps the window's state and place.
    FakeChild(const char* name, const char* label, int32_t record)
        : ui::FormClass<D>(name), label_(label), record_(record) {
        // The base class depends on the template parameter D, so without this-> the compiler would
        // not look for SetMDIChild there.
        this->SetMDIChild();
    }
    ui::Form& Window() override { return *this; }
    void PrepareRedraw() override { Journal().push_back(label_ + ".PrepareRedraw"); }
    void CompleteRedraw() override { Journal().push_back(label_ + ".CompleteRedraw"); }
    void Form_Load() override { Journal().push_back(label_ + ".Load"); }
    // Journals the unload first, then passes the window's state, left, top, width and height to
    // the frame in that order. Tests that call SaveWindowState themselves use the same order.
    void Form_Unload(bool&) override {
        Journal().push_back(label_ + ".Unload");
        // With no frame alive nothing is saved, and the unload does not ask for the frame's
        // instance.
        if (frmMain::hasInstance())
            frmMain::instance().SaveWindowState(record_, this->WindowState(), this->Left(), this->Top(),
                                                this->Width(), this->Height(), -1, -1);
    }

  private:
    std::string label_;
    int32_t record_;
};

// The class passes itself to FakeChild, so the fake gets an instance() of its own. Record 4 is the
// one a test fills with a left of 111 to see this window placed there.
class FakeUsers : public FakeChild<FakeUsers, frame::IUserManagementWindow> {
  public:
    FakeUsers() : FakeChild("frmMDIUserManagement", "Users", 4) {}
};

// Record 5 must match the number a test saves for the alert window before it shows that the record
// is not applied.
class FakeAlerts : public FakeChild<FakeAlerts, frame::IRealTimeAlertWindow> {
  public:
    FakeAlerts() : FakeChild("frmMDIRealTimeAlert", "Alerts", 5) {}
};

// Uses record 2. The selected node is a plain number kept for the frame, -1 until someone sets it,
// and neither reading nor setting it is journalled.
class FakeExplorer : public FakeChild<FakeExplorer, frame::IPolicyExplorerWindow> {
  public:
    FakeExplorer() : FakeChild("frmMDIPolicyExplorer", "Explorer", 2) {}
    int32_t SelectedNodeIndex() override { return node; }
    void SetSelectedNodeIndex(int32_t i) override { node = i; }
    int32_t node = -1;
};

// Plays the audit window by keeping view and sort in public fields. A test that writes a field
// directly leaves no trace in the journal, whereas the frame's call to SetView does, so the two
// can be told apart.
class FakeAudit : public FakeChild<FakeAudit, frame::IAuditViewState> {
  public:
    FakeAudit() : FakeChild("frmMDIAuditSystem", "Audit", 1) {}
    void RebindDatabaseEvents() override {}
    void ViewRefresh(uint8_t flags) override {
        // to_string takes the byte as a number, so flags of 3 are journalled as "Audit.ViewRefresh
        // 3" and not as a character.
        Journal().push_back("Audit.ViewRefresh " + std::to_string(flags));
    }
    int32_t View() override { return view; }
    // Adds an entry at each call, also when the view stays the same, so a repeated call shows up
    // in an exact journal comparison.
    void SetView(int32_t v) override {
        view = v;
        Journal().push_back("Audit.View " + std::to_string(v));
    }
    int32_t SortCol() override { return sortCol; }
    void SetSortCol(int32_t c) override { sortCol = c; }
    int16_t SortOrder() override { return sortOrder; }
    void SetSortOrder(int16_t o) override { sortOrder = o; }
    int32_t Sortdirection() override { return sortDirection; }
    void SetSortdirection(int32_t d) override { sortDirection = d; }
    void SetRegCall(bool on) override { regCall = on; }
    void RedrawGridView() override {}
    void ResizeControls() override { Journal().push_back("Audit.ResizeControls"); }
    ui::ToolBarManager& ToolBars() override { return *bars; }

    ui::Ctl<ui::ToolBarManager> bars{this, "SSActiveToolBars"};
    // The view is -1 until the frame sets one. Sort column 0 and order 1 are also what a test
    // expects after a switch to a view with nothing stored; it changes both fields first, so the
    // frame has to write them back.
    int32_t view = -1, sortCol = 0, sortDirection = 0;
    int16_t sortOrder = 1;
    bool regCall = false;
};

// One window per policy, as the policy editor.
class FakeEditor : public ui::Form, public frame::IGroupingPolicyWindow {
  public:
    // Derives from ui::Form directly, without the instance() of the other fakes, because several
    // editors are open at once and each belongs to its own policy.
    FakeEditor() : ui::Form("frmMDIGroupingPolicy") { SetMDIChild(); }
    ui::Form& Window() override { return *this; }
    // Hands back the very pointer that SetPolicy received, which lets a test compare policies by
    // identity and not by name.
    std::shared_ptr<vrdeng50::clsPolicy> Policy() override { return policy; }
    void SetPolicy(std::shared_ptr<vrdeng50::clsPolicy> p) override { policy = std::move(p); }
    void GroupingPolicyToolBarModified(const std::string&, bool) override {}
    void FindFirst(const std::string&, bool, bool) override {}
    ui::ToolBarManager& ToolBars() override { return *bars; }
    // The name is read at load time, so an entry such as "Editor.Load Work policy" also shows that
    // the policy was set before the window loaded. Without a policy the entry ends after the blank
    // and the load still succeeds.
    void Form_Load() override { Journal().push_back("Editor.Load " + (policy ? policy->Name() : "")); }

    ui::Ctl<ui::ToolBarManager> bars{this, "SSActiveToolBars"};
    std::shared_ptr<vrdeng50::clsPolicy> policy;
};

class FakeNewPolicy : public ui::FormClass<FakeNewPolicy>, public frame::INewPolicyDialog {
  public:
    FakeNewPolicy() : FormClass("frmNewPolicy") {}
    ui::Form& Window() override { return *this; }
    bool Cancelled() override { return cancelled; }
    std::string NewPolicyName() override { return name; }
    std::shared_ptr<vrdeng50::clsPolicy> DuplicatePolicy() override { return duplicate; }
    // Starts as cancelled, so a dialog that a test has not prepared gives no new policy. A test
    // has to clear this and fill in the name or the duplicate.
    bool cancelled = true;
    std::string name;
    std::shared_ptr<vrdeng50::clsPolicy> duplicate;
};

class FakeSelectAutoPolicy : public ui::FormClass<FakeSelectAutoPolicy>,
                             public frame::ISelectAutoPolicyDialog {
  public:
    FakeSelectAutoPolicy() : FormClass("frmSelectAutoPolicy") {}
    ui::Form& Window() override { return *this; }
    bool Cancelled() override { return cancelled; }
    std::shared_ptr<vrdeng50::clsPolicy> AutoPolicy() override { return policy; }
    void SetAutoPolicy(std::shared_ptr<vrdeng50::clsPolicy> p) override { policy = std::move(p); }
    // As in FakeNewPolicy, an unprepared dialog answers as cancelled.
    bool cancelled = true;
    std::shared_ptr<vrdeng50::clsPolicy> policy;
};

// The context menus the panes pop up; an entry's Click journals its action id.
class FakePopup : public ui::FormClass<FakePopup> {
  public:
    FakePopup() : FormClass("frmPopup") {
        // Builds one click handler per action id. The id is captured by value because the handler
        // outlives this constructor call; the handler's own int argument is ignored. A click on
        // mnuPolicyDelete is journalled as "MenuClick 47".
        auto sends = [](int id) {
            return [id](int) { Journal().push_back("MenuClick " + std::to_string(id)); };
        };
        // The four Open entries share id 1, so the journal alone does not tell which menu was
        // used.
        mnuSystemAuditOpen.on.Click = sends(1);
        mnuRealTimeAlertOpen.on.Click = sends(1);
        mnuUserRoleManagementOpen.on.Click = sends(1);
        mnuPoliciesNewPolicy.on.Click = sends(37);
        mnuPolicyOpen.on.Click = sends(1);
        mnuPolicyDuplicate.on.Click = sends(44);
        mnuPolicyCommit.on.Click = sends(46);
        mnuPolicyRename.on.Click = sends(45);
        mnuPolicyDelete.on.Click = sends(47);
        mnuPolicyExport.on.Click = sends(49);
    }
    ui::Ctl<ui::Menu> mnuSystemAudit{this, "mnuSystemAudit"}, mnuSystemAuditOpen{this, "mnuSystemAuditOpen"};
    ui::Ctl<ui::Menu> mnuRealTimeAlert{this, "mnuRealTimeAlert"},
        mnuRealTimeAlertOpen{this, "mnuRealTimeAlertOpen"};
    ui::Ctl<ui::Menu> mnuUserRoleManagement{this, "mnuUserRoleManagement"},
        mnuUserRoleManagementOpen{this, "mnuUserRoleManagementOpen"};
    ui::Ctl<ui::Menu> mnuPolicies{this, "mnuPolicies"}, mnuPoliciesNewPolicy{this, "mnuPoliciesNewPolicy"};
    ui::Ctl<ui::Menu> mnuPolicy{this, "mnuPolicy"}, mnuPolicyOpen{this, "mnuPolicyOpen"},
        mnuPolicyDuplicate{this, "mnuPolicyDuplicate"}, mnuPolicyCommit{this, "mnuPolicyCommit"},
        mnuPolicyRename{this, "mnuPolicyRename"}, mnuPolicyDelete{this, "mnuPolicyDelete"},
        mnuPolicyExport{this, "mnuPolicyExport"};

  protected:
    // Hangs each entry under its top-level menu by way of Container and gives it its caption.
    void Design() override {
        auto entry = [](ui::Ctl<ui::Menu>& item, ui::Ctl<ui::Menu>& menu, const char* caption) {
            item->Container = *menu;
            item->Caption = caption;
        };
        // Only the five top-level menus are hidden; the entries keep their own visibility.
        for (auto* m : {&mnuSystemAudit, &mnuRealTimeAlert, &mnuUserRoleManagement, &mnuPolicies, &mnuPolicy})
            (*m)->Visible = false;
        entry(mnuSystemAuditOpen, mnuSystemAudit, "Open");
        entry(mnuRealTimeAlertOpen, mnuRealTimeAlert, "Open");
        entry(mnuUserRoleManagementOpen, mnuUserRoleManagement, "Open");
        entry(mnuPoliciesNewPolicy, mnuPolicies, "New Policy");
        entry(mnuPolicyOpen, mnuPolicy, "Open");
        entry(mnuPolicyDuplicate, mnuPolicy, "Duplicate");
        entry(mnuPolicyCommit, mnuPolicy, "Commit");
        entry(mnuPolicyRename, mnuPolicy, "Rename");
        entry(mnuPolicyDelete, mnuPolicy, "Delete");
        entry(mnuPolicyExport, mnuPolicy, "Export...");
    }
};

// Adds the journal and the window registrations to FrameTest. A test calls RegisterFakes if it
// wants the fakes, then Frame for a scenario, and after that works on the tree or the tools.
class PaneTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Cleared after the base set-up, so entries from an earlier test or from the set-up itself
        // do not count.
        Journal().clear();
    }
    void TearDown() override {
        // Registrations are global and would carry over into the next test, where a window
        // expected to be missing would then open. The last two names are not in RegisterFakes; a
        // test registers them itself.
        for (auto name : {"frmMDIUserManagement", "frmMDIRealTimeAlert", "frmMDIPolicyExplorer",
                          "frmMDIAuditSystem", "frmMDIGroupingPolicy", "frmNewPolicy", "frmSelectAutoPolicy",
                          "frmPopup", "frmExportSchedule", "frmImportLogs"})
            frame::UnregisterWindow(name);
        // The build's own menu window comes back for the tests that follow.
        frame::RegisterWindow("frmPopup", [] { return frmPopup::instancePtr(); });
        // An empty handler drops whatever a test installed, before the base class takes the frame
        // down.
        frame::SetContextMenuHandler({});
        FrameTest::TearDown();
    }

    // Not part of SetUp, because some tests need the windows to be unavailable. The factories run
    // when the frame asks for a window: most hand out the class's one instance, while the editor
    // factory makes a new window at each request.
    static void RegisterFakes() {
        frame::RegisterWindow("frmMDIUserManagement", [] { return FakeUsers::instancePtr(); });
        frame::RegisterWindow("frmMDIRealTimeAlert", [] { return FakeAlerts::instancePtr(); });
        frame::RegisterWindow("frmMDIPolicyExplorer", [] { return FakeExplorer::instancePtr(); });
        frame::RegisterWindow("frmMDIAuditSystem", [] { return FakeAudit::instancePtr(); });
        frame::RegisterWindow("frmMDIGroupingPolicy", [] { return ui::New<FakeEditor>(); });
        frame::RegisterWindow("frmNewPolicy", [] { return FakeNewPolicy::instancePtr(); });
        frame::RegisterWindow("frmSelectAutoPolicy", [] { return FakeSelectAutoPolicy::instancePtr(); });
        frame::RegisterWindow("frmPopup", [] { return FakePopup::instancePtr(); });
    }

    static std::string TestSetting(const char* key) {
        // A separate application object is used so that the settings can be read before
        // StartUnitTestMode is called, which needs the user and password as arguments.
        auto probe = vrdeng50::clsApplication::Create();
        probe->UnitTestMode(true);
        return probe->TestSetting(key);
    }

    // The frame loaded and shown over a scenario (as the test user when asked),
    // its navigation tree drawn.
    frmMain& Frame(const std::string& scenario = "scenario1", bool asTestUser = false) {
        // Role refusals are tested as the test user; otherwise both name and password are empty.
        if (asTestUser)
            StartUnitTestMode(scenario, TestSetting("test.user"), TestSetting("test.password"));
        else
            StartUnitTestMode(scenario, "", "");
        // The tree is drawn after the frame is shown, and Pick relies on that because it looks
        // nodes up by their text. A test that calls Frame in a loop unloads the frame and ends the
        // unit-test mode before the next pass.
        frmMain& f = ShownFrameWithoutStartUp();
        f.RedrawNavigatePane();
        return f;
    }

    // Compares the whole text and returns the first match in collection order, so with equal texts
    // the later nodes are not reached. Throwing names the missing node in the test's failure.
    static ui::Node& NodeNamed(ui::TreeView& tree, const std::string& text) {
        for (auto& n : tree.Nodes)
            if (n->Text() == text) return *n;
        throw std::runtime_error("no node " + text);
    }

    // Clicks a node of the navigation tree as the user would (focus, NodeClick, Click).
    static ui::Node& Pick(frmMain& f, const std::string& text, int tree = 0) {
        ui::Node& n = NodeNamed(f.TreeViews[tree], text);
        f.TreeViews[tree].UserClickNode(n);
        return n;
    }

    // Reads the global application, so call it after Frame has started a scenario.
    static std::shared_ptr<vrdeng50::clsPolicySection> Section(int32_t type) {
        return PublicsVrdgui::Application->PolicySection(type);
    }

    // The rows of a tree from the top, indented two blanks a level: "text [tag] image".
    static std::vector<std::string> Rows(ui::TreeView& tree) {
        std::vector<std::string> out;
        // A std::function is used because the lambda has to call itself by name. Each level adds
        // two blanks, so a node at depth 2 is indented by four.
        std::function<void(ui::Node*, int)> walk = [&](ui::Node* n, int depth) {
            // Siblings are walked in a loop and children by recursion before the next sibling,
            // which gives the order seen on screen. A null node ends the walk, so leaves need no
            // special case.
            for (; n; n = n->Next()) {
                std::string row(static_cast<size_t>(depth) * 2, ' ');
                row += n->Text();
                // A tag that is not a string and an image that is not a number are left out of the
                // row.
                if (n->Tag().IsString()) row += " [" + n->Tag().ToString() + "]";
                if (n->Image().IsNumber()) row += " " + std::to_string(n->Image().ToLong());
                out.push_back(row);
                walk(n->Child(), depth + 1);
            }
        };
        // Takes the first parentless node found and goes back to its first sibling, since
        // collection order need not be display order. In an empty tree it stays null and the
        // result is an empty list.
        ui::Node* first = nullptr;
        for (auto& n : tree.Nodes)
            if (!n->Parent()) {
                first = n->FirstSibling();
                break;
            }
        walk(first, 0);
        return out;
    }
};

}  // namespace frametest
