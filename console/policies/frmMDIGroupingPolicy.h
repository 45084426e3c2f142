// The policy editor: one child window per open policy. The upper pane holds
// the grouping tree (the one group definition set loaded for editing, by
// category, its groups, conditions and requirements filled as they are
// expanded) and the policy tree (the policy, its platforms and sets); the
// lower pane the policy and attention rules on two tabs. The window has its
// own toolbar bands "Grouping" and "Rules" and an undo stack per pane.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "contracts/Policies.h"
#include "core/EventGuard.h"
#include "core/clsMyClipboardStr.h"
#include "core/clsTreeEx.h"
#include "engine/Helpers.h"
#include "engine/Policy.h"
#include "policies/clsUndo.h"
#include "policies/clsUndoGroupAction.h"
#include "policies/clsUndoPolicyAction.h"
#include "policies/frmEditRequirement.h"
#include "rt/Variant.h"
#include "ui/UI.h"

class frmMain;

class frmMDIGroupingPolicy : public ui::FormClass<frmMDIGroupingPolicy>,
                             public frame::IGroupingPolicyWindow,
                             public IRequirementEditorOwner {
  public:
    template <class T>
    using Ptr = std::shared_ptr<T>;
    using clsPolicy = vrdeng50::clsPolicy;
    using clsGroupDefSet = vrdeng50::clsGroupDefSet;
    using clsEventRules = vrdeng50::clsEventRules;
    using clsEventRule = vrdeng50::clsEventRule;
    using clsRequirement = vrdeng50::clsRequirement;

    static constexpr int TreeGrouping = 0, TreePolicy = 1;
    static constexpr int ListPolicyRules = 0, ListAttentionRules = 1;
    static constexpr int TabStripRules = 0;
    // The tabs, from 1.
    static constexpr int TabPolicy = 1, TabAttention = 2;
    // Captions over the grouping tree, the rule lists and the policy tree.
    static constexpr int LabelGrouping = 0, LabelRules = 1, LabelPolicy = 2;
    // The bar between the panes and its drag bar, the bar between the trees and its drag bar.
    static constexpr int FramePaneSplitter = 0, FramePaneBar = 1, FrameTreeSplitter = 2, FrameTreeBar = 3;
    // Images of the shared image list.
    static constexpr int32_t kImageCategory = 6, kImageCategoryExpanded = 7, kImageCondition = 8,
                             kImageRequirement = 9, kImageSet = 14, kImagePolicy = 16;
    static constexpr const char* kGroupingBar = "Grouping";
    static constexpr const char* kRulesBar = "Rules";
    static constexpr const char* kNoGrouping = "No Grouping loaded";

    // The toolbar layout, $XDG_CONFIG_HOME/vorlane/GroupingPolicyLayout.cfg.
    static std::string LayoutFile();

    frmMDIGroupingPolicy();
    ~frmMDIGroupingPolicy() override;
    using ui::Form::IsLoaded;

    // ---- controls ------------------------------------------------------------
    ui::ControlArray<ui::TreeView> TreeViews{this, "TreeViews", {0, 1}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0, 1}};
    ui::ControlArray<ui::TabStrip> TabStrips{this, "TabStrips", {0}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2, 3}};
    ui::Ctl<ui::CommonDialog> CommonDialogs{this, "CommonDialogs"};
    ui::Ctl<ui::ToolBarManager> SSActiveToolBars{this, "SSActiveToolBars"};

    // ---- frame::IGroupingPolicyWindow -------------------------------------------
    ui::Form& Window() override { return *this; }
    Ptr<clsPolicy> Policy() override { return policy_; }
    // Stores the reference only.
    void SetPolicy(Ptr<clsPolicy> policy) override { policy_ = std::move(policy); }
    void GroupingPolicyToolBarModified(const std::string& toolbarName, bool visible) override;
    ui::ToolBarManager& ToolBars() override { return *SSActiveToolBars; }
    // The frame's items and the window's tools by what applies to the focused
    // pane. Writes nothing before the first activation or during the unload.
    void UpdateMenus() override;
    void FindFirst(const std::string& text, bool matchCase, bool wholeWord) override;

    // ---- public members ------------------------------------------------------------
    clsTreeEx& GroupingTree();
    clsTreeEx& PolicyTree();
    // False for an automatic policy.
    bool CanViewPolicy() const;
    bool ReadOnly() const;
    bool ViewGrouping() const { return viewGrouping_; }
    void SetViewGrouping(bool value);
    bool ViewPolicy() const { return viewPolicy_; }
    void SetViewPolicy(bool value);
    bool ViewHiddenRules() const { return viewHiddenRules_; }
    // A new value refills both rule lists and updates the menus.
    void SetViewHiddenRules(bool value);
    static int32_t Bool2State(bool value) { return value ? 1 : 0; }
    // The set loaded into the grouping tree (nullptr: none); its ReferenceError is handled here.
    Ptr<clsGroupDefSet> CurrentGroupDefSet() const { return currentGroupDefSet_; }
    void SetCurrentGroupDefSet(Ptr<clsGroupDefSet> set);

    // ---- views --------------------------------------------------------------------
    void RefreshPolicyTree();
    void RefreshGroupingTree();
    void RefreshPolicyRules();
    void RefreshAttentionRules();
    void RefreshRules();

    // ---- events ----------------------------------------------------------------------
    void Form_Initialize() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void TreeViews_Expand(int Index, ui::Node& node);
    void TreeViews_Collapse(int Index, ui::Node& node);
    void TabStrips_Click(int Index);
    void TabStrips_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void TabStrips_GotFocus(int Index);
    void SSActiveToolBars_ToolClick(ui::Tool& tool);
    // The toolbar control's notice about a band: 0 closed, 3 shown.
    void SSActiveToolBars_BarNotify(ui::Bar& bar, int32_t code);
    // The frame's commands while the window is active.
    void Main_MenuClick(int32_t& actionId);
    void CurrentGroupDefSet_ReferenceError(int32_t errorType, const Ptr<clsRequirement>& requirement,
                                           bool& cancel);

    // ---- commands: with checkOnly set they change nothing and answer whether they apply
    bool CmdCopy(bool checkOnly);
    bool CmdMove(bool checkOnly);
    bool CmdPaste(bool checkOnly);
    bool CmdDelete(bool checkOnly);
    bool CmdDeletePolicyItem(bool checkOnly);
    bool CmdNewGroupDefSet(bool checkOnly);
    bool CmdNewPlatform(bool checkOnly);
    bool CmdImportGroupDefSet(bool checkOnly);
    bool CmdOpenGroupDefSet(bool checkOnly);
    bool CmdRename(bool checkOnly);
    bool CmdFindNext(bool checkOnly);
    bool CmdSave(bool checkOnly);
    bool CmdNewGroup(bool checkOnly);
    bool CmdNewCondition(bool checkOnly);
    bool CmdNewRequirement(bool checkOnly);
    bool CmdRenameGroup(bool checkOnly);
    bool CmdEditSignificance(bool checkOnly);
    bool CmdCloseGrouping(bool checkOnly);
    bool CmdCheckReferences(bool checkOnly);
    bool CmdImportPolicyRules(bool checkOnly);
    bool CmdNewRule(bool checkOnly, bool newRule);
    // column: the column position, -1 for none.
    bool CmdEditRule(bool checkOnly, float column, bool flag);
    bool CmdToggleHidden(bool& hidden, bool checkOnly);

    // ---- saving ------------------------------------------------------------------------
    // Saves the loaded set when it has unsaved changes (asking first with ask);
    // cancelled when the user cancelled or the reference check reported an error.
    void SaveGrouping(bool ask, bool& cancelled);
    // The same for the policy and attention rules.
    void SaveRules(bool ask, bool& cancelled);

    // ---- sets, platforms and imports (frmMDIGroupingPolicyCommands.cpp) ------------------------
    // The name, else the name followed by "-2", "-3", ... : free among the sets'
    // names, or the policy's platforms' names, case aside.
    static std::string UniqueGroupDefSetName(const std::string& name, const vrdeng50::clsGroupDefSets& sets);
    std::string UniquePlatformName(const std::string& name);
    // The sets of the policy tree's selected policy or platform, else nullptr.
    Ptr<vrdeng50::clsGroupDefSets> GetSelectedGroupDefSets();
    // Not read-only, and the user holds QOREDPOL.
    bool MayEditPolicy() const;
    // Leaves only a record of kind 12 on the clipboard, which no paste accepts.
    static void ClearPolicyClipboard();
    // The item's grouping-tree node, its path expanded, becomes the selection.
    void SelectGroupingItem(const rt::ObjectPtr& item);
    // Self-tests of the sets and imports (frmMDIGroupingPolicySets_selftest.cpp).
    bool unit_testfrmMDIGroupingPolicy(std::string& message);
    bool unit_testImportPolicyWizardFile(std::string& message);
    bool unit_importPolicyCheck(std::string& message);
    void OpenScenarioSet(const std::string& scenario);

    // ---- rule lists and rows, positions from 1 --------------------------------------------
    // ListViews(0) for policy rules, ListViews(1) for attention rules, else nullptr.
    ui::ListView* GetEventRulesListView(const clsEventRules& rules);
    // The rule list a list view shows, or nullptr.
    Ptr<clsEventRules> GetListViewEventRules(const ui::ListView& list);
    int32_t EventRuleIndexToListIndex(const clsEventRules& rules, int32_t ruleIndex) const;
    int32_t ListIndexToEventRuleIndex(const clsEventRules& rules, int32_t row) const;
    // The rule of the selected row of the focused rule list, or nullptr.
    Ptr<clsEventRule> GetSelectedEventRule();

    // ---- undo (frmMDIGroupingPolicyUndo.cpp) --------------------------------------------------
    // The one way to record an undoable change of the grouping: build makes it,
    // with one builder call, on a new action pushed on the grouping stack
    // (linked: one Undo also takes back the step before), and the grouping is
    // marked modified. A step the engine refuses comes off the stack again and
    // the mark is as it was; putBack puts back what build wrote before the
    // refusal; the node of the category (1 to 5; 0: none) shows the engine's
    // groups again and the menus are updated; the failure passes on.
    Ptr<clsUndoGroupAction> RecordGroupingStep(const std::function<void(clsUndoGroupAction&)>& build,
                                               int32_t category = 0,
                                               const std::function<void()>& putBack = {},
                                               bool linked = false);
    // The same for the policy rules (ruleSetType 1) or the attention rules (2):
    // after a refusal the rule list shows the engine's rules again.
    Ptr<clsUndoPolicyAction> RecordRulesStep(int32_t ruleSetType,
                                             const std::function<void(clsUndoPolicyAction&)>& build,
                                             const std::function<void()>& putBack = {}, bool linked = false);
    // The stacks, made on first use: Undo and Redo run on them.
    clsUndo& GroupingUndo() { return Made(groupingUndo_); }
    clsUndo& PolicyRulesUndo() { return Made(policyRulesUndo_); }
    clsUndo& AttentionRulesUndo() { return Made(attentionRulesUndo_); }
    // Unsaved changes of the grouping and of the rules: a recorded step sets its
    // mark, a load or a save clears it (tests set it to stand for a change).
    bool GroupingModified() const { return groupingModified_; }
    void SetGroupingModified(bool modified) { groupingModified_ = modified; }
    bool RulesModified() const { return rulesModified_; }
    void SetRulesModified(bool modified) { rulesModified_ = modified; }
    // The grouping-tree node of a category, group, condition or requirement of
    // the loaded set, every node above it expanded (loading the levels on the
    // way); the node itself is left as it is. nullptr for any other object.
    ui::Node* GetGroupingNodeEnsureVisible(const rt::ObjectPtr& item);

    // ---- layout ----------------------------------------------------------------------------
    void ArrangePanes();
    void ArrangeGroupingPane(float top, float height);
    void ArrangeRulesPane(float top, float height);
    void FocusGroupingTree();
    void FocusRuleList();
    void DisableWindowTools();

    // ---- clipboard and menus (frmMDIGroupingPolicyClipboard.cpp, ...Menus.cpp) --------------------
    // The undo stack of the focused pane (made on first use); nullptr for any other focus.
    clsUndo* GetActiveUndo();
    // The payload writers: with checkOnly set they only add the effects (1 copy,
    // 2 move) and answer success; the paste procedures take what they write.
    void WriteGroupDefSetPayload(clsMyClipboardStr& payload, ui::Node* node, bool move, int32_t& effects,
                                 bool checkOnly, bool& success);
    void WriteGroupingItemPayload(clsMyClipboardStr& payload, ui::Node* node, int32_t& effects,
                                  bool checkOnly, bool& success);
    // list: 0 policy rules, 1 attention rules.
    void WriteEventRulePayload(clsMyClipboardStr& payload, int32_t list, ui::ListItem* row, int32_t& effects,
                               bool checkOnly, bool& success);
    // The target node is replaced by the node of the pasted set, which is selected.
    void PasteGroupDefSet(clsMyClipboardStr& payload, ui::Node*& target, int32_t& effects, bool move,
                          bool checkOnly, bool& success);
    // column: 0 to 6, -1 for none.
    void PasteEventRules(clsMyClipboardStr& payload, ui::ListView& list, ui::ListItem* row, int32_t column,
                         int32_t& effects, bool checkOnly, bool& success);
    void PasteGroupingItems(clsMyClipboardStr& payload, ui::Node*& target, int32_t& effects, bool move,
                            bool& movedInPlace, bool checkOnly, bool& success);
    // The category whose groups a rule column takes: 1 to 5, -1 for none.
    static int32_t EventRuleColumnToGroupCategory(int32_t column);
    // GroupingItemKind, GroupingItemCategory and the trees' focus and click
    // handlers are the tree panes' (below).
    void ListViews_GotFocus(int Index);
    void ListViews_ItemClick(int Index, ui::ListItem& item);
    bool unit_testPolicyViewRefresh(std::string& message);

    // ---- self-tests (frmMDIGroupingPolicy_selftest.cpp) ----------------------------------------
    bool unit_testPolicyViewHiddenRules(std::string& message);
    rt::Variant testFirstPolicyViewLoad(const Ptr<clsPolicy>& policy);
    rt::Variant testSecondPolicyViewLoad(const Ptr<clsPolicy>& policy);

    // ---- state ---------------------------------------------------------------------------------
    // The two rules the rule-list handlers keep between events.
    Ptr<clsEventRule> DragEventRule, DropEventRule;
    bool FirstActivation = false;
    bool ReferenceErrorReported = false;
    bool ReferenceCheckCancelled = false;
    // The share of the client width given to the grouping tree, of the height to the upper pane.
    float SplitRatioX = 0.66f;
    float SplitRatioY = 0.5f;
    // The data object of a drag in progress and the object the find last stopped at.
    rt::ObjectPtr DragItem, FindObject;
    std::string DragStartCaption, DragOverCaption;
    // Only the self-tests clear it: the import of policy rules runs while it is set.
    bool ImportEnabled = true;
    // The last click on the tab strip came from the mouse.
    bool TabMouseClick = false;
    // The vocabulary, made on first use.
    vrdeng50::clsFieldTexts& FieldTexts();

    // ---- grouping: the tree panes, their label edits and the in-place requirement editor
    // Set the help topic, then the menu states.
    void TreeViews_GotFocus(int Index);
    void TreeViews_NodeClick(int Index, ui::Node& node);
    // The help topic of a tree's focus (node nullptr) or of a clicked node.
    void SetTreeHelpContext(int Index, const ui::Node* node);
    // Enter does nothing in either tree.
    void TreeViews_KeyPress(int Index, int& KeyAscii);
    // Delete: Edit > Delete in the grouping tree, the policy item's delete in the policy
    // tree; F2 starts a label edit.
    void TreeViews_KeyDown(int Index, int& KeyCode, int Shift);
    void TreeViews_DblClick(int Index);
    void TreeViews_MouseMove(int Index, int Button, int Shift, float X, float Y);
    // Left button: the pressed node becomes DragItem; right button: the node's context menu.
    void TreeViews_MouseDown(int Index, int Button, int Shift, float X, float Y);
    // Every grouping-tree label edit is cancelled here: a group opens its significance
    // dialog, a requirement the in-place editor.
    void TreeViews_BeforeLabelEdit(int Index, bool& Cancel);
    // Renames a platform or a set of the policy tree; an empty text (Esc) keeps the old name.
    void TreeViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString);
    // Not empty, and every character a to z (either case), 0 to 9, "-", "_", "$", "#" or blank.
    static bool IsValidPolicyItemName(const std::string& name);
    static bool IsValidNameChar(char c);
    // 4 for a group, 5 for a condition, 6 for a requirement, 0 for anything else.
    static int32_t GroupingItemKind(const rt::ObjectPtr& item);
    // The category code (1 to 5) of a category collection or of the group above an item; 0 otherwise.
    static int32_t GroupingItemCategory(const rt::ObjectPtr& item);
    // IRequirementEditorOwner: one grouping undo step each; a refused change comes off the
    // stack, the modified mark is as before and the failure passes on to the editor.
    void ChangeRequirementByField(const Ptr<clsRequirement>& requirement, int32_t type, int32_t field,
                                  const std::string& value) override;
    void ChangeRequirementByInOut(const Ptr<clsRequirement>& requirement, int32_t type,
                                  const std::string& value) override;
    void ChangeRequirementByTime(const Ptr<clsRequirement>& requirement, int32_t type, int32_t fromDay,
                                 int16_t fromHour, int16_t fromMinute, int32_t toDay, int16_t toHour,
                                 int16_t toMinute) override;
    // frmEditGroup on the group in a mode (0 rename, 1 significance, 2 new group), modal over the frame.
    void ShowGroupDialog(const Ptr<vrdeng50::clsGroupDef>& group, int32_t action, bool* canceled = nullptr);
    // Self-test steps for the Policy Explorer's tests (frmMDIGroupingPolicy_selftest.cpp).
    bool testOpenEditRequirement(const std::string& folder);
    bool testEditGroup();

    // ---- find, mouse, drag and drop (frmMDIGroupingPolicyFind.cpp, ...Mouse.cpp, ...Drag.cpp) ----
    // The last search FindFirst was given.
    std::string FindText;
    bool FindMatchCase = false, FindWholeWord = false;
    // Where each pane's search cycle began; empty between cycles.
    rt::ObjectPtr GroupingFindStart;
    Ptr<clsEventRule> PolicyRulesFindStart, AttentionRulesFindStart;
    // Whole words: the characters beside the text are not letters a to z (either case).
    static bool MatchText(const std::string& text, const std::string& search, bool matchCase, bool wholeWord);
    // A group by its name, a condition or requirement by its text; anything else never matches.
    bool MatchGroupingItem(const rt::ObjectPtr& item, const std::string& search, bool matchCase,
                           bool wholeWord);
    // Fields 1 to 7, then the ID, then the description.
    static bool MatchEventRule(const clsEventRule& rule, const std::string& search, bool matchCase,
                               bool wholeWord);
    static bool IsGroupingItem(const rt::ObjectPtr& object);
    // The item after item in tree order (each group, its conditions each followed by its requirements,
    // categories 1 to 5, wrapping round); container and position carry the walk from call to call
    // (an empty container: start from item). No item only for a set without groups.
    void NextGroupingItem(rt::ObjectPtr& container, int32_t& position, rt::ObjectPtr& item);
    bool FindInGrouping(bool checkOnly);
    bool FindInRules(ui::ListView& list, const Ptr<clsEventRules>& rules, Ptr<clsEventRule>& start,
                     bool checkOnly);
    // The rule lists by mouse and keys, the tabs under a drag, the splitters.
    void ListViews_DblClick(int Index);
    void ListViews_KeyDown(int Index, int& KeyCode, int Shift);
    void ListViews_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void PopupRuleMenu();
    void TabStrips_OLEDragOver(int Index, ui::DataObject& Data, int32_t& Effect, int Button, int Shift,
                               float X, float Y, int State);
    // A point of the strip (x, y) on a tab whose rectangle is in the container's coordinates; edges included.
    static bool TabHitTest(float stripTop, const ui::Tab& tab, float x, float y);
    void Frames_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void Frames_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void Frames_MouseUp(int Index, int Button, int Shift, float X, float Y);
    // The x of the last press in either rule list (the double click's field).
    float ListMouseX = 0;
    // The pointer on the splitter when the left button went down.
    float SplitterStartX = 0, SplitterStartY = 0;
    // Drag and drop of rules, sets and grouping items (also between editor windows).
    void ListViews_OLEStartDrag(int Index, ui::DataObject& Data, int32_t& AllowedEffects);
    void ListViews_OLEDragOver(int Index, ui::DataObject& Data, int32_t& Effect, int Button, int Shift,
                               float X, float Y, int State);
    void ListViews_OLEDragDrop(int Index, ui::DataObject& Data, int32_t& Effect, int Button, int Shift,
                               float X, float Y);
    void ListViews_OLECompleteDrag(int Index, int32_t& Effect);
    void TreeViews_OLEStartDrag(int Index, ui::DataObject& Data, int32_t& AllowedEffects);
    void TreeViews_OLEDragOver(int Index, ui::DataObject& Data, int32_t& Effect, int Button, int Shift,
                               float X, float Y, int State);
    void TreeViews_OLEDragDrop(int Index, ui::DataObject& Data, int32_t& Effect, int Button, int Shift,
                               float X, float Y);
    void TreeViews_OLECompleteDrag(int Index, int32_t& Effect);
    // The pane that took the last drop in this window (compared only); cleared when a drag starts here.
    const ui::Control* DropTarget = nullptr;
    // A drag started in this window and has not completed.
    bool DragInWindow = false;

  protected:
    void Design() override;

  private:
    frmMain* Frame() const;
    bool Classic() const;
    void BindMain();
    void UnbindMain();
    void ShowRuleList(int tab);
    void FillRuleList(ui::ListView& list, const Ptr<clsEventRules>& rules);
    void LoadGroupingChildren(ui::Node& node);
    // grouping: tree panes
    void BindTreeEvents();
    void ShowTreeContextMenu(int Index, ui::Node& node);
    void OpenRequirementEditor(const Ptr<clsRequirement>& requirement, bool& Cancel);
    void EndRequirementEditing();
    void CloseRequirementEditor();
    void BindMouseHandlers();
    void BindDragHandlers();

    // undo: the stacks and the marks, written only through the recording above
    static clsUndo& Made(std::unique_ptr<clsUndo>& stack);
    void ShowRefusedStep(int32_t category, int32_t ruleSetType);
    std::unique_ptr<clsUndo> groupingUndo_, policyRulesUndo_, attentionRulesUndo_;
    bool groupingModified_ = false, rulesModified_ = false;

    Ptr<clsPolicy> policy_;
    Ptr<clsGroupDefSet> currentGroupDefSet_;
    int referenceErrorToken_ = 0;
    std::unique_ptr<clsTreeEx> groupingTree_, policyTree_;
    std::unique_ptr<vrdeng50::clsFieldTexts> fieldTexts_;
    bool viewPolicy_ = true, viewGrouping_ = true, viewHiddenRules_ = false;
    bool unloading_ = false;
    // The first activation has run (UpdateMenus writes from then on).
    bool activated_ = false;
    // Counted in with the frame's GroupingPolicyOpen.
    bool countedOpen_ = false;
    int mainToken_ = 0;
    bool mainBound_ = false;
    core::EventGuard guard_{"frmMDIGroupingPolicy"};
};
