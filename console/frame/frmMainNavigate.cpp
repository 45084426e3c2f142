// The frame's navigation and policy panes, their events and the policy commands.
#include <algorithm>
#include <cmath>

#include "contracts/Audit.h"
#include "contracts/Policies.h"
#include "core/HelpTopics.h"
#include "core/PolicyPublic.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Application.h"
#include "engine/Policy.h"
#include "frame/FrameServices.h"
#include "frame/PaneContextMenu.h"
#include "frame/frmMain.h"
#include "rt/Strings.h"
#include "ui/View.h"

using PublicsVrdgui::Application;
using vrdeng50::clsPolicy;
using vrdeng50::clsPolicySection;

namespace {

// Images of the shared small image list.
namespace img {
// Indexes into the shared small image list. ClosedFolder and OpenFolder work as a pair: the expand
// and collapse handlers swap one for the other and leave every other image alone.
constexpr int32_t ClosedFolder = 12, OpenFolder = 13, Machines = 15, Policy = 16, Databases = 27,
                  AlertMaintenance = 33, EventSources = 44, UserManagement = 53;
}

// Help topics of the frame by the node clicked.
namespace help {
constexpr int32_t General = helptopic::General, Machines = helptopic::Machines,
                  UserManagement = helptopic::UserManagement, AlertMaintenance = helptopic::AlertMaintenance,
                  Policies = helptopic::Policies;
}

// The splitter drag in Frames_MouseMove never makes a pane narrower than this.
constexpr int32_t kMinPaneWidth = 500;
// Floor for the tree in ResizePane, so that a pane shorter than its title still gives a positive
// height.
constexpr int32_t kMinTreeHeight = 10;

// The tag is how PaneHelpContext and PopupNodeMenu recognise a fixed node, so a new tag needs a
// case in both. The object is optional; the section nodes pass theirs so that the node can later
// be found by it.
ui::Node& AddTagged(clsTreeEx& tree, ui::Node& parent, const std::string& text, const char* tag,
                    int32_t image, rt::ObjectPtr object = nullptr) {
    ui::Node& n = tree.AddNode(parent, ui::tvwChild, std::move(object), text, rt::Variant(image));
    n.Tag = rt::Variant(std::string(tag));
    return n;
}

// Activating a child window takes the focus from the frame's controls.
class PaneFocus final : public ui::Observer {
  public:
    void FormActivated(ui::Form& form) override {
        // The observer hears of forms outside this frame too, so anything but an MDI child is
        // ignored, and the frame's instance is only asked for when one exists.
        if (!form.IsMDIChild() || !frmMain::hasInstance()) return;
        frmMain& frame = frmMain::instance();
        if (frame.IsLoaded() && form.MDIParent() == &frame) frame.PaneTreesLoseFocus();
    }
};

}  // namespace

// ---- construction --------------------------------------------------------------------

void frmMain::BindPaneEvents() {
    // All handlers are bound on control arrays: the first argument is the index of the pane, and
    // one handler serves both panes. They capture this, so they hold only as long as the frame
    // does.
    TreeViews.on.GotFocus = [this](int i) { TreeViews_GotFocus(i); };
    TreeViews.on.LostFocus = [this](int i) { TreeViews_LostFocus(i); };
    TreeViews.on.NodeClick = [this](int i, ui::Node& n) { TreeViews_NodeClick(i, n); };
    TreeViews.on.Click = [this](int i) { TreeViews_Click(i); };
    TreeViews.on.DblClick = [this](int i) { TreeViews_DblClick(i); };
    TreeViews.on.Expand = [this](int i, ui::Node& n) { TreeViews_Expand(i, n); };
    TreeViews.on.Collapse = [this](int i, ui::Node& n) { TreeViews_Collapse(i, n); };
    TreeViews.on.KeyDown = [this](int i, int& key, int shift) { TreeViews_KeyDown(i, key, shift); };
    TreeViews.on.KeyPress = [this](int i, int& key) { TreeViews_KeyPress(i, key); };
    TreeViews.on.MouseDown = [this](int i, int b, int s, float x, float y) {
        TreeViews_MouseDown(i, b, s, x, y);
    };
    TreeViews.on.BeforeLabelEdit = [this](int i, bool& cancel) { TreeViews_BeforeLabelEdit(i, cancel); };
    TreeViews.on.AfterLabelEdit = [this](int i, bool& cancel, std::string& text) {
        TreeViews_AfterLabelEdit(i, cancel, text);
    };
    Labels.on.Click = [this](int i) { Labels_Click(i); };
    Frames.on.MouseDown = [this](int i, int b, int s, float x, float y) { Frames_MouseDown(i, b, s, x, y); };
    Frames.on.MouseMove = [this](int i, int b, int s, float x, float y) { Frames_MouseMove(i, b, s, x, y); };
    // The static initialiser runs once per process, so binding the events again adds no second
    // observer. The observer holds no pointer to a frame but looks up the current instance at each
    // activation, and so outlives a single frame.
    static PaneFocus* paneFocus = [] {
        auto* o = new PaneFocus();
        ui::AddObserver(o);
        return o;
    }();
    (void)paneFocus;
}

