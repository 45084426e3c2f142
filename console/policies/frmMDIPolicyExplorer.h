// The Policy Explorer: one tree, "Policies" with the sections "Committed" and
// "Work" and the server's policies below them. From it a policy opens in its
// editor window, and the policy commands run on the selected node: new,
// duplicate, rename (by label edit), commit, delete, export, view automatic
// policy and refresh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/Policies.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/clsTreeEx.h"
#include "ui/UI.h"

class frmMain;
class frmMDIPolicyExplorer;
class frmMDIGroupingPolicy;

namespace vrdeng50 {
class clsPolicy;
class clsPolicySection;
}  // namespace vrdeng50

// The window's reference to the frame: assigning the frame binds the frame's
// MenuClick event to the window's Main_MenuClick, assigning nullptr unbinds it.
class PolicyExplorerMain {
  public:
    explicit PolicyExplorerMain(frmMDIPolicyExplorer& window) : window_(window) {}
    PolicyExplorerMain(const PolicyExplorerMain&) = delete;
    PolicyExplorerMain& operator=(const PolicyExplorerMain&) = delete;
    ~PolicyExplorerMain() { Unbind(); }

    PolicyExplorerMain& operator=(frmMain* frame);
    frmMain* get() const { return frame_; }
    frmMain* operator->() const { return frame_; }
    explicit operator bool() const { return frame_ != nullptr; }

  private:
    void Unbind();

    frmMDIPolicyExplorer& window_;
    frmMain* frame_ = nullptr;
    int token_ = 0;
};

class frmMDIPolicyExplorer : public ui::FormClass<frmMDIPolicyExplorer>, public frame::IPolicyExplorerWindow {
  public:
    using clsPolicy = vrdeng50::clsPolicy;
    template <class T>
    using Ptr = std::shared_ptr<T>;

    static constexpr int TreePolicies = 0;
    static constexpr const char* kCaption = "Policy Explorer";
    // The longest policy name the console lets through.
    static constexpr int32_t kMaxPolicyNameLength = 45;
    // Images of the shared image list.
    static constexpr int32_t kImageSectionClosed = 12, kImageSectionOpen = 13, kImagePolicy = 16;
    // Help topics by the node clicked.
    static constexpr int32_t kHelpPolicies = helptopic::Policies, kHelpGeneral = helptopic::General;

    frmMDIPolicyExplorer();
    ~frmMDIPolicyExplorer() override;
    using ui::Form::IsLoaded;

    // ---- controls ------------------------------------------------------------
    ui::ControlArray<ui::TreeView> TreeViews{this, "TreeViews", {TreePolicies}};

    // Set while the window is the active child window (tests set it too).
    PolicyExplorerMain Main{*this};

    // ---- IChildWindow / IPolicyExplorerWindow ----------------------------------
    ui::Form& Window() override { return *this; }
    // Reads the tree's selection when the window is loaded (-1 for none) and
    // keeps it; answers the kept value otherwise, without loading the window.
    int32_t SelectedNodeIndex() override;
    // Only keeps the value: the first activation selects that node.
    void SetSelectedNodeIndex(int32_t index) override { storedNodeIndex_ = index; }
    void UpdateMenus() override;
    // The text of a policy's node: its display text, and its name after a date.
    static std::string NodeText(const vrdeng50::clsPolicy& policy);
    void PrepareRedraw() override;
    void CompleteRedraw() override;

    // Selects the node of that 1-based collection index, expanding its parent;
    // an index outside the tree selects nothing.
    void SelectNode(int32_t index);
    clsTreeEx& PolicyTree();

