// The policy editor's clipboard: copying, moving and pasting sets, groups,
// conditions, requirements and rules. The payload is one record of the
// private format, the clipboard's only content; drag and drop carries the
// same payload through the same writers and pastes.
#include <array>

#include "core/CommonControlFunc.h"
#include "core/WindowRegistry.h"
#include "policies/GroupingPublicVrdGui.h"
#include "policies/PolicyPublic.h"
#include "policies/clsUndoGroupAction.h"
#include "policies/clsUndoPolicyAction.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "policies/frmMDIGroupingPolicyParts.h"
#include "rt/Error.h"

using namespace GroupingPublicVrdGui;

namespace {

// Payload kinds.
constexpr int32_t kGroup = 4, kCondition = 5, kRequirement = 6, kRule = 7, kSetCopy = 8, kSetMove = 9;
using groupingpolicy::kDropCopy;
using groupingpolicy::kDropCopyMove;
using groupingpolicy::kDropMove;

// The payload's kind; 0 when the text does not begin with a long field.
int32_t ReadKind(clsMyClipboardStr& payload) {
    // Reading the kind uses up the payload's first field, so each paste reads it once and before
    // any other field; later reads carry on with the field after it.
    int32_t kind = 0;
    return payload.Encoder().TryGetLong(kind) ? kind : 0;
}

// Empties the clipboard and puts the payload on it as its only content.
void WriteClipboard(const clsMyClipboardStr& payload) {
    // A missing clipboard object raises an error here, since a copy that silently did nothing
    // would look like a success. ReadClipboard is lenient instead and treats the same state as an
    // empty clipboard.
    if (!gClipboard) rt::Raise(rt::errc::ObjectNotSet);
    gClipboard->Clear();
    gClipboard->SetText(payload.Str(), gClipboardFormat);
}

// The clipboard's payload of the private format; an empty record otherwise.
clsMyClipboardStr ReadClipboard() {
    clsMyClipboardStr payload;
    // When the clipboard object or the format is missing, or the format is not on the clipboard,
    // the record stays empty. ReadKind then answers 0, which no paste accepts, so callers need no
    // check of their own.
    if (gClipboard && gClipboardFormat != 0 && gClipboard->GetFormat(gClipboardFormat))
        payload.Str(gClipboard->GetText(gClipboardFormat));
    return payload;
}

void Select(ui::TreeView& tree, ui::Node& node) {
    tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(node));
}

// An engine object made by a paste goes again when the paste fails before it
// is recorded; the failure goes on to the caller.
template <class Body, class Undo>
void RemovingOnFailure(Body&& body, Undo&& remove) {
    // The body covers all steps from filling the new object to recording the undo step. The bare
    // throw passes on the body's own exception after the removal has run, so the caller sees why
    // the paste failed.
    try {
        body();
    } catch (...) {
        rt::IgnoringFailure(remove);
        throw;
    }
}

}  // namespace

// ---- grouping items --------------------------------------------------------------------------

int32_t frmMDIGroupingPolicy::EventRuleColumnToGroupCategory(int32_t column) {
    // The index is the zero-based column of a rule field. Columns 3, 5 and 6 all take groups of
    // the gcWhere category, so the mapping cannot be turned round. A column outside 0 to 6, such
    // as the -1 that CmdPaste passes, gives -1.
    static constexpr std::array<int32_t, 7> kCategories{
        vrdeng50::gcWho,    vrdeng50::gcWhat,  vrdeng50::gcWhen, vrdeng50::gcWhere,
        vrdeng50::gcOnWhat, vrdeng50::gcWhere, vrdeng50::gcWhere};
    return column >= 0 && column < 7 ? kCategories[static_cast<size_t>(column)] : -1;
}

// ---- writers -----------------------------------------------------------------------------------