void frmMain::PaneTreesLoseFocus() {
    ui::Control* focused = ActiveControl();
    // Focus is moved only when one of the two pane trees holds it; a control elsewhere in the
    // frame keeps its focus.
    if (focused && (focused == &TreeViews[PaneNavigate] || focused == &TreeViews[PanePolicy]))
        MoveFocus(nullptr, false);
}

void frmMain::DesignPanes() {
    for (int i = 0; i < 2; ++i) {
        // Wide enough for the navigation pane's own nodes ("System/Audit Maintenance") whole.
        Pictures[i].Width = 3480;
        Pictures[i].Height = 7530;
        Labels[i].FontName = "Arial";
        Labels[i].FontSize = 8.25;
        Labels[i].FontBold = true;
        Labels[i].Height = 285;
        Labels[i].Move(0, 0);
        Frames[i].Width = 50;
        Frames[i].BorderStyle = 0;
        Frames[i].MousePointer = 9;  // west-east sizing
        // The selected node stays marked while the focus is elsewhere, so the user still sees
        // which node was chosen.
        TreeViews[i].HideSelection = false;
    }
    // The literals lie above the int32_t maximum; the cast keeps their bit pattern in the signed
    // property.
    Labels[PaneNavigate].BackColor = static_cast<int32_t>(0x80000003u);
    Labels[PaneNavigate].ForeColor = static_cast<int32_t>(0x80000013u);
}

// ---- the tree wrappers -------------------------------------------------------------------

clsTreeEx& frmMain::PaneTree(std::shared_ptr<clsTreeEx>& wrapper, int32_t index) {
    // The wrapper is made on first use and kept while it still wraps the same control.
    // MDIForm_Unload resets both wrappers, so a returned reference must not be held beyond the
    // command that asked for it.
    ui::TreeView& tree = TreeViews[index];
    // A wrapper of controls from an earlier load is dropped with its bindings.
    if (!wrapper || wrapper->Tree() != &tree) {
        wrapper = std::make_shared<clsTreeEx>();
        wrapper->Tree(&tree);
    }
    return *wrapper;
}

clsTreeEx& frmMain::NavigateTreeEx() { return PaneTree(navigateTreeEx_, 0); }

clsTreeEx& frmMain::PolicyTreeEx() { return PaneTree(policyTreeEx_, 1); }

// The two flags are kept by the focus handlers. The navigation tree wins if both are set; -1 means
// that neither pane is active, and SelectedTree and SelectedPolicy turn that into nullptr, which
// makes the policy commands unavailable.
int16_t frmMain::SelectedTreeIndex() {
    if (navigateActive_) return PaneNavigate;
    if (PolicyTreeActive) return PanePolicy;
    return -1;
}

clsTreeEx* frmMain::SelectedTree(int16_t index) {
    if (index == PaneNavigate) return &NavigateTreeEx();
    if (index == PanePolicy) return &PolicyTreeEx();
    return nullptr;
}

// Gives nullptr at the first thing missing: no tree for the index, no selected node, no object on
// the node, or an object that is not a policy. A folder or section node therefore counts as no
// policy, and callers need only this one test.
std::shared_ptr<clsPolicy> frmMain::SelectedPolicy(int16_t index) {
    clsTreeEx* tree = SelectedTree(index);
    if (!tree) return nullptr;
    ui::Node* node = tree->Tree()->SelectedItem.Raw().get();
    if (!node) return nullptr;
    rt::ObjectPtr object = tree->GetObject(*node);
    if (!object || object->ClassName() != "clsPolicy") return nullptr;
    return std::dynamic_pointer_cast<clsPolicy>(object);
}

