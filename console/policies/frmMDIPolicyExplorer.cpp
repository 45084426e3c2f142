// The Policy Explorer's life cycle, its tree and the tree events that are no commands.
#include "policies/frmMDIPolicyExplorer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/BusyStack.h"
#include "core/PolicyPublic.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Application.h"
#include "engine/Policy.h"
#include "frame/frmMain.h"
#include "frame/frmResources.h"
#include "policies/frmMDIPolicyExplorerParts.h"

using PublicsVrdgui::Application;
using vrdeng50::clsPolicy;

namespace {

using policyexplorer::LoggedOn;

}  // namespace

// Registers a function that supplies the window, not the window itself, so nothing is created
// until the frame asks for it.
static const frame::WindowRegistration registration{
    frame::wnd::PolicyExplorer,
    [] { return std::shared_ptr<ui::Form>(frmMDIPolicyExplorer::instancePtr()); }};

// ---- the reference to the frame ------------------------------------------------------

PolicyExplorerMain& PolicyExplorerMain::operator=(frmMain* frame) {
    // The old binding goes first. Form_Activate assigns the frame at each activation, and without
    // this step one menu click would reach the window several times.
    Unbind();
    if (frame) {
        // The handler keeps a plain pointer to the window. That holds because the destructor
        // unbinds, and this object is a member of the window it points to. The token is what
        // Unbind needs to remove this one handler.
        token_ =
            frame->MenuClickHandlers.Bind(window_, [w = &window_](int32_t& id) { w->Main_MenuClick(id); });
        frame_ = frame;
    }
    return *this;
}

void PolicyExplorerMain::Unbind() {
    // At exit the frame may be gone before this window. The stored pointer is used only if a frame
    // still exists and is the same object; otherwise the reference is just cleared.
    if (frame_ && frmMain::hasInstance() && &frmMain::instance() == frame_)
        frame_->MenuClickHandlers.Unbind(token_);
    frame_ = nullptr;
    token_ = 0;
}

// ---- construction ------------------------------------------------------------------------

frmMDIPolicyExplorer::frmMDIPolicyExplorer() : FormClass("frmMDIPolicyExplorer") {
    SetMDIChild();
    // The handlers are connected in the constructor, so they are in place before the window loads.
    // They capture this, which is valid for as long as TreeViews, a member, can raise events.
    TreeViews.on.Click = [this](int i) { TreeViews_Click(i); };
    TreeViews.on.DblClick = [this](int i) { TreeViews_DblClick(i); };
    TreeViews.on.NodeClick = [this](int i, ui::Node& n) { TreeViews_NodeClick(i, n); };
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
}

frmMDIPolicyExplorer::~frmMDIPolicyExplorer() = default;

void frmMDIPolicyExplorer::Design() {
    Caption = kCaption;
    HelpContextID = kHelpPolicies;
    Width = 4800;
    Height = 6000;
    ui::TreeView& tree = TreeViews[TreePolicies];
    tree.Move(0, 0, 4680, 5580);
    // Keeps the selected policy marked while another window has the focus.
    tree.HideSelection = false;
    // Label editing starts only when code asks for it, not by clicking the selected node.
    tree.LabelEdit = ui::tvwManual;
    tree.LineStyle = 1;
}

// Creates the wrapper on first use. Form_Unload destroys it, so a window loaded again gets a new
// one, which Form_Load connects to the control.
clsTreeEx& frmMDIPolicyExplorer::PolicyTree() {
    if (!tree_) tree_ = std::make_unique<clsTreeEx>();
    return *tree_;
}

// ---- public state ------------------------------------------------------------------------

int32_t frmMDIPolicyExplorer::SelectedNodeIndex() {
    // Touching the tree would load the window: the frame asks at exit too.
    if (!IsLoaded()) return storedNodeIndex_;
    // If reading the selection fails, the value kept last is answered.
    rt::IgnoringFailure([&] { storedNodeIndex_ = GetSelectedNodeIndex(); });
    return storedNodeIndex_;
}

int32_t frmMDIPolicyExplorer::GetSelectedNodeIndex() {
    ui::Node* node = TreeViews[TreePolicies].SelectedItem.Raw().get();
    return node ? node->Index() : -1;
}

