// The System Audit window's command routing (action ids of the frame, tools of
// its own toolbar) and the states of the frame's menus and its own tools.
#include <optional>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystemParts.h"
#include "contracts/Machines.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Settings.h"
#include "frame/frmMain.h"

namespace {

namespace act = frame::act;

}  // namespace

// Each command has the signature (checkOnly, answer) by reference, so one pair of variables serves
// the whole switch: "no" asks for execution, and the answer is not looked at here. The hourglass
// is cancelled in the handler at the end, because a command that fails midway never reaches its
// own EndHourglass.
void frmMDIAuditSystem::Main_MenuClick(int32_t& actionId) {
    guard_(
        "Main_MenuClick",
        [&] {
            bool no = false, answer = false;
            bool handled = true;
            switch (actionId) {
                case act::EditCut:
                    EditCut(no, answer);
                    break;
                case act::EditCopy:
                    EditCopy(no, answer);
                    break;
                case act::EditMove:
                    EditMove(no, answer);
                    break;
                case act::EditPaste:
                    EditPaste(no, answer);
                    break;
                // Both ids lead to the same command; Delete finds its object from the window's
                // state, not from the id.
                case act::EditDelete:
                case act::DatabaseDelete:
                    Delete(false);
                    break;
                case act::SystemCreateGroup:
                    SystemCreateGroup(no, answer);
                    break;
                case act::SystemRenameGroup:
                    SystemRenameGroup(no, answer);
                    break;
                case act::AgentGroupRename:
                    // Classic mode renames in place by editing the label of the tree's selected
                    // node; otherwise the id does the same as SystemRenameGroup above.
                    if (core::App().Settings()->ClassicMode())
                        TreeViews[TreeSystem].StartLabelEdit();
                    else
                        SystemRenameGroup(no, answer);
                    break;
                case act::SystemAddMachine:
                    SystemAddMachine(no, answer);
                    break;
                case act::SystemAddMachineAgent:
                    SystemAddMachineAgent(no, answer);
                    break;
                case act::SystemAddEventSource:
                    SystemAddEventSource(no, answer);
                    break;
                case act::SystemAddAlertSource:
                    SystemAddRealTimeEventSource(no, answer);
                    break;
                case act::SystemAddPolicySource:
                    SystemAddUserInformationSource(no, answer);
                    break;
                case act::SystemProperties:
                case act::AuditDatabaseProperties:
                case act::Properties:
                    ShowProperties(no, answer);
                    break;
                case act::AuditAddRemovePlatforms:
                    AuditAddRemovePlatforms(no, answer);
                    break;
                case act::AuditLoadNow:
                    AuditLoadNow(no, answer);
                    break;
                case act::AuditSetSchedules:
                    AuditSetSchedules(no, answer);
                    break;
                case act::AuditUnload:
                    AuditUnload(no, answer);
                    break;
                case act::AuditDatabasePolicy:
                    ShowDatabasePolicy(no, answer);
                    break;
                case act::ViewAudit:
                    // The menu item is a toggle: its check mark is set from the same
                    // viewAuditTree_ in UpdateMenus, which runs after this switch.
                    SetViewAuditTree(!viewAuditTree_);
                    break;
                case act::ViewRefresh:
                    ViewRefresh(3);
                    break;
                case act::ToolsUndoRTADBDefinition:
                    UndoRealTimeDatabase(no, answer);
                    break;
                case act::ToolsBatchDefineMachines:
                    // This command belongs to the frame's dialog, not to the window, so it has no
                    // check mode; UpdateMenus enables it whenever the system tree or a grid is
                    // active.
                    frame::ShowBatchDefineDialog();
                    break;
                case act::ToolsMachinePropertiesByID:
                    MachinePropertiesByID(no, answer);
                    break;
                case act::GrantAllUsers:
                    AuditGrantAllUsers(no, answer);
                    break;
                case act::RevokeAllUsers:
                    AuditRevokeAllUsers(no, answer);
                    break;
                case act::AddGEMDatabase:
                    AuditAddGemDatabase(no, answer);
                    break;
                case act::ScheduleEdit:
                    EditScheduleCell(no, answer);
                    break;
                case act::ScheduleSetNever:
                    SetScheduleNever(no, answer);
                    break;
                case act::AuditProfileEdit:
                    EditAuditProfile(no, answer);
                    break;
                case act::DeleteEventSource:
                    SystemDeleteEventSource(no, answer);
                    break;
                case act::EventSourceRemove:
                    AuditRemoveEventSource(no, answer);
                    break;
                case act::SetCollectTime:
                case act::SetLoadTime: {
                    int32_t value = actionId == 95 ? 1 : 0;
                    SetDataProcessing(no, value, answer);
                    break;
                }
                default:
                    // An id this window does not know skips the UpdateMenus below, but the click
                    // and the selection are still recorded.
                    handled = false;
            }
            m_MenuClicked = true;
            // Taken after the command has run, so a node that the command selected, such as one
            // just pasted, is the one remembered for each tree.
            for (int i : {0, 1}) menuClickedNode_[i] = TreeViews[i].SelectedItem().get();
            if (handled) UpdateMenus();
        },
        [] { core::CancelHourglass(); });
}