// Finds the node through the section object stored on it by AddPolicySections, not through its
// text or tag.
ui::Node* frmMain::SectionNode(clsTreeEx& tree, int32_t sectionType) {
    return tree.GetNode(Application->PolicySection(sectionType));
}

// Without a parent the policy becomes a top-level node, so a tree that lacks the section node
// still shows it. The new node is also selected, and the commands that follow rely on this because
// they work on the selected policy.
ui::Node& frmMain::AddSelectedPolicyNode(clsTreeEx& tree, ui::Node* parent,
                                         const std::shared_ptr<clsPolicy>& policy, const std::string& text) {
    ui::Node& node = parent ? tree.AddNode(*parent, ui::tvwChild, policy, text, rt::Variant(img::Policy))
                            : tree.AddNode({}, {}, policy, text, rt::Variant(img::Policy));
    core::SelectAndShow(node);
    return node;
}

// ---- drawing the trees --------------------------------------------------------------------

void frmMain::RedrawNavigatePane() {
    Hourglass("Redrawing Navigate pane...");
    clsTreeEx& tree = NavigateTreeEx();
    // The tree is rebuilt from nothing, so node references taken before a redraw are invalid after
    // it and the earlier selection is lost.
    tree.ClearNodes();
    if (LoggedOn()) {
        // Demo mode shows a fixed name in place of the connected server's.
        std::string server = PublicsVrdgui::gDemoMode ? "Qor_Server_12" : Application->ServerName();
        ui::Node& top = tree.AddNode({}, {}, nullptr, server, rt::Variant(img::ClosedFolder));
        // Classic mode has a single audit node, the other mode three. PopupNodeMenu gives the tags
        // S, E and A the same menu.
        if (ClassicMode()) {
            AddTagged(tree, top, "System/Audit Maintenance", "S", img::Machines);
        } else {
            AddTagged(tree, top, "Machine View", "S", img::Machines);
            AddTagged(tree, top, "Event Source View", "E", img::EventSources);
            AddTagged(tree, top, "Database View", "A", img::Databases);
        }
        AddTagged(tree, top, "Alert Maintenance", "R", img::AlertMaintenance);
        AddTagged(tree, top, "User Management", "UR", img::UserManagement);
        AddPolicySections(tree, AddTagged(tree, top, "Policies", "P", img::ClosedFolder));
        top.Expanded = true;
    } else {
        // This node has neither tag nor object, so it gets the general help topic and no context
        // menu.
        tree.AddNode({}, {}, nullptr, "Not logged on");
    }
    EndHourglass();
}

// Builds the same policy branch as the navigation pane, but with "Policies" as the root and no
// server node. The root carries the same tag, so the help lookup treats it alike in both trees.
void frmMain::RedrawPolicyExplorer() {
    Hourglass("Redrawing Policy Explorer...");
    clsTreeEx& tree = PolicyTreeEx();
    tree.ClearNodes();
    if (LoggedOn()) {
        ui::Node& policies = tree.AddNode({}, {}, nullptr, "Policies", rt::Variant(img::ClosedFolder));
        policies.Tag = rt::Variant(std::string("P"));
        AddPolicySections(tree, policies);
        policies.Expanded = true;
    } else {
        tree.AddNode({}, {}, nullptr, "Not logged on");
    }
    EndHourglass();
}

// The committed and the work section below the "Policies" node, with their policies.
void frmMain::AddPolicySections(clsTreeEx& tree, ui::Node& policies) {
    // The section object goes onto its node as well as supplying the policies. SectionNode and
    // PolicyNew find the node by it, and PopupNodeMenu reads the section type from it.
    auto committed = Application->PolicySection(vrdeng50::pstCommitted);
    AddPolicyNodes(tree, AddTagged(tree, policies, "Committed", "C", img::ClosedFolder, committed),
                   committed);
    auto work = Application->PolicySection(vrdeng50::pstWork);
    AddPolicyNodes(tree, AddTagged(tree, policies, "Work", "W", img::ClosedFolder, work), work);
}

