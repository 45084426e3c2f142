// The policy editor's commands on sets and platforms, its saves, imports and
// the reference errors of the loaded set. A command with checkOnly set changes nothing and answers
// whether it applies; the commands not built yet answer false.
#include "core/BusyStack.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "ui/Services.h"

bool frmMDIGroupingPolicy::CmdDeletePolicyItem(bool) { return false; }
bool frmMDIGroupingPolicy::CmdNewGroupDefSet(bool) { return false; }
bool frmMDIGroupingPolicy::CmdNewPlatform(bool) { return false; }
bool frmMDIGroupingPolicy::CmdImportGroupDefSet(bool) { return false; }
bool frmMDIGroupingPolicy::CmdOpenGroupDefSet(bool) { return false; }
bool frmMDIGroupingPolicy::CmdRename(bool) { return false; }
bool frmMDIGroupingPolicy::CmdSave(bool) { return false; }
bool frmMDIGroupingPolicy::CmdCloseGrouping(bool) { return false; }
bool frmMDIGroupingPolicy::CmdCheckReferences(bool) { return false; }
bool frmMDIGroupingPolicy::CmdImportPolicyRules(bool) { return false; }

// ---- saving -------------------------------------------------------------------------

void frmMDIGroupingPolicy::SaveGrouping(bool ask, bool& cancelled) {
    cancelled = false;
    if (!currentGroupDefSet_ || ReadOnly() || !GroupingModified) return;
    const std::string name = currentGroupDefSet_->Name();
    if (ask) {
        const int32_t answer = ui::MsgBox("Save changes to Group Definition Set '" + name + "'?",
                                          ui::vbYesNoCancel + ui::vbQuestion, "Save Changes");
        if (answer == ui::vbCancel) {
            cancelled = true;
            return;
        }
        if (answer == ui::vbNo) return;
    }
    core::Hourglass("Checking Group Definition Set " + name + "...");
    ReferenceErrorReported = false;
    currentGroupDefSet_->CheckReferences(false);
    core::EndHourglass();
    // A reference error keeps the set unsaved and whatever asked for the save waiting.
    if (ReferenceErrorReported) {
        cancelled = true;
        return;
    }
    core::Hourglass("Saving Group Definition Set " + name + "...");
    currentGroupDefSet_->Save();
    core::EndHourglass();
    GroupingModified = false;
}

void frmMDIGroupingPolicy::SaveRules(bool ask, bool& cancelled) {
    cancelled = false;
    if (!RulesModified || ReadOnly()) return;
    if (ask) {
        const int32_t answer =
            ui::MsgBox("Save changes to Policy and Attention Rules for '" + policy_->Name() + "'?",
                       ui::vbYesNoCancel + ui::vbQuestion, "Save Changes");
        if (answer == ui::vbCancel) {
            cancelled = true;
            return;
        }
        if (answer == ui::vbNo) return;
    }
    core::Hourglass("Saving Rules...");
    auto ruleSet = policy_->EventRuleSet();
    if (ruleSet) ruleSet->Save();
    RulesModified = false;
    core::EndHourglass();
}

// The message of a reference error comes with the later work on the editor;
// the least of it marks the check as having found one.
void frmMDIGroupingPolicy::CurrentGroupDefSet_ReferenceError(int32_t, const Ptr<clsRequirement>&, bool&) {
    guard_(
        "CurrentGroupDefSet_ReferenceError", [&] { ReferenceErrorReported = true; },
        [] { core::CancelHourglass(); });
}
