// The hidden window that holds every context menu of the console. A window
// takes one of its top-level menus and pops it up over itself; the picked
// entry sends its action id to the frame's MenuClick, as the frame's menus do.
//
//   auto& popup = frmPopup::instance();
//   popup.mnuSystemPlatformRemove->Enabled = canRemove;
//   PopupMenu(*popup.mnuSystemPlatform, ui::vbPopupMenuRightButton);
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "frame/ToolTable.h"
#include "ui/UI.h"

// The menus in order: MENU(name) a top-level menu; ITEM(parent, name, caption,
// id, flags) an entry that sends an action id; ENTRY(parent, name, caption,
// flags) one that sends none (a submenu's title, a mark). The parent is the
// menu or the submenu title the entry stands in.
#define FRMPOPUP_MENUS(MENU, ITEM, ENTRY)                                                                    \
    MENU(mnuSystemAudit)                                                                                     \
    ITEM(mnuSystemAudit, mnuSystemAuditOpen, "Open", 1, 0)                                                   \
    MENU(mnuRealTimeAlert)                                                                                   \
    ITEM(mnuRealTimeAlert, mnuRealTimeAlertOpen, "Open", 1, 0)                                               \
    MENU(mnuUserRoleManagement)                                                                              \
    ITEM(mnuUserRoleManagement, mnuUserRoleManagementOpen, "Open", 1, 0)                                     \
    MENU(mnuPolicies)                                                                                        \
    ITEM(mnuPolicies, mnuPoliciesNewPolicy, "&New Policy", 37, 0)                                            \
    MENU(mnuPolicy)                                                                                          \
    ITEM(mnuPolicy, mnuPolicyOpen, "&Open", 1, 0)                                                            \
    ITEM(mnuPolicy, mnuPolicyDuplicate, "D&uplicate", 44, 0)                                                 \
    ITEM(mnuPolicy, mnuPolicyCommit, "&Commit", 46, 0)                                                       \
    ITEM(mnuPolicy, mnuPolicyRename, "&Rename", 45, 0)                                                       \
    ITEM(mnuPolicy, mnuPolicyDelete, "&Delete", 47, 0)                                                       \
    ITEM(mnuPolicy, mnuPolicyExport, "E&xport...", 49, 0)                                                    \
    MENU(mnuAgentsRoot)                                                                                      \
    ITEM(mnuAgentsRoot, mnuAgentsRootAddMachine, "Add Machine...", 16, 0)                                    \
    ITEM(mnuAgentsRoot, mnuAgentsRootCreateGroup, "Create Machine Group...", 13, 0)                          \
    MENU(mnuAgentGroup)                                                                                      \
    ITEM(mnuAgentGroup, mnuAgentGroupAddMachine, "Add Machine...", 16, 0)                                    \
    ITEM(mnuAgentGroup, mnuAgentGroupCreateGroup, "Create Machine Group...", 13, 0)                          \
    ITEM(mnuAgentGroup, mnuAgentGroupRename, "Rename...", 15, 0)                                             \
    ITEM(mnuAgentGroup, mnuAgentGroupDelete, "Delete", 11, 0)                                                \
    MENU(mnuSystemAgent)                                                                                     \
    ITEM(mnuSystemAgent, mnuSystemAgentProperties, "Properties...", 22, 0)                                   \
    ENTRY(mnuSystemAgent, mnuSystemAgentAdd, "Add", 0)                                                       \
    ITEM(mnuSystemAgentAdd, mnuSystemAgentAddMachine, "Machine...", 16, 0)                                   \
    ITEM(mnuSystemAgentAdd, mnuSystemAgentAddEventSource, "Event Source...", 19, 0)                          \
    ITEM(mnuSystemAgentAdd, mnuSystemAgentAddPolicySource, "User Information Source...", 21, 0)              \
    ITEM(mnuSystemAgentAdd, mnuSystemAgentAddAlertSource, "Real-time Event Source...", 20,                   \
         frmPopup::kOutOfUse)                                                                                \
    ITEM(mnuSystemAgent, mnuSystemAgentAddMachineAgent, "Reattach Machine...", 17, 0)                        \
    ITEM(mnuSystemAgent, mnuSystemAgentDelete, "Delete", 11, 0)                                              \
    MENU(mnuSystemPlatform)                                                                                  \
    ITEM(mnuSystemPlatform, mnuSystemPlatformProperties, "Properties...", 22, 0)                             \
    ITEM(mnuSystemPlatform, mnuSystemPlatformDelete, "Delete...", 11, 0)                                     \
    ITEM(mnuSystemPlatform, mnuSystemPlatformRemove, "Remove", 94, 0)                                        \
    ITEM(mnuSystemPlatform, mnuSystemPlatformAddEventSource, "Add Event Source...", 19, 0)                   \
    ITEM(mnuSystemPlatform, mnuSystemPlatformAddUserInformationSource, "Add User Information Source...", 21, \
         0)                                                                                                  \
    ITEM(mnuSystemPlatform, mnuSystemPlatformAddRTA, "Add Real-time Event Source...", 20,                    \
         frmPopup::kOutOfUse)                                                                                \
    MENU(mnuDatabase)                                                                                        \
    ITEM(mnuDatabase, mnuDatabaseLoadNow, "Load...", 25, 0)                                                  \
    ITEM(mnuDatabase, mnuDatabaseUnload, "Clear", 27, 0)                                                     \
    ITEM(mnuDatabase, mnuDatabaseSetSchedules, "Set Schedules...", 26, 0)                                    \
    ITEM(mnuDatabase, mnuDatabaseAddRemoveEventSources, "Add/Remove Platforms...", 24, 0)                    \
    ITEM(mnuDatabase, mnuDatabaseProperties, "Properties...", 29, 0)                                         \
    ITEM(mnuDatabase, mnuDatabaseDelete, "Delete", 88, 0)                                                    \
    ITEM(mnuDatabase, mnuDatabasePolicy, "View Policy Used...", 28, 0)                                       \
    ITEM(mnuDatabase, mnuDatabaseGrantAllUsers, "Grant All Users", 85, 0)                                    \
    ITEM(mnuDatabase, mnuDatabaseRevokeAllUsers, "Revoke All Users", 86, 0)                                  \
    MENU(mnuDatabaseMachine)                                                                                 \
    ITEM(mnuDatabaseMachine, mnuDatabaseMachineCut, "Cut", 7, 0)                                             \
    ITEM(mnuDatabaseMachine, mnuDatabaseMachineCopy, "Copy", 8, 0)                                           \
    ITEM(mnuDatabaseMachine, mnuDatabaseMachinePaste, "Paste", 10, 0)                                        \
    ITEM(mnuDatabaseMachine, mnuDatabaseMachineProperties, "Properties...", 22, 0)                           \
    ITEM(mnuDatabaseMachine, mnuDatabaseMachineRemove, "Remove", 11, 0)                                      \
    MENU(mnuAuditPlatform)                                                                                   \
    ENTRY(mnuAuditPlatform, mnuAuditPlatformActive, "Active", frmPopup::kChecked)                            \
    ITEM(mnuAuditPlatform, mnuAuditPlatformCut, "Cut", 7, 0)                                                 \
    ITEM(mnuAuditPlatform, mnuAuditPlatformCopy, "Copy", 8, 0)                                               \
    ITEM(mnuAuditPlatform, mnuAuditPlatformProperties, "Properties...", 22, 0)                               \
    ITEM(mnuAuditPlatform, mnuAuditPlatformRemove, "Remove", 11, 0)                                          \
    MENU(mnuGEMDBs)                                                                                          \
    ITEM(mnuGEMDBs, mnuGEMDBAdd, "Add GEM Database...", 87, 0)                                               \
    MENU(mnuSchedule)                                                                                        \
    ITEM(mnuSchedule, mnuScheduleEdit, "Edit...", 90, 0)                                                     \
    ITEM(mnuSchedule, mnuScheduleSetNever, "Set Never", 91, 0)                                               \
    MENU(mnuAuditProfile)                                                                                    \
    ITEM(mnuAuditProfile, mnuAuditProfileEdit, "Edit...", 92, 0)                                             \
    MENU(mnuDataProcessing)                                                                                  \
    ITEM(mnuDataProcessing, mnuDataProcessingSetCollectTime, "Set Collect-time", 95, 0)                      \
    ITEM(mnuDataProcessing, mnuDataProcessingSetLoadTime, "Set Load-time", 96, 0)                            \
    MENU(mnuMDIPolicy)                                                                                       \
    ITEM(mnuMDIPolicy, mnuMDIPolicyNewPlatform, "New Platform", 39, 0)                                       \
    ITEM(mnuMDIPolicy, mnuMDIPolicyNewGroupDefSet, "New Group Definition Set", 38, 0)                        \
    ITEM(mnuMDIPolicy, mnuMDIPolicyImportGroupDefinitionSet, "Import Group Definition Set...", 40, 0)        \
    ITEM(mnuMDIPolicy, mnuMDIPolicyPaste, "Paste", 10, 0)                                                    \
    MENU(mnuGPlatform)                                                                                       \
    ITEM(mnuGPlatform, mnuGPlatformNewGroupDefSet, "New Group Definition Set", 38, 0)                        \
    ITEM(mnuGPlatform, mnuGPlatformImportGroupDefinitionSet, "Import Group Definition Set...", 40, 0)        \
    ITEM(mnuGPlatform, mnuGPlatformPaste, "Paste", 10, 0)                                                    \
    ITEM(mnuGPlatform, mnuGPlatformDelete, "Delete", 47, 0)                                                  \
    MENU(mnuGroupDefSet)                                                                                     \
    ITEM(mnuGroupDefSet, mnuGroupDefSetOpen, "Open", 41, 0)                                                  \
    ITEM(mnuGroupDefSet, mnuGroupDefSetCopy, "Copy", 8, 0)                                                   \
    ITEM(mnuGroupDefSet, mnuGroupDefSetMove, "Move", 9, 0)                                                   \
    ITEM(mnuGroupDefSet, mnuGroupDefSetDelete, "Delete", 47, 0)                                              \
    MENU(mnuGroups)                                                                                          \
    ITEM(mnuGroups, mnuGroupsNewGroup, "New Group...", 50, 0)                                                \
    ITEM(mnuGroups, mnuGroupsPaste, "Paste", 10, 0)                                                          \
    MENU(mnuGroup)                                                                                           \
    ITEM(mnuGroup, mnuGroupNewCondition, "New Condition", 51, 0)                                             \
    ITEM(mnuGroup, mnuGroupRename, "Rename Group...", 53, 0)                                                 \
    ITEM(mnuGroup, mnuGroupEdit, "Edit Significance...", 54, 0)                                              \
    ITEM(mnuGroup, mnuGroupCut, "Cut", 7, 0)                                                                 \
    ITEM(mnuGroup, mnuGroupCopy, "Copy", 8, 0)                                                               \
    ITEM(mnuGroup, mnuGroupPaste, "Paste", 10, 0)                                                            \
    ITEM(mnuGroup, mnuGroupDelete, "Delete", 11, 0)                                                          \
    MENU(mnuCondition)                                                                                       \
    ITEM(mnuCondition, mnuConditionNewRequirement, "New Requirement", 52, 0)                                 \
    ITEM(mnuCondition, mnuConditionCut, "Cut", 7, 0)                                                         \
    ITEM(mnuCondition, mnuConditionCopy, "Copy", 8, 0)                                                       \
    ITEM(mnuCondition, mnuConditionPaste, "Paste", 10, 0)                                                    \
    ITEM(mnuCondition, mnuConditionDelete, "Delete", 11, 0)                                                  \
    MENU(mnuRequirement)                                                                                     \
    ITEM(mnuRequirement, mnuRequirementEdit, "Edit", 54, 0)                                                  \
    ITEM(mnuRequirement, mnuRequirementCut, "Cut", 7, 0)                                                     \
    ITEM(mnuRequirement, mnuRequirementCopy, "Copy", 8, 0)                                                   \
    ITEM(mnuRequirement, mnuRequirementPaste, "Paste", 10, 0)                                                \
    ITEM(mnuRequirement, mnuRequirementDelete, "Delete", 11, 0)                                              \
    MENU(mnuPolicyAttention)                                                                                 \
    ITEM(mnuPolicyAttention, mnuPolicyAttentionNewRule, "New Rule", 57, 0)                                   \
    ITEM(mnuPolicyAttention, mnuPolicyAttentionEdit, "Edit", 58, 0)                                          \
    ITEM(mnuPolicyAttention, mnuPolicyAttentionHidden, "Hidden", 59, 0)                                      \
    ITEM(mnuPolicyAttention, mnuPolicyAttentionCut, "Cut", 7, 0)                                             \
    ITEM(mnuPolicyAttention, mnuPolicyAttentionCopy, "Copy", 8, 0)                                           \
    ITEM(mnuPolicyAttention, mnuPolicyAttentionPaste, "Paste", 10, 0)                                        \
    ITEM(mnuPolicyAttention, mnuPolicyAttentionDelete, "Delete", 11, 0)                                      \
    ITEM(mnuPolicyAttention, mnuPolicyAttentionImportRules, "Import Rules...", 60, 0)                        \
    MENU(mnuRTAMaintenance)                                                                                  \
    ITEM(mnuRTAMaintenance, mnuRTAMaintenanceNew, "New", 73, 0)                                              \
    ITEM(mnuRTAMaintenance, mnuRTAMaintenanceEdit, "Edit", 74, 0)                                            \
    ITEM(mnuRTAMaintenance, mnuRTAMaintenanceDelete, "Delete", 75, 0)                                        \
    MENU(mnuEditRecipient)                                                                                   \
    ITEM(mnuEditRecipient, mnuEditRecipientNew, "New", 76, 0)                                                \
    ITEM(mnuEditRecipient, mnuEditRecipientEdit, "Edit", 77, 0)                                              \
    ITEM(mnuEditRecipient, mnuEditRecipientDelete, "Delete", 78, 0)                                          \
    MENU(mnuUserManagement)                                                                                  \
    ITEM(mnuUserManagement, mnuUserRemove, "Remove User", 83, 0)                                             \
    ITEM(mnuUserManagement, mnuUserChangePassword, "Change Password", 84, 0)                                 \
    MENU(mnuUsersManagement)                                                                                 \
    ITEM(mnuUsersManagement, mnuAddUser, "Add user", 82, 0)                                                  \
    MENU(mnuMailExcerpts)                                                                                    \
    ITEM(mnuMailExcerpts, mnuMailExcerptsAdd, "Add", 79, 0)                                                  \
    ITEM(mnuMailExcerpts, mnuMailExcerptsDelete, "Delete", 80, 0)                                            \
    MENU(mnuPlatformProperties)                                                                              \
    ITEM(mnuPlatformProperties, mnuPlatformPropertiesEdit, "Edit...", 89, 0)

