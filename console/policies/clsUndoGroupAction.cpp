// The grouping undo actions: the builders record the forward and the backward
// command, and Execute runs one command against the window's loaded set and
// its grouping tree.
#include "policies/clsUndoGroupAction.h"

#include <limits>

#include "core/clsMyClipboardStr.h"
#include "policies/GroupingPublicVrdGui.h"
#include "policies/UndoRequire.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "rt/Error.h"

using namespace vrdeng50;

namespace {

// Goes out with failed checks and with the overflow error below, so that an error names this class
// as its source.
constexpr const char* kSource = "clsUndoGroupAction";

// decltype(auto) hands on exactly what undo::Require returns. A reference stays a reference, which
// lets Execute bind its window reference straight to the result; plain auto would strip it.
template <class T>
decltype(auto) Require(const T& object) {
    return undo::Require(object, kSource);
}

// An hour or a minute of a time requirement; outside 16 bits raises overflow.
int16_t ToShort(int32_t value) {
    // Both ends of the range are accepted: 32767 passes and 32768 raises. The test has to come
    // before the cast, since narrowing first would lose the value that shows the overflow.
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        rt::Raise(rt::errc::Overflow, kSource);
    return static_cast<int16_t>(value);
}

// Commands store a group's display text, name and significance together, while the collection
// looks groups up by the bare name. This cuts the text down to that key for inserting, deleting
// and renaming.
std::string NameOf(const std::string& displayText) {
    return GroupingPublicVrdGui::GroupNameFromDisplayText(displayText);
}

}  // namespace

clsUndoGroupAction::clsUndoGroupAction() = default;
clsUndoGroupAction::~clsUndoGroupAction() = default;

clsFieldTexts& clsUndoGroupAction::FieldTexts() {
    // Built on first use and then kept for the life of the action. Builders that only record, and
    // commands on groups, never need it.
    if (!fieldTexts_) fieldTexts_ = std::make_unique<clsFieldTexts>();
    return *fieldTexts_;
}

// Looks the set up anew on each call instead of keeping it, so a command run later works on the
// set the window holds at that time.
clsGroupDefSet& clsUndoGroupAction::Set() const { return *Require(Require(window_).CurrentGroupDefSet()); }

// The command that sets the requirement back to its present kind and values.
std::string clsUndoGroupAction::RestoreCommand(const Ptr<clsRequirement>& requirement) {
    // Must run before the requirement is changed, because it reads the present type and values.
    // The present type alone picks the opcode: a requirement of type 8 is restored through
    // kSetByTime even when the change about to be made is a kSetByField.
    clsMyClipboardStr s;
    const int32_t type = requirement->RequirementType();
    if (type == 5 || type == 6) {
        s.AddLong(kSetByInOut);
        s.AddRequirementLocation(*requirement);
        s.AddLong(type);
        s.AddString(requirement->Value());
    } else if (type >= 7 && type <= 9) {
        s.AddLong(kSetByTime);
        s.AddRequirementLocation(*requirement);
        s.AddLong(type);
        // The six numbers go out in the order in which Execute reads them back. For type 8 from
        // day 1, 9:30 to day 5, 17:00 the record ends in 8, 1, 9, 30, 5, 17, 0.
        for (int32_t value : {requirement->FromDay(), requirement->FromHour(), requirement->FromMinute(),
                              requirement->ToDay(), requirement->ToHour(), requirement->ToMinute()})
            s.AddLong(value);
    } else {
        s.AddLong(kSetByField);
        s.AddRequirementLocation(*requirement);
        s.AddLong(type);
        s.AddLong(requirement->Field());
        s.AddString(requirement->Value());
    }
    return s.Str();
}

// ---- groups -----------------------------------------------------------------------------

void clsUndoGroupAction::AddGroupDef(const Ptr<clsGroupDefs>& groups, std::string& name) {
    // The backward command describes the created group, so it can be built only after the forward
    // command has run. If that run throws, a fresh action keeps an empty backward command, which
    // Execute ignores, while name already holds the unique form.
    Require(groups);
    name = GroupingPublicVrdGui::UniqueGroupName(*groups, name);
    clsMyClipboardStr forward;
    forward.AddLong(kInsertGroup);
    forward.AddGroupDefsLocation(*groups);
    forward.AddString(GroupingPublicVrdGui::NewGroupDisplayText(name));
    // One past the present count appends: with three groups the new one is recorded at position 4.
    // The count must be read before DoForward raises it.
    forward.AddLong(groups->Count() + 1);
    // The null fills the place where DroppedGroupDef and MovedGroupDef write a full definition, so
    // the insert command has the same layout for a new group and for a restored one.
    forward.AddGroupDef(nullptr);
    forward_ = forward.Str();
    DoForward();
    auto group = groups->Item(name);
    clsMyClipboardStr backward;
    backward.AddLong(kDeleteGroup);
    backward.AddGroupDefsLocation(*groups);
    backward.AddString(GroupDefDisplayText(*group));
    backward_ = backward.Str();
}

