// The frame's command vocabulary: the 96 action ids with the tool, plain menu
// item and plain toolbar button of each, and the three per-id tables the frame
// keeps for the layout in use (ToolTable in the tool-ID layout, MenuTable and
// ButtonTable in the classic layout).
//
// The tables hold references to controls of the forms model; they are templates
// over the control type so that this file needs no window:
//
//   frame::ToolTable<ui::Tool> tools;
//   frame::InitToolTable(tools, [&](std::string_view id) -> ui::Tool& { return bars.Tools(id); });
//   frame::ActionId a = tools.ToolId2ActionId("ID_EDIT_COPY");  // 8
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "rt/Error.h"

namespace frame {

// 1 to 96; 0 is no action.
using ActionId = int32_t;

inline constexpr ActionId kNoAction = 0;
inline constexpr ActionId kActionCount = 96;

constexpr bool IsActionId(ActionId id) { return id >= 1 && id <= kActionCount; }

// Names of the ids, after the item or tool that sends them.
namespace act {
inline constexpr ActionId FileOpen = 1;
inline constexpr ActionId EditMenu = 2;
inline constexpr ActionId EditUndo = 3;
inline constexpr ActionId EditRedo = 4;
inline constexpr ActionId EditFind = 5;
inline constexpr ActionId EditFindNext = 6;
inline constexpr ActionId EditCut = 7;
inline constexpr ActionId EditCopy = 8;
inline constexpr ActionId EditMove = 9;
inline constexpr ActionId EditPaste = 10;
inline constexpr ActionId EditDelete = 11;
inline constexpr ActionId SystemMenu = 12;
inline constexpr ActionId SystemCreateGroup = 13;
inline constexpr ActionId SystemRenameGroup = 14;
inline constexpr ActionId AgentGroupRename = 15;
inline constexpr ActionId SystemAddMachine = 16;
inline constexpr ActionId SystemAddMachineAgent = 17;
inline constexpr ActionId Unused18 = 18;
inline constexpr ActionId SystemAddEventSource = 19;
inline constexpr ActionId SystemAddAlertSource = 20;
inline constexpr ActionId SystemAddPolicySource = 21;
inline constexpr ActionId SystemProperties = 22;
inline constexpr ActionId AuditMenu = 23;
inline constexpr ActionId AuditAddRemovePlatforms = 24;
inline constexpr ActionId AuditLoadNow = 25;
inline constexpr ActionId AuditSetSchedules = 26;
inline constexpr ActionId AuditUnload = 27;
inline constexpr ActionId AuditDatabasePolicy = 28;
inline constexpr ActionId AuditDatabaseProperties = 29;
inline constexpr ActionId ViewAudit = 30;
inline constexpr ActionId ViewGrouping = 31;
inline constexpr ActionId ViewPolicy = 32;
inline constexpr ActionId ViewHiddenRules = 33;
inline constexpr ActionId ViewRefresh = 34;
inline constexpr ActionId GroupingMenu = 35;
inline constexpr ActionId PolicyMenu = 36;
inline constexpr ActionId PolicyNewPolicy = 37;
inline constexpr ActionId PolicyNewGroupDefSet = 38;
inline constexpr ActionId PolicyNewPlatform = 39;
inline constexpr ActionId PolicyImportGroupDefinitionSet = 40;
inline constexpr ActionId PolicyOpen = 41;
inline constexpr ActionId PolicySave = 42;
inline constexpr ActionId PolicyClose = 43;
inline constexpr ActionId PolicyDuplicate = 44;
inline constexpr ActionId PolicyRename = 45;
inline constexpr ActionId PolicyCommit = 46;
inline constexpr ActionId PolicyDelete = 47;
inline constexpr ActionId PolicyViewAutoPolicy = 48;
inline constexpr ActionId PolicyExport = 49;
inline constexpr ActionId GroupingNewGroup = 50;
inline constexpr ActionId GroupingNewCondition = 51;
inline constexpr ActionId GroupingNewRequirement = 52;
inline constexpr ActionId GroupingRenameGroup = 53;
inline constexpr ActionId GroupingEditSignificance = 54;
inline constexpr ActionId GroupingCheckReferences = 55;
inline constexpr ActionId RulesMenu = 56;
inline constexpr ActionId RulesNewRule = 57;
inline constexpr ActionId RulesEdit = 58;
inline constexpr ActionId RulesHidden = 59;
inline constexpr ActionId RulesImport = 60;
inline constexpr ActionId ToolsMenu = 61;
inline constexpr ActionId AnalyzeOrdaneDB = 62;
inline constexpr ActionId ToolsBrowserUrl = 63;
inline constexpr ActionId MailExcerptSettings = 64;
inline constexpr ActionId ToolsImportLogData = 65;
inline constexpr ActionId ToolsSetExportSchedule = 66;
inline constexpr ActionId ToolsUndoRTADBDefinition = 67;
inline constexpr ActionId ToolsBatchDefineMachines = 68;
inline constexpr ActionId ToolsMachinePropertiesByID = 69;
inline constexpr ActionId Properties = 70;
inline constexpr ActionId HelpTopics = 71;
inline constexpr ActionId HelpAbout = 72;
inline constexpr ActionId AlertRuleNew = 73;
inline constexpr ActionId AlertRuleEdit = 74;
inline constexpr ActionId AlertRuleDelete = 75;
inline constexpr ActionId RecipientNew = 76;
inline constexpr ActionId RecipientEdit = 77;
inline constexpr ActionId RecipientDelete = 78;
inline constexpr ActionId MailExcerptAdd = 79;
inline constexpr ActionId MailExcerptDelete = 80;
inline constexpr ActionId UserMenu = 81;
inline constexpr ActionId UserAdd = 82;
inline constexpr ActionId UserRemove = 83;
inline constexpr ActionId UserChangePassword = 84;
inline constexpr ActionId GrantAllUsers = 85;
inline constexpr ActionId RevokeAllUsers = 86;
inline constexpr ActionId AddGEMDatabase = 87;
inline constexpr ActionId DatabaseDelete = 88;
inline constexpr ActionId PlatformPropertyEdit = 89;
inline constexpr ActionId ScheduleEdit = 90;
inline constexpr ActionId ScheduleSetNever = 91;
inline constexpr ActionId AuditProfileEdit = 92;
inline constexpr ActionId DeleteEventSource = 93;
inline constexpr ActionId EventSourceRemove = 94;
inline constexpr ActionId SetCollectTime = 95;
inline constexpr ActionId SetLoadTime = 96;
}  // namespace act

// The windows whose MenuClick handlers act on an id (a set of bits).
enum ActedOnBy : uint32_t {
    kByNone = 0,
    kByFrame = 1u << 0,                // frmMain runs it itself
    kByAuditSystem = 1u << 1,          // frmMDIAuditSystem
    kByGroupingPolicy = 1u << 2,       // frmMDIGroupingPolicy
    kByPolicyExplorer = 1u << 3,       // frmMDIPolicyExplorer
    kByRealTimeAlert = 1u << 4,        // frmMDIRealTimeAlert
    kByEditAlertRecipients = 1u << 5,  // frmEditAlertRecipients
    kByUserManagement = 1u << 6,       // frmMDIUserManagement
    kByMailExcerpts = 1u << 7,         // frmMDIMailExcerpts
    kByPlatformProperties = 1u << 8,   // frmPlatformProperties
};

// One action id with its place in each layout. Empty texts and 0 mean none.
struct ActionRow {
    ActionId Id;
    std::string_view ToolId;  // tool held in ToolTable (tool-ID layout)
    std::string_view ToolCaption;
    std::string_view MenuItem;     // plain menu item held in MenuTable (classic layout)
    std::string_view MenuCaption;  // leading blanks belong to the caption
    std::string_view Shortcut;     // of the plain menu item: "Ctrl+Z", "F3"
    int32_t Button;                // plain toolbar button held in ButtonTable, 1-based
    std::string_view ButtonText;   // short text stored with the button
    int32_t ButtonImage;           // index in the plain toolbar's image list
    uint32_t ActedOnBy;            // ActedOnBy bits
    std::string_view PopupItem;    // the frmPopup entry that is the id's only sender, if any
    std::string_view PopupCaption;
};

// clang-format off
inline constexpr std::array<ActionRow, kActionCount> kActionRows{{
    {1, "", "", "mnuFileOpen", "&Open", "", 0, "", 0, kByFrame | kByPolicyExplorer, "", ""},
    {2, "ID_mnuEDIT", "&Edit", "mnuEdit", "&Edit", "", 0, "", 0, kByNone, "", ""},
    {3, "ID_EDIT_UNDO", "&Undo", "mnuEditUndo", " &Undo", "Ctrl+Z", 8, "Undo", 8, kByGroupingPolicy, "", ""},
    {4, "ID_EDIT_REDO", "&Redo", "mnuEditRedo", " &Redo", "Ctrl+D", 9, "Redo", 9, kByGroupingPolicy, "", ""},
    {5, "ID_EDIT_FIND", "&Find", "mnuEditFind", " &Find...", "Ctrl+F", 5, "Find", 4, kByGroupingPolicy, "", ""},
    {6, "ID_EDIT_FINDNEXT", "Find &Next", "mnuEditFindNext", " Find &Next", "F3", 0, "", 0, kByGroupingPolicy, "", ""},
    {7, "ID_EDIT_CUT", "Cu&t", "mnuEditCut", " Cu&t", "Ctrl+X", 1, "Cut", 1, kByAuditSystem | kByGroupingPolicy, "", ""},
    {8, "ID_EDIT_COPY", "&Copy", "mnuEditCopy", " &Copy", "Ctrl+C", 2, "Copy", 2, kByAuditSystem | kByGroupingPolicy, "", ""},
    {9, "ID_EDIT_MOVE", "&Move", "mnuEditMove", " &Move", "", 0, "", 0, kByAuditSystem | kByGroupingPolicy, "", ""},
    {10, "ID_EDIT_PASTE", "&Paste", "mnuEditPaste", " &Paste", "Ctrl+V", 3, "Paste", 3, kByAuditSystem | kByGroupingPolicy, "", ""},
    {11, "ID_EDIT_DELETE", "&Delete", "mnuEditDelete", " &Delete", "", 7, "Delete", 5, kByAuditSystem | kByGroupingPolicy | kByUserManagement, "", ""},
    {12, "ID_mnuSYSTEM", "&System", "mnuSystem", "&System", "", 0, "", 0, kByNone, "", ""},
    {13, "ID_SYSTEM_CREATEGROUP", "&Create Machine Group...", "mnuSystemCreateGroup", "&Create Group...", "", 12, "Create Group", 13, kByAuditSystem, "", ""},
    {14, "ID_SYSTEM_RENAMEGROUP", "&Rename Machine Group...", "mnuSystemRenameGroup", "&Rename Group...", "", 0, "", 0, kByAuditSystem, "", ""},
    {15, "", "", "", "", "", 0, "", 0, kByAuditSystem, "mnuAgentGroupRename", "Rename..."},
    {16, "ID_SYSTEM_ADDMACHINE", "Add &Machine...", "mnuSystemAddMachine", "Add &Machine...", "", 13, "Add Machine", 10, kByAuditSystem, "", ""},
    {17, "ID_SYSTEM_ADDMACHINEAGENT", "Re&attach Machine...", "mnuSystemAddMachineAgent", "Add Machine &Agent...", "", 0, "", 0, kByAuditSystem, "", ""},
    {18, "", "", "", "", "", 0, "", 0, kByNone, "", ""},
    {19, "ID_SYSTEM_ADD_EVENTSOURCE", "&Event Source...", "mnuSystemAddEventSource", "&Event Source...", "", 14, "Add Event Source", 19, kByAuditSystem, "", ""},
    {20, "ID_SYSTEM_ADD_REALTIMEALERTCOLLECTOR", "Real-time Event Source...", "mnuSystemAddAlertSource", "Real-time Event Source...", "", 15, "Add Real Time Alert Collector", 20, kByAuditSystem, "", ""},
    {21, "ID_SYSTEM_ADD_POLICYSOURCE", "&User Information Source...", "mnuSystemAddPolicySource", "&User Information Source...", "", 16, "Add User Information Source", 21, kByAuditSystem, "", ""},
    {22, "ID_SYSTEM_PROPERTIES", "&Properties...", "mnuSystemProperties", "&Properties...", "", 0, "", 0, kByAuditSystem, "", ""},
    {23, "ID_mnuAUDIT", "&Database", "mnuAudit", "&Audit", "", 0, "", 0, kByNone, "", ""},
    {24, "ID_AUDIT_ADDREMOVEPLATFORMS", "Add/Remove Pl&atforms...", "mnuAuditAddRemoveEventSources", "Add/Remove &Platforms...", "", 0, "", 0, kByAuditSystem, "", ""},
    {25, "ID_AUDIT_LOADNOW", "&Load...", "mnuAuditLoadNow", "&Load Now...", "", 17, "Load Now", 11, kByAuditSystem, "", ""},
    {26, "ID_AUDIT_SETSCHEDULES", "&Set Schedules...", "mnuAuditSetSchedules", "&Set Schedules...", "", 18, "Set Schedule", 12, kByAuditSystem, "", ""},
    {27, "ID_AUDIT_UNLOAD", "&Clear", "mnuAuditUnload", "&Unload", "", 0, "", 0, kByAuditSystem, "", ""},
    {28, "ID_AUDIT_AUTOMATICPOLICY", "View &Policy Used...", "mnuAuditDatabasePolicy", "Automatic &Policy...", "", 0, "", 0, kByAuditSystem, "", ""},
    {29, "", "", "mnuAuditDatabaseProperties", "&Database Properties...", "", 0, "", 0, kByAuditSystem, "mnuDatabaseProperties", "Properties..."},
    {30, "", "", "mnuViewAudit", "&Audit", "", 0, "", 0, kByAuditSystem, "", ""},
    {31, "ID_VIEW_GROUPING", "&Grouping", "mnuViewGrouping", "&Grouping", "", 0, "", 0, kByGroupingPolicy, "", ""},
    {32, "ID_VIEW_POLICY", "&Policy", "mnuViewPolicy", "&Policy", "", 0, "", 0, kByGroupingPolicy, "", ""},
    {33, "ID_VIEW_HIDDENRULES", "&Hidden Rules", "mnuViewHiddenRules", "&Hidden Rules", "", 0, "", 0, kByGroupingPolicy, "", ""},
    {34, "ID_VIEW_REFRESH", "Refresh", "mnuViewRefresh", " &Refresh", "", 10, "Refresh", 6, kByFrame | kByAuditSystem | kByPolicyExplorer, "", ""},
    {35, "ID_mnuGROUPING", "&Grouping", "mnuGrouping", "&Grouping", "", 0, "", 0, kByNone, "", ""},
    {36, "ID_mnuPOLICY", "&Policy", "mnuPolicy", "&Policy", "", 0, "", 0, kByNone, "", ""},
    {37, "ID_POLICY_NEWPOLICY", "&New Policy...", "mnuPolicyNewPolicy", "&New Policy...", "", 0, "", 0, kByFrame | kByPolicyExplorer, "", ""},
    {38, "ID_POLICY_NEWGROUPDEFINITIONSET", "New &Group Definition Set", "mnuPolicyNewGroupDefSet", "New &Group Definition Set", "", 0, "", 0, kByGroupingPolicy, "", ""},
    {39, "ID_POLICY_NEWPLATFORM", "New &Platform...", "mnuPolicyNewPlatform", "New &Platform", "", 0, "", 0, kByGroupingPolicy, "", ""},
    {40, "ID_POLICY_IMPORTGROUPDEFINITIONSET", "&Import Group Definition Set...", "mnuPolicyImportGroupDefinitionSet", "&Import Group Definition Set...", "", 0, "", 0, kByGroupingPolicy, "", ""},
    {41, "ID_POLICY_OPEN", "&Open", "mnuPolicyOpen", "&Open", "", 0, "", 0, kByGroupingPolicy | kByPolicyExplorer, "", ""},
    {42, "ID_POLICY_SAVE", "&Save", "mnuPolicySave", "&Save", "Ctrl+S", 0, "", 0, kByGroupingPolicy, "", ""},
    {43, "ID_GROUPING_CLOSE", "C&lose", "mnuPolicyClose", "&Close", "", 0, "", 0, kByGroupingPolicy, "", ""},
    {44, "ID_POLICY_DUPLICATE", "D&uplicate", "mnuPolicyDuplicate", "D&uplicate", "", 0, "", 0, kByFrame | kByPolicyExplorer, "", ""},
    {45, "ID_POLICY_RENAME", "&Rename", "mnuPolicyRename", "&Rename", "", 0, "", 0, kByFrame | kByGroupingPolicy | kByPolicyExplorer, "", ""},
    {46, "ID_POLICY_COMMIT", "&Commit", "mnuPolicyCommit", "&Commit", "", 0, "", 0, kByFrame | kByPolicyExplorer, "", ""},
    {47, "ID_POLICY_DELETE", "&Delete", "mnuPolicyDelete", "&Delete", "", 0, "", 0, kByFrame | kByGroupingPolicy | kByPolicyExplorer, "", ""},
    {48, "ID_POLICY_VIEWAUTOMATICPOLICY", "View &Automatic Policy...", "mnuPolicyViewAutoPolicy", "View &Automatic Policy...", "", 0, "", 0, kByFrame | kByPolicyExplorer, "", ""},
    {49, "ID_POLICY_EXPORT", "E&xport...", "mnuPolicyExport", "E&xport...", "", 0, "", 0, kByFrame | kByPolicyExplorer, "", ""},
    {50, "ID_GROUPING_NEWGROUP", "New &Group...", "mnuGroupingNewGroup", "New &Group", "", 20, "New Group", 14, kByGroupingPolicy, "", ""},
    {51, "ID_GROUPING_NEWCONDITION", "New &Condition", "mnuGroupingNewCondition", "New &Condition", "", 21, "New Condition", 15, kByGroupingPolicy, "", ""},
    {52, "ID_GROUPING_NEWREQUIREMENT", "New &Requirement", "mnuGroupingNewRequirement", "New &Requirement", "", 22, "New Requirement", 16, kByGroupingPolicy, "", ""},
    {53, "ID_GROUPING_RENAMEGROUP", "Re&name Group...", "mnuGroupingRename", "Re&name Group...", "", 0, "", 0, kByGroupingPolicy, "", ""},
    {54, "ID_GROUPING_EDITSIGNIFICANCE", "Edit &Significance...", "mnuGroupingEdit", "Edit &Significance...", "", 0, "", 0, kByGroupingPolicy, "", ""},
    {55, "ID_GROUPING_CHECKREFERENCES", "Chec&k References", "mnuGroupingCheckReferences", "Chec&k References", "", 0, "", 0, kByGroupingPolicy, "", ""},
    {56, "ID_mnuRULES", "&Rules", "mnuRules", "&Rules", "", 0, "", 0, kByNone, "", ""},
    {57, "ID_RULES_NEWRULE", "New &Rule", "mnuRulesNewRule", "New &Rule", "", 24, "New Rule", 17, kByGroupingPolicy, "", ""},
    {58, "ID_RULES_EDIT", "&Edit", "mnuRulesEdit", "&Edit", "", 0, "", 0, kByGroupingPolicy, "", ""},
    {59, "ID_RULES_HIDDEN", "&Hidden", "mnuRulesHidden", "&Hidden", "Ctrl+H", 25, "Hidden", 18, kByGroupingPolicy, "", ""},
    {60, "ID_RULES_IMPORTPOLICYRULES", "&Import Rules...", "mnuRulesImportWizardFile", "&Import Rules...", "", 0, "", 0, kByGroupingPolicy, "", ""},
    {61, "", "", "mnuTools", "&Tools", "", 0, "", 0, kByNone, "", ""},
    {62, "", "", "", "", "", 0, "", 0, kByFrame, "", ""},
    {63, "ID_TOOLS_DEFINEVEXILBROWSERURL", "Define Vexil Browser &Url...", "", "", "", 0, "", 0, kByFrame, "", ""},
    {64, "", "", "", "", "", 0, "", 0, kByFrame, "", ""},
    {65, "ID_TOOLS_IMPORTLOGDATA", "Import &Log Data...", "", "", "", 0, "", 0, kByFrame, "", ""},
    {66, "ID_TOOLS_SETEXPORTSCHEDULE", "Set &Export Schedule...", "", "", "", 0, "", 0, kByFrame, "", ""},
    {67, "ID_TOOLS_UNDORTADBDEFINITION", "Undo &Real-time Database Definition", "mnuToolsUndoRTADBDefinition", "Undo &Real-time Database Definition", "", 0, "", 0, kByAuditSystem, "", ""},
    {68, "ID_TOOLS_BATCHDEFINEMACHINES", "Batch &Define Machines...", "mnuToolsBatchDefineMachines", "Batch &Define Machines...", "", 0, "", 0, kByAuditSystem, "", ""},
    {69, "ID_TOOLS_MACHINEPROPERTIESBYID", "Machine Properties by &ID...", "mnuToolsMachinePropertiesByID", "Machine Properties by &ID...", "", 0, "", 0, kByAuditSystem, "", ""},
    {70, "", "", "", "", "", 6, "Properties", 7, kByAuditSystem, "", ""},
    {71, "ID_HELP_TOPICS", "&Topics...", "mnuHelp", "&Help", "", 30, "Help Topics", 22, kByFrame, "", ""},
    {72, "", "", "mnuHelpAbout", "&About...", "", 0, "", 0, kByNone, "", ""},
    {73, "", "", "", "", "", 0, "", 0, kByRealTimeAlert, "mnuRTAMaintenanceNew", "New"},
    {74, "", "", "", "", "", 0, "", 0, kByRealTimeAlert, "mnuRTAMaintenanceEdit", "Edit"},
    {75, "", "", "", "", "", 0, "", 0, kByRealTimeAlert, "mnuRTAMaintenanceDelete", "Delete"},
    {76, "", "", "", "", "", 0, "", 0, kByEditAlertRecipients, "mnuEditRecipientNew", "New"},
    {77, "", "", "", "", "", 0, "", 0, kByEditAlertRecipients, "mnuEditRecipientEdit", "Edit"},
    {78, "", "", "", "", "", 0, "", 0, kByEditAlertRecipients, "mnuEditRecipientDelete", "Delete"},
    {79, "", "", "", "", "", 0, "", 0, kByMailExcerpts, "mnuMailExcerptsAdd", "Add"},
    {80, "", "", "", "", "", 0, "", 0, kByMailExcerpts, "mnuMailExcerptsDelete", "Delete"},
    {81, "ID_mnuUSER", "&User", "mnuUser", "&User", "", 0, "", 0, kByNone, "", ""},
    {82, "ID_USER_ADD", "&Add...", "mnuUserAdd", "&Add...", "", 0, "", 0, kByUserManagement, "", ""},
    {83, "ID_USER_REMOVE", "&Remove", "mnuUserRemove", "&Remove", "", 0, "", 0, kByUserManagement, "", ""},
    {84, "ID_USER_CHANGEPASSWORD", "Change &Password...", "mnuUserChangePassword", "Change &Password...", "", 0, "", 0, kByUserManagement, "", ""},
    {85, "ID_AUDIT_GRANTALLUSERS", "&Grant All Users", "mnuGEMDBGrantAllUsers", "&Grant All Users", "", 27, "Grant All Users", 23, kByAuditSystem, "", ""},
    {86, "ID_AUDIT_REVOKEALLUSERS", "&Revoke All Users", "mnuGEMDBRevokeAllUsers", "&Revoke All Users", "", 28, "Revoke All Users", 24, kByAuditSystem, "", ""},
    {87, "ID_AUDIT_ADDGEMDATABASE", "&Add GEM Database...", "mnuAuditAddGEMDatabase", "&Add GEM Database...", "", 0, "", 0, kByAuditSystem, "", ""},
    {88, "", "", "", "", "", 0, "", 0, kByAuditSystem, "mnuDatabaseDelete", "Delete"},
    {89, "", "", "", "", "", 0, "", 0, kByPlatformProperties, "mnuPlatformPropertiesEdit", "Edit..."},
    {90, "", "", "", "", "", 0, "", 0, kByAuditSystem, "mnuScheduleEdit", "Edit..."},
    {91, "", "", "", "", "", 0, "", 0, kByAuditSystem, "mnuScheduleSetNever", "Set Never"},
    {92, "", "", "", "", "", 0, "", 0, kByAuditSystem, "mnuAuditProfileEdit", "Edit..."},
    {93, "ID_SYSTEM_DELETEEVENTSOURCE", "D&elete Event Source...", "", "", "", 0, "", 0, kByAuditSystem, "", ""},
    {94, "", "", "", "", "", 0, "", 0, kByAuditSystem, "mnuSystemPlatformRemove", "Remove"},
    {95, "", "", "", "", "", 0, "", 0, kByAuditSystem, "mnuDataProcessingSetCollectTime", "Set Collect-time"},
    {96, "", "", "", "", "", 0, "", 0, kByAuditSystem, "mnuDataProcessingSetLoadTime", "Set Load-time"},
}};
// clang-format on

// The row of an id; an id outside 1 to 96 raises "Subscript out of range" (9).
const ActionRow& Row(ActionId id);

// Lookups in the design data (exact, case-sensitive comparison; 0 when nothing matches).
ActionId ActionOfToolId(std::string_view toolId);      // the lowest id whose row names the tool
ActionId ActionOfMenuItem(std::string_view menuItem);  // the id at which MenuTable holds the item
ActionId ActionOfButtonIndex(int32_t button);          // the id a plain toolbar button sends

// How many ids each layout fills.
inline constexpr int32_t kToolTableCount = 70;
inline constexpr int32_t kMenuTableCount = 71;
inline constexpr int32_t kButtonTableCount = 24;

// The order in which InitToolTable looks the tools up.
inline constexpr std::array<ActionId, kToolTableCount> kToolLookupOrder{
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 31, 32, 33, 34, 12, 13, 14, 16, 17, 19, 21, 20, 22, 23,
    24, 25, 26, 27, 28, 87, 85, 86, 36, 37, 38, 39, 40, 41, 42, 44, 45, 46, 47, 49, 48, 35, 50, 51,
    52, 54, 53, 43, 55, 56, 57, 58, 59, 60, 63, 65, 66, 67, 68, 69, 81, 82, 83, 84, 71, 93};

// The order in which InitButtonTable binds the plain toolbar's buttons.
inline constexpr std::array<ActionId, kButtonTableCount> kButtonBindOrder{
    7, 8, 10, 5, 70, 11, 3, 4, 34, 13, 16, 19, 20, 21, 25, 26, 50, 51, 52, 57, 59, 71, 85, 86};

// The one ToolTable entry that starts checked.
inline constexpr ActionId kInitiallyCheckedTool = act::ViewHiddenRules;

// Ids the frame runs itself whatever the layout and the focus.
inline constexpr std::array<ActionId, 6> kFrameCommandIds{62, 63, 64, 65, 66, 71};
// Ids the frame runs itself in the classic layout while its navigation tree has the focus.
inline constexpr std::array<ActionId, 8> kNavigatePolicyIds{1, 37, 44, 45, 46, 47, 48, 49};
// Ids the frame runs itself in the tool-ID layout while its policy tree was the later tree to get the focus.
inline constexpr std::array<ActionId, 7> kPolicyTreeIds{37, 44, 45, 46, 47, 48, 49};
// The id that refreshes the navigation pane's policies while the navigation tree has the focus.
inline constexpr ActionId kNavigateRefreshId = act::ViewRefresh;
// Ids that DisableAllMenus leaves alone.
inline constexpr std::array<ActionId, 2> kNeverDisabledIds{71, 72};
// The id whose enabled state is also handed to the find dialog.
inline constexpr ActionId kFindId = act::EditFind;

bool IsFrameCommand(ActionId id);
// Whether the frame runs the id itself as one of its policy commands, given the layout.
bool IsFramePolicyCommand(ActionId id, bool classicMode);

namespace detail {
[[noreturn]] void RaiseSubscript();
[[noreturn]] void RaiseNotFound(std::string_view what);

template <class T>
T* AsPointer(T& x) {
    return &x;
}
template <class T>
T* AsPointer(T* x) {
    return x;
}
}  // namespace detail

// Reads a tool's ID; a ToolTable user whose tool spells it otherwise passes its own reader.
struct ReadToolId {
    template <class T>
    decltype(auto) operator()(const T& tool) const {
        return tool.ID();
    }
};

// One position of ToolTable: the tool or none, and the frame's own record of its
// check mark (1 checked, 0 not; the tool's appearance is not touched).
template <class T>
struct ToolEntry {
    T* Tool = nullptr;
    int32_t Checked = 0;
};

// 96 entries indexed by action id, 1-based.
template <class T>
class ToolTable {
  public:
    ToolEntry<T>& operator[](ActionId id) {
        if (!IsActionId(id)) detail::RaiseSubscript();
        return entries_[static_cast<size_t>(id - 1)];
    }
    const ToolEntry<T>& operator[](ActionId id) const {
        if (!IsActionId(id)) detail::RaiseSubscript();
        return entries_[static_cast<size_t>(id - 1)];
    }

