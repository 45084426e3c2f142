// The System Audit window's command routing (action ids of the frame, tools of
// its own toolbar) and the states of the frame's menus and its own tools.
#include <optional>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystemParts.h"
#include "contracts/Machines.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/frmMain.h"

namespace {

using audit::HasRole;

}  // namespace

void frmMDIAuditSystem::Main_MenuClick(int32_t& actionId) {
    guard_(
        "Main_MenuClick",
        [&] {
            bool no = false, answer = false;
            bool handled = true;
            switch (actionId) {
                case 7:
                    EditCut(no, answer);
                    break;
                case 8:
                    EditCopy(no, answer);
                    break;
                case 9:
                    EditMove(no, answer);
                    break;
                case 10:
                    EditPaste(no, answer);
                    break;
                case 11:
                case 88:
                    Delete(false);
                    break;
                case 13:
                    SystemCreateGroup(no, answer);
                    break;
                case 14:
                    SystemRenameGroup(no, answer);
                    break;
                case 15:
                    if (core::App().Settings()->ClassicMode())
                        TreeViews[TreeSystem].StartLabelEdit();
                    else
                        SystemRenameGroup(no, answer);
                    break;
                case 16:
                    SystemAddMachine(no, answer);
                    break;
                case 17:
                    SystemAddMachineAgent(no, answer);
                    break;
                case 19:
                    SystemAddEventSource(no, answer);
                    break;
                case 20:
                    SystemAddRealTimeEventSource(no, answer);
                    break;
                case 21:
                    SystemAddUserInformationSource(no, answer);
                    break;
                case 22:
                case 29:
                case 70:
                    ShowProperties(no, answer);
                    break;
                case 24:
                    AuditAddRemovePlatforms(no, answer);
                    break;
                case 25:
                    AuditLoadNow(no, answer);
                    break;
                case 26:
                    AuditSetSchedules(no, answer);
                    break;
                case 27:
                    AuditUnload(no, answer);
                    break;
                case 28:
                    ShowDatabasePolicy(no, answer);
                    break;
                case 30:
                    SetViewAuditTree(!viewAuditTree_);
                    break;
                case 34:
                    ViewRefresh(3);
                    break;
                case 67:
                    UndoRealTimeDatabase(no, answer);
                    break;
                case 68:
                    frame::ShowBatchDefineDialog();
                    break;
                case 69:
                    MachinePropertiesByID(no, answer);
                    break;
                case 85:
                    AuditGrantAllUsers(no, answer);
                    break;
                case 86:
                    AuditRevokeAllUsers(no, answer);
                    break;
                case 87:
                    AuditAddGemDatabase(no, answer);
                    break;
                case 90:
                    EditScheduleCell(no, answer);
                    break;
                case 91:
                    SetScheduleNever(no, answer);
                    break;
                case 92:
                    EditAuditProfile(no, answer);
                    break;
                case 93:
                    SystemDeleteEventSource(no, answer);
                    break;
                case 94:
                    AuditRemoveEventSource(no, answer);
                    break;
                case 95:
                case 96: {
                    int32_t value = actionId == 95 ? 1 : 0;
                    SetDataProcessing(no, value, answer);
                    break;
                }
                default:
                    handled = false;
            }
            m_MenuClicked = true;
            for (int i : {0, 1}) menuClickedNode_[i] = TreeViews[i].SelectedItem().get();
            if (handled) UpdateMenus();
        },
        [] { core::CancelHourglass(); });
}

void frmMDIAuditSystem::SSActiveToolBars_ToolClick(ui::Tool& tool) {
    guard_("SSActiveToolBars_ToolClick", [&] {
        using Command = void (frmMDIAuditSystem::*)(bool&, bool&);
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
        const std::string id = tool.ID();
        for (const auto& [toolId, command] : kToolCommands) {
            if (id != toolId) continue;
            bool no = false, answer = false;
            (this->*command)(no, answer);
            UpdateMenus();
            break;
        }
        RaiseCoverageTestError();
    });
}

void frmMDIAuditSystem::DisableAllTools() {
    ui::ToolBarManager& bars = SSActiveToolBars;
    for (int32_t i = 1; i <= bars.Tools.Count(); ++i) bars.Tools(i).Enabled = false;
}

