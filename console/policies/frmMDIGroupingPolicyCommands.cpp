// The policy editor's commands on sets and platforms, its saves, imports and
// the reference errors of the loaded set. A command with checkOnly set changes
// nothing and answers whether it applies.
#include <cctype>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/clsClipboard.h"
#include "core/clsMyClipboardStr.h"
#include "core/clsTreeEx.h"
#include "frame/frmMain.h"
#include "policies/clsUndoPolicyAction.h"
#include "policies/frmImportGroupDefSet.h"
#include "policies/frmImportWizardPolicy.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "policies/frmNewPolicyPlatform.h"
#include "rt/Convert.h"
#include "rt/Strings.h"
#include "ui/Services.h"

namespace {

constexpr int32_t kImagePlatform = 3;
// The record kind no paste accepts.
constexpr int32_t kClipboardEmptyMarker = 12;

// Gives null for a null object as well as for one of another type, so a command can test and
// convert the selection in one step.
template <class T>
std::shared_ptr<T> As(const rt::ObjectPtr& object) {
    return std::dynamic_pointer_cast<T>(object);
}

// Both names are upper-cased for the comparison, so "Sales" and "SALES" count as the same name.
bool SameName(const std::string& a, const std::string& b) { return rt::UCase(a) == rt::UCase(b); }

// The name, else the name with "-2", "-3", ... appended, free among names (case aside).
template <class Items>
std::string UniqueName(const std::string& name, const Items& items) {
    // Each new candidate is compared with all items from the start, since it may clash with one
    // already passed. With "new" and "New-2" present, "New" is taken, "New-2" is taken as well and
    // "New-3" is returned.
    std::string candidate = name;
    int32_t counter = 0;
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& item : items)
            if (SameName(item->Name(), candidate)) {
                // The count jumps from 0 to 2, so the first duplicate gets "-2". The number is
                // appended to the name as given: a taken "New-2" becomes "New-2-2", not "New-3".
                counter = counter == 0 ? 2 : counter + 1;
                candidate = name + "-" + std::to_string(counter);
                taken = true;
                break;
            }
    }
    return candidate;
}

}  // namespace

// ---- names and the selection -------------------------------------------------------------

std::string frmMDIGroupingPolicy::UniqueGroupDefSetName(const std::string& name,
                                                        const vrdeng50::clsGroupDefSets& sets) {
    return UniqueName(name, sets.Items());
}

std::string frmMDIGroupingPolicy::UniquePlatformName(const std::string& name) {
    return UniqueName(name, policy_->Platforms()->Items());
}

// The selected policy or platform supplies its sets. Null, for a selected set or no selection,
// makes the commands for new and imported sets not applicable.
frmMDIGroupingPolicy::Ptr<vrdeng50::clsGroupDefSets> frmMDIGroupingPolicy::GetSelectedGroupDefSets() {
    rt::ObjectPtr object = PolicyTree().SelectedObject();
    if (auto policy = As<clsPolicy>(object)) return policy->GroupDefSets();
    if (auto platform = As<vrdeng50::clsGPlatform>(object)) return platform->GroupDefSets();
    return nullptr;
}

// Covers creating, renaming and saving. Deleting checks a role of its own, and opening a set works
// in a read-only policy too.
bool frmMDIGroupingPolicy::MayEditPolicy() const {
    return !ReadOnly() && core::CurrentUserHasRole("QOREDPOL");
}

// ---- commands on sets and platforms ---------------------------------------------------------

