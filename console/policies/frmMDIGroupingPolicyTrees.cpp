// The policy editor's two trees on user events: help contexts and menu
// states, keys, the tool tip, label edits (renaming platforms and sets, the
// group dialog and the in-place requirement editor), context menus, and the
// window's side of the requirement editor's commit.
#include <array>
#include <string>
#include <vector>

#include "core/CommonControlFunc.h"
#include "core/HelpTopics.h"
#include "core/MListViewEx.h"
#include "core/PublicsVrdgui.h"
#include "engine/Policy.h"
#include "frame/PaneContextMenu.h"
#include "frame/ToolTable.h"
#include "frame/frmMain.h"
#include "policies/frmEditGroup.h"
#include "policies/frmEditRequirement.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "rt/Error.h"
#include "rt/Strings.h"
#include "ui/Services.h"

namespace act = frame::act;

namespace {

// Turns what the user does in the policy and grouping trees into commands, menus and edits of the
// engine's objects. Each handler gets the tree's index, finds the object behind a node through
// that tree's clsTreeEx wrapper, and picks its action by the object's class. Renames of sets and
// platforms run through the policy tree's own label edit: the before event admits them, the after
// event checks and stores the name. In the grouping tree a label edit is just a trigger, cancelled
// each time, that opens the group dialog or the requirement editor instead. Handler bodies run
// inside guard_, whose optional last function is the clean-up after a failure.
constexpr int32_t kHelpGroupingTree = helptopic::GroupingTree, kHelpPolicyTree = helptopic::PolicyTree,
                  kHelpSet = helptopic::GroupDefinitionSet, kHelpPlatform = helptopic::PolicyPlatform,
                  kHelpGroup = helptopic::Group, kHelpCondition = helptopic::Condition,
                  kHelpRequirement = helptopic::Requirement;

// Help topics of the category nodes, looked up by the node's visible text. The match is exact and
// case-sensitive, so a changed caption needs the same change here, or the help context stays as it
// was.
constexpr std::array<std::pair<const char*, int32_t>, 5> kCategoryHelp{{{"Who", helptopic::WhoGroups},
                                                                        {"What", helptopic::WhatGroups},
                                                                        {"When", helptopic::WhenGroups},
                                                                        {"Where", helptopic::WhereGroups},
                                                                        {"OnWhat", helptopic::OnWhatGroups}}};

constexpr const char* kInvalidSetName = "Group Definition Set Name contain invalid characters";

// A null object gives an empty string, which equals none of the class names compared in this code,
// so callers can pass a lookup's result on without a null check.
std::string ClassOf(const rt::ObjectPtr& object) { return object ? object->ClassName() : std::string(); }

}  // namespace

// Both trees share one set of handlers; the index i tells them apart as TreeGrouping or
// TreePolicy. The lambdas hold a bare this, so they may run only while the window exists. KeyCode,
// KeyAscii, cancel and text are references because the handlers answer the tree through them.
void frmMDIGroupingPolicy::BindTreeEvents() {
    TreeViews.on.GotFocus = [this](int i) { TreeViews_GotFocus(i); };
    TreeViews.on.NodeClick = [this](int i, ui::Node& n) { TreeViews_NodeClick(i, n); };
    TreeViews.on.KeyPress = [this](int i, int& key) { TreeViews_KeyPress(i, key); };
    TreeViews.on.KeyDown = [this](int i, int& key, int shift) { TreeViews_KeyDown(i, key, shift); };
    TreeViews.on.DblClick = [this](int i) { TreeViews_DblClick(i); };
    TreeViews.on.MouseMove = [this](int i, int b, int s, float x, float y) {
        TreeViews_MouseMove(i, b, s, x, y);
    };
    TreeViews.on.MouseDown = [this](int i, int b, int s, float x, float y) {
        TreeViews_MouseDown(i, b, s, x, y);
    };
    TreeViews.on.BeforeLabelEdit = [this](int i, bool& cancel) { TreeViews_BeforeLabelEdit(i, cancel); };
    TreeViews.on.AfterLabelEdit = [this](int i, bool& cancel, std::string& text) {
        TreeViews_AfterLabelEdit(i, cancel, text);
    };
}

// ---- focus, clicks, keys and the tool tip ----------------------------------------------

