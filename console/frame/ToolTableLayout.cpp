/*
 * Supplies the fixed menu and toolbar content of a frame window in two layouts: one keyed by "ID_"
 * tool strings, the other, the classic layout, by "mnu" item names. In the first, bars and menus
 * are lists of tool ids, and a caller resolves each id through the tool, menu or state lookups, so
 * spellings must agree exactly across the tables. The classic menus carry their captions, action
 * ids and frame steps in the rows themselves. Most tables are compile-time constants; the design
 * tool list and the classic toolbar are assembled from the action table on first request and then
 * kept. Lookups return pointers into this static data, or nullptr when nothing matches.
 */
#include "frame/ToolTableLayout.h"

#include <vector>

namespace frame {

namespace {

using S = FrameStep;

// ---- Tool-ID layout -------------------------------------------------------------

// Tools without an action id; the action tools take their captions from kActionRows.
constexpr DesignTool kOtherTools[] = {
    {"ID_mnuFILE", "&File", ""},
    {"ID_mnuVIEW", "&View", ""},
    {"ID_mnuTOOLS", "&Tools", ""},
    {"ID_mnuWINDOW", "&Window", ""},
    {"ID_mnuHELP", "&Help", ""},
    {"ID_MAINSYSTEM", "&Machine View", "Machine View"},
    {"ID_MAINAUDIT", "Event &Source View", "Event Source View"},
    {"ID_MAINGEMDBS", "&Database View", "Database View"},
    {"ID_MAINREALTIMEALERT", "&Alert Maintenance", "Alert Maintenance"},
    {"ID_MAINPOLICIES", "Po&licies", "Policies"},
    {"ID_MAINUSERS", "&User Management", "User Management"},
    {"ID_MAINEMAILEXCERPT", "Email E&xcerpt", "Email Excerpt"},
    {"ID_FILE_LOGON", "&Logon...", ""},
    {"ID_FILE_LOGOFF", "Logo&ff", ""},
    {"ID_FILE_OPTIONS", "Op&tions...", ""},
    {"ID_FILE_EXIT", "E&xit", "Exits the application."},
    {"ID_VIEW_mnuTOOLBARS", "&Toolbars", ""},
    {"ID_VIEW_STATUSBAR", "Status &Bar", ""},
    {"ID_VIEW_POLICYEXPLORER", "Policy &Explorer", ""},
    {"ID_VIEW_MACHINEVIEW", "&Machine View", ""},
    {"ID_VIEW_EVENTSOURCEVIEW", "&Event Source View", ""},
    {"ID_VIEW_DATABASEVIEW", "&Database View", ""},
    {"ID_VIEW_RTAVIEW", "&Alert Maintenance", ""},
    {"ID_VIEW_POLICYVIEW", "Po&licies", ""},
    {"ID_VIEW_USERVIEW", "&User Management", ""},
    {"ID_VIEW_MAILVIEW", "Email E&xcerpt", ""},
    {"ID_VIEW_TOOLBARS_EDIT", "&Edit", ""},
    {"ID_VIEW_TOOLBARS_EDITEXTENSIONS", "Edit E&xtensions", ""},
    {"ID_VIEW_TOOLBARS_MAIN", "&Main", ""},
    {"ID_VIEW_TOOLBARS_VIEW", "&View", ""},
    {"ID_VIEW_TOOLBARS_mnuSYSTEMAUDIT", "System/Audit", ""},
    {"ID_VIEW_TOOLBARS_SYSTEMAUDIT_GEMDATABASEPRIVILEGES", "GEM Database Privileges", ""},
    {"ID_VIEW_TOOLBARS_SYSTEMAUDIT_SYSTEMAUDIT", "System/Audit", ""},
    {"ID_VIEW_TOOLBARS_SYSTEMAUDIT_CUSTOMIZE", "Customize...", ""},
    {"ID_VIEW_TOOLBARS_mnuGROUPINGPOLICY", "Grouping/Policy", ""},
    {"ID_VIEW_TOOLBARS_GROUPINGPOLICY_GROUPING", "&Grouping", ""},
    {"ID_VIEW_TOOLBARS_GROUPINGPOLICY_RULES", "&Rules", ""},
    {"ID_VIEW_TOOLBARS_GROUPINGPOLICY_CUSTOMIZE", "Customize...", ""},
    {"ID_VIEW_TOOLBARS_CUSTOMIZE", "&Customize...", ""},
    {"ID_SYSTEM_mnuADD", "A&dd", ""},
    {"ID_WINDOW_TILEHORIZONTALLY", "Tile &Horizontally", ""},
    {"ID_WINDOW_TILEVERTICALLY", "Tile &Vertically", ""},
    {"ID_WINDOW_CASCADE", "&Cascade", ""},
    {"ID_WINDOW_ARRANGEICONS", "&Arrange Icons", ""},
    {"ID_WINDOW_MACHINES", "&Machine View", ""},
    {"ID_WINDOW_EVENTSOURCES", "&Event Source View", ""},
    {"ID_WINDOW_DATABASES", "&Database View", ""},
    {"ID_WINDOW_REALTIMEALERTMAINTENANCE", "&Real Time Alert Maintenance", ""},
    {"ID_WINDOW_POLICYEXPLORER", "&Policy Explorer", ""},
    {"ID_WINDOW_USERMANAGEMENT", "&User management", ""},
    {"ID_WINDOW_EMAILEXCERPT", "Email E&xcerpt", ""},
    {"ID_HELP_ABOUT", "&About...", ""},
    {"ID_Close", "&Close", "Closes the active document."},
    {"ID_FindWhat", "Find &What", "Text to be sought."},
    {"ID_SYSTEM_ADD_REMOTEEVENTSOURCE", "&Remote Event Source...", ""},
    {"ID_TOOLS_DEFINEVEXILMAILANDEXCERPTS", "Define Vexil &Mail and Excerpts...", ""},
};

// Gives a description to a tool that comes from the action table. BuildDesignTools joins the two
// by comparing Id with the row's ToolId, so an entry whose Id equals no ToolId has no effect and
// raises no error.
struct ToolDescription {
    std::string_view Id;
    std::string_view Description;
};

constexpr ToolDescription kActionToolDescriptions[] = {
    {"ID_EDIT_CUT", "Removes the selected text and places it on the Clipboard."},
    {"ID_EDIT_COPY", "Copies the selected text to the Clipboard."},
    {"ID_EDIT_PASTE",
     "Inserts the contents of the Clipboard at the insertion point, and replaces any selection."},
    {"ID_EDIT_FIND", "Finds a text string within the current document."},
    {"ID_AUDIT_LOADNOW", "Load GEM Database"},
};

// Merges two sources into one list: first the action rows that have a tool id, in action-table
// order, then kOtherTools. The order matters if an id ever occurs in both, because FindDesignTool
// stops at the first match and the action row's caption would win.
std::vector<DesignTool> BuildDesignTools() {
    std::vector<DesignTool> tools;
    for (const ActionRow& row : kActionRows) {
        // An action with no tool id has no place in this layout. Adding it anyway would create a
        // tool with a blank id, which a lookup for a blank string would then find.
        if (row.ToolId.empty()) continue;
        DesignTool t{row.ToolId, row.ToolCaption, ""};
        // The description starts blank and is replaced on a match. ID_EDIT_CUT, for instance, gets
        // its Clipboard text here, while an action tool with no entry keeps the blank. The loop
        // runs on after a match, so of two entries with the same id the later one would count.
        for (const auto& d : kActionToolDescriptions)
            if (d.Id == row.ToolId) t.Description = d.Description;
        tools.push_back(t);
    }
    for (const DesignTool& t : kOtherTools) tools.push_back(t);
    return tools;
}

// The twelve menus stand in the same order as those in kPlainMenuBar: index 3 is ID_mnuSYSTEM here
// and mnuSystem there. Each id is also a key in kMenus, which holds the menu's content.
constexpr std::string_view kMenuBar[] = {
    "ID_mnuFILE",     "ID_mnuEDIT",  "ID_mnuVIEW",  "ID_mnuSYSTEM", "ID_mnuAUDIT",  "ID_mnuPOLICY",
    "ID_mnuGROUPING", "ID_mnuRULES", "ID_mnuTOOLS", "ID_mnuUSER",   "ID_mnuWINDOW", "ID_mnuHELP",
};
constexpr std::string_view kMainBar[] = {
    "ID_MAINSYSTEM",   "ID_MAINAUDIT", "ID_MAINGEMDBS",       "ID_MAINREALTIMEALERT",
    "ID_MAINPOLICIES", "ID_MAINUSERS", "ID_MAINEMAILEXCERPT",
};
// A tool may sit on several bars and menus. ID_EDIT_CUT is listed both here and in kEditMenu, yet
// it has one definition in the tool list, so a caption change there reaches both places.
constexpr std::string_view kEditSimpleBar[] = {"ID_EDIT_CUT", "ID_EDIT_COPY", "ID_EDIT_PASTE"};
constexpr std::string_view kEditExtensionsBar[] = {
    "ID_EDIT_FIND", "ID_SYSTEM_PROPERTIES", "ID_EDIT_DELETE",
    "ID_EDIT_UNDO", "ID_EDIT_REDO",         "ID_VIEW_REFRESH",
};

// The menu bar is treated as a toolbar like the rest. Opening its first menu takes two lookups:
// FindDesignToolbar("Menu Bar") leads to kMenuBar, whose first id, ID_mnuFILE, passed to
// FindDesignMenu leads to kFileMenu. The names are lookup keys, so renaming one here means
// changing its callers too.
constexpr DesignBar kToolbars[] = {
    {"Menu Bar", kMenuBar},
    {"Main", kMainBar},
    {"EditSimple", kEditSimpleBar},
    {"EditExtensions", kEditExtensionsBar},
};

// kSeparator takes the place of a tool id in these lists. Code that walks a menu has to recognise
// it before treating an entry as a tool.
constexpr std::string_view kFileMenu[] = {
    "ID_FILE_LOGON", "ID_FILE_LOGOFF", kSeparator, "ID_FILE_OPTIONS", kSeparator, "ID_FILE_EXIT",
};
constexpr std::string_view kEditMenu[] = {
    "ID_EDIT_UNDO", "ID_EDIT_REDO", "ID_EDIT_FIND",  "ID_EDIT_FINDNEXT", kSeparator,       "ID_EDIT_CUT",
    "ID_EDIT_COPY", "ID_EDIT_MOVE", "ID_EDIT_PASTE", kSeparator,         "ID_EDIT_DELETE",
};
// ID_VIEW_mnuTOOLBARS is an ordinary entry here but also a key in kMenus, and that is what makes
// it a submenu. Nothing in this list itself marks the difference.
constexpr std::string_view kViewMenu[] = {
    "ID_VIEW_mnuTOOLBARS",  "ID_VIEW_STATUSBAR", "ID_VIEW_POLICYEXPLORER", kSeparator,
    "ID_VIEW_GROUPING",     "ID_VIEW_POLICY",    "ID_VIEW_HIDDENRULES",    kSeparator,
    "ID_VIEW_REFRESH",      kSeparator,          "ID_VIEW_MACHINEVIEW",    "ID_VIEW_EVENTSOURCEVIEW",
    "ID_VIEW_DATABASEVIEW", "ID_VIEW_RTAVIEW",   "ID_VIEW_POLICYVIEW",     "ID_VIEW_USERVIEW",
    "ID_VIEW_MAILVIEW",
};
constexpr std::string_view kToolbarsMenu[] = {
    "ID_VIEW_TOOLBARS_EDIT",
    "ID_VIEW_TOOLBARS_EDITEXTENSIONS",
    "ID_VIEW_TOOLBARS_MAIN",
    "ID_VIEW_TOOLBARS_VIEW",
    kSeparator,
    "ID_VIEW_TOOLBARS_mnuSYSTEMAUDIT",
    "ID_VIEW_TOOLBARS_mnuGROUPINGPOLICY",
    kSeparator,
    "ID_VIEW_TOOLBARS_CUSTOMIZE",
};
constexpr std::string_view kSystemAuditToolbarsMenu[] = {
    "ID_VIEW_TOOLBARS_SYSTEMAUDIT_GEMDATABASEPRIVILEGES",
    "ID_VIEW_TOOLBARS_SYSTEMAUDIT_SYSTEMAUDIT",
    kSeparator,
    "ID_VIEW_TOOLBARS_SYSTEMAUDIT_CUSTOMIZE",
};
constexpr std::string_view kGroupingPolicyToolbarsMenu[] = {
    "ID_VIEW_TOOLBARS_GROUPINGPOLICY_GROUPING",
    "ID_VIEW_TOOLBARS_GROUPINGPOLICY_RULES",
    kSeparator,
    "ID_VIEW_TOOLBARS_GROUPINGPOLICY_CUSTOMIZE",
};
constexpr std::string_view kSystemMenu[] = {
    "ID_SYSTEM_CREATEGROUP",       "ID_SYSTEM_RENAMEGROUP",     kSeparator,         "ID_SYSTEM_ADDMACHINE",
    "ID_SYSTEM_DELETEEVENTSOURCE", "ID_SYSTEM_ADDMACHINEAGENT", "ID_SYSTEM_mnuADD", "ID_SYSTEM_PROPERTIES",
};
// Reached through ID_SYSTEM_mnuADD in kSystemMenu. The classic layout has no separate table for
// this submenu and places its items inside kPlainSystem with a depth of 1.
constexpr std::string_view kSystemAddMenu[] = {
    "ID_SYSTEM_ADD_EVENTSOURCE",
    "ID_SYSTEM_ADD_POLICYSOURCE",
    "ID_SYSTEM_ADD_REALTIMEALERTCOLLECTOR",
};
// Filed in kMenus under ID_mnuAUDIT, despite the word Database in the table's name.
constexpr std::string_view kDatabaseMenu[] = {
    "ID_AUDIT_LOADNOW",         "ID_AUDIT_UNLOAD",
    "ID_AUDIT_SETSCHEDULES",    "ID_AUDIT_ADDREMOVEPLATFORMS",
    "ID_AUDIT_AUTOMATICPOLICY", "ID_AUDIT_ADDGEMDATABASE",
    "ID_AUDIT_GRANTALLUSERS",   "ID_AUDIT_REVOKEALLUSERS",
};
constexpr std::string_view kPolicyMenu[] = {
    "ID_POLICY_NEWPOLICY",
    "ID_POLICY_NEWPLATFORM",
    "ID_POLICY_NEWGROUPDEFINITIONSET",
    "ID_POLICY_IMPORTGROUPDEFINITIONSET",
    kSeparator,
    "ID_POLICY_OPEN",
    "ID_POLICY_SAVE",
    kSeparator,
    "ID_POLICY_DUPLICATE",
    "ID_POLICY_RENAME",
    "ID_POLICY_COMMIT",
    "ID_POLICY_DELETE",
    "ID_POLICY_EXPORT",
    kSeparator,
    "ID_POLICY_VIEWAUTOMATICPOLICY",
};
constexpr std::string_view kGroupingMenu[] = {
    "ID_GROUPING_NEWGROUP",
    "ID_GROUPING_NEWCONDITION",
    "ID_GROUPING_NEWREQUIREMENT",
    "ID_GROUPING_RENAMEGROUP",
    "ID_GROUPING_EDITSIGNIFICANCE",
    "ID_GROUPING_CLOSE",
    kSeparator,
    "ID_GROUPING_CHECKREFERENCES",
};
constexpr std::string_view kRulesMenu[] = {
    "ID_RULES_NEWRULE", "ID_RULES_EDIT", "ID_RULES_HIDDEN", kSeparator, "ID_RULES_IMPORTPOLICYRULES",
};
constexpr std::string_view kToolsMenu[] = {
    "ID_TOOLS_DEFINEVEXILBROWSERURL",
    "ID_TOOLS_IMPORTLOGDATA",
    "ID_TOOLS_SETEXPORTSCHEDULE",
    "ID_TOOLS_UNDORTADBDEFINITION",
    kSeparator,
    "ID_TOOLS_MACHINEPROPERTIESBYID",
};
constexpr std::string_view kUserMenu[] = {"ID_USER_ADD", "ID_USER_REMOVE", "ID_USER_CHANGEPASSWORD"};
constexpr std::string_view kWindowMenu[] = {
    "ID_WINDOW_TILEHORIZONTALLY",
    "ID_WINDOW_TILEVERTICALLY",
    "ID_WINDOW_CASCADE",
    "ID_WINDOW_ARRANGEICONS",
    kSeparator,
    "ID_WINDOW_MACHINES",
    "ID_WINDOW_EVENTSOURCES",
    "ID_WINDOW_DATABASES",
    "ID_WINDOW_REALTIMEALERTMAINTENANCE",
    "ID_WINDOW_POLICYEXPLORER",
    "ID_WINDOW_USERMANAGEMENT",
    "ID_WINDOW_EMAILEXCERPT",
};
constexpr std::string_view kHelpMenu[] = {"ID_HELP_TOPICS", kSeparator, "ID_HELP_ABOUT"};

// Maps the tool id of a menu to its entries, for top-level menus and submenus alike; nesting
// arises when an entry of one menu is itself a key. ID_mnuVIEW lists ID_VIEW_mnuTOOLBARS, which
// lists ID_VIEW_TOOLBARS_mnuGROUPINGPOLICY, which leads to kGroupingPolicyToolbarsMenu. A new
// submenu therefore needs a row here as well as an entry in its parent. No menu may list one of
// its own ancestors, or a recursive walk would not end.
constexpr DesignBar kMenus[] = {
    {"ID_mnuFILE", kFileMenu},
    {"ID_mnuEDIT", kEditMenu},
    {"ID_mnuVIEW", kViewMenu},
    {"ID_VIEW_mnuTOOLBARS", kToolbarsMenu},
    {"ID_VIEW_TOOLBARS_mnuSYSTEMAUDIT", kSystemAuditToolbarsMenu},
    {"ID_VIEW_TOOLBARS_mnuGROUPINGPOLICY", kGroupingPolicyToolbarsMenu},
    {"ID_mnuSYSTEM", kSystemMenu},
    {"ID_SYSTEM_mnuADD", kSystemAddMenu},
    {"ID_mnuAUDIT", kDatabaseMenu},
    {"ID_mnuPOLICY", kPolicyMenu},
    {"ID_mnuGROUPING", kGroupingMenu},
    {"ID_mnuRULES", kRulesMenu},
    {"ID_mnuTOOLS", kToolsMenu},
    {"ID_mnuUSER", kUserMenu},
    {"ID_mnuWINDOW", kWindowMenu},
    {"ID_mnuHELP", kHelpMenu},
};

// Covers selected tools only; for others FindDesignToolState returns nullptr, which callers must
// expect. The values are positional, so a change in the member order of DesignToolState has to be
// repeated in every row. The number is 1 only in rows whose first flag is true, though
// ID_VIEW_POLICYEXPLORER pairs true with 0. The last flag is false just for the seven ID_WINDOW_
// rows.
constexpr DesignToolState kToolStates[] = {
    {"ID_VIEW_STATUSBAR", true, 1, true, true},
    {"ID_VIEW_POLICYEXPLORER", true, 0, true, true},
    {"ID_VIEW_TOOLBARS_EDIT", true, 1, true, true},
    {"ID_VIEW_TOOLBARS_EDITEXTENSIONS", true, 1, true, true},
    {"ID_VIEW_TOOLBARS_MAIN", true, 1, true, true},
    {"ID_VIEW_TOOLBARS_VIEW", false, 0, false, true},
    {"ID_VIEW_TOOLBARS_CUSTOMIZE", false, 0, true, true},
    {"ID_VIEW_TOOLBARS_SYSTEMAUDIT_CUSTOMIZE", false, 0, true, true},
    {"ID_VIEW_TOOLBARS_GROUPINGPOLICY_CUSTOMIZE", false, 0, true, true},
    {"ID_VIEW_TOOLBARS_mnuSYSTEMAUDIT", false, 0, false, true},
    {"ID_VIEW_TOOLBARS_SYSTEMAUDIT_GEMDATABASEPRIVILEGES", true, 1, true, true},
    {"ID_VIEW_TOOLBARS_SYSTEMAUDIT_SYSTEMAUDIT", true, 1, true, true},
    {"ID_VIEW_TOOLBARS_mnuGROUPINGPOLICY", false, 0, false, true},
    {"ID_VIEW_TOOLBARS_GROUPINGPOLICY_GROUPING", true, 1, true, true},
    {"ID_VIEW_TOOLBARS_GROUPINGPOLICY_RULES", true, 1, true, true},
    {"ID_WINDOW_MACHINES", false, 0, true, false},
    {"ID_WINDOW_EVENTSOURCES", false, 0, true, false},
    {"ID_WINDOW_DATABASES", false, 0, true, false},
    {"ID_WINDOW_REALTIMEALERTMAINTENANCE", false, 0, true, false},
    {"ID_WINDOW_POLICYEXPLORER", false, 0, true, false},
    {"ID_WINDOW_USERMANAGEMENT", false, 0, true, false},
    {"ID_WINDOW_EMAILEXCERPT", false, 0, true, false},
};

// ---- Classic layout -------------------------------------------------------------

constexpr PlainMenuItem Sep(std::string_view name) {
    // The caption kSeparator is what marks the row as a separator. It still has a name and depth
    // 0, so FindPlainMenuItem can find it and PlainMenuItemAt counts it as a position.
    return {name, kSeparator, "", 0, S::None, 0, false, false};
}
constexpr PlainMenuItem Send(std::string_view name, std::string_view caption, ActionId id,
                             std::string_view shortcut = "", int32_t depth = 0) {
    // Fills in an action id and leaves the step at None, the reverse of Run. Because depth is the
    // last parameter, a submenu item without a shortcut still has to pass a blank one before its
    // depth.
    return {name, caption, shortcut, id, S::None, depth, false, false};
}
constexpr PlainMenuItem Run(std::string_view name, std::string_view caption, FrameStep step,
                            bool checked = false) {
    // Fills in a frame step and leaves the action id at 0, so a row made by these helpers never
    // carries both an action and a step.
    return {name, caption, "", 0, step, 0, checked, false};
}

constexpr PlainMenuItem kPlainFile[] = {
    Send("mnuFileOpen", "&Open", 1),
    Sep("mnuFileBar0"),
    Run("mnuFileLogon", "&Logon...", S::Logon),
    Run("mnuFileLogoff", "Logo&ff", S::Logoff),
    Sep("mnuFileBar1"),
    Run("mnuFileOptions", "Op&tions...", S::Options),
    Sep("mnuFileBar2"),
    Run("mnuFileExit", "E&xit", S::Exit),
};
// Captions and shortcuts are written out here and not taken from the action table, so a caption
// changed in an action row does not reach the classic menus. The two have to be kept in step by
// hand.
constexpr PlainMenuItem kPlainEdit[] = {
    Send("mnuEditUndo", " &Undo", 3, "Ctrl+Z"),
    Send("mnuEditRedo", " &Redo", 4, "Ctrl+D"),
    Sep("mnuEditBar0"),
    Send("mnuEditFind", " &Find...", 5, "Ctrl+F"),
    Send("mnuEditFindNext", " Find &Next", 6, "F3"),
    Sep("mnuEditBar1"),
    Send("mnuEditCut", " Cu&t", 7, "Ctrl+X"),
    Send("mnuEditCopy", " &Copy", 8, "Ctrl+C"),
    Send("mnuEditMove", " &Move", 9),
    Send("mnuEditPaste", " &Paste", 10, "Ctrl+V"),
    Sep("mnuEditBar2"),
    Send("mnuEditDelete", " &Delete", 11),
};
// The first three rows are the only ones in the classic menus created with checked set to true.
constexpr PlainMenuItem kPlainView[] = {
    Run("mnuViewToolbar", "&Toolbar", S::ViewToolbar, true),
    Run("mnuViewStatusBar", "Status &Bar", S::ViewStatusBar, true),
    Run("mnuViewNavigate", "&Navigate", S::ViewNavigate, true),
    Sep("mnuViewBar0"),
    Send("mnuViewAudit", "&Audit", 30),
    Send("mnuViewGrouping", "&Grouping", 31),
    Send("mnuViewPolicy", "&Policy", 32),
    Send("mnuViewHiddenRules", "&Hidden Rules", 33),
    Sep("mnuViewBar2"),
    Send("mnuViewRefresh", " &Refresh", 34),
};
// The submenu is stored flat: mnuSystemAdd has neither action nor step, and the four rows after it
// have depth 1 and form its content. They must stay directly behind it, since order is the only
// link to the parent. mnuSystemAddAlertSource is spelled out value by value because Send fixes the
// last flag at false.
constexpr PlainMenuItem kPlainSystem[] = {
    Send("mnuSystemCreateGroup", "&Create Group...", 13),
    Send("mnuSystemRenameGroup", "&Rename Group...", 14),
    Sep("mnuSystemBar0"),
    Send("mnuSystemAddMachine", "Add &Machine...", 16),
    Send("mnuSystemAddMachineAgent", "Add Machine &Agent...", 17),
    Run("mnuSystemAdd", "A&dd", S::None),
    Send("mnuSystemAddEventSource", "&Event Source...", 19, "", 1),
    Send("mnuSystemAddRemoteEventSource", "&Remote Event Source...", 0, "", 1),
    Send("mnuSystemAddPolicySource", "&User Information Source...", 21, "", 1),
    {"mnuSystemAddAlertSource", "Real-time Event Source...", "", 20, S::None, 1, false, true},
    Send("mnuSystemProperties", "&Properties...", 22),
};
// Names and captions can differ: mnuAuditAddRemoveEventSources reads "Add/Remove Platforms".
// Lookups compare the name, so a caption may be reworded freely, but a name may not.
constexpr PlainMenuItem kPlainAudit[] = {
    Send("mnuAuditAddRemoveEventSources", "Add/Remove &Platforms...", 24),
    Send("mnuAuditLoadNow", "&Load Now...", 25),
    Send("mnuAuditSetSchedules", "&Set Schedules...", 26),
    Send("mnuAuditUnload", "&Unload", 27),
    Send("mnuAuditDatabasePolicy", "Automatic &Policy...", 28),
    Send("mnuAuditDatabaseProperties", "&Database Properties...", 29),
    Send("mnuAuditAddGEMDatabase", "&Add GEM Database...", 87),
    Send("mnuGEMDBGrantAllUsers", "&Grant All Users", 85),
    Send("mnuGEMDBRevokeAllUsers", "&Revoke All Users", 86),
};
// Action ids do not follow the order of the rows; 49 comes before 48 here. An item's position
// therefore cannot be worked out from its id.
constexpr PlainMenuItem kPlainPolicy[] = {
    Send("mnuPolicyNewPolicy", "&New Policy...", 37),
    Send("mnuPolicyNewGroupDefSet", "New &Group Definition Set", 38),
    Send("mnuPolicyNewPlatform", "New &Platform", 39),
    Send("mnuPolicyImportGroupDefinitionSet", "&Import Group Definition Set...", 40),
    Sep("mnuPolicyBar0"),
    Send("mnuPolicyOpen", "&Open", 41),
    Send("mnuPolicySave", "&Save", 42, "Ctrl+S"),
    Send("mnuPolicyClose", "&Close", 43),
    Sep("mnuPolicyBar1"),
    Send("mnuPolicyDuplicate", "D&uplicate", 44),
    Send("mnuPolicyRename", "&Rename", 45),
    Send("mnuPolicyCommit", "&Commit", 46),
    Send("mnuPolicyDelete", "&Delete", 47),
    Send("mnuPolicyExport", "E&xport...", 49),
    Sep("mnuPolicyBar2"),
    Send("mnuPolicyViewAutoPolicy", "View &Automatic Policy...", 48),
};
constexpr PlainMenuItem kPlainGrouping[] = {
    Send("mnuGroupingNewGroup", "New &Group", 50),
    Send("mnuGroupingNewCondition", "New &Condition", 51),
    Send("mnuGroupingNewRequirement", "New &Requirement", 52),
    Send("mnuGroupingRename", "Re&name Group...", 53),
    Send("mnuGroupingEdit", "Edit &Significance...", 54),
    Sep("mnuGroupingBar0"),
    Send("mnuGroupingCheckReferences", "Chec&k References", 55),
};
constexpr PlainMenuItem kPlainRules[] = {
    Send("mnuRulesNewRule", "New &Rule", 57),
    Send("mnuRulesEdit", "&Edit", 58),
    Send("mnuRulesHidden", "&Hidden", 59, "Ctrl+H"),
    Sep("mnuRulesBar0"),
    Send("mnuRulesImportWizardFile", "&Import Rules...", 60),
};
// mnuToolsGetMailExcerpts has action id 0 and step None, the same pair a separator has, so those
// two values alone do not identify a separator. The caption does.
constexpr PlainMenuItem kPlainTools[] = {
    Send("mnuToolsGetBrowserUrl", "Define Vexil Browser &Url...", 63),
    Send("mnuToolsGetMailExcerpts", "Define Vexil &Mail and Excerpts...", 0),
    Send("mnuToolsQorImportLog", "Import &Log Data...", 65),
    Send("mnuToolsSetExportSchedule", "Set &Export Schedule...", 66),
    {"mnuToolsUndoRTADBDefinition", "Undo &Real-time Database Definition", "", 67, S::None, 0, false, true},
    Sep("mnuToolsBar0"),
    Send("mnuToolsBatchDefineMachines", "Batch &Define Machines...", 68),
    Send("mnuToolsMachinePropertiesByID", "Machine Properties by &ID...", 69),
};
constexpr PlainMenuItem kPlainUser[] = {
    Send("mnuUserAdd", "&Add...", 82),
    Send("mnuUserRemove", "&Remove", 83),
    Send("mnuUserChangePassword", "Change &Password...", 84),
};
// These rows run frame steps that ArrangeCode turns into numbers. Menu order is not code order:
// the four rows give 1, 2, 0 and 3 from top to bottom.
constexpr PlainMenuItem kPlainWindow[] = {
    Run("mnuWindowTileHorizontally", "Tile &Horizontally", S::ArrangeTileHorizontally),
    Run("mnuWindowTileVertically", "Tile &Vertically", S::ArrangeTileVertically),
    Run("mnuWindowCascade", "&Cascade", S::ArrangeCascade),
    Run("mnuWindowArrangeIcons", "&Arrange Icons", S::ArrangeIcons),
};
// Topics is a frame step in this layout. Its counterpart ID_HELP_TOPICS is not in kOtherTools, so
// in the other layout it can only come from an action row.
constexpr PlainMenuItem kPlainHelp[] = {
    Run("mnuHelpTopics", " &Topics...", S::HelpTopics),
    Sep("mnuHelpBar1"),
    Run("mnuHelpAbout", "&About...", S::About),
};

// The array index is the menuPosition that PlainMenuItemAt takes, so inserting or moving a menu
// shifts the positions of those after it. The flag in the third column is true for mnuWindow
// alone.
constexpr PlainMenu kPlainMenuBar[] = {
    {"mnuFile", "&File", false, kPlainFile},
    {"mnuEdit", "&Edit", false, kPlainEdit},
    {"mnuView", "&View", false, kPlainView},
    {"mnuSystem", "&System", false, kPlainSystem},
    {"mnuAudit", "&Audit", false, kPlainAudit},
    {"mnuPolicy", "&Policy", false, kPlainPolicy},
    {"mnuGrouping", "&Grouping", false, kPlainGrouping},
    {"mnuRules", "&Rules", false, kPlainRules},
    {"mnuTools", "&Tools", false, kPlainTools},
    {"mnuUser", "&User", false, kPlainUser},
    {"mnuWindow", "&Window", true, kPlainWindow},
    {"mnuHelp", "&Help", false, kPlainHelp},
};

// Produces one button for every index from 1 to kPlainToolbarButtonCount, including indexes with
// no action. Button i is thus always at element i - 1.
std::vector<PlainButton> BuildPlainToolbar() {
    std::vector<PlainButton> buttons;
    for (int32_t i = 1; i <= kPlainToolbarButtonCount; ++i) {
        // Starts as a button with no action, text or image and is overwritten only if the index
        // maps to an action. If index 5 had none, element 4 would stay {5, kNoAction, "", 0};
        // leaving it out would shift every later button by one.
        PlainButton b{i, kNoAction, "", 0};
        if (ActionId id = ActionOfButtonIndex(i); id != kNoAction) {
            const ActionRow& row = Row(id);
            b = {i, id, row.ButtonText, row.ButtonImage};
        }
        buttons.push_back(b);
    }
    return buttons;
}

// Takes the array by reference so that its length is deduced and the returned pointer refers to
// the table's own element, not to a copy. The comparison is exact and case-sensitive, and the
// first match is returned.
template <class T, size_t N>
const T* FindByName(const T (&items)[N], std::string_view name) {
    for (const T& item : items)
        if (item.Name == name) return &item;
    return nullptr;
}

}  // namespace

// The list is built on the first call and never changed afterwards, so the span and any pointers
// into it hold until static objects are destroyed at exit. C++ guarantees that the initialisation
// runs once even if several threads make the first call together.
std::span<const DesignTool> DesignTools() {
    static const std::vector<DesignTool> tools = BuildDesignTools();
    return tools;
}

// Searches linearly through the merged list and, if called first, causes it to be built.
const DesignTool* FindDesignTool(std::string_view toolId) {
    for (const DesignTool& t : DesignTools())
        if (t.Id == toolId) return &t;
    return nullptr;
}

std::span<const DesignBar> DesignToolbars() { return kToolbars; }
const DesignBar* FindDesignToolbar(std::string_view name) { return FindByName(kToolbars, name); }

std::span<const DesignBar> DesignMenus() { return kMenus; }
// Menus are named by tool id in kMenus, which is why the id goes straight in as the name.
const DesignBar* FindDesignMenu(std::string_view menuToolId) { return FindByName(kMenus, menuToolId); }

std::span<const DesignToolState> DesignToolStates() { return kToolStates; }

// No toolbar is named "View", and the toolbar control has no customizing dialog.
constexpr std::string_view kToolsWithoutAction[] = {
    "ID_VIEW_TOOLBARS_VIEW",
};
std::span<const std::string_view> ToolsWithoutAction() { return kToolsWithoutAction; }
// Although it stands outside the unnamed namespace, this table is still private to the source
// file, because a constexpr variable at namespace scope has internal linkage. Other code reaches
// it through CustomizeTools. Each id here also has a row in kToolStates.
constexpr std::string_view kCustomizeTools[] = {
    "ID_VIEW_TOOLBARS_CUSTOMIZE",
    "ID_VIEW_TOOLBARS_SYSTEMAUDIT_CUSTOMIZE",
    "ID_VIEW_TOOLBARS_GROUPINGPOLICY_CUSTOMIZE",
};
std::span<const std::string_view> CustomizeTools() { return kCustomizeTools; }
const DesignToolState* FindDesignToolState(std::string_view toolId) {
    for (const DesignToolState& t : kToolStates)
        if (t.Id == toolId) return &t;
    return nullptr;
}

// Converts the four window-arranging steps to codes 0 to 3. Any other step, such as Exit, gives
// -1, so callers must check for a negative result before using it as a code.
int32_t ArrangeCode(FrameStep step) {
    switch (step) {
        case S::ArrangeCascade:
            return 0;
        case S::ArrangeTileHorizontally:
            return 1;
        case S::ArrangeTileVertically:
            return 2;
        case S::ArrangeIcons:
            return 3;
        default:
            return -1;
    }
}

std::span<const PlainMenu> PlainMenuBar() { return kPlainMenuBar; }

// Searches the items of every menu, submenu rows included, since those are stored in the same
// lists. Names of the menus themselves are not compared, so "mnuFile" gives nullptr.
const PlainMenuItem* FindPlainMenuItem(std::string_view name) {
    for (const PlainMenu& menu : kPlainMenuBar)
        for (const PlainMenuItem& item : menu.Items)
            if (item.Name == name) return &item;
    return nullptr;
}

// Finds an item by zero-based position, counting separators but not submenu rows. In the System
// menu, index 3, position 5 is mnuSystemAdd and position 6 is mnuSystemProperties, although that
// row is element 10 of kPlainSystem.
const PlainMenuItem* PlainMenuItemAt(int32_t menuPosition, int32_t itemPosition) {
    // Has to come before the array is indexed below. With twelve menus, positions 0 to 11 pass.
    // itemPosition needs no such check: a negative or too large value never equals the counter,
    // and the loop ends in nullptr.
    if (menuPosition < 0 || menuPosition >= static_cast<int32_t>(std::size(kPlainMenuBar))) return nullptr;
    int32_t position = 0;
    for (const PlainMenuItem& item : kPlainMenuBar[menuPosition].Items) {
        if (item.Depth != 0) continue;
        // Compares first and counts afterwards, so the first depth-0 row is position 0. The skip
        // above comes before the increment, which keeps submenu rows from using up positions.
        if (position++ == itemPosition) return &item;
    }
    return nullptr;
}

// Kept in a function-local static like the list in DesignTools, with the same lifetime for the
// returned span.
std::span<const PlainButton> PlainToolbar() {
    static const std::vector<PlainButton> buttons = BuildPlainToolbar();
    return buttons;
}

}  // namespace frame