bool frmMDIGroupingPolicy::CmdNewGroupDefSet(bool checkOnly) {
    if (!MayEditPolicy()) return false;
    auto sets = GetSelectedGroupDefSets();
    if (!sets) return false;
    if (checkOnly) return true;
    ui::TreeView& tree = TreeViews[TreePolicy];
    ui::Node* parent = tree.SelectedItem.Raw().get();
    if (!parent) return true;
    // The set is created in the engine first, so that the node can show the name it actually got,
    // for instance "New-2" when "New" is taken.
    auto set = sets->Add(UniqueGroupDefSetName("New", *sets));
    ui::Node& node = PolicyTree().AddNode(*parent, ui::tvwChild, set, set->Name(), rt::Variant(kImageSet));
    core::SelectAndShow(node);
    UpdateMenus();
    // Editing starts last, with the new node selected and in view, so the provisional name can be
    // typed over at once.
    tree.StartLabelEdit();
    return true;
}

bool frmMDIGroupingPolicy::CmdNewPlatform(bool checkOnly) {
    if (!MayEditPolicy()) return false;
    auto policy = As<clsPolicy>(PolicyTree().SelectedObject());
    if (!policy) return false;
    if (checkOnly) return true;
    frmNewPolicyPlatform& dialog = frmNewPolicyPlatform::instance();
    // The dialog is a shared instance, so it gets its policy before each opening. The cancel state
    // and the name are read only after the modal call has returned.
    dialog.Policy = policy;
    frame::OpenModal(dialog);
    if (dialog.Canceled()) return true;
    auto platform = policy->Platforms()->Add(UniquePlatformName(dialog.NewPlatform()));
    ui::Node* policyNode = PolicyTree().GetNode(policy);
    // The platform has been added to the policy by now; without a node for the policy only the new
    // tree entry is left out.
    if (!policyNode) return true;
    ui::Node& node = PolicyTree().AddNode(*policyNode, ui::tvwChild, platform, platform->Name(),
                                          rt::Variant(kImagePlatform));
    core::SelectAndShow(node);
    UpdateMenus();
    return true;
}

bool frmMDIGroupingPolicy::CmdOpenGroupDefSet(bool checkOnly) {
    // Either role is enough, so a person who may only delete can still open a set and look at it.
    if (!core::CurrentUserHasRole("QOREDPOL") && !core::CurrentUserHasRole("QORDLPOL")) return false;
    auto set = As<clsGroupDefSet>(PolicyTree().SelectedObject());
    if (!set || set == currentGroupDefSet_) return false;
    if (checkOnly) return true;
    bool cancelled = false;
    SaveGrouping(true, cancelled);
    // This is also reached when the reference check or the save of the loaded set failed. The old
    // set then stays loaded with its changes, and the new one is not opened.
    if (cancelled) return true;
    core::Hourglass("Opening Group Definition Set '" + set->Name() + "'...");
    SetCurrentGroupDefSet(set);
    set->Open();
    // The set has just been read and holds no edits, so the next SaveGrouping returns without
    // asking. Clearing this before SaveGrouping ran above would have lost the old set's changes
    // unasked.
    groupingModified_ = false;
    RefreshGroupingTree();
    UpdateMenus();
    core::EndHourglass();
    return true;
}

bool frmMDIGroupingPolicy::CmdSave(bool checkOnly) {
    if (!MayEditPolicy()) return false;
    if (checkOnly) return true;
    // Every changed pane is saved, whichever has the focus: a set its reference
    // check refuses stays unsaved (the check said why), the rules are saved all the same.
    bool cancelled = false;
    // SaveRules sets cancelled back to false at its start, so a refused set cannot stop the rules
    // from being saved. Each save returns at once when its own pane has no changes.
    if (currentGroupDefSet_) SaveGrouping(false, cancelled);
    if (policy_->EventRuleSet()) SaveRules(false, cancelled);
    return true;
}

bool frmMDIGroupingPolicy::CmdCloseGrouping(bool checkOnly) {
    if (!core::CurrentUserHasRole("QOREDPOL")) return false;
    const bool groupingFocused = ActiveControl() == &TreeViews[TreeGrouping];
    if (groupingFocused && !currentGroupDefSet_) return false;
    if (checkOnly || !groupingFocused) return true;
    bool cancelled = false;
    SaveGrouping(true, cancelled);
    // Cancel in the question, a reference error and a failed save all keep the set open. Answering
    // No lets it close without saving.
    if (cancelled) return true;
    SetCurrentGroupDefSet(nullptr);
    RefreshGroupingTree();
    UpdateMenus();
    return true;
}