void frmMDIGroupingPolicy::SetTreeHelpContext(int Index, const ui::Node* node) {
    if (!node) {
        HelpContextID = Index == TreeGrouping ? kHelpGroupingTree : kHelpPolicyTree;
        return;
    }
    clsTreeEx& tree = Index == TreeGrouping ? GroupingTree() : PolicyTree();
    const std::string cls = ClassOf(tree.GetObject(*node));
    if (Index == TreePolicy) {
        if (cls == "clsPolicy") HelpContextID = kHelpPolicyTree;
        if (cls == "clsGroupDefSet") HelpContextID = kHelpSet;
        if (cls == "clsGPlatform") HelpContextID = kHelpPlatform;
    } else if (cls == "clsGroupDefSet") {
        HelpContextID = kHelpGroupingTree;
    } else if (cls == "clsGroupDefs") {
        for (auto [text, help] : kCategoryHelp)
            if (node->Text() == text) HelpContextID = help;
    } else if (cls == "clsGroupDef") {
        HelpContextID = kHelpGroup;
    } else if (cls == "clsCondition") {
        HelpContextID = kHelpCondition;
    } else if (cls == "clsRequirement") {
        HelpContextID = kHelpRequirement;
    }
}

void frmMDIGroupingPolicy::TreeViews_KeyPress(int, int& KeyAscii) {
    guard_("TreeViews_KeyPress", [&] {
        // Zero swallows the character, so Return has no further effect in the tree.
        if (KeyAscii == ui::vbKeyReturn) KeyAscii = 0;
    });
}

void frmMDIGroupingPolicy::TreeViews_KeyDown(int Index, int& KeyCode, int) {
    guard_("TreeViews_KeyDown", [&] {
        // The keys of a label edit are the edit's.
        if (TreeViews[Index].EditingNode()) return;
        // Delete goes through the frame's menu click, the same route as the menu command, rather
        // than deleting here. The tree picks the action, since the two trees have separate delete
        // commands. Without a frame the key does nothing.
        if (KeyCode == ui::vbKeyDelete) {
            // The grouping tree deletes the item pointed at, undoably, as its menus do.
            if (frmMain* frame = Frame())
                frame->MenuClick(Index == TreeGrouping ? act::EditDelete : act::PolicyDelete);
        } else if (KeyCode == ui::vbKeyF2) {
            // Starting the edit raises TreeViews_BeforeLabelEdit, which decides whether the node
            // may be edited and what opens for it.
            TreeViews[Index].StartLabelEdit();
        } else if (KeyCode == ui::vbKeyApps) {
            // The Apps key shows the menu at once for the selected node; unlike a right click
            // there is no mouse handling to wait for.
            if (ui::Node* node = TreeViews[Index].SelectedItem().get()) ShowTreeContextMenu(Index, *node);
        }
    });
}

// In the policy tree a double click sends the open command whatever node is selected. In the
// grouping tree it acts on requirements alone, through StartLabelEdit, so the read-only and type
// checks of TreeViews_BeforeLabelEdit apply here too.
void frmMDIGroupingPolicy::TreeViews_DblClick(int Index) {
    guard_("TreeViews_DblClick", [&] {
        if (Index == TreePolicy) {
            if (frmMain* frame = Frame()) frame->MenuClick(act::PolicyOpen);
        } else if (std::dynamic_pointer_cast<clsRequirement>(GroupingTree().SelectedObject())) {
            TreeViews[TreeGrouping].StartLabelEdit();
        }
    });
}

void frmMDIGroupingPolicy::TreeViews_MouseMove(int Index, int, int, float X, float Y) {
    guard_("TreeViews_MouseMove", [&] {
        if (Index != TreeGrouping) return;
        ui::TreeView& tree = TreeViews[TreeGrouping];
        ui::Node* node = tree.HitTest(X, Y);
        // The tip belongs to group nodes; over other nodes or empty space it becomes the empty
        // text.
        const bool group = node && ClassOf(GroupingTree().GetObject(*node)) == "clsGroupDef";
        const std::string tip = group ? "Group Name (Significance)" : "";
        // Assigned only on a change, because this runs with each mouse movement and the tip is
        // usually the same as before.
        if (tree.ToolTipText() != tip) tree.ToolTipText = tip;
    });
}

// ---- context menus -------------------------------------------------------------------------

