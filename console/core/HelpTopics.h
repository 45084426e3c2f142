// Every help topic the console's windows ask for: its context id and its page in
// the help folder (help/ of the sources, share/vorlane/help when installed). A
// window names its topic by the constant here, never by a number of its own, so
// that tests/console/help_pages_test.cpp finds a page for each.
#pragma once

#include <array>
#include <cstdint>

// X(name, context id, page): a page may hold several topics, one section (#anchor) each.
#define VORLANE_HELP_TOPICS(X)                                                   \
    X(General, 30000, "console.html")                                            \
    X(RealTimeAlertWizard, 30202, "realtime-alert-wizard.html")                  \
    X(Upgrade, 31090, "upgrade.html")                                            \
    X(ExportSchedule, 31100, "schedules.html#export")                            \
    X(ImportLogs, 31120, "import-logs.html")                                     \
    X(Machines, 32000, "machines.html")                                          \
    X(CreateGroup, 32010, "machine-group.html#create")                           \
    X(RenameGroup, 32020, "machine-group.html#rename")                           \
    X(RemoveMachine, 32070, "remove-machine.html")                               \
    X(BatchDefine, 32090, "batch-define.html")                                   \
    X(AddEventSource, 32110, "add-event-source.html#event-source")               \
    X(RemoveEventSource, 32130, "remove-event-source.html")                      \
    X(AddUserInformationSource, 32150, "add-event-source.html#user-information") \
    X(AddRemoteEventSource, 32180, "add-remote-event-source.html")               \
    X(MachinePropertiesByID, 32250, "machine-properties.html#by-id")             \
    X(MachineProperties, 32260, "machine-properties.html")                       \
    X(EventSourceProperties, 32270, "event-source-properties.html")              \
    X(Databases, 33000, "databases.html")                                        \
    X(AddGemDatabase, 33010, "add-gem-database.html")                            \
    X(AddEventSourceToDatabase, 33030, "add-event-source-to-database.html")      \
    X(CollectSchedule, 33060, "schedules.html#collect")                          \
    X(LoadSchedule, 33070, "schedules.html#load")                                \
    X(LoadScheduleDaily, 33080, "schedules.html#load-daily")                     \
    X(SelectAutoPolicy, 33095, "select-auto-policy.html")                        \
    X(DatabaseProperties, 33130, "database-properties.html")                     \
    X(UserManagement, 34000, "users.html")                                       \
    X(AddUser, 34010, "users.html#add")                                          \
    X(AlertMaintenance, 35000, "alerts.html")                                    \
    X(RealTimeAlert, 35020, "realtime-alert.html")                               \
    X(AddRealTimeEventSource, 35030, "add-event-source.html#realtime")           \
    X(AlertSettings, 35050, "alert-settings.html")                               \
    X(EmailRecipient, 35055, "alert-recipients.html#email")                      \
    X(SnmpRecipient, 35070, "alert-recipients.html#snmp")                        \
    X(CustomRecipient, 35080, "alert-recipients.html#custom")                    \
    X(AlertDelay, 35090, "alert-settings.html#delay")                            \
    X(FlushSchedule, 35100, "schedules.html#flush")                              \
    X(Policies, 36000, "policies.html")                                          \
    X(NewPolicy, 36020, "new-policy.html")                                       \
    X(DuplicatePolicy, 36030, "new-policy.html#duplicate")                       \
    X(PolicyTree, 36070, "policy-tree.html")                                     \
    X(GroupingTree, 36110, "grouping-tree.html")                                 \
    X(GroupDefinitionSet, 36120, "grouping-tree.html#set")                       \
    X(PolicyPlatform, 36130, "policy-tree.html#platform")                        \
    X(NewGroup, 36200, "edit-group.html")                                        \
    X(GroupSignificance, 36205, "edit-group.html#significance")                  \
    X(Group, 36215, "grouping-tree.html#group")                                  \
    X(Condition, 36250, "requirement.html#condition")                            \
    X(Requirement, 36260, "requirement.html")                                    \
    X(WhoGroups, 36300, "grouping-tree.html#who")                                \
    X(WhatGroups, 36310, "grouping-tree.html#what")                              \
    X(WhenGroups, 36320, "grouping-tree.html#when")                              \
    X(WhereGroups, 36330, "grouping-tree.html#where")                            \
    X(OnWhatGroups, 36340, "grouping-tree.html#onwhat")                          \
    X(RenameGroupDefinition, 36380, "edit-group.html#rename")                    \
    X(PolicyRule, 36420, "rule.html")                                            \
    X(ImportPolicy, 36430, "import-policy.html")                                 \
    X(AttentionRule, 36520, "rule.html#attention")                               \
    X(Severity, 36540, "rule.html#severity")                                     \
    X(UndocumentedError, 38998, "errors.html")

namespace helptopic {

// Turns one row of the list into one constant. X(General, 30000, "console.html") becomes "inline
// constexpr int32_t General = 30000;", with the page left out. The semicolon belongs to the macro
// because the list puts nothing between its rows. Being inline, the constant is one entity however
// many sources include this header. A name must be a valid identifier and occur once, or the
// expansion does not compile; two rows with the same id under different names would compile, so
// the compiler does not guard the ids.
#define VORLANE_HELP_TOPIC_CONSTANT(name, id, page) inline constexpr int32_t name = id;
// Runs the whole list through the macro above. The constants land in namespace helptopic, which
// keeps short names such as Group, Condition or Severity from meeting the same words elsewhere. A
// row may not be named Topic or kTopics, since those names are needed below in this same
// namespace. The helper macro is dropped right after its use, while VORLANE_HELP_TOPICS stays
// defined because the table further down expands it a second time.
VORLANE_HELP_TOPICS(VORLANE_HELP_TOPIC_CONSTANT)
#undef VORLANE_HELP_TOPIC_CONSTANT

struct Topic {
    // The id comes first because Topic is an aggregate that the row macro fills by position, as
    // Topic{id, page}; swapping the two members would stop every row from compiling. The value
    // equals the constant made from the same row, so a lookup can compare a window's constant
    // directly with this member.
    int32_t context;
    const char* page;  // "file.html" or "file.html#section"
};

// Turns one row of the list into one table element and leaves the name out, so the table cannot
// give back a constant's name. X(AddUser, 34010, "users.html#add") becomes Topic{34010,
// "users.html#add"} and a comma. The comma after the last row is allowed in a braced list. The
// page pointer refers to a string literal, which lives as long as the program, so nobody owns or
// frees it.
#define VORLANE_HELP_TOPIC_ROW(name, id, page) Topic{id, page},
// Element type and length are deduced from the rows, so a new topic needs one new X row and no
// count to adjust; an empty list would leave nothing to deduce and would not compile. Constants
// and table come from the same list and so cannot drift apart. Elements keep the order of the
// list, now ascending by id, though nothing here enforces that. Pages repeat: five schedule topics
// share schedules.html and differ only after the "#", so code that needs the file name has to cut
// the text there.
inline constexpr std::array kTopics{VORLANE_HELP_TOPICS(VORLANE_HELP_TOPIC_ROW)};
#undef VORLANE_HELP_TOPIC_ROW

// The page of an error box whose message has no page, when the window it came from has none either.
inline constexpr const char* kErrorsPage = "errors.html";
// The contents: every page is reached from it.
inline constexpr const char* kContentsPage = "index.html";

}  // namespace helptopic
