#include "policies/clsUndoGroupAction.h"

#include "policies/frmMDIGroupingPolicy.h"

using namespace vrdeng50;

clsUndoGroupAction::clsUndoGroupAction() = default;
clsUndoGroupAction::~clsUndoGroupAction() = default;

void clsUndoGroupAction::AddGroupDef(const Ptr<clsGroupDefs>&, std::string&) {}
void clsUndoGroupAction::DeleteGroupDef(const Ptr<clsGroupDef>&) {}
void clsUndoGroupAction::RenameGroupDef(const Ptr<clsGroupDef>&, const std::string&) {}
void clsUndoGroupAction::DroppedGroupDef(const Ptr<clsGroupDef>&) {}
void clsUndoGroupAction::MoveGroupDef(const Ptr<clsGroupDef>&, int32_t) {}
void clsUndoGroupAction::MovedGroupDef(const Ptr<clsGroupDef>&) {}
void clsUndoGroupAction::AddCondition(const Ptr<clsGroupDef>&) {}
void clsUndoGroupAction::DeleteCondition(const Ptr<clsCondition>&) {}
void clsUndoGroupAction::ChangeConditionDescription(const Ptr<clsCondition>&, const std::string&) {}
void clsUndoGroupAction::DroppedCondition(const Ptr<clsCondition>&) {}
void clsUndoGroupAction::MovedCondition(const Ptr<clsCondition>&) {}
void clsUndoGroupAction::AddRequirement(const Ptr<clsCondition>&) {}
void clsUndoGroupAction::DeleteRequirement(const Ptr<clsRequirement>&) {}
void clsUndoGroupAction::ChangeRequirementByField(const Ptr<clsRequirement>&, int32_t, int32_t,
                                                  const std::string&) {}
void clsUndoGroupAction::ChangeRequirementByInOut(const Ptr<clsRequirement>&, int32_t, const std::string&) {}
void clsUndoGroupAction::ChangeRequirementByTime(const Ptr<clsRequirement>&, int32_t, int32_t, int16_t,
                                                 int16_t, int32_t, int16_t, int16_t) {}
void clsUndoGroupAction::DroppedRequirement(const Ptr<clsRequirement>&) {}
void clsUndoGroupAction::MovedRequirement(const Ptr<clsRequirement>&) {}
void clsUndoGroupAction::Execute(const std::string&) {}
