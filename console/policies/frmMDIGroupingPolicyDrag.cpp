// The policy editor's drag and drop: rules within and between the rule
// lists, sets in the policy tree, groups, conditions and requirements in the
// grouping tree, also between editor windows. The drag carries the same
// records as the clipboard; the paste procedures decide what a drop may do,
// and the window the drag started in removes what was moved, on the undo
// stack of the pane it came from.
#include "core/BusyStack.h"
#include "core/CommonControlFunc.h"
#include "core/clsClipboard.h"
#include "frame/frmDragOverScroll.h"
#include "os/Clipboard.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "policies/frmMDIGroupingPolicyParts.h"

namespace {

using groupingpolicy::ImageOf;
using groupingpolicy::kDropCopy;
using groupingpolicy::kDropMove;
using groupingpolicy::kDropNone;

// The record a drag carries under the private format; false (record empty) without it.
bool DragRecord(ui::DataObject& data, clsMyClipboardStr& record) {
    if (!data.GetFormat(gClipboardFormat)) return false;
    // The data travels as an encoded block under the private format, so it is decoded before the
    // record can read it.
    record.Str(os::Clipboard::DecodeBlock(data.GetData(gClipboardFormat)));
    return true;
}

// Changes the effect in place. The drag-over handlers mask it first with what source and target
// permit, so the Shift and Ctrl state is weighed against what is left.
void Resolve(int32_t& effect, int shift) {
    CommonControlFunc::ResolveDropEffect(effect, static_cast<int16_t>(shift));
}

}  // namespace

// The index passed on tells which control of the array raised the event. Effects go through by
// reference, so what a handler writes reaches the control. The lambdas capture this window and
// must not run after it is gone.
void frmMDIGroupingPolicy::BindDragHandlers() {
    ListViews.on.OLEStartDrag = [this](int i, ui::DataObject& data, int32_t& allowed) {
        ListViews_OLEStartDrag(i, data, allowed);
    };
    ListViews.on.OLEDragOver = [this](int i, ui::DataObject& data, int32_t& effect, int b, int s, float x,
                                      float y, int state) {
        ListViews_OLEDragOver(i, data, effect, b, s, x, y, state);
    };
    ListViews.on.OLEDragDrop = [this](int i, ui::DataObject& data, int32_t& effect, int b, int s, float x,
                                      float y) { ListViews_OLEDragDrop(i, data, effect, b, s, x, y); };
    ListViews.on.OLECompleteDrag = [this](int i, int32_t& effect) { ListViews_OLECompleteDrag(i, effect); };
    TreeViews.on.OLEStartDrag = [this](int i, ui::DataObject& data, int32_t& allowed) {
        TreeViews_OLEStartDrag(i, data, allowed);
    };
    TreeViews.on.OLEDragOver = [this](int i, ui::DataObject& data, int32_t& effect, int b, int s, float x,
                                      float y, int state) {
        TreeViews_OLEDragOver(i, data, effect, b, s, x, y, state);
    };
    TreeViews.on.OLEDragDrop = [this](int i, ui::DataObject& data, int32_t& effect, int b, int s, float x,
                                      float y) { TreeViews_OLEDragDrop(i, data, effect, b, s, x, y); };
    TreeViews.on.OLECompleteDrag = [this](int i, int32_t& effect) { TreeViews_OLECompleteDrag(i, effect); };
}

// ---- the rule lists ---------------------------------------------------------------------------

void frmMDIGroupingPolicy::ListViews_OLEStartDrag(int Index, ui::DataObject& Data, int32_t& AllowedEffects) {
    // The last lambda is the failure path: a drag whose start raised offers no effect at all.
    guard_(
        "ListViews_OLEStartDrag",
        [&] {
            ui::ListView& list = ListViews[Index];
            auto row = list.SelectedItem();
            // The row is held by shared pointer, not by index, because rows can shift before the
            // drag completes. ListViews_OLECompleteDrag checks that it still belongs to the list.
            DragItem = row ? rt::ObjectPtr(row->shared_from_this()) : nullptr;
            // Stays null unless a drop lands in this window. The complete handlers compare it with
            // the pane to decide whether removal and insertion form one undo step.
            DropTarget = nullptr;
            DragInWindow = true;
            clsMyClipboardStr record;
            bool written = false;
            WriteEventRulePayload(record, Index, row.get(), AllowedEffects, false, written);
            // Data is attached only if the copy effect is allowed. Otherwise the drag has no
            // private format, DragRecord returns false at the target, and the paste procedure sees
            // an empty record.
            if (AllowedEffects & kDropCopy)
                CommonControlFunc::SetDragData(Data, record.Str(), gClipboardFormat);
        },
        [&] { AllowedEffects = kDropNone; });
}