bool frmMDIGroupingPolicy::CmdRename(bool checkOnly) {
    if (!MayEditPolicy()) return false;
    rt::ObjectPtr object = PolicyTree().SelectedObject();
    // A policy itself cannot be renamed here, only its platforms and sets.
    if (!As<vrdeng50::clsGPlatform>(object) && !As<clsGroupDefSet>(object)) return false;
    if (!checkOnly) TreeViews[TreePolicy].StartLabelEdit();
    return true;
}

bool frmMDIGroupingPolicy::CmdDeletePolicyItem(bool checkOnly) {
    if (ReadOnly() || !core::CurrentUserHasRole("QORDLPOL")) return false;
    rt::ObjectPtr object = PolicyTree().SelectedObject();
    auto platform = As<vrdeng50::clsGPlatform>(object);
    auto set = As<clsGroupDefSet>(object);
    if (platform) {
        // A platform must be empty before it can be deleted; its sets have to be deleted or moved
        // first. A set that is loaded in the editor cannot be deleted either.
        if (platform->GroupDefSets()->Count() != 0) return false;
    } else if (!set || set == currentGroupDefSet_) {
        return false;
    }
    if (checkOnly) return true;
    // The second button, No, is the default, so pressing Enter by habit deletes nothing.
    const int32_t answer = ui::MsgBox(platform ? "Platform data will be irretrievably lost. Continue?"
                                               : "Grouping data will be irretrievably lost. Continue?",
                                      ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, "Delete");
    ui::TreeView& tree = TreeViews[TreePolicy];
    tree.TrySetFocus();
    if (answer != ui::vbYes) return true;
    if (platform) {
        // The platform's Parent is its policy; the collection is the policy's Platforms.
        policy_->Platforms()->Remove(platform->Index());
    } else {
        // A set belongs either to a platform or directly to a policy, and it must be removed from
        // the collection that holds it, because its index counts only there.
        auto owner = set->Platform();
        auto sets = owner ? owner->GroupDefSets() : set->Policy()->GroupDefSets();
        sets->Remove(rt::CLng(rt::Variant(set->Index())));
    }
    // The node goes after the engine object, so a removal that fails leaves the tree showing what
    // still exists.
    PolicyTree().RemoveSelectedNode();
    UpdateMenus();
    return true;
}

// ---- the reference check and the imports ---------------------------------------------------

bool frmMDIGroupingPolicy::CmdCheckReferences(bool checkOnly) {
    if (!currentGroupDefSet_) return false;
    if (checkOnly) return true;
    // CurrentGroupDefSet_ReferenceError sets both flags while CheckReferences runs, so they are
    // cleared first; a result left from an earlier check or save would otherwise be reported
    // again.
    ReferenceErrorReported = false;
    ReferenceCheckCancelled = false;
    core::Hourglass("Checking references...");
    currentGroupDefSet_->CheckReferences(true);
    core::EndHourglass();
    // After a cancelled check no closing message is shown, because neither "no errors" nor a full
    // list of errors would be true.
    if (ReferenceCheckCancelled) return true;
    if (ReferenceErrorReported)
        ErrorFeedback::ShowFeedback(7, {}, 0, "Grouping References");
    else
        ui::MsgBox("Reference Check finished, no errors found.", ui::vbInformation + ui::vbOKOnly,
                   "Notification");
    return true;
}