    // Every entry back to no tool and unchecked.
    void Clear() { entries_ = {}; }

    int32_t FilledCount() const {
        int32_t n = 0;
        for (const auto& e : entries_) n += e.Tool != nullptr;
        return n;
    }

    // The lowest id whose tool's ID equals the given one exactly; the ID is read
    // from the tool at each comparison. Positions without a tool are skipped.
    template <class IdOf = ReadToolId>
    ActionId ToolId2ActionId(std::string_view toolId, IdOf idOf = {}) const {
        for (ActionId id = 1; id <= kActionCount; ++id) {
            const T* tool = entries_[static_cast<size_t>(id - 1)].Tool;
            if (tool != nullptr && idOf(*tool) == toolId) return id;
        }
        return kNoAction;
    }

  private:
    std::array<ToolEntry<T>, kActionCount> entries_{};
};

// 96 references to controls indexed by action id, 1-based: MenuTable holds plain
// menu items, ButtonTable buttons of the plain toolbar.
template <class T>
class ActionSlots {
  public:
    T*& operator[](ActionId id) {
        if (!IsActionId(id)) detail::RaiseSubscript();
        return slots_[static_cast<size_t>(id - 1)];
    }
    T* operator[](ActionId id) const {
        if (!IsActionId(id)) detail::RaiseSubscript();
        return slots_[static_cast<size_t>(id - 1)];
    }