// Works out what a drop at this point would do without doing it: PasteEventRules runs here with
// true where the drop handler passes false. The highlight set here is also how the drop later
// learns its row.
void frmMDIGroupingPolicy::ListViews_OLEDragOver(int Index, ui::DataObject& Data, int32_t& Effect, int,
                                                 int Shift, float X, float Y, int State) {
    guard_(
        "ListViews_OLEDragOver",
        [&] {
            ui::ListView& list = ListViews[Index];
            // On leaving, just the highlight is taken away. No paste check runs and the effect
            // stays as it came.
            if (State == ui::vbLeave) {
                list.DropHighlight = ui::Ref<ui::ListItem>();
                return;
            }
            // Starts at none, so a paste check that grants nothing refuses the drop.
            int32_t allowed = kDropNone;
            ui::ListItem* row = list.HitTest(X, Y);
            list.DropHighlight = ui::Ref<ui::ListItem>(row);
            float x = X, y = Y;
            int32_t item = 0, column = -1;  // column 0 is Who: a miss must not look like it
            CommonControlFunc::ListViewSubItemHitTest(list, x, y, item, column);
            clsMyClipboardStr record;
            DragRecord(Data, record);
            bool applies = false;
            PasteEventRules(record, list, row, column, allowed, true, applies);
            // The effect arrives holding what the source offers. For example, an offer of copy and
            // move against an allowed copy leaves copy alone.
            Effect &= allowed;
            Resolve(Effect, Shift);
        },
        [&] { Effect = kDropNone; });
}

// Takes the row from the highlight left by the last drag-over, but finds the column again from the
// drop point. The effect handed back tells the source whether it has to remove its rule.
void frmMDIGroupingPolicy::ListViews_OLEDragDrop(int Index, ui::DataObject& Data, int32_t& Effect, int,
                                                 int Shift, float X, float Y) {
    guard_(
        "ListViews_OLEDragDrop",
        [&] {
            ui::ListView& list = ListViews[Index];
            // Recorded before the paste, as ListViews_OLECompleteDrag reads it when the drag
            // started in this window too.
            DropTarget = &list;
            // What the drag offers here (a read-only source offers no move).
            const int32_t offered = Effect;
            // Cleared after the offer is saved, so the paste procedure reports its own result
            // here. Without this the offer itself would pass for the result.
            Effect = kDropNone;
            clsMyClipboardStr record;
            DragRecord(Data, record);
            auto row = list.DropHighlight();
            if (row) list.SelectedItem = row;
            float x = X, y = Y;
            int32_t item = 0, column = -1;
            CommonControlFunc::ListViewSubItemHitTest(list, x, y, item, column);
            bool pasted = false;
            PasteEventRules(record, list, row.get(), column, Effect, false, pasted);
            // Cuts the paste's result down to the offer. If the paste reports a move and the
            // source offered just a copy, the move bit is dropped here.
            Effect &= offered;
            Resolve(Effect, Shift);
            list.DropHighlight = ui::Ref<ui::ListItem>();
        },
        // The source keeps what it has: nothing of a failed drop is taken from it.
        [&] {
            Effect = kDropNone;
            // A paste that raised halfway may have left its busy text showing.
            core::CancelHourglass();
        });
}

// Runs in the window the drag started in and finishes a move by deleting the source rule. The drop
// has already inserted its own, so this handler removes and never inserts.
void frmMDIGroupingPolicy::ListViews_OLECompleteDrag(int Index, int32_t& Effect) {
    guard_(
        "ListViews_OLECompleteDrag",
        [&] {
            // A copy or a refused drop leaves the source untouched. This return, like those below,
            // leaves just the lambda, so DragInWindow is still reset after guard_.
            if (!(Effect & kDropMove)) return;
            ui::ListView& list = ListViews[Index];
            auto row = std::dynamic_pointer_cast<ui::ListItem>(DragItem);
            // The row's index now: a copy dropped above it in this list has moved it down.
            if (!row || !row->IsAlive() || row->OwnerControl() != &list) return;
            const int32_t at = row->Index();
            // List rows count from 1. The row must be the very one found at its own index, or a
            // different rule could be deleted.
            if (at < 1 || at > list.ListItems.Count() || &list.ListItems(at) != row.get()) return;
            auto rules = GetListViewEventRules(list);
            if (!rules) return;
            // A row number is not used as a rule number directly; the mapping has to run before
            // the row or the rule is removed.
            auto rule = rules->Item(ListIndexToEventRuleIndex(*rules, at));
            // Linked with the drop's insertion when both are in this list: one Undo takes both back.
            RecordRulesStep(
                rules->RuleSetType() == 2 ? 2 : 1,
                [&](clsUndoPolicyAction& action) { action.MovedEventRule(rule); }, {}, DropTarget == &list);
            // The undo step above is recorded while the rule is still in its set. The rule then
            // goes first and its row second; the row number stays valid, since removing the rule
            // does not touch the list.
            rules->Remove(rule->Index());
            list.ListItems.Remove(at);
            // The move is finished here, so no move is left for the caller to carry out.
            Effect = kDropNone;
            UpdateMenus();
        },
        [&] { Effect = kDropNone; });
    // A later drop of a group here must not take it for a drag of this window's.
    DragInWindow = false;
}