void frmMDIGroupingPolicy::WriteGroupDefSetPayload(clsMyClipboardStr& payload, ui::Node* node, bool move,
                                                   int32_t& effects, bool checkOnly, bool& success) {
    success = false;
    if (!node) return;
    auto set = std::dynamic_pointer_cast<clsGroupDefSet>(PolicyTree().GetObject(*node));
    // The set now loaded in the editor can be neither copied nor moved this way. A null object or
    // a node that holds a policy or platform fails the cast and is refused too.
    if (!set || set == currentGroupDefSet_) return;
    // Only a move needs a writable source policy, because it takes the set away from there; a copy
    // may come from a read-only one.
    if (move) {
        auto policy = set->Policy();
        if (!policy || policy->ReadOnly()) return;
    }
    // Only the set's location is written, not its content. PasteGroupDefSet looks the set up again
    // from it, so what gets pasted is the set as it is at the time of the paste.
    if (!checkOnly) {
        payload.AddLong(move ? kSetMove : kSetCopy);
        payload.AddGroupDefSetLocation(*set);
    }
    effects |= kDropCopyMove;
    success = true;
}

// Writes the kind, the category and then the item's content. PasteGroupingItems reads the fields
// back in this same order, and PasteEventRules reads the first three for a group, so a change of
// order here has to be made in both pastes.
void frmMDIGroupingPolicy::WriteGroupingItemPayload(clsMyClipboardStr& payload, ui::Node* node,
                                                    int32_t& effects, bool checkOnly, bool& success) {
    success = false;
    if (!node) return;
    rt::ObjectPtr item = GroupingTree().GetObject(*node);
    const int32_t kind = GroupingItemKind(item);
    // Kind 0 means the node holds nothing that can be copied, and the command is then answered as
    // not applicable.
    if (kind == 0) return;
    if (!checkOnly) {
        payload.AddLong(kind);
        payload.AddLong(GroupingItemCategory(item));
        if (auto group = std::dynamic_pointer_cast<vrdeng50::clsGroupDef>(item)) {
            // The display text goes before the group's content because a paste into a rule field
            // needs only this text and stops reading after it. It also carries the significance,
            // which the paste into the grouping tree takes from it.
            payload.AddString(GroupDefDisplayText(*group));
            payload.AddGroupDef(group);
        } else if (auto condition = std::dynamic_pointer_cast<vrdeng50::clsCondition>(item)) {
            payload.AddCondition(condition);
        } else {
            // With kind 0 refused above and groups and conditions handled, only a requirement is
            // left here.
            payload.AddRequirement(std::dynamic_pointer_cast<clsRequirement>(item));
        }
    }
    effects |= policy_ && policy_->ReadOnly() ? kDropCopy : kDropCopyMove;
    success = true;
}

// Writes the selected rule of one of the two lists. With checkOnly set the payload stays empty,
// while effects and success are answered as for a real copy, which is how a menu or a drag can ask
// beforehand.
void frmMDIGroupingPolicy::WriteEventRulePayload(clsMyClipboardStr& payload, int32_t list, ui::ListItem* row,
                                                 int32_t& effects, bool checkOnly, bool& success) {
    success = false;
    if (!row) return;
    if (!checkOnly) {
        auto ruleSet = policy_->EventRuleSet();
        if (!ruleSet) rt::Raise(rt::errc::ObjectNotSet);
        auto rules = list == ListAttentionRules ? ruleSet->AttentionRules() : ruleSet->PolicyRules();
        payload.AddLong(kRule);
        // Rows and rules are counted differently while hidden rules are not listed: with the
        // second of three rules hidden, the third rule stands in the second row. The row's index
        // therefore has to be converted before it is used on the rule set.
        payload.AddEventRule(rules->Item(ListIndexToEventRuleIndex(*rules, row->Index())));
    }
    // Nothing is taken from a read-only policy: its rules are only copied.
    effects |= policy_ && policy_->ReadOnly() ? kDropCopy : kDropCopyMove;
    success = true;
}

