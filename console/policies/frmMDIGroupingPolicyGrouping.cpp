// The policy editor's commands on groups, conditions, requirements and rules.
#include "policies/frmMDIGroupingPolicy.h"

bool frmMDIGroupingPolicy::CmdDelete(bool) { return false; }
bool frmMDIGroupingPolicy::CmdNewGroup(bool) { return false; }
bool frmMDIGroupingPolicy::CmdNewCondition(bool) { return false; }
bool frmMDIGroupingPolicy::CmdNewRequirement(bool) { return false; }
bool frmMDIGroupingPolicy::CmdRenameGroup(bool) { return false; }
bool frmMDIGroupingPolicy::CmdEditSignificance(bool) { return false; }
bool frmMDIGroupingPolicy::CmdNewRule(bool, bool) { return false; }
bool frmMDIGroupingPolicy::CmdEditRule(bool, float, bool) { return false; }
bool frmMDIGroupingPolicy::CmdToggleHidden(bool&, bool) { return false; }

void frmMDIGroupingPolicy::ShowGroupDialog(const Ptr<vrdeng50::clsGroupDef>&, int32_t, bool*) {}
void frmMDIGroupingPolicy::ChangeRequirementByField(const Ptr<clsRequirement>&, int32_t, int32_t,
                                                    const std::string&) {}
void frmMDIGroupingPolicy::ChangeRequirementByInOut(const Ptr<clsRequirement>&, int32_t, const std::string&) {
}
void frmMDIGroupingPolicy::ChangeRequirementByTime(const Ptr<clsRequirement>&, int32_t, int32_t, int16_t,
                                                   int16_t, int32_t, int16_t, int16_t) {}