// ---- the trees ------------------------------------------------------------------------------------

void frmMDIGroupingPolicy::TreeViews_OLEStartDrag(int Index, ui::DataObject& Data, int32_t& AllowedEffects) {
    guard_(
        "TreeViews_OLEStartDrag",
        [&] {
            // The captions taken at the start and at drag-over live until
            // TreeViews_OLECompleteDrag clears them.
            DragStartCaption = Caption();
            DropTarget = nullptr;
            // TreeViews_OLEDragDrop reads this to tell a drag within the window, which may be
            // moved in place, from one that came from another window.
            DragInWindow = true;
            ui::TreeView& tree = TreeViews[Index];
            auto node = tree.SelectedItem();
            DragItem = node ? rt::ObjectPtr(node->shared_from_this()) : nullptr;
            UpdateMenus();
            clsMyClipboardStr record;
            bool written = false;
            // The policy tree carries whole sets, the grouping tree its groups, conditions and
            // requirements. Each has its own payload writer, matched by the paste procedure chosen
            // in the drag-over and drop handlers.
            if (Index == TreePolicy)
                WriteGroupDefSetPayload(record, node.get(), false, AllowedEffects, false, written);
            else
                WriteGroupingItemPayload(record, node.get(), AllowedEffects, false, written);
            if (AllowedEffects & kDropCopy)
                CommonControlFunc::SetDragData(Data, record.Str(), gClipboardFormat);
        },
        [&] { AllowedEffects = kDropNone; });
}

// The tree counterpart of ListViews_OLEDragOver: it checks with the paste procedures and changes
// no data. Ctrl is read here for the policy tree, since a set dropped without it is asked for as a
// move.
void frmMDIGroupingPolicy::TreeViews_OLEDragOver(int Index, ui::DataObject& Data, int32_t& Effect, int,
                                                 int Shift, float X, float Y, int State) {
    guard_(
        "TreeViews_OLEDragOver",
        [&] {
            DragOverCaption = Caption();
            ui::TreeView& tree = TreeViews[Index];
            if (State == ui::vbLeave) {
                tree.DropHighlight = ui::Ref<ui::Node>();
                return;
            }
            // Called ahead of the hit test, so if the tree scrolls, the node looked up is the one
            // now under the pointer.
            frmDragOverScroll::instance().TreeView_OLEDragOver(tree, Y);
            ui::Node* node = tree.HitTest(X, Y);
            // The hit test gives a raw pointer, so the shared reference comes from the tree's node
            // collection. Over empty space the highlight is cleared.
            tree.DropHighlight = node ? ui::Ref<ui::Node>(tree.Nodes.Shared(*node)) : ui::Ref<ui::Node>();
            clsMyClipboardStr record;
            DragRecord(Data, record);
            int32_t allowed = kDropNone;
            bool applies = false, moved = false;
            if (Index == TreePolicy)
                PasteGroupDefSet(record, node, allowed, !(Shift & ui::vbCtrlMask), true, applies);
            else
                PasteGroupingItems(record, node, allowed, false, moved, true, applies);
            Effect &= allowed;
            Resolve(Effect, Shift);
        },
        [&] { Effect = kDropNone; });
}