// ---- commands ------------------------------------------------------------------------------------

bool frmMDIGroupingPolicy::CmdMove(bool checkOnly) {
    // Moving is offered only for sets in the policy tree. The command just puts the set's location
    // on the clipboard under the move kind; the set stays where it is until PasteGroupDefSet takes
    // it.
    if (ActiveControl() != &TreeViews[TreePolicy]) return false;
    ui::Node* selected = TreeViews[TreePolicy].SelectedItem().get();
    clsMyClipboardStr payload;
    int32_t effects = 0;
    bool success = false;
    WriteGroupDefSetPayload(payload, selected, true, effects, checkOnly, success);
    // When the writer refuses the selection, effects is still 0 and the clipboard keeps what it
    // held before.
    if (!checkOnly && (effects & kDropMove)) WriteClipboard(payload);
    return success;
}

// The control with the focus decides which writer runs. Any other control makes the command not
// applicable, and nothing selected leads to the same answer through the writer's null check.
bool frmMDIGroupingPolicy::CmdCopy(bool checkOnly) {
    ui::Control* active = ActiveControl();
    clsMyClipboardStr payload;
    int32_t effects = 0;
    bool success = false;
    if (active == &TreeViews[TreePolicy]) {
        WriteGroupDefSetPayload(payload, TreeViews[TreePolicy].SelectedItem().get(), false, effects,
                                checkOnly, success);
    } else if (active == &TreeViews[TreeGrouping]) {
        WriteGroupingItemPayload(payload, TreeViews[TreeGrouping].SelectedItem().get(), effects, checkOnly,
                                 success);
    } else if (active == &ListViews[ListPolicyRules] || active == &ListViews[ListAttentionRules]) {
        const int32_t list = active == &ListViews[ListAttentionRules] ? ListAttentionRules : ListPolicyRules;
        WriteEventRulePayload(payload, list, ListViews[list].SelectedItem().get(), effects, checkOnly,
                              success);
    } else {
        return false;
    }
    if (!checkOnly && (effects & kDropCopy)) WriteClipboard(payload);
    return success;
}

// The clipboard is read anew on each call, also for a check, so the answer depends on the payload
// present at that moment as well as on the focus and the selection.
bool frmMDIGroupingPolicy::CmdPaste(bool checkOnly) {
    ui::Control* active = ActiveControl();
    clsMyClipboardStr payload = ReadClipboard();
    int32_t effects = 0;
    bool success = false;
    if (active == &TreeViews[TreePolicy]) {
        ui::Node* target = TreeViews[TreePolicy].SelectedItem().get();
        // The false for move leaves the choice to the payload: a record written by CmdMove still
        // moves the set, one written by CmdCopy copies it.
        PasteGroupDefSet(payload, target, effects, false, checkOnly, success);
        // A set is pasted once.
        if (success && !checkOnly && gClipboard) gClipboard->Clear();
    } else if (active == &TreeViews[TreeGrouping]) {
        ui::Node* target = TreeViews[TreeGrouping].SelectedItem().get();
        bool movedInPlace = false;
        // With move false, a group pasted on another group is added as a new group beside it
        // instead of changing the order of the existing ones. The clipboard is kept afterwards, so
        // the same item can be pasted again.
        PasteGroupingItems(payload, target, effects, false, movedInPlace, checkOnly, success);
    } else if (active == &ListViews[ListPolicyRules] || active == &ListViews[ListAttentionRules]) {
        ui::ListView& list = *static_cast<ui::ListView*>(active);
        // No column is known here, hence the -1. A pasted rule ignores the column; only the branch
        // that puts a group into a rule field uses it.
        PasteEventRules(payload, list, list.SelectedItem().get(), -1, effects, checkOnly, success);
    } else {
        return false;
    }
    return success;
}

// ---- pasting sets ----------------------------------------------------------------------------------