void frmMDIGroupingPolicy::TreeViews_MouseDown(int Index, int Button, int, float X, float Y) {
    guard_(
        "TreeViews_MouseDown",
        [&] {
            ui::TreeView& tree = TreeViews[Index];
            clsTreeEx& wrapper = Index == TreeGrouping ? GroupingTree() : PolicyTree();
            ui::Node* node = tree.HitTest(X, Y);
            if (Button == ui::vbLeftButton) {
                // Cleared on empty space, so that the item of an earlier press does not stay
                // behind as the drag item.
                DragItem = node ? wrapper.GetObject(*node) : nullptr;
                return;
            }
            if (Button != ui::vbRightButton || !node) return;
            // Selected before the menu is built, so that the selection and the node the menu is
            // for are the same.
            tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*node));
            // The menu once the click has ended: the tree's own handling of the click comes first.
            std::weak_ptr<rt::Object> self = weak_from_this();
            // The queued call may run after the window is gone or the node is removed. The weak
            // pointer reveals the first without keeping the window alive; the shared one keeps the
            // node object valid so that IsAlive can be asked.
            std::shared_ptr<ui::Node> clicked = tree.Nodes.Shared(*node);
            ui::Post([self, clicked, Index] {
                auto keep = self.lock();
                if (!keep || !clicked->IsAlive()) return;
                static_cast<frmMDIGroupingPolicy*>(keep.get())->ShowTreeContextMenu(Index, *clicked);
            });
        },
        [] { core::CancelHourglass(); });
}

// Chooses a menu by the class of the node's object and lists each entry with its enabled state.
// The Cmd methods called with true answer whether the command applies now, and with false they
// carry it out. Reached from the queued right click and directly from the Apps key.
void frmMDIGroupingPolicy::ShowTreeContextMenu(int Index, ui::Node& node) {
    guard_(
        "TreeViews_MouseDown",
        [&] {
            // A queued call can arrive while the window is closing, when its trees should no
            // longer be used.
            if (!IsLoaded() || unloading_) return;
            clsTreeEx& wrapper = Index == TreeGrouping ? GroupingTree() : PolicyTree();
            const std::string cls = ClassOf(wrapper.GetObject(node));
            std::string menu;
            std::vector<frame::MenuEntryState> states;
            // The common tail of the grouping item menus: Cut is Copy and Delete both.
            auto editItems = [&](const std::string& prefix) {
                // Both answers are kept because Cut needs the two together: with copy true and
                // remove false, Copy is enabled while Cut and Delete are not. The prefix completes
                // the names, so "mnuGroup" gives "mnuGroupCut".
                const bool copy = CmdCopy(true), remove = CmdDelete(true);
                states.push_back({prefix + "Cut", copy && remove});
                states.push_back({prefix + "Copy", copy});
                states.push_back({prefix + "Paste", CmdPaste(true)});
                states.push_back({prefix + "Delete", remove});
            };
            if (Index == TreePolicy) {
                if (cls == "clsPolicy") {
                    menu = "mnuMDIPolicy";
                    states = {{"mnuMDIPolicyNewPlatform", CmdNewPlatform(true)},
                              {"mnuMDIPolicyNewGroupDefSet", CmdNewGroupDefSet(true)},
                              {"mnuMDIPolicyImportGroupDefinitionSet", CmdImportGroupDefSet(true)},
                              {"mnuMDIPolicyPaste", CmdPaste(true)}};
                } else if (cls == "clsGPlatform") {
                    menu = "mnuGPlatform";
                    states = {{"mnuGPlatformNewGroupDefSet", CmdNewGroupDefSet(true)},
                              {"mnuGPlatformImportGroupDefinitionSet", CmdImportGroupDefSet(true)},
                              {"mnuGPlatformPaste", CmdPaste(true)},
                              {"mnuGPlatformDelete", CmdDeletePolicyItem(true)}};
                } else if (cls == "clsGroupDefSet") {
                    menu = "mnuGroupDefSet";
                    states = {{"mnuGroupDefSetOpen", CmdOpenGroupDefSet(true)},
                              {"mnuGroupDefSetCopy", CmdCopy(true)},
                              {"mnuGroupDefSetMove", CmdMove(true)},
                              {"mnuGroupDefSetDelete", CmdDeletePolicyItem(true)}};
                }
            } else if (cls == "clsGroupDefs") {
                menu = "mnuGroups";
                states = {{"mnuGroupsNewGroup", CmdNewGroup(true)}, {"mnuGroupsPaste", CmdPaste(true)}};
            } else if (cls == "clsGroupDef") {
                menu = "mnuGroup";
                states = {{"mnuGroupNewCondition", CmdNewCondition(true)},
                          {"mnuGroupRename", CmdRenameGroup(true)},
                          {"mnuGroupEdit", CmdEditSignificance(true)}};
                // Must follow the assignment to states: editItems appends, while the assignment
                // replaces the whole list.
                editItems("mnuGroup");
            } else if (cls == "clsCondition") {
                menu = "mnuCondition";
                states = {{"mnuConditionNewRequirement", CmdNewRequirement(true)}};
                editItems("mnuCondition");
            } else if (cls == "clsRequirement") {
                menu = "mnuRequirement";
                // Its Edit sends Edit Significance, which never applies to a requirement.
                states = {{"mnuRequirementEdit", false}};
                editItems("mnuRequirement");
            }
            // A node whose class has no branch, such as the set at the root of the grouping tree,
            // leaves the name empty and gets no menu.
            if (!menu.empty()) frame::PopupContextMenu(*this, menu, states);
        },
        [] { core::CancelHourglass(); });
}