// Records the removal first and then runs it. The content and position that undo needs can be read
// only while the group is still in its collection.
void clsUndoGroupAction::DeleteGroupDef(const Ptr<clsGroupDef>& group) {
    MovedGroupDef(group);
    DoForward();
}

void clsUndoGroupAction::RenameGroupDef(const Ptr<clsGroupDef>& group, const std::string& newText) {
    Require(group);
    // Taken before the rename, as the group reports the new text afterwards and undo would have
    // nothing to return to.
    const std::string formerText = GroupDefDisplayText(*group);
    clsMyClipboardStr forward;
    forward.AddLong(kRenameGroup);
    forward.AddGroupDefLocation(*group);
    forward.AddString(newText);
    forward_ = forward.Str();
    DoForward();
    // The group under its new name.
    clsMyClipboardStr backward;
    // A group's location contains its name, so this one is written after DoForward. Renaming A to
    // B records "find A, call it B" and "find B, call it A"; a location built earlier would send
    // the undo looking for A.
    backward.AddLong(kRenameGroup);
    backward.AddGroupDefLocation(*group);
    backward.AddString(formerText);
    backward_ = backward.Str();
}

// Records an insertion that is already in place, so the group must sit in its new collection at
// its final index. The forward command carries the whole definition because a redo has to build
// the group again after the undo removed it.
void clsUndoGroupAction::DroppedGroupDef(const Ptr<clsGroupDef>& group) {
    Require(group);
    auto groups = Require(group->Parent());
    clsMyClipboardStr forward, backward;
    forward.AddLong(kInsertGroup);
    forward.AddGroupDefsLocation(*groups);
    forward.AddString(GroupDefDisplayText(*group));
    forward.AddLong(group->Index());
    forward.AddGroupDef(group);
    backward.AddLong(kDeleteGroup);
    backward.AddGroupDefsLocation(*groups);
    backward.AddString(GroupDefDisplayText(*group));
    forward_ = forward.Str();
    backward_ = backward.Str();
}

// A group is located by name, which a move leaves alone, so both commands share one location and
// can be written before the run. Moving from position 2 to 5 records target 5 forward and 2
// backward; reading Index after DoForward would lose the 2.
void clsUndoGroupAction::MoveGroupDef(const Ptr<clsGroupDef>& group, int32_t newPosition) {
    Require(group);
    clsMyClipboardStr forward, backward;
    forward.AddLong(kMoveGroup);
    forward.AddGroupDefLocation(*group);
    forward.AddLong(newPosition);
    backward.AddLong(kMoveGroup);
    backward.AddGroupDefLocation(*group);
    backward.AddLong(group->Index());
    forward_ = forward.Str();
    backward_ = backward.Str();
    DoForward();
}

// The mirror of DroppedGroupDef: delete forward, insert with the full definition backward. It must
// be called while the group is still attached, because the collection and the index are read from
// the group itself.
void clsUndoGroupAction::MovedGroupDef(const Ptr<clsGroupDef>& group) {
    Require(group);
    auto groups = Require(group->Parent());
    clsMyClipboardStr forward, backward;
    forward.AddLong(kDeleteGroup);
    forward.AddGroupDefsLocation(*groups);
    forward.AddString(GroupDefDisplayText(*group));
    backward.AddLong(kInsertGroup);
    backward.AddGroupDefsLocation(*groups);
    backward.AddString(GroupDefDisplayText(*group));
    backward.AddLong(group->Index());
    backward.AddGroupDef(group);
    forward_ = forward.Str();
    backward_ = backward.Str();
}

// ---- conditions -------------------------------------------------------------------------