// The toolbar reaches the same commands as the menu, looked up by the tool's text id instead of an
// action number. An id without an entry runs nothing.
void frmMDIAuditSystem::SSActiveToolBars_ToolClick(ui::Tool& tool) {
    guard_("SSActiveToolBars_ToolClick", [&] {
        using Command = void (frmMDIAuditSystem::*)(bool&, bool&);
        // A new tool needs an entry here and a matching call of tool() in UpdateMenus:
        // DisableAllTools switches every tool off first, and one that UpdateMenus does not name
        // stays off.
        static constexpr std::pair<const char*, Command> kToolCommands[] = {
            {"ID_SYSTEM_CREATEGROUP", &frmMDIAuditSystem::SystemCreateGroup},
            {"ID_SYSTEM_ADDMACHINE", &frmMDIAuditSystem::SystemAddMachine},
            {"ID_SYSTEM_ADD_EVENTSOURCE", &frmMDIAuditSystem::SystemAddEventSource},
            {"ID_SYSTEM_ADD_REALTIMEALERTCOLLECTOR", &frmMDIAuditSystem::SystemAddRealTimeEventSource},
            {"ID_SYSTEM_ADD_POLICYSOURCE", &frmMDIAuditSystem::SystemAddUserInformationSource},
            {"ID_SYSTEM_DELETEEVENTSOURCE", &frmMDIAuditSystem::SystemDeleteEventSource},
            {"ID_AUDIT_LOADNOW", &frmMDIAuditSystem::AuditLoadNow},
            {"ID_AUDIT_SETSCHEDULES", &frmMDIAuditSystem::AuditSetSchedules},
            {"ID_AUDIT_GRANTALLUSERS", &frmMDIAuditSystem::AuditGrantAllUsers},
            {"ID_AUDIT_REVOKEALLUSERS", &frmMDIAuditSystem::AuditRevokeAllUsers},
        };
        // Held as a std::string so that the comparison with the table's character pointers
        // compares the text and not the addresses.
        const std::string id = tool.ID();
        for (const auto& [toolId, command] : kToolCommands) {
            if (id != toolId) continue;
            bool no = false, answer = false;
            (this->*command)(no, answer);
            // The command may have changed the selection or the data, so the states are worked out
            // again before the next click.
            UpdateMenus();
            break;
        }
        RaiseCoverageTestError();
    });
}

void frmMDIAuditSystem::DisableAllTools() {
    ui::ToolBarManager& bars = SSActiveToolBars;
    // The Tools collection counts from 1, so the loop includes Count() itself.
    for (int32_t i = 1; i <= bars.Tools.Count(); ++i) bars.Tools(i).Enabled = false;
}