void frmMain::AddPolicyNodes(clsTreeEx& tree, ui::Node& parent,
                             const std::shared_ptr<clsPolicySection>& section) {
    // Policy nodes get no tag; they are recognised by the class of their object. The node's text
    // is fixed here, so a later change in the engine shows only after a redraw or a label edit.
    for (const auto& policy : section->Items())
        tree.AddNode(parent, ui::tvwChild, policy, PolicyDisplayText(*policy), rt::Variant(img::Policy));
}

// The sections are refreshed before the redraw because the redraw only reads the items they hold.
// Without a session the refresh is skipped and the redraw shows the "Not logged on" node.
void frmMain::RefreshPoliciesNavigate() {
    if (LoggedOn()) {
        Hourglass("Refreshing Policies...");
        Application->RefreshPolicySection(vrdeng50::pstCommitted);
        Application->RefreshPolicySection(vrdeng50::pstWork);
        EndHourglass();
    }
    RedrawNavigatePane();
}

// Refreshes the same two sections but redraws only the policy tree; the navigation tree keeps its
// nodes. Logon therefore calls both refreshes outside classic mode.
void frmMain::RefreshPoliciesExplorer() {
    if (LoggedOn()) {
        Hourglass("Refreshing Policies...");
        Application->RefreshPolicySection(vrdeng50::pstCommitted);
        Application->RefreshPolicySection(vrdeng50::pstWork);
        EndHourglass();
    }
    RedrawPolicyExplorer();
}

// ---- layout and the splitters ----------------------------------------------------------

void frmMain::ResizePane(int32_t i) {
    // The order matters: the title takes the width left by the splitter, the tree copies the
    // title's width, and the splitter is put at the tree's right edge. With an inner area of 3480
    // by 7530, a splitter of 50 and a title of 285, title and tree are 3430 wide, the tree is 7245
    // high and the splitter starts at 3430.
    ui::PictureBox& box = Pictures[i];
    ui::Label& title = Labels[i];
    ui::TreeView& tree = TreeViews[i];
    ui::Frame& splitter = Frames[i];
    title.Move(0, 0, std::max(0, box.ScaleWidth() - splitter.Width()));
    // A box 200 high with a title of 285 would give -85; the tree then gets the minimum of 10.
    int32_t h = std::max(kMinTreeHeight, box.ScaleHeight() - title.Height());
    tree.Move(0, title.Height(), title.Width(), h);
    splitter.Move(tree.Width(), 0, splitter.Width(), box.ScaleHeight());
}

void frmMain::ResizeNavigate() { ResizePane(PaneNavigate); }

void frmMain::ResizePolicyExplorer() { ResizePane(PanePolicy); }

void frmMain::Frames_MouseDown(int Index, int Button, int, float X, float) {
    guard_("Frames_MouseDown", [&] {
        if (Index != PaneNavigate && Index != PanePolicy) return;
        // Remembers where inside the splitter it was grabbed; Frames_MouseMove measures the drag
        // from this point.
        if (Button == ui::vbLeftButton) SplitterStartX = X;
    });
}

void frmMain::Frames_MouseMove(int Index, int Button, int, float X, float) {
    guard_("Frames_MouseMove", [&] {
        if (Index != PaneNavigate && Index != PanePolicy) return;
        if (Button != ui::vbLeftButton) return;
        ui::PictureBox& box = Pictures[Index];
        ui::Frame& splitter = Frames[Index];
        // The new outer width is the splitter's right edge, plus the box's border, plus the
        // distance dragged. With the splitter at 3430, 50 wide, no border, a grab at 20 and the
        // pointer now at 120, this gives 3480 + 100 = 3580. X is relative to the splitter, which
        // moves along with the resize below, so the start point stays valid for the whole drag.
        float width = static_cast<float>(splitter.Left() + splitter.Width()) +
                      static_cast<float>(box.Width() - box.ScaleWidth()) + X - SplitterStartX;
        // A drag that works out at 300 leaves the pane at 500.
        if (width < static_cast<float>(kMinPaneWidth)) width = static_cast<float>(kMinPaneWidth);
        box.Width = static_cast<int32_t>(std::lround(width));
        if (Index == PaneNavigate)
            ResizeNavigate();
        else
            ResizePolicyExplorer();
    });
}