void clsUndoGroupAction::AddCondition(const Ptr<clsGroupDef>& group) {
    Require(group);
    // With two conditions the new one gets position 3. Conditions have no name to be found by, so
    // this number also serves to fetch the new condition once the command has run.
    const int32_t position = group->Conditions()->Count() + 1;
    clsMyClipboardStr forward;
    forward.AddLong(kInsertCondition);
    forward.AddGroupDefLocation(*group);
    forward.AddLong(position);
    forward.AddCondition(nullptr);
    forward_ = forward.Str();
    DoForward();
    auto condition = Require(group->Conditions()->Item(position));
    clsMyClipboardStr backward;
    backward.AddLong(kDeleteCondition);
    backward.AddGroupDefLocation(*Require(condition->Parent()));
    backward.AddLong(condition->Index());
    backward_ = backward.Str();
}

// The recorder copies the condition's content and index before DoForward takes it out of the
// group; undo rebuilds it from that copy.
void clsUndoGroupAction::DeleteCondition(const Ptr<clsCondition>& condition) {
    MovedCondition(condition);
    DoForward();
}

// A new description does not shift the condition, so one position serves both directions and both
// commands can be built up front. The former description has to be read before DoForward
// overwrites it.
void clsUndoGroupAction::ChangeConditionDescription(const Ptr<clsCondition>& condition,
                                                    const std::string& description) {
    Require(condition);
    clsMyClipboardStr forward, backward;
    forward.AddLong(kSetDescription);
    forward.AddConditionLocation(*condition);
    forward.AddString(description);
    backward.AddLong(kSetDescription);
    backward.AddConditionLocation(*condition);
    backward.AddString(condition->Description());
    forward_ = forward.Str();
    backward_ = backward.Str();
    DoForward();
}

// Expects the condition to be in its group already. The backward command removes whatever stands
// at the recorded index, so it relies on later changes to the group being undone first, which is
// the order the undo stack follows.
void clsUndoGroupAction::DroppedCondition(const Ptr<clsCondition>& condition) {
    Require(condition);
    auto group = Require(condition->Parent());
    clsMyClipboardStr forward, backward;
    forward.AddLong(kInsertCondition);
    forward.AddGroupDefLocation(*group);
    forward.AddLong(condition->Index());
    forward.AddCondition(condition);
    backward.AddLong(kDeleteCondition);
    backward.AddGroupDefLocation(*group);
    backward.AddLong(condition->Index());
    forward_ = forward.Str();
    backward_ = backward.Str();
}

// Needs the condition still in its group. Deleting takes only a position, but the way back needs
// the full content, so the condition is written into the backward command alone.
void clsUndoGroupAction::MovedCondition(const Ptr<clsCondition>& condition) {
    Require(condition);
    auto group = Require(condition->Parent());
    clsMyClipboardStr forward, backward;
    forward.AddLong(kDeleteCondition);
    forward.AddGroupDefLocation(*group);
    forward.AddLong(condition->Index());
    backward.AddLong(kInsertCondition);
    backward.AddGroupDefLocation(*group);
    backward.AddLong(condition->Index());
    backward.AddCondition(condition);
    forward_ = forward.Str();
    backward_ = backward.Str();
}

// ---- requirements -----------------------------------------------------------------------

void clsUndoGroupAction::AddRequirement(const Ptr<clsCondition>& condition) {
    Require(condition);
    // Taken before the run: with four requirements the new one is recorded at position 5, and the
    // same number finds it afterwards for the backward command.
    const int32_t position = condition->Count() + 1;
    clsMyClipboardStr forward;
    forward.AddLong(kInsertRequirement);
    forward.AddConditionLocation(*condition);
    forward.AddLong(position);
    forward.AddRequirement(nullptr);
    forward_ = forward.Str();
    DoForward();
    auto requirement = Require(condition->Item(position));
    clsMyClipboardStr backward;
    backward.AddLong(kDeleteRequirement);
    backward.AddConditionLocation(*Require(requirement->Parent()));
    backward.AddLong(requirement->Index());
    backward_ = backward.Str();
}

void clsUndoGroupAction::DeleteRequirement(const Ptr<clsRequirement>& requirement) {
    MovedRequirement(requirement);
    DoForward();
}

// The restore command is built before DoForward, while the requirement still holds the values
// about to be replaced. Its opcode may differ from the forward one: turning a type 8 requirement
// into a field requirement records opcode 10 forward and 12 backward.
void clsUndoGroupAction::ChangeRequirementByField(const Ptr<clsRequirement>& requirement,
                                                  int32_t requirementType, int32_t field,
                                                  const std::string& value) {
    Require(requirement);
    clsMyClipboardStr forward;
    forward.AddLong(kSetByField);
    forward.AddRequirementLocation(*requirement);
    forward.AddLong(requirementType);
    forward.AddLong(field);
    forward.AddString(value);
    forward_ = forward.Str();
    backward_ = RestoreCommand(requirement);
    DoForward();
}