void frmMDIPolicyExplorer::SelectNode(int32_t index) {
    ui::TreeView& tree = TreeViews[TreePolicies];
    // Catches the stored -1 for no selection, and an index kept from a longer tree: index 9 in a
    // tree of 6 nodes selects nothing.
    if (index < 1 || index > tree.Nodes.Count()) return;
    ui::Node& node = tree.Nodes(index);
    tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(node));
    // Opening the direct parent is enough: the tree has three levels, and RedrawPolicyTree already
    // opens the root.
    if (ui::Node* parent = node.Parent()) parent->Expanded = true;
    node.EnsureVisible();
}

void frmMDIPolicyExplorer::PrepareRedraw() { TreeViews[TreePolicies].Visible = false; }

// The tree, hidden while the frame placed the window, takes the focus it could not take then.
void frmMDIPolicyExplorer::CompleteRedraw() {
    TreeViews[TreePolicies].Visible = true;
    if (ui::Screen().ActiveForm() == this) TreeViews[TreePolicies].TrySetFocus();
}

// ---- the tree ----------------------------------------------------------------------------

void frmMDIPolicyExplorer::SizeTree() {
    // Negative sizes are cut to 0 before they reach the control.
    TreeViews[TreePolicies].Move(0, 0, std::max(0, ScaleWidth()), std::max(0, ScaleHeight()));
}

void frmMDIPolicyExplorer::RedrawPolicyTree() {
    core::Hourglass("Redrawing Policy Explorer...");
    SizeTree();
    clsTreeEx& tree = PolicyTree();
    tree.ClearNodes();
    if (LoggedOn()) {
        ui::Node& root = tree.AddNode({}, {}, nullptr, "Policies", rt::Variant(kImageSectionClosed));
        // The tags P, C and W mark the root and the two sections for TreeViews_NodeClick. Policy
        // nodes get no tag here and are recognised by their object.
        root.Tag = rt::Variant(std::string("P"));
        for (auto [type, text, tag] : {std::tuple{vrdeng50::pstCommitted, "Committed", "C"},
                                       std::tuple{vrdeng50::pstWork, "Work", "W"}}) {
            // The section is dereferenced below without a test, so both section types have to
            // exist once the user is logged on.
            auto section = Application->PolicySection(type);
            ui::Node& node =
                tree.AddNode(root, ui::tvwChild, section, text, rt::Variant(kImageSectionClosed));
            node.Tag = rt::Variant(std::string(tag));
            AddPolicyNodes(tree, node, *section);
        }
        root.Expanded = true;
    } else {
        // This node has neither object nor tag, so GetSelectedPolicy answers null for it and a
        // click on it selects the general help topic.
        tree.AddNode({}, {}, nullptr, "Not logged on");
    }
    core::EndHourglass();
}

// A dated policy (a committed one) shows its date and, after it, its name.
std::string frmMDIPolicyExplorer::NodeText(const vrdeng50::clsPolicy& policy) {
    // When the display text equals the name, it is used alone, so a policy web shows as "web".
    // Otherwise the name follows in brackets, giving the date and then " (web)".
    const std::string shown = PolicyDisplayText(policy);
    return shown == policy.Name() ? shown : shown + " (" + policy.Name() + ")";
}

void frmMDIPolicyExplorer::AddPolicyNodes(clsTreeEx& tree, ui::Node& sectionNode,
                                          vrdeng50::clsPolicySection& section) {
    for (const auto& policy : section.Items())
        tree.AddNode(sectionNode, ui::tvwChild, policy, NodeText(*policy), rt::Variant(kImagePolicy));
}

void frmMDIPolicyExplorer::RefreshPolicies() {
    if (LoggedOn()) {
        core::Hourglass("Refreshing Policies...");
        // Both sections are read again before the redraw, because RedrawPolicyTree only shows what
        // the sections already hold. When nobody is logged on, only the redraw runs and shows that
        // state.
        Application->RefreshPolicySection(vrdeng50::pstCommitted);
        Application->RefreshPolicySection(vrdeng50::pstWork);
        core::EndHourglass();
    }
    RedrawPolicyTree();
}