bool frmMDIGroupingPolicy::CmdImportGroupDefSet(bool checkOnly) {
    if (ReadOnly() || ActiveControl() != &TreeViews[TreePolicy]) return false;
    auto sets = GetSelectedGroupDefSets();
    if (!sets) return false;
    if (checkOnly) return true;
    frmImportGroupDefSet& dialog = frmImportGroupDefSet::instance();
    // The dialog gets the target collection and the tree before it opens, and nothing is added
    // here after it closes.
    dialog.GroupDefSets = sets;
    dialog.PolicyTree = &PolicyTree();
    frame::OpenModal(dialog);
    return true;
}

bool frmMDIGroupingPolicy::CmdImportPolicyRules(bool checkOnly) {
    if (policy_->PolicyType() != vrdeng50::pstWork) return false;
    ui::Control* active = ActiveControl();
    const bool policyRules = active == &ListViews[ListPolicyRules];
    if (!policyRules && active != &ListViews[ListAttentionRules]) return false;
    if (checkOnly) return true;
    frmImportWizardPolicy& dialog = frmImportWizardPolicy::instance();
    dialog.SetRulesType(!policyRules);
    // In unit test mode the dialog is not shown, and the lines below work with whatever state the
    // shared instance already has.
    if (!PublicsVrdgui::IsUnitTestMode()) frame::OpenModal(dialog, Frame());
    if (dialog.Cancelled() || !ImportEnabled) return true;
    const std::string file = dialog.FileName();
    // Done before the rules are replaced, so a rule copied earlier cannot be pasted into the
    // imported ones. It happens even when the focus then turns out to be on neither list.
    ClearPolicyClipboard();
    // The list that has the focus now takes the rules.
    active = ActiveControl();
    int32_t rulesType = 0;
    if (active == &ListViews[ListPolicyRules])
        rulesType = 1;
    else if (active == &ListViews[ListAttentionRules])
        rulesType = 2;
    else
        return true;
    // The replacement is handed to the undo action, so the import is recorded as a step like other
    // changes to the rules.
    RecordRulesStep(rulesType, [&](clsUndoPolicyAction& action) {
        action.ReplacedEventRuleSet(policy_->EventRuleSet(), file, rulesType);
    });
    return true;
}

void frmMDIGroupingPolicy::ClearPolicyClipboard() {
    clsMyClipboardStr record;
    // The clipboard gets a record of kind 12 instead of being left empty. The pastes accept only
    // kinds 4 to 9 between them, so each of them refuses it.
    record.AddLong(kClipboardEmptyMarker);
    gClipboard->Clear();
    gClipboard->SetText(record.Str(), gClipboardFormat);
}

// ---- saving -------------------------------------------------------------------------

void frmMDIGroupingPolicy::SaveGrouping(bool ask, bool& cancelled) {
    // A true cancelled tells the caller to stop what it was about to do. With nothing to save, or
    // after the answer No, it stays false and the caller goes on.
    cancelled = false;
    if (!currentGroupDefSet_ || ReadOnly() || !groupingModified_) return;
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
    // The flag is cleared first because the check reports errors only through
    // CurrentGroupDefSet_ReferenceError, which sets it while the check runs.
    ReferenceErrorReported = false;
    currentGroupDefSet_->CheckReferences(false);
    core::EndHourglass();
    // A reference error keeps the set unsaved and whatever asked for the save waiting.
    if (ReferenceErrorReported) {
        cancelled = true;
        return;
    }
    core::Hourglass("Saving Group Definition Set " + name + "...");
    try {
        currentGroupDefSet_->Save();
    } catch (...) {
        rt::CaptureCurrentException();
        // It stays true even if the set is read again below, since the person's changes were not
        // saved and the caller must not go on as if they were.
        cancelled = true;
        // Another console saved the set meanwhile: the set is read again on the person's word.
        const bool again = guard_.ReportRefusedSave(
            "SaveGrouping", "Open Group Definition Set '" + name + "' again as Vorlane Server has it?",
            "Save Changes");
        core::CancelHourglass();
        // Reading the set again replaces the local changes, so the modified flag is cleared with
        // them. If the person declines, changes and flag remain and the save can be tried again.
        if (again) {
            currentGroupDefSet_->Open();
            groupingModified_ = false;
            RefreshGroupingTree();
            UpdateMenus();
        }
        return;
    }
    core::EndHourglass();
    groupingModified_ = false;
}