void frmMain::Labels_Click(int Index) {
    guard_("Labels_Click", [&] {
        if (Index == PaneNavigate) TreeViews[PaneNavigate].SetFocus();
    });
}

// ---- tree events -----------------------------------------------------------------------------

void frmMain::TreeViews_GotFocus(int Index) {
    // Exactly one pane is marked active, and both flags are set before UpdateMenus, since the
    // policy commands find their tree through these flags.
    guard_("Main_TreeViews_GotFocus", [&] {
        if (Index == PaneNavigate) {
            NavigateActive(true);
            PolicyTreeActive = false;
        } else if (Index == PanePolicy) {
            PolicyTreeActive = true;
            NavigateActive(false);
        }
        UpdateMenus();
    });
}

void frmMain::TreeViews_LostFocus(int Index) {
    guard_("Main_TreeViews_LostFocus", [&] {
        if (Index == PaneNavigate) {
            NavigateActive(false);
            // The topic of the clicked node no longer applies once the focus has left the pane.
            HelpContextID = help::General;
        } else if (Index == PanePolicy) {
            // The policy commands then go to the window that has the focus.
            PolicyTreeActive = false;
        }
    });
}

void frmMain::PaneHelpContext(int Index, ui::Node* node) {
    // Fixed nodes are matched by tag, and only a node without a matching tag is looked up by its
    // object. Policy nodes get their topic that way; the event source and database nodes carry no
    // object and keep the general topic.
    int32_t topic = help::General;
    if (node) {
        std::string tag = core::TagOf(*node);
        if (tag == "S") {
            topic = help::Machines;
        } else if (tag == "UR") {
            topic = help::UserManagement;
        } else if (tag == "R") {
            topic = help::AlertMaintenance;
        } else if (tag == "P" || tag == "C" || tag == "W") {
            topic = help::Policies;
        } else if (clsTreeEx* tree = SelectedTree(static_cast<int16_t>(Index))) {
            rt::ObjectPtr object = tree->GetObject(*node);
            if (object && object->ClassName() == "clsPolicy") topic = help::Policies;
        }
    }
    HelpContextID = topic;
}

void frmMain::TreeViews_NodeClick(int Index, ui::Node& Node) {
    guard_("Main_TreeViews_NodeClick", [&] {
        PaneHelpContext(Index, &Node);
        // The selection decides which policy commands are available, so the menus follow each node
        // click.
        UpdateMenus();
    });
}

void frmMain::TreeViews_Click(int) {
    guard_("Main_TreeViews_Click", [&] { UpdateMenus(); });
}

void frmMain::TreeViews_DblClick(int) {
    // File > Open.
    guard_("Main_TreeViews_DblClick", [&] { MenuClick(frame::act::FileOpen); });
}

void frmMain::TreeViews_Expand(int, ui::Node& Node) {
    guard_("Main_TreeViews_Expand", [&] {
        // Only a node that shows the closed folder is changed, so nodes with an image of their own
        // keep it when they expand.
        if (core::ShowsImage(Node, img::ClosedFolder)) Node.Image = rt::Variant(img::OpenFolder);
    });
}

void frmMain::TreeViews_Collapse(int, ui::Node& Node) {
    guard_("Main_TreeViews_Collapse", [&] {
        if (core::ShowsImage(Node, img::OpenFolder)) Node.Image = rt::Variant(img::ClosedFolder);
    });
}

void frmMain::TreeViews_KeyDown(int Index, int& KeyCode, int) {
    guard_("Main_TreeViews_KeyDown", [&] {
        // The keys below belong to the navigation tree; for the policy tree this handler does
        // nothing, the context menu key included.
        if (Index != PaneNavigate) return;
        switch (KeyCode) {
            case ui::vbKeyF5:
                // A loaded and visible audit window is refreshed first; the general refresh
                // command runs in either case.
                if (systemAuditIsLoaded_) {
                    auto* audit = frame::LoadedAuditWindow<frame::IAuditViewState>();
                    if (audit && audit->Window().Visible()) audit->ViewRefresh(3);
                }
                MenuClick(frame::act::ViewRefresh);
                break;
            case ui::vbKeyF2:
                // No check is needed here: TreeViews_BeforeLabelEdit cancels the edit when the
                // selected node cannot be renamed.
                TreeViews[PaneNavigate].StartLabelEdit();
                break;
            case ui::vbKeyDelete:
                MenuClick(frame::act::PolicyDelete);
                break;
            case ui::vbKeyReturn:
                MenuClick(frame::act::FileOpen);
                break;
            default:
                break;
        }
        // Does for the selected node what a right click does for the node under the pointer.
        if (KeyCode == ui::vbKeyApps)
            if (ui::Node* node = TreeViews[Index].SelectedItem().get()) PopupNodeMenu(Index, *node);
    });
}