void clsUndoGroupAction::ChangeRequirementByInOut(const Ptr<clsRequirement>& requirement,
                                                  int32_t requirementType, const std::string& value) {
    Require(requirement);
    clsMyClipboardStr forward;
    forward.AddLong(kSetByInOut);
    forward.AddRequirementLocation(*requirement);
    forward.AddLong(requirementType);
    forward.AddString(value);
    forward_ = forward.Str();
    // The location inside this command stays valid after the change, since a setter alters the
    // requirement but not its position in the condition.
    backward_ = RestoreCommand(requirement);
    DoForward();
}

void clsUndoGroupAction::ChangeRequirementByTime(const Ptr<clsRequirement>& requirement,
                                                 int32_t requirementType, int32_t fromDay, int16_t fromHour,
                                                 int16_t fromMinute, int32_t toDay, int16_t toHour,
                                                 int16_t toMinute) {
    Require(requirement);
    clsMyClipboardStr forward;
    forward.AddLong(kSetByTime);
    forward.AddRequirementLocation(*requirement);
    forward.AddLong(requirementType);
    // The 16-bit values are widened by hand because a braced list in a range-based for needs one
    // element type; mixing int16_t and int32_t would not compile.
    for (int32_t value :
         {fromDay, int32_t{fromHour}, int32_t{fromMinute}, toDay, int32_t{toHour}, int32_t{toMinute}})
        forward.AddLong(value);
    forward_ = forward.Str();
    backward_ = RestoreCommand(requirement);
    DoForward();
}

// Only records; the requirement must already stand at its final index. Its content goes into the
// forward command, from which a redo creates it again.
void clsUndoGroupAction::DroppedRequirement(const Ptr<clsRequirement>& requirement) {
    Require(requirement);
    auto condition = Require(requirement->Parent());
    clsMyClipboardStr forward, backward;
    forward.AddLong(kInsertRequirement);
    forward.AddConditionLocation(*condition);
    forward.AddLong(requirement->Index());
    forward.AddRequirement(requirement);
    backward.AddLong(kDeleteRequirement);
    backward.AddConditionLocation(*condition);
    backward.AddLong(requirement->Index());
    forward_ = forward.Str();
    backward_ = backward.Str();
}

// Only records, and has to be called before the requirement leaves its condition.
// DeleteRequirement relies on this and runs the forward command straight afterwards.
void clsUndoGroupAction::MovedRequirement(const Ptr<clsRequirement>& requirement) {
    Require(requirement);
    auto condition = Require(requirement->Parent());
    clsMyClipboardStr forward, backward;
    forward.AddLong(kDeleteRequirement);
    forward.AddConditionLocation(*condition);
    forward.AddLong(requirement->Index());
    backward.AddLong(kInsertRequirement);
    backward.AddConditionLocation(*condition);
    backward.AddLong(requirement->Index());
    backward.AddRequirement(requirement);
    forward_ = forward.Str();
    backward_ = backward.Str();
}

// ---- the interpreter ----------------------------------------------------------------------