    // ---- events ----------------------------------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Resize() override;
    void Form_Unload(bool& Cancel) override;
    void TreeViews_Click(int Index);
    void TreeViews_DblClick(int Index);
    void TreeViews_NodeClick(int Index, ui::Node& node);
    void TreeViews_Expand(int Index, ui::Node& node);
    void TreeViews_Collapse(int Index, ui::Node& node);
    void TreeViews_KeyDown(int Index, int& KeyCode, int Shift);
    void TreeViews_KeyPress(int Index, int& KeyAscii);
    void TreeViews_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void TreeViews_BeforeLabelEdit(int Index, bool& Cancel);
    void TreeViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString);
    void Main_MenuClick(int32_t& actionId);

    // ---- the tree ----------------------------------------------------------------
    void RedrawPolicyTree();
    void RefreshPolicies();
    // 1-based collection index of the selected node, -1 when none.
    int32_t GetSelectedNodeIndex();
    // The policy of the selected node; nullptr for any other node or none.
    Ptr<clsPolicy> GetSelectedPolicy();
    // The open editor window of the policy: the very same object, or with
    // sameObjectOnly false one of the same name and type; nullptr when none.
    frame::IGroupingPolicyWindow* GetGroupingPolicy(const Ptr<clsPolicy>& policy, bool sameObjectOnly);

    // ---- names ---------------------------------------------------------------------
    // At most 45 characters, each allowed; the empty name passes.
    static bool IsAllowedPolicyName(const std::string& name);
    static bool HasOnlyAllowedChars(const std::string& name);
    static bool IsAllowedNameChar(char c);
    // The name, or the name with "-2", "-3", ... : unique among the work
    // policies, compared in upper case.
    std::string UniquePolicyName(const std::string& name);

    // ---- commands (checkOnly: only answer whether the command applies) -----------
    bool CmdOpenPolicy(bool checkOnly);
    bool CmdNewPolicy(bool checkOnly);
    bool CmdDuplicatePolicy(bool checkOnly);
    bool CmdRenamePolicy(bool checkOnly);
    bool CmdCommitPolicy(bool checkOnly);
    bool CmdDeletePolicy(bool checkOnly);
    bool CmdViewAutomaticPolicy(bool checkOnly);
    bool CmdExportPolicy(bool checkOnly);

    // ---- self-tests ------------------------------------------------------------------
    bool unit_testfrmMIDIPolicyExplorer(std::string& message);
    bool unit_testIsAllowedPolicyName(std::string& message);
    bool unit_testDuplicatePolicy(std::string& message);
    bool unit_testDuplicatePolicySecond(std::string& message);
    bool unit_testPolTrailSpace(std::string& message);
    // Tests 166 and 168: the requirement editor and a set rename, in a new editor window of node 5's policy.
    bool unit_testEditRequirement(std::string& message);
    bool unit_testEditPolicyGroup(std::string& message);
    // The policy is set and the count is the expected one.
    bool testVerifyUnTstPolicy(const Ptr<clsPolicy>& policy, int32_t& count, int32_t& expected);

  protected:
    void Design() override;

  private:
    // The context menu of the node right-clicked (posted by TreeViews_MouseDown).
    void ShowContextMenu(ui::Node& node);
    void AddPolicyNodes(clsTreeEx& tree, ui::Node& sectionNode, vrdeng50::clsPolicySection& section);
    ui::Node* SectionNode(int32_t sectionType);
    ui::Node& AddSelectedPolicyNode(ui::Node* parent, const Ptr<clsPolicy>& policy, const std::string& text);
    void OpenPolicyWindow(const Ptr<clsPolicy>& policy, bool sameObjectOnly);
    // Selected policy of the work section that no editor shows; nullptr otherwise.
    Ptr<clsPolicy> IdleWorkPolicy();
    void SizeTree();
    // Tests 164 and 165: the steps around their own.
    bool DuplicateTest(const char* scenario, std::string& message,
                       void (frmMDIPolicyExplorer::*steps)(bool&));
    // Tests 166 and 168: the steps around the editor window's own.
    bool EditorWindowTest(const char* scenario, const char* failure,
                          bool (*steps)(frmMDIGroupingPolicy& window));
    void DuplicateSteps(bool& result);
    void DuplicateSecondSteps(bool& result);
    void VerifyStep(const std::string& name, int32_t expected, const char* failure, bool& result);

    std::unique_ptr<clsTreeEx> tree_;
    int32_t storedNodeIndex_ = -1;
    bool firstActivation_ = false;
    core::EventGuard guard_{"frmMDIPolicyExplorer"};
};