// ---- label edits ---------------------------------------------------------------------------

void frmMDIGroupingPolicy::TreeViews_BeforeLabelEdit(int Index, bool& Cancel) {
    guard_(
        "TreeViews_BeforeLabelEdit",
        [&] {
            if (ReadOnly()) {
                Cancel = true;
                return;
            }
            if (Index == TreePolicy) {
                const std::string cls = ClassOf(PolicyTree().SelectedObject());
                if (cls != "clsGroupDefSet" && cls != "clsGPlatform") Cancel = true;
                return;
            }
            // The grouping tree never edits a label itself.
            Cancel = true;
            rt::ObjectPtr object = GroupingTree().SelectedObject();
            if (auto group = std::dynamic_pointer_cast<vrdeng50::clsGroupDef>(object)) {
                ShowGroupDialog(group, frmEditGroup::ActionSignificance);
            } else if (auto requirement = std::dynamic_pointer_cast<clsRequirement>(object)) {
                const int32_t type = requirement->RequirementType();
                // Requirements of types 7 and 8 do not open the in-place editor; for them the
                // request simply ends as cancelled.
                if (type != 7 && type != 8) OpenRequirementEditor(requirement, Cancel);
            }
        },
        [&] { Cancel = true; });
}

// The editor laid over the selected node's label, on the screen.
void frmMDIGroupingPolicy::OpenRequirementEditor(const Ptr<clsRequirement>& requirement, bool& Cancel) {
    ui::TreeView& tree = TreeViews[TreeGrouping];
    // The selection alone leaves collapsed parents collapsed.
    if (ui::Node* node = tree.SelectedItem.Raw().get()) node->EnsureVisible();
    float labelLeft = 0, labelTop = 0, labelWidth = 0, labelHeight = 0;
    // A nonzero result means the label's place is unknown, so the editor is not shown. The caller
    // has already set Cancel, so the label edit stays refused on these early returns.
    if (CommonControlFunc::TreeViewHitTest(tree, labelLeft, labelTop, labelWidth, labelHeight) != 0) return;
    float left = 0, top = 0, width = 0, height = 0;
    if (PublicsVrdgui::GetWindowRectTwips(tree, left, top, width, height) != 0) return;
    frmMain* frame = Frame();
    frmEditRequirement& editor = frmEditRequirement::instance();
    // The label's position is relative to the tree and the tree's is on the screen, so their sum
    // is the editor's place. With the tree at 3000 and the label at 450, Left becomes 3450.
    editor.Left = static_cast<int32_t>(left + labelLeft);
    editor.Top = static_cast<int32_t>(top + labelTop);
    // The requirement and the parent window are handed over before Show, so the editor has both
    // when it appears. It is modeless, so Show returns while editing goes on.
    editor.Requirement(requirement);
    editor.ParentWindow = this;
    editor.Show(ui::vbModeless, frame);
    Cancel = true;
}

// Ends an edit in progress. Both conditions are asked first, so a call with no editor open has no
// effect.
void frmMDIGroupingPolicy::EndRequirementEditing() {
    if (frmEditRequirement::hasInstance() && frmEditRequirement::instance().IsLoaded())
        frmEditRequirement::instance().EndEditing();
}