void frmMain::TreeViews_KeyPress(int, int& KeyAscii) {
    // No beep on Enter.
    guard_("Main_TreeViews_KeyPress", [&] {
        if (KeyAscii == ui::vbKeyReturn) KeyAscii = 0;
    });
}

void frmMain::TreeViews_MouseDown(int Index, int Button, int, float X, float Y) {
    guard_("Main_TreeViews_MouseDown", [&] {
        if (Button != ui::vbRightButton) return;
        ui::TreeView& control = TreeViews[Index];
        ui::Node* node = control.HitTest(X, Y);
        if (!node) return;
        // The node is selected before its menu is built, because the checks in PopupNodeMenu look
        // at the selected item and not at the node passed in.
        control.SelectedItem = ui::Ref<ui::Node>(control.Nodes.Shared(*node));
        PopupNodeMenu(Index, *node);
    });
}

void frmMain::PopupNodeMenu(int Index, ui::Node& node) {
    // The menu is chosen in two stages, first by the tag of a fixed navigation node, then by the
    // class of the selected object. If neither matches, the name stays empty and no menu opens.
    std::string menu;
    std::vector<frame::MenuEntryState> states;
    if (Index == PaneNavigate) {
        std::string tag = core::TagOf(node);
        if (tag == "A" || tag == "S" || tag == "E") {
            menu = "mnuSystemAudit";
        } else if (tag == "UR") {
            menu = "mnuUserRoleManagement";
        } else if (tag == "R") {
            menu = "mnuRealTimeAlert";
            states.push_back({"mnuRealTimeAlertOpen", UserHasRole("QORADAUD")});
        }
    }
    // Reached by nodes of the policy tree and by navigation nodes whose tag has no menu of its
    // own, such as sections and policies.
    if (menu.empty()) {
        clsTreeEx* tree = SelectedTree(static_cast<int16_t>(Index));
        rt::ObjectPtr object = tree ? tree->SelectedObject() : nullptr;
        std::string cls = object ? object->ClassName() : std::string();
        if (cls == "clsPolicySection") {
            auto section = std::dynamic_pointer_cast<clsPolicySection>(object);
            // New policies are made in the work section only, so the committed section has no
            // menu.
            if (section && section->SectionType() == vrdeng50::pstWork) {
                menu = "mnuPolicies";
                states.push_back({"mnuPoliciesNewPolicy", true});
            }
        } else if (cls == "clsPolicy") {
            // Each entry is enabled by asking its command with checkOnly set, which changes
            // nothing. On a selected committed policy a user with both roles gets Duplicate but
            // neither Rename nor Commit, as those two need a work policy.
            bool edit = UserHasRole("QOREDPOL"), remove = UserHasRole("QORDLPOL");
            states.push_back({"mnuPolicyDuplicate", edit && PolicyDuplicate(true)});
            states.push_back({"mnuPolicyRename", edit && PolicyRename(true)});
            states.push_back({"mnuPolicyDelete", remove && PolicyDelete(true)});
            states.push_back({"mnuPolicyCommit", remove && PolicyCommit(true)});
            menu = "mnuPolicy";
        }
    }
    if (!menu.empty()) frame::PopupContextMenu(*this, menu, states);
}

void frmMain::TreeViews_BeforeLabelEdit(int, bool& Cancel) {
    guard_("TreeViews_BeforeLabelEdit", [&] {
        // Must be the checking form: PolicyRename(false) would itself start a label edit.
        if (!PolicyRename(true)) Cancel = true;
    });
}