    void Clear() { slots_ = {}; }

    int32_t FilledCount() const {
        int32_t n = 0;
        for (const T* s : slots_) n += s != nullptr;
        return n;
    }

    // The lowest id whose position holds this very control (not an equal one); 0 when none.
    ActionId IdOf(const T* control) const {
        if (control == nullptr) return kNoAction;
        for (ActionId id = 1; id <= kActionCount; ++id)
            if (slots_[static_cast<size_t>(id - 1)] == control) return id;
        return kNoAction;
    }

  private:
    std::array<T*, kActionCount> slots_{};
};

template <class T>
using MenuTable = ActionSlots<T>;
template <class T>
using ButtonTable = ActionSlots<T>;

// Builds ToolTable: every entry emptied, then each tool looked up by its tool ID
// in kToolLookupOrder, then entry 33 checked. lookup(toolId) gives a T& (or a T*)
// and raises for an ID the toolbar control does not know; the failure passes to
// the caller with the entries looked up before it filled and entry 33 unchecked.
template <class T, class Lookup>
void InitToolTable(ToolTable<T>& table, Lookup&& lookup) {
    table.Clear();
    for (ActionId id : kToolLookupOrder) {
        std::string_view toolId = Row(id).ToolId;
        T* tool = detail::AsPointer(lookup(toolId));
        if (tool == nullptr) detail::RaiseNotFound(toolId);
        table[id].Tool = tool;
    }
    table[kInitiallyCheckedTool].Checked = 1;
}

// Builds MenuTable: every position emptied, then the plain menu item of each row
// that names one, looked up by its name (lookup(name) gives a T& or a T*).
template <class T, class Lookup>
void InitMenuTable(MenuTable<T>& table, Lookup&& lookup) {
    table.Clear();
    for (const ActionRow& row : kActionRows) {
        if (row.MenuItem.empty()) continue;
        T* item = detail::AsPointer(lookup(row.MenuItem));
        if (item == nullptr) detail::RaiseNotFound(row.MenuItem);
        table[row.Id] = item;
    }
}

// Builds ButtonTable: every position emptied, then in kButtonBindOrder each bound
// button fetched by its 1-based index (button(index) gives a T& or a T*), stored
// at its id and given its image (setImage(T&, image index)).
template <class T, class GetButton, class SetImage>
void InitButtonTable(ButtonTable<T>& table, GetButton&& button, SetImage&& setImage) {
    table.Clear();
    for (ActionId id : kButtonBindOrder) {
        const ActionRow& row = Row(id);
        T* b = detail::AsPointer(button(row.Button));
        if (b == nullptr) detail::RaiseSubscript();
        table[id] = b;
        setImage(*b, row.ButtonImage);
    }
}

}  // namespace frame
