// A recorded change of the group definition set loaded in a policy editor
// window's grouping pane: its groups in five categories, the conditions of a
// group, the requirements of a condition. The action keeps two command strings
// in the record encoding of clsMyClipboardStr: the forward command performs
// the change, the backward command reverts it. Groups are named by category
// and name, conditions and requirements by their 1-based positions, and found
// again in the window's loaded set each time a command runs (a group deleted
// and restored is a new engine object under the same name). Running a command
// also brings the grouping tree up to date (nodes, texts, images, selection)
// and the window's menus.
//
// The window creates the action and pushes it on the grouping undo stack
// (RecordGroupingStep), which calls exactly one builder of the caller's. A
// builder of the editor's own change performs it by running its forward
// command; the builders of changes the caller has made already only record.
// Failures (an engine error, a location that no longer resolves, a 16-bit
// value out of range) reach the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Helpers.h"
#include "engine/Policy.h"
#include "policies/clsUndo.h"

class frmMDIGroupingPolicy;

class clsUndoGroupAction : public clsUndoAction {
  public:
    // Opcodes of the commands.
    static constexpr int32_t kInsertGroup = 1, kDeleteGroup = 2, kRenameGroup = 3, kMoveGroup = 4,
                             kInsertCondition = 5, kDeleteCondition = 6, kSetDescription = 7,
                             kInsertRequirement = 8, kDeleteRequirement = 9, kSetByField = 10,
                             kSetByInOut = 11, kSetByTime = 12;

    clsUndoGroupAction();
    ~clsUndoGroupAction() override;

    frmMDIGroupingPolicy* Window() const { return window_; }
    void Window(frmMDIGroupingPolicy* window) { window_ = window; }

    // A new, empty group of the collection, its name made unique ("-2", "-3",
    // ...) and written back into name; performed.
    void AddGroupDef(const vrdeng50::Ptr<vrdeng50::clsGroupDefs>& groups, std::string& name);
    void DeleteGroupDef(const vrdeng50::Ptr<vrdeng50::clsGroupDef>& group);
    // newText: the new name, " (", the new significance, ")"; performed.
    void RenameGroupDef(const vrdeng50::Ptr<vrdeng50::clsGroupDef>& group, const std::string& newText);
    void DroppedGroupDef(const vrdeng50::Ptr<vrdeng50::clsGroupDef>& group);
    void MoveGroupDef(const vrdeng50::Ptr<vrdeng50::clsGroupDef>& group, int32_t newPosition);
    void MovedGroupDef(const vrdeng50::Ptr<vrdeng50::clsGroupDef>& group);

    // A new, empty condition at the end of the group; performed.
    void AddCondition(const vrdeng50::Ptr<vrdeng50::clsGroupDef>& group);
    void DeleteCondition(const vrdeng50::Ptr<vrdeng50::clsCondition>& condition);
    void ChangeConditionDescription(const vrdeng50::Ptr<vrdeng50::clsCondition>& condition,
                                    const std::string& description);
    void DroppedCondition(const vrdeng50::Ptr<vrdeng50::clsCondition>& condition);
    void MovedCondition(const vrdeng50::Ptr<vrdeng50::clsCondition>& condition);

    // A new, empty requirement at the end of the condition; performed.
    void AddRequirement(const vrdeng50::Ptr<vrdeng50::clsCondition>& condition);
    void DeleteRequirement(const vrdeng50::Ptr<vrdeng50::clsRequirement>& requirement);
    // The three setters; undone by the command that restores the requirement's former kind.
    void ChangeRequirementByField(const vrdeng50::Ptr<vrdeng50::clsRequirement>& requirement,
                                  int32_t requirementType, int32_t field, const std::string& value);
    void ChangeRequirementByInOut(const vrdeng50::Ptr<vrdeng50::clsRequirement>& requirement,
                                  int32_t requirementType, const std::string& value);
    void ChangeRequirementByTime(const vrdeng50::Ptr<vrdeng50::clsRequirement>& requirement,
                                 int32_t requirementType, int32_t fromDay, int16_t fromHour,
                                 int16_t fromMinute, int32_t toDay, int16_t toHour, int16_t toMinute);
    void DroppedRequirement(const vrdeng50::Ptr<vrdeng50::clsRequirement>& requirement);
    void MovedRequirement(const vrdeng50::Ptr<vrdeng50::clsRequirement>& requirement);

    void DoForward() override { Execute(forward_); }
    void DoBackward() override { Execute(backward_); }
    // The length of the two commands, in characters.
    int32_t size() override { return static_cast<int32_t>(forward_.size() + backward_.size()); }

    const std::string& ForwardCommand() const { return forward_; }
    const std::string& BackwardCommand() const { return backward_; }

    // Runs one command against the window's loaded set; an opcode outside 1
    // to 12 (the empty command reads as 0) touches neither engine nor tree nor menus.
    void Execute(const std::string& command);

  private:
    vrdeng50::clsFieldTexts& FieldTexts();
    vrdeng50::clsGroupDefSet& Set() const;
    std::string RestoreCommand(const vrdeng50::Ptr<vrdeng50::clsRequirement>& requirement);

    frmMDIGroupingPolicy* window_ = nullptr;
    std::string forward_, backward_;
    std::unique_ptr<vrdeng50::clsFieldTexts> fieldTexts_;
};