void frmMDIGroupingPolicy::PasteGroupDefSet(clsMyClipboardStr& payload, ui::Node*& target, int32_t& effects,
                                            bool move, bool checkOnly, bool& success) {
    success = false;
    if (ReadOnly() || !target) return;
    const int32_t kind = ReadKind(payload);
    // The two set kinds are the only ones accepted, so a copied group or rule leaves the policy
    // tree as it is.
    if (kind != kSetCopy && kind != kSetMove) return;
    clsTreeEx& tree = PolicyTree();
    rt::ObjectPtr object = tree.GetObject(*target);
    auto policy = std::dynamic_pointer_cast<clsPolicy>(object);
    auto platform = std::dynamic_pointer_cast<vrdeng50::clsGPlatform>(object);
    // A set can go under a policy or under a platform. Exactly one of the two pointers is set from
    // here on, and the choices below test policy alone.
    if (!policy && !platform) return;
    // Resolved now: a set gone since the copy pastes nothing.
    auto source = payload.GetGroupDefSetLocation();
    if (!source) return;
    auto sourcePolicy = source->Policy();
    // A move is made when the payload or the caller asks for it, but the source policy is checked
    // again now. If it has none or has become read-only since the copy, the set is copied and the
    // original stays.
    const bool isMove = (kind == kSetMove || move) && sourcePolicy && !sourcePolicy->ReadOnly();
    const int32_t effect = isMove ? kDropMove : kDropCopy;
    if (!checkOnly) {
        Ptr<clsGroupDefSet> result;
        if (isMove) {
            result = policy ? source->MoveToPolicy(policy) : source->MoveToPlatform(platform);
            // The set's former node goes, under a policy as under a platform, and
            // from the editor of its former policy when that is another window.
            if (ui::Node* former = tree.GetNode(result)) tree.RemoveNode(*former);
            // The cast passes over grouping policy windows of another class, and a window without
            // a policy tree has no node to remove. The lookup uses the object the move returned,
            // so a window that does not show the set is left alone.
            for (auto* window : frame::LoadedWindows<frame::IGroupingPolicyWindow>()) {
                auto* other = dynamic_cast<frmMDIGroupingPolicy*>(window);
                if (!other || other == this || !other->policyTree_) continue;
                if (ui::Node* former = other->PolicyTree().GetNode(result))
                    other->PolicyTree().RemoveNode(*former);
            }
        } else {
            result = policy ? source->CopyToPolicy(policy) : source->CopyToPlatform(platform);
        }
        // The new node is added only after the former ones are gone, so that the lookups above
        // cannot find it and remove it again.
        ui::Node& node = tree.AddNode(*target, ui::tvwChild, result, result->Name(), rt::Variant(kImageSet));
        // The target is passed by reference, so the caller gets back the new set's node in place
        // of the policy or platform it passed in.
        target = &node;
        Select(TreeViews[TreePolicy], node);
        node.EnsureVisible();
    }
    // Effects and success are set for a check as well, with the same move or copy decision, so
    // what the check answers is what the paste then does.
    effects |= effect;
    success = true;
}

// ---- pasting rules -----------------------------------------------------------------------------------