// Each menu is a public member, so a caller can set an entry's state, such as Enabled, just before
// it pops the menu up. The members, their control names and their click handlers are all generated
// from FRMPOPUP_MENUS, which makes that list the place to add, move or rename an entry. Sending
// goes one way and carries a number only, so the code that handles the number must learn by other
// means which object the pick applies to.
class frmPopup : public ui::FormClass<frmPopup> {
  public:
    // Flags of an entry.
    static constexpr uint32_t kOutOfUse = 1;  // hidden for the whole run
    // The flags are separate bits, 1 and 2, so one entry could carry both as 3, and a further flag
    // would have to be 4. In the list only mnuAuditPlatformActive is checked; it is an ENTRY, so
    // it has no click handler and its mark shows a state without sending anything. kOutOfUse
    // stands on mnuSystemAgentAddAlertSource and mnuSystemPlatformAddRTA, which both keep their
    // member and a handler that sends 20.
    static constexpr uint32_t kChecked = 2;   // shows a check mark

    // One menu or entry of the window, in order.
    struct Entry {
        // Names the direct parent, not the top-level menu, so finding the top can take several
        // steps: mnuSystemAgentAddMachine has the parent mnuSystemAgentAdd, whose own parent is
        // mnuSystemAgent. In the list a parent stands before its entries, which lets a single
        // forward pass find each parent already handled. Keep that order when moving a submenu:
        // its title goes first.
        std::string_view Parent;  // empty for a top-level menu
        // Unique in the window, because the same word is also the name of a class member and a
        // duplicate would not compile. Its prefix does not tell reliably where the entry stands:
        // mnuUserRemove is in mnuUserManagement, and mnuAddUser is in mnuUsersManagement. Take the
        // place from Parent.
        std::string_view Name;
        // An ampersand marks the access key, the letter after it: "E&xport..." answers to x and
        // "D&uplicate" to u. Captions repeat between menus, "Delete" and "Paste" for example, so
        // they cannot identify an entry; use Name for that. Changing a caption leaves the member's
        // name and the id sent as they were.
        std::string_view Caption;  // a top-level menu's caption is its name
        // Zero is free to mean no handler because the lowest id an ITEM in the list uses is 1. An
        // ITEM written with id 0 would still compile and get a click handler, yet would read here
        // as having none. Ids are shared on purpose of the list's layout: 22 is sent by the
        // Properties entries of four menus. The same caption can also send different ids: Remove
        // sends 94 in mnuSystemPlatform but 11 in mnuDatabaseMachine and mnuAuditPlatform.
        frame::ActionId Sends;     // 0: no handler
        // A combination of the bits above, 0 for none. Test a single bit with & instead of
        // comparing the whole value, so that an entry with both flags is still recognised. MENU
        // takes no flags argument, so the list cannot hide or check a top-level menu.
        uint32_t Flags;
    };
    // Static, so the table can be read without creating the window. A span and the string views in
    // its rows own nothing: the rows and their text must stay alive after the call returns, which
    // suits a static table of string literals. The rows are const; a change of state at run time
    // belongs on the menu controls, not here.
    static std::span<const Entry> Entries();

