// The policy editor's find over the grouping tree and the rule lists.
#include "policies/frmMDIGroupingPolicy.h"

bool frmMDIGroupingPolicy::CmdFindNext(bool) { return false; }

void frmMDIGroupingPolicy::FindFirst(const std::string&, bool, bool) {}