// The drop point is left unnamed because the target node is the highlighted one, the same node the
// last drag-over checked.
void frmMDIGroupingPolicy::TreeViews_OLEDragDrop(int Index, ui::DataObject& Data, int32_t& Effect, int,
                                                 int Shift, float, float) {
    guard_(
        "TreeViews_OLEDragDrop",
        [&] {
            ui::TreeView& tree = TreeViews[Index];
            DropTarget = &tree;
            const int32_t offered = Effect;
            Effect = kDropNone;
            auto highlighted = tree.DropHighlight();
            if (highlighted) tree.SelectedItem = highlighted;
            // Null when nothing was highlighted; the paste procedures get it as it is and decide
            // what that means.
            ui::Node* node = highlighted.get();
            clsMyClipboardStr record;
            DragRecord(Data, record);
            bool pasted = false;
            const bool ctrl = (Shift & ui::vbCtrlMask) != 0;
            if (Index == TreePolicy) {
                PasteGroupDefSet(record, node, Effect, !ctrl, false, pasted);
            } else {
                // Moved within the loaded set only when the drag started in this window.
                bool movedInPlace = false;
                // An in-place move is asked for when the drag began here and Ctrl is up. The paste
                // answers through movedInPlace whether it did so.
                PasteGroupingItems(record, node, Effect, DragInWindow && !ctrl, movedInPlace, false, pasted);
                Effect &= offered;
                // After an in-place move the item already sits in its new place. Reporting none
                // makes TreeViews_OLECompleteDrag return at its first test, so the moved item is
                // not deleted as a leftover.
                if (movedInPlace)
                    Effect = kDropNone;
                else
                    Resolve(Effect, Shift);
            }
            tree.DropHighlight = ui::Ref<ui::Node>();
        },
        [&] {
            TreeViews[Index].DropHighlight = ui::Ref<ui::Node>();
            Effect = kDropNone;
            core::CancelHourglass();
        });
}

// Deletes the dragged item after a move. In the grouping tree each branch records its undo step
// first, then removes the engine object, then the node, so the step is built while the object
// still has its parent and index.
void frmMDIGroupingPolicy::TreeViews_OLECompleteDrag(int Index, int32_t& Effect) {
    guard_(
        "TreeViews_OLECompleteDrag",
        [&] {
            if (!(Effect & kDropMove)) return;
            ui::TreeView& tree = TreeViews[Index];
            auto node = std::dynamic_pointer_cast<ui::Node>(DragItem);
            // A node the drop (or a refill) removed already is gone.
            if (!node || !node->IsAlive() || node->Tree() != &tree) {
                Effect = kDropNone;
                return;
            }
            if (Index == TreePolicy) {
                // For the policy tree just the node of a set is taken out. Nodes with another
                // image stay, and no undo step is recorded in this branch.
                if (ImageOf(*node) == kImageSet) PolicyTree().RemoveNode(*node);
                Effect = kDropNone;
                return;
            }
            clsTreeEx& grouping = GroupingTree();
            // Fetched before any removal, because the node is the way to the engine object.
            rt::ObjectPtr object = grouping.GetObject(*node);
            // True when the drop landed in this window's grouping tree, so that removal and
            // insertion are undone together.
            const bool linked = DropTarget == &TreeViews[TreeGrouping];
            if (auto group = std::dynamic_pointer_cast<vrdeng50::clsGroupDef>(object)) {
                RecordGroupingStep([&](clsUndoGroupAction& action) { action.MovedGroupDef(group); }, 0, {},
                                   linked);
                group->Parent()->Remove(group->Name());
                grouping.RemoveNode(*node);
            } else if (auto condition = std::dynamic_pointer_cast<vrdeng50::clsCondition>(object)) {
                RecordGroupingStep([&](clsUndoGroupAction& action) { action.MovedCondition(condition); }, 0,
                                   {}, linked);
                condition->Parent()->Conditions()->Remove(condition->Index());
                grouping.RemoveNode(*node);
            } else if (auto requirement = std::dynamic_pointer_cast<vrdeng50::clsRequirement>(object)) {
                RecordGroupingStep([&](clsUndoGroupAction& action) { action.MovedRequirement(requirement); },
                                   0, {}, linked);
                // The owning condition is kept before the removal, since its text is needed
                // afterwards.
                auto owner = requirement->Parent();
                owner->RemoveRequirement(requirement->Index());
                // A condition's node shows text built from its requirements, so it is rebuilt once
                // one has gone. This has to come before RemoveNode, while the node can still name
                // its parent.
                if (ui::Node* parent = node->Parent()) parent->Text = FieldTexts().ConditionText(owner);
                grouping.RemoveNode(*node);
            }
            // An object of another kind falls through the branches: nothing is removed and the
            // effect is still none.
            Effect = kDropNone;
            UpdateMenus();
        },
        [&] { Effect = kDropNone; });
    // Placed after guard_, so it runs after an early return in the body as well. DragItem and
    // DropTarget keep their values until the next drag start overwrites them.
    DragOverCaption.clear();
    DragStartCaption.clear();
    DragInWindow = false;
}