// Works from all off to selectively on: everything is disabled first, then each command is asked
// in check mode whether it would run now. An item that is passed over on some path therefore ends
// up disabled. The commands themselves hold the conditions, so a changed rule in a command reaches
// the menu without a change here.
void frmMDIAuditSystem::UpdateMenus() {
    if (!m_Loaded) return;
    frmMain* frame = frmMain::Loaded();
    // Repainting resumes on every way out, a failing check included.
    std::optional<frmMain::ScopedRepaintSuspension> repaint;
    // Without a loaded frame the window still updates its own toolbar; the menu calls below test
    // the pointer again for that reason.
    if (frame) {
        repaint.emplace(*frame);
        frame->DisableAllMenus();
    }
    DisableAllTools();
    auto set = [&](int32_t id, bool enabled, bool checked = false) {
        // The checked flag defaults to False, so an item that carries a check mark must pass its
        // state on each update, as ViewAudit does.
        if (frame) frame->SetMenuState(id, enabled, checked);
    };
    // Runs a command with checkOnly True and hands back its answer. A command used here must
    // change nothing in that mode, since this happens on every update. Both variables are new for
    // each call, so no answer carries over to the next.
    auto ask = [this](void (frmMDIAuditSystem::*command)(bool&, bool&)) {
        bool check = true, answer = false;
        (this->*command)(check, answer);
        return answer;
    };
    auto tool = [&](const char* id, bool enabled) {
        // An id that is not on the toolbar is passed over.
        if (ui::Tool* t = SSActiveToolBars->Tools.Find(id)) t->Enabled = enabled;
    };

    set(act::EditMenu, true);
    set(act::EditCut, ask(&frmMDIAuditSystem::EditCut));
    set(act::EditCopy, ask(&frmMDIAuditSystem::EditCopy));
    set(act::EditMove, ask(&frmMDIAuditSystem::EditMove));
    set(act::EditPaste, ask(&frmMDIAuditSystem::EditPaste));
    set(act::EditDelete, Delete(true));
    set(act::ViewAudit, true, viewAuditTree_);
    set(act::ViewRefresh, true);
    set(act::SystemMenu, core::CurrentUserHasRole("QORADSYS"));
    set(act::ToolsBrowserUrl, true);
    set(act::ToolsImportLogData, true);
    set(act::ToolsSetExportSchedule, true);
    // The refusal functions return the reason as text, and an empty text means allowed. The same
    // text goes to the frame along with the state, so the reason travels with the disabled item.
    const std::string undoRealTime = UndoRealTimeDatabaseRefusal();
    if (frame) frame->SetMenuState(act::ToolsUndoRTADBDefinition, undoRealTime.empty(), false, undoRealTime);

    ui::Control* active = ActiveControl();
    const bool systemTree = active == &TreeViews[TreeSystem];
    const bool auditTree = !systemTree && active == &TreeViews[TreeAudit];
    // The range test on view_ has to come before the indexing, as the && order ensures. Only the
    // grid of the current view counts as active.
    const bool grid = !systemTree && !auditTree && view_ >= 0 && view_ <= 2 && active == &GridViews[view_];
    const std::string addRealTime = AddRealTimeSourceRefusal();
    if (frame) frame->SetMenuState(act::SystemAddAlertSource, addRealTime.empty(), false, addRealTime);
    // With the focus elsewhere only the items set so far are available; the selection-dependent
    // menus and all of the window's own tools stay disabled.
    if (!systemTree && !auditTree && !grid) return;

    // A grid row can show machines, sources and databases together, so a focused grid gets both
    // the system and the audit commands, while a tree gets only its own.
    const bool system = systemTree || grid, audit = auditTree || grid;
    if (system) {
        // These answers are kept in variables because each feeds a menu item and a tool; one check
        // serves both, and the two cannot disagree.
        bool createGroup = ask(&frmMDIAuditSystem::SystemCreateGroup);
        bool addMachine = ask(&frmMDIAuditSystem::SystemAddMachine);
        bool addSource = ask(&frmMDIAuditSystem::SystemAddEventSource);
        bool addUserInfo = ask(&frmMDIAuditSystem::SystemAddUserInformationSource);
        set(act::SystemCreateGroup, createGroup);
        set(act::SystemRenameGroup, ask(&frmMDIAuditSystem::SystemRenameGroup));
        set(act::SystemAddMachine, addMachine);
        set(act::SystemAddMachineAgent, ask(&frmMDIAuditSystem::SystemAddMachineAgent));
        set(act::SystemAddEventSource, addSource);
        set(act::SystemAddPolicySource, addUserInfo);
        set(act::SystemProperties, ask(&frmMDIAuditSystem::ShowProperties));
        set(act::ToolsBatchDefineMachines, true);
        set(act::ToolsMachinePropertiesByID, ask(&frmMDIAuditSystem::MachinePropertiesByID));
        tool("ID_SYSTEM_CREATEGROUP", createGroup);
        tool("ID_SYSTEM_ADDMACHINE", addMachine);
        tool("ID_SYSTEM_ADD_EVENTSOURCE", addSource);
        tool("ID_SYSTEM_ADD_POLICYSOURCE", addUserInfo);
        // Uses the refusal text fetched above; the menu item for it was set before the focus test,
        // whereas the tool is enabled only for the system tree or a grid.
        tool("ID_SYSTEM_ADD_REALTIMEALERTCOLLECTOR", addRealTime.empty());
    }
    if (audit) {
        // As in the system part, the answers shared with the toolbar are asked for once and used
        // twice.
        bool schedules = ask(&frmMDIAuditSystem::AuditSetSchedules);
        bool grant = ask(&frmMDIAuditSystem::AuditGrantAllUsers);
        bool revoke = ask(&frmMDIAuditSystem::AuditRevokeAllUsers);
        set(act::AuditMenu, core::CurrentUserHasRole("QORADAUD"));
        set(act::AuditAddRemovePlatforms, ask(&frmMDIAuditSystem::AuditAddRemovePlatforms));
        set(act::AuditSetSchedules, schedules);
        set(act::AuditUnload, ask(&frmMDIAuditSystem::AuditUnload));
        set(act::AuditDatabasePolicy, ask(&frmMDIAuditSystem::ShowDatabasePolicy));
        set(act::AuditDatabaseProperties, ask(&frmMDIAuditSystem::ShowProperties));
        set(act::GrantAllUsers, grant);
        set(act::RevokeAllUsers, revoke);
        set(act::AddGEMDatabase, ask(&frmMDIAuditSystem::AuditAddGemDatabase));
        tool("ID_AUDIT_SETSCHEDULES", schedules);
        tool("ID_AUDIT_GRANTALLUSERS", grant);
        tool("ID_AUDIT_REVOKEALLUSERS", revoke);
    }
    // Loading can be started from either tree or a grid, so it is asked outside the two blocks.
    bool load = ask(&frmMDIAuditSystem::AuditLoadNow);
    set(act::AuditLoadNow, load);
    tool("ID_AUDIT_LOADNOW", load);
    set(act::ToolsMenu, true);
    set(act::Properties, ask(&frmMDIAuditSystem::ShowProperties));
    // Deleting an event source is offered from a grid only; with a tree focused the item and its
    // tool keep the disabled state from the start.
    if (grid) {
        bool deleteSource = ask(&frmMDIAuditSystem::SystemDeleteEventSource);
        set(act::DeleteEventSource, deleteSource);
        tool("ID_SYSTEM_DELETEEVENTSOURCE", deleteSource);
    }
}