// Stores a new platform or set name typed in the policy tree. Cancel set to true makes the tree
// keep the old label; left false, the name has gone to the engine object. Edits in the grouping
// tree are refused here too, since its changes are made in other windows.
void frmMDIGroupingPolicy::TreeViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString) {
    guard_(
        "TreeViews_AfterLabelEdit",
        [&] {
            if (Index != TreePolicy) {
                Cancel = true;
                return;
            }
            // Esc hands over the empty text: the old name stays, without a word.
            if (NewString.empty()) {
                Cancel = true;
                return;
            }
            // Kept before trimming, to tell later whether the label the tree takes differs from
            // the stored name.
            const std::string typed = NewString;
            // Trimming comes after the test for Esc, so a text of blanks alone is not taken for
            // Esc. It becomes empty here and is then refused as an invalid name.
            NewString = rt::Trim(NewString);
            rt::ObjectPtr object = PolicyTree().SelectedObject();
            ui::TreeView& tree = TreeViews[TreePolicy];
            std::shared_ptr<ui::Node> node =
                tree.SelectedItem.Raw() ? tree.Nodes.Shared(*tree.SelectedItem.Raw()) : nullptr;
            // The tree takes the typed text; the node shows the stored, trimmed name.
            auto showStored = [&](const std::string& name) {
                // Typing " AIX " stores "AIX"; the two differ, so the node's text is corrected.
                // Typing "AIX" needs no correction.
                if (!node || name == typed) return;
                // Posted because the tree puts in the typed text after this handler returns and
                // would overwrite a text set now. The node may be removed meanwhile, hence the
                // check.
                ui::Post([node, name] {
                    if (node->IsAlive()) node->Text = name;
                });
            };
            if (auto platform = std::dynamic_pointer_cast<vrdeng50::clsGPlatform>(object)) {
                // An invalid platform name is refused without a message, unlike a set's.
                if (!IsValidPolicyItemName(NewString)) {
                    Cancel = true;
                    return;
                }
                platform->Name(NewString);
                showStored(platform->Name());
            } else if (auto set = std::dynamic_pointer_cast<clsGroupDefSet>(object)) {
                if (!IsValidPolicyItemName(NewString)) {
                    Cancel = true;
                    // In unit test mode neither the message box nor the new edit is started, as
                    // both would wait for a user. Otherwise the edit opens again after the message
                    // for another try.
                    if (!PublicsVrdgui::IsUnitTestMode()) {
                        ui::MsgBox(
                            "The name may hold only the letters a to z, the digits 0 to 9, blanks "
                            "and the characters - _ $ #.",
                            ui::vbOKOnly + ui::vbExclamation, kInvalidSetName);
                        tree.StartLabelEdit();
                    }
                    return;
                }
                set->Name(NewString);
                showStored(set->Name());
            } else {
                Cancel = true;
            }
        },
        [&] { Cancel = true; });
}

// Compares character codes and not the locale, so accented letters and other non-ASCII bytes are
// refused. Capitals are folded first: 'G' is 71, 71 - 65 + 97 is 103, which is 'g' and passes.
bool frmMDIGroupingPolicy::IsValidNameChar(char c) {
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '-' || lower == '_' ||
           lower == '$' || lower == '#' || lower == ' ';
}

// Expects a name already trimmed, since blanks count as valid characters. "AIX_group" passes,
// "a/b" fails at the slash, and the empty name is refused.
bool frmMDIGroupingPolicy::IsValidPolicyItemName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!IsValidNameChar(c)) return false;
    return true;
}

// ---- kinds and categories of grouping items ------------------------------------------------

int32_t frmMDIGroupingPolicy::GroupingItemKind(const rt::ObjectPtr& item) {
    const std::string cls = ClassOf(item);
    if (cls == "clsGroupDef") return 4;
    if (cls == "clsCondition") return 5;
    if (cls == "clsRequirement") return 6;
    return 0;
}

// Climbs from the item to its category collection, each step filling the variable the next one
// reads: a requirement gives its condition, that its group, that the collection. The order of the
// steps therefore matters. Null, another class or a missing parent on the way gives 0, which lies
// outside the 1 to 5 that ShowRefusedStep accepts as categories.
int32_t frmMDIGroupingPolicy::GroupingItemCategory(const rt::ObjectPtr& item) {
    Ptr<vrdeng50::clsGroupDefs> groups = std::dynamic_pointer_cast<vrdeng50::clsGroupDefs>(item);
    Ptr<vrdeng50::clsCondition> condition = std::dynamic_pointer_cast<vrdeng50::clsCondition>(item);
    Ptr<vrdeng50::clsGroupDef> group = std::dynamic_pointer_cast<vrdeng50::clsGroupDef>(item);
    if (auto requirement = std::dynamic_pointer_cast<clsRequirement>(item)) condition = requirement->Parent();
    if (condition) group = condition->Parent();
    if (group) groups = group->Parent();
    return groups ? groups->Category() : 0;
}