void clsUndoGroupAction::Execute(const std::string& command) {
    clsMyClipboardStr reader;
    // The record is read front to back, so each case must take its values in the order the
    // builders wrote them. A skipped or swapped read would shift all the values behind it.
    reader.Str(command);
    const int32_t opcode = reader.GetLong();
    // Returns before the window is asked for, so running an empty command needs no window at all.
    if (opcode < kInsertGroup || opcode > kSetByTime) return;
    frmMDIGroupingPolicy& window = Require(window_);
    clsGroupDefSet& set = Set();
    clsTreeEx& tree = window.GroupingTree();
    // Used for nodes a command cannot do without: if the window has no node for the item, Require
    // fails here instead of a null being dereferenced later.
    auto nodeOf = [&](const rt::ObjectPtr& item) -> ui::Node& {
        return Require(window.GetGroupingNodeEnsureVisible(item));
    };
    // A node loaded with the group's own: its text, its category's image, the
    // placeholder when it has conditions.
    auto insertGroupNode = [&](ui::Node& category, int32_t position, const Ptr<clsGroupDef>& group,
                               int32_t categoryCode) -> ui::Node& {
        ui::Node& node =
            tree.AddNodeChild(category, position, group, GroupDefDisplayText(*group),
                              rt::Variant(GroupingPublicVrdGui::GroupCategoryImage(categoryCode)));
        // The placeholder gives the new node a child, so a group restored with its conditions can
        // be opened in the tree although their nodes are not added here.
        if (group->Conditions()->Count() >= 1) GroupingPublicVrdGui::AddGroupingTreeNode(tree, node);
        return node;
    };
    // Removes the parent's child at the position; answers the node to select then.
    auto removeChild = [&](ui::Node& parent, int32_t position) -> ui::Node& {
        ui::Node& node = Require(tree.GetNodeChild(parent, position));
        // The node to select next has to be determined while the doomed node still has its
        // neighbours; after RemoveNode the reference to it must not be used.
        ui::Node& next = Require(tree.SelectedAfterDelete(node));
        tree.RemoveNode(node);
        return next;
    };
    // Each case that leaves the switch by break sets this pointer, and the default case returns,
    // so the code after the switch can dereference it. A new case has to keep to that.
    ui::Node* selected = nullptr;

    switch (opcode) {
        case kInsertGroup: {
            auto groups = Require(reader.GetGroupDefsLocation(set));
            // The category node is resolved and expanded before the engine gets the new group.
            // Child nodes loaded at this point therefore do not include it, and insertGroupNode
            // adds it once.
            ui::Node& category = nodeOf(groups);
            category.Expanded = true;
            if (category.Children() == 0)
                category.Image = rt::Variant(frmMDIGroupingPolicy::kImageCategoryExpanded);
            const std::string text = reader.GetString();
            auto group = Require(groups->Add(
                NameOf(text), GroupingPublicVrdGui::GroupCategoryToGroupKind(groups->Category())));
            group->Significance(GroupingPublicVrdGui::SignificanceFromDisplayText(text));
            const int32_t position = reader.GetLong();
            // Add takes no position, so the group is moved to the recorded one afterwards. The
            // tree node below goes in at the same number, which keeps both orders equal.
            group->MoveTo(position);
            reader.GetGroupDef(*group);
            selected = &insertGroupNode(category, position, group, groups->Category());
            break;
        }
        case kDeleteGroup: {
            auto groups = Require(reader.GetGroupDefsLocation(set));
            ui::Node& category = nodeOf(groups);
            category.Expanded = true;
            const std::string name = NameOf(reader.GetString());
            // The index has to be fetched before Remove, after which the name no longer finds the
            // group. Tree children follow the engine's order, so the same number picks the node to
            // delete.
            const int32_t position = Require(groups->Item(name))->Index();
            groups->Remove(name);
            selected = &removeChild(category, position);
            // Tested after the node is gone: deleting the last group gives the category its plain
            // image back, the counterpart of the expanded image set on the first insertion.
            if (category.Children() == 0) category.Image = rt::Variant(frmMDIGroupingPolicy::kImageCategory);
            break;
        }
        case kRenameGroup: {
            auto group = Require(reader.GetGroupDefLocation(set));
            const std::string text = reader.GetString();
            // A refused significance leaves the former name too.
            const std::string formerName = group->Name();
            // Stands outside the try block because a refused name leaves nothing to take back;
            // only a failure of the second setter needs the former name.
            group->Name(NameOf(text));
            try {
                group->Significance(GroupingPublicVrdGui::SignificanceFromDisplayText(text));
            } catch (...) {
                // The tree has not been touched yet, so putting the name back is enough to keep
                // group and node in agreement before the error goes on to the caller.
                group->Name(formerName);
                throw;
            }
            ui::Node& node = nodeOf(group);
            tree.RenameNode(node, GroupDefDisplayText(*group));
            selected = &node;
            break;
        }
        case kMoveGroup: {
            auto group = Require(reader.GetGroupDefLocation(set));
            auto groups = Require(group->Parent());
            ui::Node& category = nodeOf(groups);
            category.Expanded = true;
            // The old node goes before the new one is inserted, so the target counts the remaining
            // siblings. Moving A in A, B, C to position 3 leaves B, C and then inserts at 3,
            // giving B, C, A. A group without a node skips the removal.
            if (ui::Node* node = tree.GetNode(group)) tree.RemoveNode(*node);
            const int32_t position = reader.GetLong();
            group->MoveTo(position);
            selected = &insertGroupNode(category, position, group, groups->Category());
            break;
        }
        case kInsertCondition: {
            auto group = Require(reader.GetGroupDefLocation(set));
            ui::Node& groupNode = nodeOf(group);
            groupNode.Expanded = true;
            const int32_t position = reader.GetLong();
            // As with groups, the condition is appended, moved to its recorded position and then
            // filled. The node is added last because its text is made from the finished condition.
            auto condition = Require(group->Conditions()->Add());
            condition->Move(position);
            reader.GetCondition(*condition);
            ui::Node& node =
                tree.AddNodeChild(groupNode, position, condition, FieldTexts().ConditionText(condition),
                                  rt::Variant(frmMDIGroupingPolicy::kImageCondition));
            if (condition->Count() >= 1) GroupingPublicVrdGui::AddGroupingTreeNode(tree, node);
            selected = &node;
            break;
        }
        case kDeleteCondition: {
            auto group = Require(reader.GetGroupDefLocation(set));
            ui::Node& groupNode = nodeOf(group);
            groupNode.Expanded = true;
            const int32_t position = reader.GetLong();
            // The engine goes first: if it refuses the position, the exception leaves the node in
            // the tree.
            group->Conditions()->Remove(position);
            selected = &removeChild(groupNode, position);
            break;
        }
        case kSetDescription: {
            auto condition = Require(reader.GetConditionLocation(set));
            condition->Description(reader.GetString());
            ui::Node& node = nodeOf(condition);
            tree.RenameNode(node, FieldTexts().ConditionText(condition));
            selected = &node;
            break;
        }
        case kInsertRequirement: {
            auto condition = Require(reader.GetConditionLocation(set));
            ui::Node& conditionNode = nodeOf(condition);
            conditionNode.Expanded = true;
            const int32_t position = reader.GetLong();
            auto requirement = Require(condition->AddRequirement());
            requirement->MoveTo(position);
            reader.GetRequirement(*requirement);
            selected = &tree.AddNodeChild(conditionNode, position, requirement,
                                          FieldTexts().RequirementText(requirement),
                                          rt::Variant(frmMDIGroupingPolicy::kImageRequirement));
            // The condition's own label is built from the condition, which has just gained a
            // requirement, so it is renewed along with the new child node.
            tree.RenameNode(conditionNode, FieldTexts().ConditionText(condition));
            break;
        }
        case kDeleteRequirement: {
            auto condition = Require(reader.GetConditionLocation(set));
            ui::Node& conditionNode = nodeOf(condition);
            conditionNode.Expanded = true;
            const int32_t position = reader.GetLong();
            condition->RemoveRequirement(position);
            selected = &removeChild(conditionNode, position);
            // The requirement is already out of the engine here, so the renewed label describes
            // the condition as it now stands.
            tree.RenameNode(conditionNode, FieldTexts().ConditionText(condition));
            break;
        }
        case kSetByField:
        case kSetByInOut:
        case kSetByTime: {
            // The three setters share the start of the record, location and type; what follows
            // depends on the opcode.
            auto requirement = Require(reader.GetRequirementLocation(set));
            const int32_t type = reader.GetLong();
            if (opcode == kSetByField) {
                // Read into a variable first because C++ does not fix the order in which arguments
                // are evaluated. Two reads inside one call could swap the field and the value.
                const int32_t field = reader.GetLong();
                requirement->ChangeByField(type, field, reader.GetString());
            } else if (opcode == kSetByInOut) {
                requirement->ChangeByInOut(type, reader.GetString());
            } else {
                const int32_t fromDay = reader.GetLong();
                // All six values are read and checked before ChangeByTime is called, so an hour or
                // minute beyond 16 bits raises while the requirement is still unchanged.
                const int16_t fromHour = ToShort(reader.GetLong());
                const int16_t fromMinute = ToShort(reader.GetLong());
                const int32_t toDay = reader.GetLong();
                const int16_t toHour = ToShort(reader.GetLong());
                const int16_t toMinute = ToShort(reader.GetLong());
                requirement->ChangeByTime(type, fromDay, fromHour, fromMinute, toDay, toHour, toMinute);
            }
            ui::Node& node = nodeOf(requirement);
            tree.RenameNode(node, FieldTexts().RequirementText(requirement));
            // A changed requirement can alter the text of its condition, so the parent node is
            // renamed too when there is one.
            if (ui::Node* conditionNode = node.Parent())
                tree.RenameNode(*conditionNode, FieldTexts().ConditionText(Require(requirement->Parent())));
            selected = &node;
            break;
        }
        default:
            return;
    }
    // Reached only after engine and tree have both been changed, so the menus are updated for the
    // new selection. An exception in a case skips all three steps.
    selected->Selected = true;
    selected->EnsureVisible();
    window.UpdateMenus();
}
