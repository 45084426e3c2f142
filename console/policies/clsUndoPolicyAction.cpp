#include "policies/clsUndoPolicyAction.h"

#include "policies/frmMDIGroupingPolicy.h"

using namespace vrdeng50;

void clsUndoPolicyAction::AddEventRule(const Ptr<clsEventRules>&, int32_t) {}
void clsUndoPolicyAction::DeleteEventRule(const Ptr<clsEventRule>&) {}
void clsUndoPolicyAction::MoveEventRule(const Ptr<clsEventRule>&, int32_t) {}
void clsUndoPolicyAction::ChangeEventRule(const Ptr<clsEventRule>&, bool, const std::string&,
                                          const std::string&, int32_t, const std::string&, const std::string&,
                                          const std::string&, const std::string&, const std::string&,
                                          const std::string&, const std::string&) {}
void clsUndoPolicyAction::DroppedEventRule(const Ptr<clsEventRule>&) {}
void clsUndoPolicyAction::MovedEventRule(const Ptr<clsEventRule>&) {}
void clsUndoPolicyAction::ReplacedEventRuleSet(const Ptr<clsEventRuleSet>&, const std::string&, int32_t) {}
void clsUndoPolicyAction::Execute(const std::string&) {}
