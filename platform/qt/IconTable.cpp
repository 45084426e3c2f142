// The table of the console's pictures: what each index of each image set
// means, and which theme icon (and state overlay) shows that meaning.
//
// The windows choose pictures by index (the shared small and large lists of
// frmResources, the plain toolbar's, the plain menus', the error dialog's);
// which index means what is fixed by the procedures that choose them and is
// written down here, once. A window that brings a new meaning adds a row to
// kMeanings and its index to the set, and the icon tests check it is drawn
// and told apart from every other meaning. Indexes no window uses stay out of
// the sets and show the neutral picture.
#include <algorithm>

#include "qt/Icons.h"

namespace qtview::icons {
namespace {

using O = Overlay;

// clang-format off
constexpr Meaning kMeanings[] = {
    // ---- engine objects and their states (the image-index procedures)
    {"machine.running", "machine, agent running", {"computer"}, O::Running},
    {"machine.stopped", "machine, agent not running", {"computer"}, O::Stopped},
    {"machine.noagent", "machine without system agent", {"computer"}, O::NoAgent},
    {"machine.server", "the server's own machine", {"network-server"}},
    {"machine.remote", "remote machine (reached through another machine's event source)", {"computer"}, O::Remote},
    {"machines", "machines", {"computer"}},
    {"machinegroup", "machine group", {"folder-network", "folder-remote"}},
    {"source.active", "event source (or real-time event source), active", {"text-x-log", "text-x-generic"}},
    {"source.inactive", "event source (or real-time event source), inactive", {"text-x-log", "text-x-generic"}, O::Inactive},
    {"uis.active", "user information source, active", {"user-group-properties", "system-users"}},
    {"uis.inactive", "user information source, inactive", {"user-group-properties", "system-users"}, O::Inactive},
    {"gemdb.notloaded", "GEM database, not loaded", {"server-database", "drive-harddisk"}},
    {"gemdb.loaded", "GEM database, loaded", {"server-database", "drive-harddisk"}, O::Loaded},
    {"gemdb.error", "GEM database, in error", {"server-database", "drive-harddisk"}, O::Error},
    {"gemdb.frame1", "GEM database loading or clearing, blink frame 1 of 5 (the first of loading)", {"server-database", "drive-harddisk"}, O::Progress1},
    {"gemdb.frame2", "GEM database loading or clearing, blink frame 2 of 5", {"server-database", "drive-harddisk"}, O::Progress2},
    {"gemdb.frame3", "GEM database loading or clearing, blink frame 3 of 5 (also the still picture of both)", {"server-database", "drive-harddisk"}, O::Progress3},
    {"gemdb.frame4", "GEM database loading or clearing, blink frame 4 of 5", {"server-database", "drive-harddisk"}, O::Progress4},
    {"gemdb.frame5", "GEM database loading or clearing, blink frame 5 of 5 (the first of clearing)", {"server-database", "drive-harddisk"}, O::Progress5},
    {"rtdb", "the Real-time Database", {"server-database", "drive-harddisk"}, O::Realtime},
    {"schedule", "schedule", {"view-calendar", "x-office-calendar"}},
    {"profile.high", "audit profile High", {"security-high"}},
    {"profile.medium", "audit profile Medium", {"security-medium"}},
    {"profile.low", "audit profile Low", {"security-low"}},
    {"profile.own", "audit profile of the event source's own", {"firewall-applet-shields_up", "security-medium"}},
    {"profile.none", "audit profile None", {"security-low"}, O::None, true},

    // ---- trees: folders, sections, policies
    {"folder.closed", "folder or machine group node, collapsed", {"folder"}},
    {"folder.open", "folder or machine group node, expanded", {"folder-open"}},
    {"folder.closed.off", "folder node, collapsed, switched off", {"folder"}, O::None, true},
    {"folder.open.off", "folder node, expanded, switched off", {"folder-open"}, O::None, true},
    {"section.closed", "category node or the Audit tree's root, collapsed", {"folder-orange", "folder"}},
    {"section.open", "category node or the Audit tree's root, expanded", {"document-open-folder", "folder-open"}},
    {"policy", "policy", {"document-edit-sign", "text-x-script"}},
    {"policy.off", "policy, switched off", {"document-edit-sign", "text-x-script"}, O::None, true},
    {"groupdefset", "group definition set", {"view-list-tree", "format-list-unordered"}},
    {"category.who", "group category Who", {"user-identity", "avatar-default"}},
    {"category.what", "group category What", {"system-run"}},
    {"category.where", "group category Where (and a policy's platform)", {"mark-location"}},
    {"category.when", "group category When", {"clock", "appointment-soon"}},
    {"category.onwhat", "group category OnWhat", {"code-class", "package-x-generic"}},
    {"field.wherefrom", "rule field WhereFrom", {"go-previous"}},
    {"field.whereto", "rule field WhereTo", {"go-next"}},
    {"condition", "condition", {"view-filter", "system-search"}},
    {"requirement", "requirement", {"view-task", "emblem-default"}},
    {"description", "description", {"format-justify-left"}},
    {"delay", "delay (also the placeholder child of a node not yet loaded)", {"chronometer", "alarm-symbolic"}},
    {"ruleid", "rule ID", {"tag", "bookmark-new"}},
    {"severity", "severity", {"emblem-important"}},
    {"alerts", "alert maintenance, alert protocol", {"notifications", "preferences-system-notifications"}},
    {"alertrule", "alert rule", {"flag", "mail-mark-important"}},
    {"recipient", "alert recipient", {"mail-message", "mail-unread"}},
    {"users", "user management", {"system-users"}},
    {"excerpt", "email excerpt", {"mail-attachment"}},
    {"mod.unselected", "suggested modification, not selected", {}, O::CheckOff},
    {"mod.partial", "suggested modifications, some selected", {}, O::CheckPartial},
    {"mod.selected", "suggested modification, selected", {}, O::CheckOn},

    // ---- commands (toolbars and menus)
    {"cmd.open", "open", {"document-open"}},
    {"cmd.save", "save", {"document-save"}},
    {"cmd.close", "close", {"document-close", "window-close"}},
    {"cmd.cut", "cut", {"edit-cut"}},
    {"cmd.copy", "copy", {"edit-copy"}},
    {"cmd.paste", "paste", {"edit-paste"}},
    {"cmd.move", "move", {"edit-move", "go-jump"}},
    {"cmd.delete", "delete", {"edit-delete"}},
    {"cmd.undo", "undo", {"edit-undo"}},
    {"cmd.redo", "redo", {"edit-redo"}},
    {"cmd.find", "find", {"edit-find"}},
    {"cmd.findnext", "find next", {"go-down-search", "go-down"}},
    {"cmd.properties", "properties", {"document-properties"}},
    {"cmd.refresh", "refresh", {"view-refresh"}},
    {"cmd.rename", "rename", {"insert-text", "edit-rename"}},
    {"cmd.edit", "edit", {"document-edit"}},
    {"cmd.import", "import", {"document-import"}},
    {"cmd.export", "export", {"document-export"}},
    {"cmd.commit", "commit", {"dialog-ok-apply", "emblem-ok"}},
    {"cmd.hidden", "hidden rules", {"view-hidden"}},
    {"cmd.add", "add", {"list-add"}},
    {"cmd.logon", "log on", {"user-online", "user-available"}},
    {"cmd.logoff", "log off", {"system-log-out"}},
    {"cmd.options", "options", {"configure", "preferences-system"}},
    {"cmd.exit", "exit", {"application-exit"}},
    {"cmd.tilehorizontally", "tile horizontally", {"view-split-top-bottom"}},
    {"cmd.tilevertically", "tile vertically", {"view-split-left-right"}},
    {"cmd.cascade", "cascade", {"window-duplicate"}},
    {"cmd.arrangeicons", "arrange icons", {"view-list-icons"}},
    {"cmd.helptopics", "help topics", {"help-contents"}},
    {"cmd.about", "about", {"help-about"}},
    {"cmd.browserurl", "reporting browser URL", {"internet-web-browser", "globe"}},
    {"cmd.newmachine", "add machine", {"computer"}, O::Add},
    {"cmd.reattach", "re-attach machine", {"network-connect"}},
    {"cmd.newgroup", "create machine group", {"folder-new"}},
    {"cmd.newsource", "add event source", {"text-x-log", "text-x-generic"}, O::Add},
    {"cmd.deletesource", "delete event source", {"text-x-log", "text-x-generic"}, O::Remove},
    {"cmd.newrtsource", "add real-time event source", {"notifications", "preferences-system-notifications"}, O::Add},
    {"cmd.newuis", "add user information source", {"user-group-properties", "system-users"}, O::Add},
    {"cmd.newgemdb", "add GEM database", {"server-database", "drive-harddisk"}, O::Add},
    {"cmd.load", "load GEM database", {"download", "go-down"}},
    {"cmd.clear", "clear GEM database", {"edit-clear"}},
    {"cmd.schedules", "set schedules", {"view-calendar-week", "appointment-new"}},
    {"cmd.grantall", "grant all users", {"unlock"}},
    {"cmd.revokeall", "revoke all users", {"lock"}},
    {"cmd.newpolicy", "new policy", {"document-edit-sign", "text-x-script"}, O::Add},
    {"cmd.newplatform", "new platform", {"mark-location"}, O::Add},
    {"cmd.newgroupdefset", "new group definition set", {"view-list-tree", "format-list-unordered"}, O::Add},
    {"cmd.newgroupdef", "new group", {"object-group", "view-group"}, O::Add},
    {"cmd.newcondition", "new condition", {"view-filter", "system-search"}, O::Add},
    {"cmd.newrequirement", "new requirement", {"view-task", "emblem-default"}, O::Add},
    {"cmd.newrule", "new rule", {"flag", "mail-mark-important"}, O::Add},
    {"cmd.adduser", "add user", {"list-add-user"}},
    {"cmd.removeuser", "remove user", {"list-remove-user"}},
    {"cmd.password", "change password", {"dialog-password"}},

    // ---- the error dialog's severities and the message boxes
    {"dialog.warning", "warning (exclamation)", {"dialog-warning"}},
    {"dialog.error", "error (critical)", {"dialog-error"}},
    {"dialog.information", "information", {"dialog-information"}},
    {"dialog.question", "question", {"dialog-question"}},

    // ---- the program and its drag picture
    {"program", "the console program", {}, O::None, false, true},
    {"drag", "objects being dragged", {"transform-move", "edit-move"}},
};

// The shared small and large lists (the same pictures at the same indexes).
constexpr Entry kShared[] = {
    {1, "category.who"},       {2, "category.what"},      {3, "category.where"},
    {4, "category.when"},      {5, "category.onwhat"},    {6, "section.closed"},
    {7, "section.open"},       {8, "condition"},          {9, "requirement"},
    {12, "folder.closed"},     {13, "folder.open"},       {14, "groupdefset"},
    {15, "machines"},          {16, "policy"},            {17, "delay"},
    {18, "ruleid"},            {19, "description"},       {22, "machine.running"},
    {23, "gemdb.loaded"},      {24, "policy.off"},        {25, "folder.closed.off"},
    {26, "folder.open.off"},   {27, "gemdb.notloaded"},   {28, "gemdb.frame1"},
    {29, "gemdb.frame2"},      {30, "gemdb.frame3"},      {31, "gemdb.frame4"},
    {32, "gemdb.frame5"},      {33, "alerts"},            {34, "machine.server"},
    {35, "gemdb.error"},       {36, "recipient"},         {37, "alertrule"},
    {38, "rtdb"},              {39, "mod.unselected"},    {40, "mod.partial"},
    {41, "mod.selected"},      {42, "machine.noagent"},   {43, "severity"},
    {44, "source.active"},     {45, "source.inactive"},   {48, "uis.active"},
    {49, "uis.inactive"},      {50, "field.wherefrom"},   {51, "field.whereto"},
    {52, "machine.stopped"},   {53, "users"},             {54, "profile.high"},
    {55, "profile.medium"},    {56, "profile.low"},       {57, "profile.own"},
    {58, "schedule"},          {59, "profile.none"},      {60, "machine.remote"},
    {61, "machinegroup"},
};

// The plain toolbar's button images.
constexpr Entry kToolbar[] = {
    {1, "cmd.cut"},          {2, "cmd.copy"},         {3, "cmd.paste"},           {4, "cmd.find"},
    {5, "cmd.delete"},       {6, "cmd.refresh"},      {7, "cmd.properties"},      {8, "cmd.undo"},
    {9, "cmd.redo"},         {10, "cmd.newmachine"},  {11, "cmd.load"},           {12, "cmd.schedules"},
    {13, "cmd.newgroup"},    {14, "cmd.newgroupdef"}, {15, "cmd.newcondition"},   {16, "cmd.newrequirement"},
    {17, "cmd.newrule"},     {18, "cmd.hidden"},      {19, "cmd.newsource"},      {20, "cmd.newrtsource"},
    {21, "cmd.newuis"},      {22, "cmd.helptopics"},  {23, "cmd.grantall"},       {24, "cmd.revokeall"},
};

// The plain menus' item bitmaps.
constexpr Entry kMenus[] = {
    {1, "cmd.delete"}, {2, "cmd.paste"}, {3, "cmd.copy"}, {4, "cmd.cut"},     {5, "cmd.find"},
    {6, "cmd.undo"},   {7, "cmd.redo"},  {8, "cmd.move"}, {9, "cmd.refresh"}, {10, "cmd.helptopics"},
};

// The error dialog's severity images: 1 for the exclamation style, 2 for the critical one.
constexpr Entry kError[] = {{1, "dialog.warning"}, {2, "dialog.error"}};

// Lets several picture sources share one set of indexes. "small", "large8" and "small16" all lead
// to "shared", so index 16 means "policy" in each of them and the numbers are written down once.
struct Source {
    // The key, compared exactly and with case: "ImageListError" is found, "imagelisterror" is not.
    std::string_view source;
    // Must be one of the names SetEntries tests for. A new set needs its branch there as well as
    // its row here; without the branch the source is known, but each of its indexes comes back
    // without a meaning.
    std::string_view set;
};

// Picture sources of the forms model and the set each belongs to.
constexpr Source kSources[] = {
    {"small8", "shared"}, {"small", "shared"},   {"large8", "shared"},
    {"large", "shared"},  {"small16", "shared"}, {"toolbar", "toolbar"},
    {"menus", "menus"},   {"error", "error"},    {"ImageListError", "error"},
};

// Single pictures named by their source (index 0).
struct Named {
    // Compared with case, as in kSources: "drag" is all small letters, "Warning" is not. A name
    // should stand in only one of the two tables, because SetOfSource looks in kSources first
    // while MeaningOf looks here first. For a name in both, the two would give answers that do not
    // fit together.
    std::string_view source;
    // An id from kMeanings. Several sources may share one, as "Warning" and "Exclamation" both
    // show "dialog.warning".
    std::string_view meaning;
};
// These sources hold one picture each, so MeaningOf does not look at the index for them.
// "Information" and "Question" are reached only this way; the "error" set has rows for the warning
// and the critical picture alone.
constexpr Named kNamed[] = {
    {"vrdgui50", "program"},      {"about", "program"},          {"splash", "program"},
    {"drag", "drag"},             {"Warning", "dialog.warning"}, {"Exclamation", "dialog.warning"},
    {"Critical", "dialog.error"}, {"Information", "dialog.information"}, {"Question", "dialog.question"},
};

// The tools of the toolbar control by tool ID: the frame's menus and bars.
struct Tool {
    // The tool's ID exactly as written, mixed case included: "ID_SYSTEM_mnuADD" is found only in
    // that spelling.
    std::string_view id;
    // An id from kMeanings. It is looked up when ToolMeaning is called, not when the program is
    // built, so a misspelt id compiles and then yields no picture.
    std::string_view meaning;
};
// Many tools may point at one meaning and so look the same wherever they appear:
// "ID_VIEW_POLICYVIEW", "ID_MAINPOLICIES" and "ID_WINDOW_POLICYEXPLORER" all show "policy". A tool
// without a row here gets nullptr from ToolMeaning. The order of the rows does not matter as long
// as each ID stands here once.
constexpr Tool kTools[] = {
    {"ID_FILE_LOGON", "cmd.logon"},
    {"ID_FILE_LOGOFF", "cmd.logoff"},
    {"ID_FILE_OPTIONS", "cmd.options"},
    {"ID_FILE_EXIT", "cmd.exit"},
    {"ID_EDIT_UNDO", "cmd.undo"},
    {"ID_EDIT_REDO", "cmd.redo"},
    {"ID_EDIT_FIND", "cmd.find"},
    {"ID_EDIT_FINDNEXT", "cmd.findnext"},
    {"ID_EDIT_CUT", "cmd.cut"},
    {"ID_EDIT_COPY", "cmd.copy"},
    {"ID_EDIT_MOVE", "cmd.move"},
    {"ID_EDIT_PASTE", "cmd.paste"},
    {"ID_EDIT_DELETE", "cmd.delete"},
    {"ID_VIEW_POLICYEXPLORER", "policy"},
    {"ID_VIEW_HIDDENRULES", "cmd.hidden"},
    {"ID_VIEW_REFRESH", "cmd.refresh"},
    {"ID_VIEW_MACHINEVIEW", "machines"},
    {"ID_VIEW_EVENTSOURCEVIEW", "source.active"},
    {"ID_VIEW_DATABASEVIEW", "gemdb.notloaded"},
    {"ID_VIEW_RTAVIEW", "alerts"},
    {"ID_VIEW_POLICYVIEW", "policy"},
    {"ID_VIEW_USERVIEW", "users"},
    {"ID_VIEW_MAILVIEW", "excerpt"},
    {"ID_MAINSYSTEM", "machines"},
    {"ID_MAINAUDIT", "source.active"},
    {"ID_MAINGEMDBS", "gemdb.notloaded"},
    {"ID_MAINREALTIMEALERT", "alerts"},
    {"ID_MAINPOLICIES", "policy"},
    {"ID_MAINUSERS", "users"},
    {"ID_MAINEMAILEXCERPT", "excerpt"},
    {"ID_SYSTEM_CREATEGROUP", "cmd.newgroup"},
    {"ID_SYSTEM_RENAMEGROUP", "cmd.rename"},
    {"ID_SYSTEM_ADDMACHINE", "cmd.newmachine"},
    {"ID_SYSTEM_DELETEEVENTSOURCE", "cmd.deletesource"},
    {"ID_SYSTEM_ADDMACHINEAGENT", "cmd.reattach"},
    {"ID_SYSTEM_mnuADD", "cmd.add"},
    {"ID_SYSTEM_ADD_EVENTSOURCE", "cmd.newsource"},
    {"ID_SYSTEM_ADD_POLICYSOURCE", "cmd.newuis"},
    {"ID_SYSTEM_ADD_REALTIMEALERTCOLLECTOR", "cmd.newrtsource"},
    {"ID_SYSTEM_PROPERTIES", "cmd.properties"},
    {"ID_AUDIT_LOADNOW", "cmd.load"},
    {"ID_AUDIT_UNLOAD", "cmd.clear"},
    {"ID_AUDIT_SETSCHEDULES", "cmd.schedules"},
    {"ID_AUDIT_ADDGEMDATABASE", "cmd.newgemdb"},
    {"ID_AUDIT_GRANTALLUSERS", "cmd.grantall"},
    {"ID_AUDIT_REVOKEALLUSERS", "cmd.revokeall"},
    {"ID_POLICY_NEWPOLICY", "cmd.newpolicy"},
    {"ID_POLICY_NEWPLATFORM", "cmd.newplatform"},
    {"ID_POLICY_NEWGROUPDEFINITIONSET", "cmd.newgroupdefset"},
    {"ID_POLICY_IMPORTGROUPDEFINITIONSET", "cmd.import"},
    {"ID_POLICY_OPEN", "cmd.open"},
    {"ID_POLICY_SAVE", "cmd.save"},
    {"ID_POLICY_RENAME", "cmd.rename"},
    {"ID_POLICY_COMMIT", "cmd.commit"},
    {"ID_POLICY_DELETE", "cmd.delete"},
    {"ID_POLICY_EXPORT", "cmd.export"},
    {"ID_GROUPING_NEWGROUP", "cmd.newgroupdef"},
    {"ID_GROUPING_NEWCONDITION", "cmd.newcondition"},
    {"ID_GROUPING_NEWREQUIREMENT", "cmd.newrequirement"},
    {"ID_GROUPING_RENAMEGROUP", "cmd.rename"},
    {"ID_GROUPING_CLOSE", "cmd.close"},
    {"ID_RULES_NEWRULE", "cmd.newrule"},
    {"ID_RULES_EDIT", "cmd.edit"},
    {"ID_RULES_HIDDEN", "cmd.hidden"},
    {"ID_RULES_IMPORTPOLICYRULES", "cmd.import"},
    {"ID_TOOLS_DEFINEVEXILBROWSERURL", "cmd.browserurl"},
    {"ID_TOOLS_IMPORTLOGDATA", "cmd.import"},
    {"ID_USER_ADD", "cmd.adduser"},
    {"ID_USER_REMOVE", "cmd.removeuser"},
    {"ID_USER_CHANGEPASSWORD", "cmd.password"},
    {"ID_WINDOW_TILEHORIZONTALLY", "cmd.tilehorizontally"},
    {"ID_WINDOW_TILEVERTICALLY", "cmd.tilevertically"},
    {"ID_WINDOW_CASCADE", "cmd.cascade"},
    {"ID_WINDOW_ARRANGEICONS", "cmd.arrangeicons"},
    {"ID_WINDOW_MACHINES", "machines"},
    {"ID_WINDOW_EVENTSOURCES", "source.active"},
    {"ID_WINDOW_DATABASES", "gemdb.notloaded"},
    {"ID_WINDOW_REALTIMEALERTMAINTENANCE", "alerts"},
    {"ID_WINDOW_POLICYEXPLORER", "policy"},
    {"ID_WINDOW_USERMANAGEMENT", "users"},
    {"ID_WINDOW_EMAILEXCERPT", "excerpt"},
    {"ID_HELP_TOPICS", "cmd.helptopics"},
    {"ID_HELP_ABOUT", "cmd.about"},
};
// clang-format on

template <class T>
auto FindBy(std::span<const T> rows, std::string_view key, std::string_view T::*field) -> const T* {
    // The member pointer says which column to compare, so one search serves all the tables,
    // whatever their key is called. It walks the rows from the top and stops at the first match; a
    // second row with the same key would never be found. Callers name T themselves, because it
    // cannot be deduced from a plain array passed as a span.
    auto it = std::find_if(rows.begin(), rows.end(), [&](const T& r) { return r.*field == key; });
    // The pointer leads into the table itself. The tables are constants that last as long as the
    // program, so callers may keep the result and must not free it. nullptr means no row has the
    // key.
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace

// A view of the whole table, not a copy, in the order the rows are written. It lets a caller go
// through all meanings, including those that no set, tool or named source refers to.
std::span<const Meaning> Meanings() { return kMeanings; }

// The last step of each lookup here: MeaningOf and ToolMeaning first find an id and then come
// through this. The whole id must match, so "policy" does not find "policy.off". An unknown id
// gives nullptr, and the callers pass that on unchanged.
const Meaning* FindMeaning(std::string_view id) { return FindBy<Meaning>(kMeanings, id, &Meaning::id); }

// Takes a set's name, not a source's: "small" gives nothing here, while SetOfSource("small") gives
// "shared", which does. The rows carry their own index and the numbers have gaps, so a row's place
// in the span is not its index. In the shared set the row after index 9 is index 12.
std::span<const Entry> SetEntries(std::string_view set) {
    if (set == "shared") return kShared;
    if (set == "toolbar") return kToolbar;
    if (set == "menus") return kMenus;
    if (set == "error") return kError;
    // An empty span for a name that is no set, so callers can loop over the result without a test.
    // "named", which SetOfSource may return, also ends here, since single pictures have no index
    // rows.
    return {};
}

// Tells which group a source belongs to. "large8" gives "shared", "toolbar" gives "toolbar" and
// "splash" gives "named". The result points at constant text and stays valid after the call,
// whatever happens to the caller's source string.
std::string_view SetOfSource(std::string_view source) {
    if (const Source* s = FindBy<Source>(kSources, source, &Source::source)) return s->set;
    // "named" is a mark for the caller, not a set with rows. It keeps a known single picture apart
    // from a source that neither table has.
    if (FindBy<Named>(kNamed, source, &Named::source)) return "named";
    // An empty view means the source is unknown. It matches no set name, so SetEntries turns it
    // into an empty span and MeaningOf ends in nullptr without a test of its own.
    return {};
}

// Goes from source and index to a meaning. ("toolbar", 5) is not a single picture, its set is
// "toolbar", and row 5 there gives "cmd.delete"; ("menus", 5) gives "cmd.find". The same number
// means different things in different sets, so an index is of no use without its source.
const Meaning* MeaningOf(std::string_view source, int32_t index) {
    // Single pictures come first and ignore the index: ("drag", 0) and ("drag", 7) give the same
    // meaning. They have to be settled here, because the loop below would find no rows for them.
    if (const Named* n = FindBy<Named>(kNamed, source, &Named::source)) return FindMeaning(n->meaning);
    // Compares each row's own index instead of using the index as a position, so gaps, zero and
    // negative numbers need no range check; they simply match nothing. If a set held an index
    // twice, the first row would win.
    for (const Entry& e : SetEntries(SetOfSource(source)))
        if (e.index == index) return FindMeaning(e.meaning);
    // Reached for an unknown source and for an index its set does not list, such as ("small", 10),
    // since the shared set goes from 9 to 12. The caller cannot tell the two apart from this
    // result; SetOfSource can, as it gives an empty view only for the unknown source.
    return nullptr;
}

// The same search for toolbar tools, which are known by ID and have no index.
// "ID_SYSTEM_ADDMACHINE" leads to "cmd.newmachine", whose row names the "computer" icon with the
// Add overlay.
const Meaning* ToolMeaning(std::string_view toolId) {
    const Tool* t = FindBy<Tool>(kTools, toolId, &Tool::id);
    // A tool without a row must be caught before its meaning is read. nullptr can also come from
    // FindMeaning, when the row names an id that kMeanings lacks, so callers need a single test
    // for both cases.
    return t ? FindMeaning(t->meaning) : nullptr;
}

}  // namespace qtview::icons
