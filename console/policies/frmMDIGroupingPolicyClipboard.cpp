// The policy editor's clipboard: copying, moving and pasting sets, groups,
// conditions, requirements and rules.
#include "policies/frmMDIGroupingPolicy.h"

bool frmMDIGroupingPolicy::CmdCopy(bool) { return false; }
bool frmMDIGroupingPolicy::CmdMove(bool) { return false; }
bool frmMDIGroupingPolicy::CmdPaste(bool) { return false; }