std::shared_ptr<clsPolicy> frmMDIPolicyExplorer::GetSelectedPolicy() {
    // Without the wrapper the window is not loaded, and the method returns before touching
    // TreeViews, which would load it. Calling PolicyTree() here would create the wrapper instead
    // of testing for it.
    if (!tree_) return nullptr;
    ui::Node* node = TreeViews[TreePolicies].SelectedItem.Raw().get();
    if (!node) return nullptr;
    rt::ObjectPtr object = tree_->GetObject(*node);
    // Section nodes carry objects too, so the class is checked before the cast.
    if (!object || object->ClassName() != "clsPolicy") return nullptr;
    return std::dynamic_pointer_cast<clsPolicy>(object);
}

// Walks the open windows and answers the first match. With sameObjectOnly false, an editor showing
// another object of the same name and type is returned if it comes before the one showing this
// very object.
frame::IGroupingPolicyWindow* frmMDIPolicyExplorer::GetGroupingPolicy(const Ptr<clsPolicy>& policy,
                                                                      bool sameObjectOnly) {
    if (!policy) return nullptr;
    for (auto& form : ui::Forms()) {
        auto* editor = dynamic_cast<frame::IGroupingPolicyWindow*>(form.get());
        if (!editor) continue;
        auto shown = editor->Policy();
        if (!shown) continue;
        if (shown == policy) return editor;
        // The type is compared as well, so a committed and a work policy that share a name are not
        // taken for each other.
        if (!sameObjectOnly && shown->Name() == policy->Name() && shown->PolicyType() == policy->PolicyType())
            return editor;
    }
    return nullptr;
}

// ---- life cycle ------------------------------------------------------------------------

void frmMDIPolicyExplorer::Form_Load() {
    guard_("Form_Load", [&] {
        // Form_Unload lowers this count again, so each load has to raise it exactly once.
        if (frmMain* frame = frmMain::Loaded()) frame->IncreaseMenuEventEnableCount();
        firstActivation_ = true;
        // The wrapper has to be connected to the control before RedrawPolicyTree fills it at the
        // first activation.
        PolicyTree().Tree(&TreeViews[TreePolicies]);
        TreeViews[TreePolicies].ImageList = frmResources::instance().CurrentImageList();
    });
}

void frmMDIPolicyExplorer::Form_Activate() {
    guard_(
        "Form_Activate",
        [&] {
            // The menu events are bound only while this window is active; Form_Deactivate drops
            // them, so a menu click does not reach an explorer in the background.
            Main = frmMain::Loaded();
            if (firstActivation_) {
                // Cleared before the redraw, so a failed redraw is not tried again at each
                // activation.
                firstActivation_ = false;
                RedrawPolicyTree();
                // Has to follow the redraw, since the stored index can only be looked up in a
                // filled tree. It is a position, not a policy, so it may meet a different node if
                // the policies have changed.
                SelectNode(storedNodeIndex_);
            }
            UpdateMenus();
        },
        [] { core::CancelHourglass(); });
}

void frmMDIPolicyExplorer::Form_Deactivate() {
    guard_.Quietly("Form_Deactivate", [&] { Main = nullptr; });
}

void frmMDIPolicyExplorer::Form_Resize() {
    rt::IgnoringFailure([&] {
        // A minimized window has no useful client area, so the tree keeps its size until the
        // window is restored.
        if (WindowState() != ui::vbMinimized) SizeTree();
    });
}