void frmMain::TreeViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString) {
    // A refused name, an empty one included, and a rename the engine refuses
    // leave the label as it was.
    bool renamed = false;
    guard_("Main_TreeViews_AfterLabelEdit", [&] {
        auto policy = SelectedPolicy(static_cast<int16_t>(Index));
        // The empty text is tested on its own because IsValidPolicyName accepts it.
        if (!policy || NewString.empty() || !IsValidPolicyName(NewString)) return;
        policy->Name(NewString);
        // Reached only when the engine has taken the name. If Name throws, the flag stays false
        // and the edit is cancelled below.
        renamed = true;
    });
    if (!renamed) Cancel = true;
}

// ---- the policy commands --------------------------------------------------------------------

bool frmMain::UserHasRole(std::string_view role) { return core::CurrentUserHasRole(role); }

// The ranges are plain ASCII, so every byte of an accented letter in UTF-8 is refused. "Sales_2-a"
// passes, "Sales/2" does not.
bool frmMain::IsAllowedNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '$' || c == '#' || c == ' ';
}

bool frmMain::IsValidPolicyName(std::string_view text) {
    // Checks characters only: an empty text has none to refuse and counts as valid.
    for (char c : text)
        if (!IsAllowedNameChar(c)) return false;
    return true;
}

// Names are compared without regard to case, and only against the work section. With base "Sales"
// and existing policies "SALES" and "Sales-2", the candidates "Sales" and "Sales-2" are taken and
// "Sales-3" is returned.
std::string frmMain::UniqueWorkPolicyName(const std::string& base) {
    std::string candidate = base;
    int32_t n = 0;
    for (;;) {
        bool taken = false;
        std::string wanted = rt::UCase(candidate);
        for (const auto& policy : Application->PolicySection(vrdeng50::pstWork)->Items()) {
            if (rt::UCase(policy->Name()) == wanted) {
                taken = true;
                break;
            }
        }
        if (!taken) return candidate;
        // The plain name counts as the first, so the numbering starts at 2.
        n = n == 0 ? 2 : n + 1;
        candidate = base + "-" + std::to_string(n);
    }
}

// The policy commands share one convention: false means the command is not available now, and with
// checkOnly true means that it is. After a real call true says only that the command was handled,
// so a cancelled dialog returns true as well.
bool frmMain::PolicyNew(bool checkOnly) {
    if (!UserHasRole("QOREDPOL")) return false;
    if (checkOnly) return true;
    auto dialog = frame::OpenModal<frame::INewPolicyDialog>(frame::wnd::NewPolicy, {}, this);
    if (!dialog || dialog->Cancelled()) return true;
    clsTreeEx& tree = NavigateTreeEx();
    auto work = Application->PolicySection(vrdeng50::pstWork);
    ui::Node* workNode = tree.GetNode(work);
    auto policy = work->Add(dialog->NewPolicyName(), dialog->DuplicatePolicy());
    // The navigation tree shows it also when the command came from the policy tree.
    if (workNode) AddSelectedPolicyNode(tree, workNode, policy, policy->Name());
    return true;
}

// The source may be a committed policy or one open in an editor, since it is only read; the copy
// always goes into the work section.
bool frmMain::PolicyDuplicate(bool checkOnly) {
    if (!UserHasRole("QOREDPOL")) return false;
    int16_t i = SelectedTreeIndex();
    clsTreeEx* tree = SelectedTree(i);
    auto policy = SelectedPolicy(i);
    if (!tree || !policy) return false;
    if (checkOnly) return true;
    Hourglass("Duplicating Policy '" + PolicyDisplayText(*policy) + "'...");
    std::string name = UniqueWorkPolicyName("Duplicate of " + policy->Name());
    auto copy = Application->PolicySection(vrdeng50::pstWork)->Add(name, policy);
    // Adding the node also selects it, so the label edit started below is for the copy and not for
    // the original. The copy is a work policy, which PolicyRename requires before the edit is
    // allowed.
    AddSelectedPolicyNode(*tree, SectionNode(*tree, vrdeng50::pstWork), copy, PolicyDisplayText(*copy));
    EndHourglass();
    // The user names the copy at once.
    TreeViews[i].StartLabelEdit();
    return true;
}