void frmMDIAuditSystem::UpdateMenus() {
    if (!m_Loaded) return;
    frmMain* frame = frmMain::Loaded();
    // Repainting resumes on every way out, a failing check included.
    std::optional<frmMain::ScopedRepaintSuspension> repaint;
    if (frame) {
        repaint.emplace(*frame);
        frame->DisableAllMenus();
    }
    DisableAllTools();
    auto set = [&](int32_t id, bool enabled, bool checked = false) {
        if (frame) frame->SetMenuState(id, enabled, checked);
    };
    auto ask = [this](void (frmMDIAuditSystem::*command)(bool&, bool&)) {
        bool check = true, answer = false;
        (this->*command)(check, answer);
        return answer;
    };
    auto tool = [&](const char* id, bool enabled) {
        if (ui::Tool* t = SSActiveToolBars->Tools.Find(id)) t->Enabled = enabled;
    };

    set(2, true);
    set(7, ask(&frmMDIAuditSystem::EditCut));
    set(8, ask(&frmMDIAuditSystem::EditCopy));
    set(9, ask(&frmMDIAuditSystem::EditMove));
    set(10, ask(&frmMDIAuditSystem::EditPaste));
    set(11, Delete(true));
    set(30, true, viewAuditTree_);
    set(34, true);
    set(12, HasRole("QORADSYS"));
    set(63, true);
    set(65, true);
    set(66, true);
    const std::string undoRealTime = UndoRealTimeDatabaseRefusal();
    if (frame) frame->SetMenuState(67, undoRealTime.empty(), false, undoRealTime);

    ui::Control* active = ActiveControl();
    const bool systemTree = active == &TreeViews[TreeSystem];
    const bool auditTree = !systemTree && active == &TreeViews[TreeAudit];
    const bool grid = !systemTree && !auditTree && view_ >= 0 && view_ <= 2 && active == &GridViews[view_];
    const std::string addRealTime = AddRealTimeSourceRefusal();
    if (frame) frame->SetMenuState(20, addRealTime.empty(), false, addRealTime);
    if (!systemTree && !auditTree && !grid) return;

    const bool system = systemTree || grid, audit = auditTree || grid;
    if (system) {
        bool createGroup = ask(&frmMDIAuditSystem::SystemCreateGroup);
        bool addMachine = ask(&frmMDIAuditSystem::SystemAddMachine);
        bool addSource = ask(&frmMDIAuditSystem::SystemAddEventSource);
        bool addUserInfo = ask(&frmMDIAuditSystem::SystemAddUserInformationSource);
        set(13, createGroup);
        set(14, ask(&frmMDIAuditSystem::SystemRenameGroup));
        set(16, addMachine);
        set(17, ask(&frmMDIAuditSystem::SystemAddMachineAgent));
        set(19, addSource);
        set(21, addUserInfo);
        set(22, ask(&frmMDIAuditSystem::ShowProperties));
        set(68, true);
        set(69, ask(&frmMDIAuditSystem::MachinePropertiesByID));
        tool("ID_SYSTEM_CREATEGROUP", createGroup);
        tool("ID_SYSTEM_ADDMACHINE", addMachine);
        tool("ID_SYSTEM_ADD_EVENTSOURCE", addSource);
        tool("ID_SYSTEM_ADD_POLICYSOURCE", addUserInfo);
        tool("ID_SYSTEM_ADD_REALTIMEALERTCOLLECTOR", addRealTime.empty());
    }
    if (audit) {
        bool schedules = ask(&frmMDIAuditSystem::AuditSetSchedules);
        bool grant = ask(&frmMDIAuditSystem::AuditGrantAllUsers);
        bool revoke = ask(&frmMDIAuditSystem::AuditRevokeAllUsers);
        set(23, HasRole("QORADAUD"));
        set(24, ask(&frmMDIAuditSystem::AuditAddRemovePlatforms));
        set(26, schedules);
        set(27, ask(&frmMDIAuditSystem::AuditUnload));
        set(28, ask(&frmMDIAuditSystem::ShowDatabasePolicy));
        set(29, ask(&frmMDIAuditSystem::ShowProperties));
        set(85, grant);
        set(86, revoke);
        set(87, ask(&frmMDIAuditSystem::AuditAddGemDatabase));
        tool("ID_AUDIT_SETSCHEDULES", schedules);
        tool("ID_AUDIT_GRANTALLUSERS", grant);
        tool("ID_AUDIT_REVOKEALLUSERS", revoke);
    }
    bool load = ask(&frmMDIAuditSystem::AuditLoadNow);
    set(25, load);
    tool("ID_AUDIT_LOADNOW", load);
    set(61, true);
    set(70, ask(&frmMDIAuditSystem::ShowProperties));
    if (grid) {
        bool deleteSource = ask(&frmMDIAuditSystem::SystemDeleteEventSource);
        set(93, deleteSource);
        tool("ID_SYSTEM_DELETEEVENTSOURCE", deleteSource);
    }
}