void frmMDIPolicyExplorer::Form_Unload(bool&) {
    // Each step on its own: a failure is traced and the next step runs.
    auto step = [&](auto&& body) { guard_.Quietly("Form_Unload", body); };
    // May be null when the frame is already gone, so each step that uses it tests it first.
    frmMain* frame = frmMain::Loaded(true);
    step([&] {
        if (frame) frame->DecreaseMenuEventEnableCount();
    });
    step([&] {
        // The position and size are rounded to the nearest whole number, where a plain cast would
        // cut the fraction: 120.6 is saved as 121, not 120.
        if (frame)
            frame->SaveWindowState(2, WindowState(), static_cast<int32_t>(std::lround(Left())),
                                   static_cast<int32_t>(std::lround(Top())),
                                   static_cast<int32_t>(std::lround(Width())),
                                   static_cast<int32_t>(std::lround(Height())), -1, -1);
    });
    step([&] {
        if (!frame) return;
        frame->UpdateMainToolbar("ID_MAINPOLICIES", 0);
        frame->UpdateMainToolbar("ID_VIEW_POLICYVIEW", 0);
    });
    step([&] {
        if (!frame) return;
        // The tool is looked up with Find and tested, so a toolbar without it is no failure.
        if (ui::Tool* tool = frame->SSActiveToolBars->Tools.Find("ID_WINDOW_POLICYEXPLORER"))
            tool->Visible = false;
    });
    step([&] {
        // The wrapper lets go of the control before it is destroyed, and the image list is
        // released after that. Resetting tree_ also makes GetSelectedPolicy answer null from here
        // on.
        if (tree_) tree_->Tree(nullptr);
        tree_.reset();
        TreeViews[TreePolicies].ImageList = ui::Ref<ui::ImageList>();
    });
    // Does nothing more if Form_Deactivate has already unbound the frame.
    step([&] { Main = nullptr; });
}

// ---- tree events ---------------------------------------------------------------------------

void frmMDIPolicyExplorer::TreeViews_Click(int) {
    guard_("TreeViews_Click", [&] { UpdateMenus(); });
}

void frmMDIPolicyExplorer::TreeViews_DblClick(int) {
    guard_("TreeViews_DblClick", [&] { CmdOpenPolicy(false); });
}

void frmMDIPolicyExplorer::TreeViews_NodeClick(int, ui::Node& node) {
    guard_("TreeViews_NodeClick", [&] {
        std::string tag = core::TagOf(node);
        rt::ObjectPtr object = tree_ ? tree_->GetObject(node) : nullptr;
        // The tags cover the root and the sections, whose objects are not policies; the class test
        // covers the policy nodes, which have no tag.
        bool policies =
            tag == "P" || tag == "C" || tag == "W" || (object && object->ClassName() == "clsPolicy");
        HelpContextID = policies ? kHelpPolicies : kHelpGeneral;
        UpdateMenus();
    });
}

void frmMDIPolicyExplorer::TreeViews_Expand(int, ui::Node& node) {
    guard_("TreeViews_Expand", [&] {
        // Only a closed section image changes, from 12 to 13. The policy image 16 does not match
        // and stays, and TreeViews_Collapse turns 13 back into 12.
        if (core::ShowsImage(node, kImageSectionClosed)) node.Image = rt::Variant(kImageSectionOpen);
    });
}

void frmMDIPolicyExplorer::TreeViews_Collapse(int, ui::Node& node) {
    guard_("TreeViews_Collapse", [&] {
        if (core::ShowsImage(node, kImageSectionOpen)) node.Image = rt::Variant(kImageSectionClosed);
    });
}

void frmMDIPolicyExplorer::TreeViews_KeyDown(int, int& KeyCode, int) {
    guard_(
        "TreeViews_KeyDown",
        [&] {
            // The keys of a label edit are the editor's.
            if (TreeViews[TreePolicies].EditingNode()) return;
            switch (KeyCode) {
                case ui::vbKeyF5:
                    RefreshPolicies();
                    break;
                case ui::vbKeyDelete:
                    CmdDeletePolicy(false);
                    break;
                case ui::vbKeyReturn:
                    CmdOpenPolicy(false);
                    break;
                case ui::vbKeyApps:
                    // With no node selected, the key opens no menu.
                    if (ui::Node* node = TreeViews[TreePolicies].SelectedItem().get()) ShowContextMenu(*node);
                    break;
                default:
                    break;
            }
        },
        [] { core::CancelHourglass(); });
}

void frmMDIPolicyExplorer::TreeViews_KeyPress(int, int& KeyAscii) {
    guard_("TreeViews_KeyPress", [&] {
        // Outside a label edit, Return has already opened the policy in TreeViews_KeyDown. Setting
        // the code to 0 discards the character, so the control does not handle the same key again.
        if (KeyAscii == ui::vbKeyReturn) KeyAscii = 0;
    });
}