void frmMDIGroupingPolicy::SaveRules(bool ask, bool& cancelled) {
    cancelled = false;
    if (!rulesModified_ || ReadOnly()) return;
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
    try {
        // Without a rule set there is nothing to write, and the modified flag is simply cleared
        // below.
        if (ruleSet) ruleSet->Save();
    } catch (...) {
        rt::CaptureCurrentException();
        cancelled = true;
        // Another console saved the rules meanwhile: they are read again on the person's word.
        const bool again =
            guard_.ReportRefusedSave("SaveRules",
                                     "Load the Policy and Attention Rules of '" + policy_->Name() +
                                         "' again as Vorlane Server has them?",
                                     "Save Changes");
        core::CancelHourglass();
        if (again) {
            // The rule set cannot be null here, because only its Save can have brought the code
            // into this handler.
            ruleSet->Load();
            rulesModified_ = false;
            RefreshRules();
            UpdateMenus();
        }
        return;
    }
    rulesModified_ = false;
    core::EndHourglass();
}

// Runs inside the set's CheckReferences: one message per faulty reference,
// Cancel handed back to stop the check.
void frmMDIGroupingPolicy::CurrentGroupDefSet_ReferenceError(int32_t errorType,
                                                             const Ptr<clsRequirement>& requirement,
                                                             bool& cancel) {
    guard_(
        "CurrentGroupDefSet_ReferenceError",
        [&] {
            // Set before anything that can fail, so a faulty reference still counts, and
            // SaveGrouping still refuses the save, when the message cannot be put together.
            ReferenceErrorReported = true;
            if (!requirement) rt::Raise(rt::errc::ObjectNotSet);
            // The way up leads from the requirement to its condition and on to the group. The
            // group's own parent is the collection of its category, which supplies the category's
            // name for the text.
            auto group = requirement->Parent()->Parent();
            const std::string category = FieldTexts().RuleFieldText(group->Parent()->Category());
            const std::string name = group->Name(), value = requirement->Value();
            std::string text;
            // Type 1 is a circle and type 2 a missing group. For type 2, a group "A" that names an
            // absent "B" gives "... group 'A' refers to non-existing group 'B'."; other types show
            // their number.
            if (errorType == 1)
                text =
                    "Circular references between " + category + " groups '" + name + "' and '" + value + "'.";
            else if (errorType == 2)
                text = category + " group '" + name + "' refers to non-existing group '" + value + "'.";
            else
                text = "Reference error: " + std::to_string(errorType) + ", " + category + " groups '" +
                       name + "' and '" + value + "'.";
            SelectGroupingItem(requirement);
            // The message is not shown under the busy pointer of the check.
            core::EndHourglass();
            const int32_t answer =
                ErrorFeedback::ShowFeedback(52, "((par)" + currentGroupDefSet_->Name() + "(par)" + text + ")",
                                            ui::vbOKCancel + ui::vbExclamation, "Reference Error");
            if (answer == ui::vbCancel) {
                // Two flags are needed: cancel ends the running check, and ReferenceCheckCancelled
                // later tells CmdCheckReferences to leave out its closing message. With OK neither
                // is set and the check goes on to the next reference.
                cancel = true;
                ReferenceCheckCancelled = true;
            }
        },
        [] { core::CancelHourglass(); });
}

void frmMDIGroupingPolicy::SelectGroupingItem(const rt::ObjectPtr& item) {
    ui::Node* node = GetGroupingNodeEnsureVisible(item);
    // An item without a node leaves the present selection as it is, and the error message is still
    // shown.
    if (!node) return;
    ui::TreeView& tree = TreeViews[TreeGrouping];
    tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*node));
}