void frmMDIGroupingPolicy::PasteEventRules(clsMyClipboardStr& payload, ui::ListView& list, ui::ListItem* row,
                                           int32_t column, int32_t& effects, bool checkOnly, bool& success) {
    success = false;
    const int32_t kind = ReadKind(payload);
    if (kind == kRule) {
        if (ReadOnly()) return;
        // A text that holds no whole rule pastes nothing.
        ClipboardRecords::EventRule content;
        // The rule is read whole during a check too, so a damaged record already makes the command
        // not applicable instead of failing halfway through the paste.
        if (!ClipboardRecords::Read(payload.Encoder(), content)) return;
        if (!checkOnly) {
            auto rules = GetListViewEventRules(list);
            if (!rules) rt::Raise(rt::errc::ObjectNotSet);
            // The rule's place is worked out from the row before the new rule is added, while rows
            // and rules still match. Without a row the 0 is not used and the rule stays where Add
            // put it.
            const int32_t before = row ? ListIndexToEventRuleIndex(*rules, row->Index()) : 0;
            auto rule = rules->Add();
            RemovingOnFailure(
                [&] {
                    ClipboardRecords::Apply(*rule, content);
                    if (row) rule->MoveTo(before);
                    // A hidden rule gets no row while hidden rules are not listed.
                    if (viewHiddenRules_ || !rule->Hidden()) {
                        // The rule is asked for its index after the move and this is converted to
                        // a row, because unlisted hidden rules before it would otherwise push the
                        // new row too far down.
                        ui::ListItem& item = list.ListItems.Add(
                            EventRuleIndexToListIndex(*rules, rule->Index()), "", rule->Field(1), {},
                            rt::Variant(PolicyPublic::EventRuleImage(*rule)));
                        PolicyPublic::FillEventRuleListItem(item, *rule);
                        list.SelectedItem = ui::Ref<ui::ListItem>(item);
                        item.EnsureVisible();
                    }
                    // Recording comes last, once rule and row exist. Rule set type 2 is recorded
                    // as step type 2, the number CmdImportPolicyRules uses for the attention
                    // rules, and any other type as 1. If recording fails, the rule is removed as
                    // well.
                    RecordRulesStep(rules->RuleSetType() == 2 ? 2 : 1,
                                    [&](clsUndoPolicyAction& action) { action.DroppedEventRule(rule); });
                },
                [&] {
                    // The index is read again because the rule may have been moved by now. The
                    // list is refilled as a whole, since the failure may have come before or after
                    // the row was added.
                    rules->Remove(rule->Index());
                    FillRuleList(list, rules);
                });
            UpdateMenus();
        }
        effects |= kDropCopyMove;
        success = true;
        return;
    }
    if (kind == kGroup) {
        // A group changes a field of an existing rule, so a row is required here, while a pasted
        // rule can do without one.
        if (ReadOnly() || !row) return;
        int32_t category = 0;
        if (!payload.Encoder().TryGetLong(category)) return;
        // A group fits only a column of its own category. For example, a gcWhen group is taken in
        // column 2, the only column that maps to gcWhen, and refused in the others.
        if (category != EventRuleColumnToGroupCategory(column)) return;
        std::string displayText;
        if (!payload.Encoder().TryGetString(displayText)) return;
        if (!checkOnly) {
            auto rules = GetListViewEventRules(list);
            if (!rules) rt::Raise(rt::errc::ObjectNotSet);
            auto rule = rules->Item(ListIndexToEventRuleIndex(*rules, row->Index()));
            std::array<std::string, 7> fields;
            // Field counts from 1 and the array from 0, so Field(4) lands in fields[3]. All seven
            // values are collected because ChangeEventRule takes the complete rule; then only the
            // entry of the target column is replaced.
            for (int32_t f = 1; f <= 7; ++f) fields[static_cast<size_t>(f - 1)] = rule->Field(f);
            fields[static_cast<size_t>(column)] = GroupingPublicVrdGui::GroupNameFromDisplayText(displayText);
            // The new values go to the undo action and the rule is not changed directly here.
            // Nothing new has been made, so no removal on failure is needed.
            RecordRulesStep(rules->RuleSetType() == 2 ? 2 : 1, [&](clsUndoPolicyAction& action) {
                action.ChangeEventRule(rule, rule->Hidden(), rule->ID(), rule->Description(),
                                       rule->Severity(), fields[0], fields[1], fields[2], fields[3],
                                       fields[4], fields[5], fields[6]);
            });
        }
        // The rule only gets the group's name, so the group has to stay where it is and a move is
        // not offered.
        effects |= kDropCopy;
        success = true;
    }
}

// ---- pasting groups, conditions and requirements -------------------------------------------------