    // Every menu member below has its own initialiser, so the constructor needs no list of them.
    // They are built before the constructor's body runs and in the order they are declared, which
    // means the body can already reach each of them.
    frmPopup();

// Makes the member of a top-level menu. #name turns the word into the control's name, so
// MENU(mnuPolicy) becomes a member mnuPolicy whose control is called "mnuPolicy". Renaming it in
// the list changes both together, and the compiler then finds the uses of the member, but not a
// name passed as text to Menu().
#define FRMPOPUP_MENU_MEMBER(name) ui::Ctl<ui::Menu> name{this, #name};
// Makes the member and its click handler. ITEM(mnuPolicy, mnuPolicyRename, "&Rename", 45, 0)
// becomes a control mnuPolicyRename and a method mnuPolicyRename_Click that calls Send(45).
// Parent, caption and flags are dropped in this expansion, so a misspelt parent does not stop
// these members from compiling. The handler is public like the member, which lets other code take
// the same path as a pick by calling it.
#define FRMPOPUP_ITEM_MEMBER(parent, name, caption, id, flags) \
    ui::Ctl<ui::Menu> name{this, #name};                       \
    void name##_Click() { Send(id); }
// Makes a member without a handler, since the entry has no id to send. To let such an entry send
// something, change its line from ENTRY to ITEM and give it an id; that line then produces the
// _Click method as well. Like the item macro, it ignores the parent, the caption and the flags.
#define FRMPOPUP_ENTRY_MEMBER(parent, name, caption, flags) ui::Ctl<ui::Menu> name{this, #name};
    // Expands the whole list once, with the three macros passed by name and applied line by line.
    // The members therefore stand in list order, are constructed in that order and destroyed in
    // reverse, and a submenu's title exists before the entries under it. They are public because
    // the expansion falls in the public section. The helper macros are undefined straight
    // afterwards; FRMPOPUP_MENUS stays defined, so code that includes this header can expand it
    // again with macros of its own.
    FRMPOPUP_MENUS(FRMPOPUP_MENU_MEMBER, FRMPOPUP_ITEM_MEMBER, FRMPOPUP_ENTRY_MEMBER)
#undef FRMPOPUP_MENU_MEMBER
#undef FRMPOPUP_ITEM_MEMBER
#undef FRMPOPUP_ENTRY_MEMBER

    // A menu or entry by name; 35601 for a name the window does not hold.
    ui::Menu& Menu(std::string_view name);

    // For the System Audit window's self-tests: picks Remove of the event source menu.
    void testChooseRemoveESMenu();

  protected:
    // The generated members start with an owner and a name only. Captions, nesting, check marks
    // and hidden entries are not part of their initialisers, so they have to be set on the
    // controls after construction. Protected, so a window that borrows a menu cannot run the
    // set-up itself.
    void Design() override;

  private:
    // The single way out for the generated handlers. It is static and gets nothing but the id, so
    // neither the entry nor its menu is known past this point: Cut in mnuGroup and Cut in
    // mnuCondition both arrive as 7. Where two entries must act differently, give them different
    // ids in the list.
    static void Send(frame::ActionId id);
};