// The selected policy of the active pane tree when the user has the role, it is
// a work policy and no editor has it open; nullptr otherwise.
std::shared_ptr<clsPolicy> frmMain::IdleWorkPolicy(const char* role, int16_t& index) {
    if (!UserHasRole(role)) return nullptr;
    // The index is written only once the role check has passed. Callers start it at -1 and use it
    // only when a policy is returned.
    index = SelectedTreeIndex();
    auto policy = SelectedPolicy(index);
    if (!policy) return nullptr;
    auto section = policy->Section();
    if (!section || section->SectionType() != vrdeng50::pstWork) return nullptr;
    if (GetGroupingPolicy(policy)) return nullptr;
    return policy;
}

bool frmMain::PolicyRename(bool checkOnly) {
    int16_t i = -1;
    if (!IdleWorkPolicy("QOREDPOL", i)) return false;
    if (checkOnly) return true;
    // Only opens the label for editing; TreeViews_AfterLabelEdit checks the text and gives the
    // name to the engine.
    TreeViews[i].StartLabelEdit();
    return true;
}

bool frmMain::PolicyCommit(bool checkOnly) {
    int16_t i = -1;
    // Committing asks for the same role as deleting, not for the role that edits policies.
    auto policy = IdleWorkPolicy("QORDLPOL", i);
    if (!policy) return false;
    if (checkOnly) return true;
    clsTreeEx& tree = *SelectedTree(i);
    ui::Node* node = tree.Tree()->SelectedItem.Raw().get();
    // The commit comes before any change to the tree, so if it throws, the policy's node stays
    // under the work section.
    policy->Commit();
    // The old node goes before the new one is added, so the policy does not stand in this tree
    // twice.
    if (node) tree.RemoveNode(*node);
    AddSelectedPolicyNode(tree, SectionNode(tree, vrdeng50::pstCommitted), policy,
                          PolicyDisplayText(*policy));
    UpdateMenus();
    return true;
}

bool frmMain::PolicyDelete(bool checkOnly) {
    if (!UserHasRole("QORDLPOL")) return false;
    int16_t i = SelectedTreeIndex();
    auto policy = SelectedPolicy(i);
    if (!policy) return false;
    if (policy->PolicyType() != vrdeng50::pstWork) return false;
    if (GetGroupingPolicy(policy)) return false;
    if (checkOnly) return true;
    // The second button, No, is the default, so pressing Enter without reading keeps the policy.
    int answer = ui::MsgBox("Policy data will be irretrievably lost. Continue?",
                            ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, "Delete Policy");
    if (answer != ui::vbYes) return true;
    TreeViews[i].TrySetFocus();
    // The engine removes the policy first; if that throws, the node stays. The tree is found by
    // the index taken before the question, so a focus change during the message box does not
    // redirect the removal.
    policy->Section()->Remove(policy->ID());
    clsTreeEx& tree = *SelectedTree(i);
    tree.RemoveSelectedNode();
    UpdateMenus();
    return true;
}

std::shared_ptr<vrdeng50::clsPolicy> frmMain::ChooseAutomaticPolicy() {
    auto dialog = frame::OpenModal<frame::ISelectAutoPolicyDialog>(frame::wnd::SelectAutoPolicy);
    if (!dialog) return nullptr;
    // The policy is taken before the dialog's own reference is cleared below; the local pointer
    // then keeps it for the caller. A cancelled choice and a dialog that could not be had both
    // give nullptr.
    auto policy = dialog->Cancelled() ? nullptr : dialog->AutoPolicy();
    // The dialog's instance no longer holds the policy.
    dialog->SetAutoPolicy(nullptr);
    return policy;
}

bool frmMain::ViewAutomaticPolicy(bool checkOnly) {
    // Needs neither a role nor a selected node, so the command always reports itself available.
    if (checkOnly) return true;
    if (auto policy = ChooseAutomaticPolicy()) OpenPolicyEditor(policy);
    return true;
}

bool frmMain::PolicyExport(bool checkOnly) {
    if (!UserHasRole("QOREDPOL")) return false;
    // Any selected policy can be exported, committed or work, even while an editor has it open;
    // with no active pane there is no selection and the command is unavailable.
    auto policy = SelectedPolicy(SelectedTreeIndex());
    if (!policy) return false;
    if (checkOnly) return true;
    Hourglass("Exporting policy...");
    policy->Export();
    EndHourglass();
    return true;
}