void frmMDIGroupingPolicy::PasteGroupingItems(clsMyClipboardStr& payload, ui::Node*& target, int32_t& effects,
                                              bool move, bool& movedInPlace, bool checkOnly, bool& success) {
    success = false;
    movedInPlace = false;
    if (ReadOnly() || !target) return;
    clsClipboardStr& fields = payload.Encoder();
    int32_t kind = 0, category = 0;
    // This accepts the kinds 4 to 6. Rules (7), sets (8 and 9) and the marker that
    // ClearPolicyClipboard writes (12) are refused.
    if (!fields.TryGetLong(kind) || kind < kGroup || kind > kRequirement) return;
    if (!fields.TryGetLong(category)) return;
    clsTreeEx& tree = GroupingTree();
    rt::ObjectPtr object = tree.GetObject(*target);
    // An item is accepted only by a target of the same category, so a group, condition or
    // requirement cannot end up in another category through a paste.
    if (!object || category != GroupingItemCategory(object)) return;
    // The item's content, read whole before anything is made.
    std::string displayText;
    ClipboardRecords::GroupDef groupContent;
    ClipboardRecords::Condition conditionContent;
    ClipboardRecords::Requirement requirementContent;
    // For a group the display text is read first, as the writer put it; the && keeps the content
    // from being read when the text is missing. These reads also run for a check, so a broken
    // record is refused before anything is offered.
    const bool readable =
        kind == kGroup ? fields.TryGetString(displayText) && ClipboardRecords::Read(fields, groupContent)
        : kind == kCondition ? ClipboardRecords::Read(fields, conditionContent)
                             : ClipboardRecords::Read(fields, requirementContent);
    if (!readable) return;

    const int32_t targetKind = GroupingItemKind(object);
    const bool onCategory = object->ClassName() == "clsGroupDefs";
    int32_t effect = 0;
    if (onCategory && kind == kGroup) {
        // A drag within this window does not copy a group into its own category.
        const bool sameWindow =
            !DragStartCaption.empty() && !DragOverCaption.empty() && DragStartCaption == DragOverCaption;
        // Both captions must be set and equal for the drag to count as one within this window. If
        // either is empty, as with any other source, the group is copied.
        effect = sameWindow ? 0 : kDropCopy;
    } else if (targetKind == kGroup && kind == kGroup && move) {
        effect = kDropMove;
        // Tells the caller that the group itself changed its place and no copy was made. It is set
        // for a check too.
        movedInPlace = true;
    } else if ((targetKind == kGroup && (kind == kGroup || kind == kCondition)) ||
               (targetKind == kCondition && (kind == kCondition || kind == kRequirement)) ||
               (targetKind == kRequirement && kind == kRequirement)) {
        // An item of the target's own kind is placed beside it, at the target's position. A
        // condition dropped on a group, or a requirement on a condition, becomes the target's last
        // child.
        effect = kDropCopyMove;
    } else if (targetKind == kCondition && kind == kGroup) {
        // The condition will refer to the group by its text, so the original must stay and only a
        // copy is offered.
        effect = kDropCopy;
    }
    // The other pairs, such as a requirement on a group or a condition on a category, end here
    // with success false.
    if (effect == 0) return;
    effects |= effect;

    if (!checkOnly) {
        ui::TreeView& view = TreeViews[TreeGrouping];
        ui::Node* added = nullptr;
        // A new last child of the target: the target's own children are loaded
        // before the engine object is made, so that it is listed once.
        if (onCategory || (targetKind == kGroup && kind == kCondition) ||
            (targetKind == kCondition && kind != kCondition))
            target->Expanded = true;
        // Both helpers note the new node in added before they select it, so that dropNode can take
        // it out if a later step fails.
        auto appendUnder = [&](ui::Node& parent, const rt::ObjectPtr& item, const std::string& text,
                               int32_t image) -> ui::Node& {
            added = &tree.AddNode(parent, ui::tvwChild, item, text, rt::Variant(image));
            Select(view, *added);
            return *added;
        };
        auto insertAt = [&](ui::Node& parent, int32_t position, const rt::ObjectPtr& item,
                            const std::string& text, int32_t image) -> ui::Node& {
            added = &tree.AddNodeChild(parent, position, item, text, rt::Variant(image));
            Select(view, *added);
            return *added;
        };
        // Does nothing when the failure came before a node was added, so each removal below can
        // call it without a check.
        auto dropNode = [&] {
            if (added) tree.RemoveNode(*added);
        };
        // The name comes from the display text and is made unique among the groups it joins, so
        // pasting a group beside its original does not clash.
        auto newGroup = [&](vrdeng50::clsGroupDefs& groups) {
            return groups.Add(
                UniqueGroupName(groups, GroupingPublicVrdGui::GroupNameFromDisplayText(displayText)), 0);
        };
        auto fillGroup = [&](vrdeng50::clsGroupDef& group) {
            group.Significance(SignificanceFromDisplayText(displayText));
            ClipboardRecords::Apply(group, groupContent);
        };

        if (onCategory) {
            auto groups = std::static_pointer_cast<vrdeng50::clsGroupDefs>(object);
            auto group = newGroup(*groups);
            RemovingOnFailure(
                [&] {
                    fillGroup(*group);
                    ui::Node& node = appendUnder(*target, group, GroupDefDisplayText(*group),
                                                 GroupCategoryImage(category));
                    if (group->Conditions()->Count() >= 1) AddGroupingTreeNode(tree, node);
                    RecordGroupingStep([&](clsUndoGroupAction& action) { action.DroppedGroupDef(group); });
                },
                [&] {
                    dropNode();
                    // The group is removed by the name it has now, as the unique name may differ
                    // from the one in the payload.
                    groups->Remove(group->Name());
                });
            if (target->Children() > 0) target->Image = rt::Variant(kImageCategoryExpanded);
        } else if (targetKind == kGroup && kind == kGroup) {
            auto targetGroup = std::static_pointer_cast<vrdeng50::clsGroupDef>(object);
            auto groups = targetGroup->Parent();
            // The position is taken before a new group exists, so it is the target's own place and
            // the pasted group takes it.
            const int32_t position = CommonControlFunc::GetNodePosition(*target);
            if (move) {
                // The group is looked up by name among the target's groups, so a move works only
                // inside this one category. The undo action makes the move and no object is
                // created, which is why no removal on failure surrounds it.
                RecordGroupingStep([&](clsUndoGroupAction& action) {
                    action.MoveGroupDef(
                        groups->Item(GroupingPublicVrdGui::GroupNameFromDisplayText(displayText)), position);
                });
            } else {
                auto group = newGroup(*groups);
                RemovingOnFailure(
                    [&] {
                        fillGroup(*group);
                        group->MoveTo(position);
                        // The node goes under the category node at the index the engine gave the
                        // group after the move, which keeps tree and engine in the same order.
                        ui::Node& node = insertAt(*target->Parent(), group->Index(), group,
                                                  GroupDefDisplayText(*group), GroupCategoryImage(category));
                        if (group->Conditions()->Count() >= 1) AddGroupingTreeNode(tree, node);
                        RecordGroupingStep(
                            [&](clsUndoGroupAction& action) { action.DroppedGroupDef(group); });
                    },
                    [&] {
                        dropNode();
                        groups->Remove(group->Name());
                    });
            }
        } else if (targetKind == kGroup) {
            auto group = std::static_pointer_cast<vrdeng50::clsGroupDef>(object);
            auto condition = group->Conditions()->Add();
            RemovingOnFailure(
                [&] {
                    ClipboardRecords::Apply(*condition, conditionContent);
                    ui::Node& node = appendUnder(*target, condition, FieldTexts().ConditionText(condition),
                                                 kImageCondition);
                    if (condition->Count() > 0) AddGroupingTreeNode(tree, node);
                    RecordGroupingStep(
                        [&](clsUndoGroupAction& action) { action.DroppedCondition(condition); });
                },
                [&] {
                    dropNode();
                    group->Conditions()->Remove(condition->Index());
                });
        } else if (targetKind == kCondition && kind == kCondition) {
            ui::Node& parent = *target->Parent();
            auto group = std::dynamic_pointer_cast<vrdeng50::clsGroupDef>(tree.GetObject(parent));
            // Checked before the condition is added, so a parent that is not a group raises an
            // error without leaving anything to remove.
            if (!group) rt::Raise(rt::errc::ObjectNotSet);
            const int32_t position = CommonControlFunc::GetNodePosition(*target);
            auto condition = group->Conditions()->Add();
            RemovingOnFailure(
                [&] {
                    ClipboardRecords::Apply(*condition, conditionContent);
                    // The engine object and the tree node get the same position, so the order on
                    // screen stays that of the group's conditions.
                    condition->Move(position);
                    ui::Node& node = insertAt(parent, position, condition,
                                              FieldTexts().ConditionText(condition), kImageCondition);
                    if (condition->Count() > 0) AddGroupingTreeNode(tree, node);
                    RecordGroupingStep(
                        [&](clsUndoGroupAction& action) { action.DroppedCondition(condition); });
                },
                [&] {
                    dropNode();
                    group->Conditions()->Remove(condition->Index());
                });
        } else if (targetKind == kCondition) {
            // A group becomes a group reference; a requirement is copied.
            auto condition = std::static_pointer_cast<vrdeng50::clsCondition>(object);
            auto requirement = condition->AddRequirement();
            RemovingOnFailure(
                [&] {
                    if (kind == kGroup)
                        requirement->ChangeByInOut(6, displayText);
                    else
                        ClipboardRecords::Apply(*requirement, requirementContent);
                    appendUnder(*target, requirement, FieldTexts().RequirementText(requirement),
                                kImageRequirement);
                    // The condition's text is built anew because it now has one more requirement,
                    // and its node would otherwise keep showing the old text.
                    tree.RenameNode(*target, FieldTexts().ConditionText(condition));
                    RecordGroupingStep(
                        [&](clsUndoGroupAction& action) { action.DroppedRequirement(requirement); });
                },
                [&] {
                    dropNode();
                    // The requirement has to go before the condition's text is built again; the
                    // other way round the node would still describe the requirement that failed.
                    condition->RemoveRequirement(requirement->Index());
                    tree.RenameNode(*target, FieldTexts().ConditionText(condition));
                });
        } else {
            ui::Node& parent = *target->Parent();
            auto condition = std::dynamic_pointer_cast<vrdeng50::clsCondition>(tree.GetObject(parent));
            if (!condition) rt::Raise(rt::errc::ObjectNotSet);
            const int32_t position = CommonControlFunc::GetNodePosition(*target);
            auto requirement = condition->AddRequirement();
            RemovingOnFailure(
                [&] {
                    ClipboardRecords::Apply(*requirement, requirementContent);
                    requirement->MoveTo(position);
                    insertAt(parent, position, requirement, FieldTexts().RequirementText(requirement),
                             kImageRequirement);
                    tree.RenameNode(parent, FieldTexts().ConditionText(condition));
                    RecordGroupingStep(
                        [&](clsUndoGroupAction& action) { action.DroppedRequirement(requirement); });
                },
                [&] {
                    dropNode();
                    condition->RemoveRequirement(requirement->Index());
                    tree.RenameNode(parent, FieldTexts().ConditionText(condition));
                });
        }
        UpdateMenus();
        // The view's selection is used and not the added node, because reordering a group adds
        // none.
        if (ui::Node* selected = view.SelectedItem().get()) selected->EnsureVisible();
    }
    success = true;
}
