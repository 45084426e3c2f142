// The alert configuration's edit: a working copy per logon that only Save
// writes, the value rules of rules and protocols, and the store's tables.
#include <gtest/gtest.h>

#include <functional>

#include "TestStore.h"
#include "engine/Engine.h"
#include "engine/detail/sqlite/Schema.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;
using enginetest::Query;

namespace {

// Every rule as "protocol|recipient|severity|ids", in order.
std::string RulesOf(clsApplication& app) {
    std::string out;
    // Reads the working copy of this logon, so unsaved edits show up, and a changed order changes
    // the text as well.
    for (auto& r : app.AlertRules()->Items())
        out += std::to_string(r->Protocol()) + "|" + r->Recipient() + "|" + std::to_string(r->Severity()) +
               "|" + r->RuleIDsText() + "\n";
    return out;
}

// Gives "upper/delay " for each entry in stored order, with a trailing space: {99, 1} and {50, 8}
// become "99/1 50/8 ". An empty table gives an empty text.
std::string TableOf(const Ptr<clsAlertProtocol>& p) {
    std::string out;
    for (auto& d : p->DelayTable())
        out += std::to_string(d.UpperSeverity) + "/" + std::to_string(d.DelayMinutes) + " ";
    return out;
}

// Changes every part of the configuration.
void EditEverything(clsApplication& app) {
    // Needs at least one existing rule, since items are counted from 1 and the first one is
    // changed.
    auto rules = app.AlertRules();
    rules->Item(1)->Severity(100);
    rules->Item(1)->RuleIDs({"R1", "R7"});
    // The new rule is in the list at once and needs no separate insertion; RulesOf shows it as
    // "1||5|".
    auto added = rules->Add();
    added->Protocol(altSNMP);
    added->Recipient("");
    added->Severity(5);
    // Protocols are changed through EditItem, while the tests read them through Item.
    auto email = rules->Protocols()->EditItem(altSMTP);
    email->Host("mail.lab.example");
    // The bounds run downwards on purpose: the order given must survive the save.
    email->DelayTable({{99, 1}, {50, 8}});
    rules->Protocols()->EditItem(altCustom)->ExecuteCommand("/usr/bin/logger");
}

}  // namespace

TEST(AlertEdit, EndAlertEditLeavesTheStoreAsItWasAndDropsTheCopy) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/server.db";
    auto app = enginetest::LogOnRoot(path);
    app->ReloadAlertRules();
    const std::string before = RulesOf(*app);
    // Whole rows are compared, so a change to a column that RulesOf does not print would be
    // noticed too.
    const std::string rows = Query(path,
                                   "SELECT * FROM alert_rule; SELECT * FROM alert_rule_id; "
                                   "SELECT * FROM alert_protocol; SELECT * FROM alert_delay");
    EditEverything(*app);
    app->AlertRules()->Remove(1);
    // Shows that the edits took effect; without this the equal texts at the end would prove
    // nothing.
    EXPECT_NE(RulesOf(*app), before);
    // Another console sees nothing of it.
    EXPECT_EQ(RulesOf(*enginetest::LogOnRoot(path)), before);
    app->EndAlertEdit();
    EXPECT_EQ(Query(path,
                    "SELECT * FROM alert_rule; SELECT * FROM alert_rule_id; "
                    "SELECT * FROM alert_protocol; SELECT * FROM alert_delay"),
              rows);
    // The next read after the edit has ended gives the stored rules again, including the removed
    // first one.
    EXPECT_EQ(RulesOf(*app), before);
    EXPECT_EQ(app->AlertRules()->Protocols()->Item(altSMTP)->Host(), "localhost");
}

TEST(AlertEdit, SaveWritesRulesIdsAndProtocolsThatAReopenedStoreReadsBack) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/server.db";
    auto app = enginetest::LogOnRoot(path);
    app->ReloadAlertRules();
    // Kept so that the pointer can be compared after the save and the reload.
    auto first = app->AlertRules()->Item(1);
    EditEverything(*app);
    // Marks the end of the journal before the save, so that later queries count only what Save
    // adds. It relies on the journal already holding a row.
    std::string journal = Query(path, "SELECT MAX(seq) FROM journal");
    // Query ends each row with a line break, which is cut off here because the number is pasted
    // into the SQL below.
    journal.pop_back();
    app->AlertRules()->Save();
    // A single distinct transaction number means rules, rule IDs and protocols were written
    // together.
    EXPECT_EQ(Query(path, "SELECT COUNT(DISTINCT txn) FROM journal WHERE seq > " + journal), "1\n");
    EXPECT_NE(Query(path, "SELECT COUNT(*) FROM journal WHERE seq > " + journal), "0\n");
    // The rule keeps its object across the save and the next reload.
    app->ReloadAlertRules();
    EXPECT_EQ(app->AlertRules()->Item(1), first);
    EXPECT_EQ(Query(path, "SELECT value FROM alert_rule_id ORDER BY rule_id, seq"), "R1\nR7\n");

    auto again = enginetest::LogOnRoot(path);
    again->ReloadAlertRules();
    // The first rule keeps its protocol and recipient, as only its severity and IDs were edited.
    EXPECT_EQ(RulesOf(*again), "0|security@localhost|100|R1,R7\n1||5|\n");
    auto protocols = again->AlertRules()->Protocols();
    EXPECT_EQ(protocols->Item(altSMTP)->Host(), "mail.lab.example");
    EXPECT_EQ(TableOf(protocols->Item(altSMTP)), "99/1 50/8 ");
    EXPECT_EQ(protocols->Item(altCustom)->ExecuteCommand(), "/usr/bin/logger");
    EXPECT_FALSE(protocols->Item(altCustom)->SeverityDelaySupport());
    EXPECT_FALSE(protocols->Item(altSNMP)->SeverityDelaySupport());
    EXPECT_TRUE(protocols->Item(altSMTP)->SeverityDelaySupport());

    // A removal and a new order arrive at the other console's next reload, not before.
    again->AlertRules()->Item(2)->Recipient("kept@lab.example");
    app->AlertRules()->Remove(1);
    app->AlertRules()->Save();
    EXPECT_EQ(again->AlertRules()->Item(2)->Recipient(), "kept@lab.example");
    // The reload replaces the whole copy, so the unsaved recipient is lost too: the remaining rule
    // comes back as "1||5|".
    again->ReloadAlertRules();
    EXPECT_EQ(RulesOf(*again), "1||5|\n");
}

TEST(AlertEdit, SaveAddAndRemoveNeedTheAuditRole) {
    auto app = clsApplication::Create();
    app->UnitTestMode(true);
    app->StartUnitTestScenario("", "noaudrole", app->TestSetting("test.user"),
                               app->TestSetting("test.password"));
    // Fetching the rules stays outside the checks: a user without the role may still read them.
    auto rules = app->AlertRules();
    EXPECT_EQ(EngineCodeOf([&] { rules->Save(); }), code::InsufficientRights);
    EXPECT_EQ(EngineCodeOf([&] { rules->Add(); }), code::InsufficientRights);
    EXPECT_EQ(EngineCodeOf([&] { rules->Remove(1); }), code::InsufficientRights);
}

TEST(AlertEdit, TheValueRules) {
    auto app = clsApplication::Create();
    app->UnitTestMode(true);
    app->StartUnitTestScenario("", "scenario1", "", "");
    auto rule = app->AlertRules()->Item(1);
    auto protocols = app->AlertRules()->Protocols();
    struct Case {
        const char* what;
        std::function<void()> call;
        bool accepted;
    };
    // The cases run in order on the same rule and protocols, so an accepted value stays in place
    // for those that follow. Of the protocol codes tried, only 0, 1 and 4 pass. Texts are refused
    // for control characters, not for their meaning: the port "16x2" is accepted, while the one
    // ending in DEL is not.
    const Case cases[] = {
        {"protocol 0", [&] { rule->Protocol(0); }, true},
        {"protocol 1", [&] { rule->Protocol(1); }, true},
        {"protocol 4", [&] { rule->Protocol(4); }, true},
        {"protocol 2", [&] { rule->Protocol(2); }, false},
        {"protocol -1", [&] { rule->Protocol(-1); }, false},
        {"severity 1", [&] { rule->Severity(1); }, true},
        {"severity 100", [&] { rule->Severity(100); }, true},
        {"severity 0", [&] { rule->Severity(0); }, false},
        {"severity 101", [&] { rule->Severity(101); }, false},
        {"recipient with CR LF", [&] { rule->Recipient("a@b\r\nBcc: x@y"); }, false},
        {"rule ID with a tab", [&] { rule->RuleIDs({"R\t1"}); }, false},
        {"host with LF", [&] { protocols->EditItem(altSMTP)->Host("h\n"); }, false},
        {"sender with CR", [&] { protocols->EditItem(altSMTP)->FromAddress("a@b\r"); }, false},
        {"reply-to with NUL", [&] { protocols->EditItem(altSMTP)->ReplyToAddress(std::string("a@b\0", 4)); },
         false},
        {"SNMP address with ESC", [&] { protocols->EditItem(altSNMP)->SnmpAddress("10.0.0.1\x1b"); }, false},
        {"port as typed", [&] { protocols->EditItem(altSNMP)->SnmpPort("16x2"); }, true},
        {"port with DEL", [&] { protocols->EditItem(altSNMP)->SnmpPort("162\x7f"); }, false},
        {"command with LF", [&] { protocols->EditItem(altCustom)->ExecuteCommand("a\nb"); }, false},
        {"bounds 0 and 100",
         [&] {
             // Both ends of the bound range are allowed, and so is a delay of 0.
             protocols->EditItem(altCustom)->DelayTable({{100, 0}, {0, 5}});
         },
         true},
        {"bound 101",
         [&] {
             protocols->EditItem(altCustom)->DelayTable({{101, 1}});
         },
         false},
        {"bound -1",
         [&] {
             protocols->EditItem(altCustom)->DelayTable({{-1, 1}});
         },
         false},
        {"negative delay",
         [&] {
             // The bound 99 is valid, so the refusal comes from the delay alone.
             protocols->EditItem(altCustom)->DelayTable({{99, -1}});
         },
         false},
        {"protocol code 2", [&] { protocols->Item(2); }, false},
        {"protocol code -1", [&] { protocols->EditItem(-1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // EngineCodeOf gives 0 when nothing is raised, which is what an accepted case must yield.
        EXPECT_EQ(EngineCodeOf(c.call), c.accepted ? 0 : code::InvalidArgument);
    }
    // Severity 100 was the last accepted value; the refused 0 and 101 after it must not have
    // changed it. The refused recipient likewise leaves the scenario's own.
    EXPECT_EQ(rule->Severity(), 100);
    EXPECT_EQ(rule->Recipient(), "security@lab.example");
    rule->RuleIDs({"R1", "R2"});
    EXPECT_EQ(rule->RuleIDsText(), "R1,R2");
}

TEST(AlertEdit, AStoreOfSchemaFourGainsTheAlertTablesWithItsRuleIdsMovedOut) {
    enginetest::TempDir dir;
    const std::string fresh = dir.path() + "/fresh.db", path = dir.path() + "/server.db";
    // This store is never altered and serves as the model that the upgraded one is compared with.
    enginetest::LogOnRoot(fresh);
    {
        // The block releases the application and its rules before the tables are changed from
        // outside.
        auto app = enginetest::LogOnRoot(path);
        auto rules = app->AlertRules();
        // B stands before A so that an upgrade sorting the IDs by name would be caught.
        rules->Add()->RuleIDs({"B", "A"});
        rules->Add()->RuleIDs({});
        rules->Save();
    }
    // As the schema before the alert tables left it: rule IDs in attrs, no protocols.
    const int before = 6;
    // Takes the store back by hand. IDs return to attrs as a JSON array, only for rules that have
    // some. A rule with the ID X twice is added, with seq 9 to place it last. Then the alert
    // tables and their object rows go, and the version is set to 6 so that the next opening
    // upgrades the file.
    enginetest::Exec(
        path,
        "UPDATE alert_rule SET attrs = json_set(attrs, '$.\"ruleIds\"', json((SELECT "
        "json_group_array(value) FROM (SELECT value FROM alert_rule_id WHERE rule_id = alert_rule.id "
        "ORDER BY seq)))) WHERE id IN (SELECT rule_id FROM alert_rule_id);"
        "INSERT INTO object(kind) VALUES('alertrule');"
        "INSERT INTO alert_rule(id, seq, protocol, recipient, severity, attrs) VALUES("
        "last_insert_rowid(), 9, 0, 'twice@lab', 40, '{\"ruleIds\":[\"X\",\"X\"]}');"
        "DROP TABLE alert_rule_id; DROP TABLE alert_delay; DROP TABLE alert_protocol;"
        "DELETE FROM object WHERE kind IN ('alertprotocol', 'alertdelay');"
        "PRAGMA user_version=" +
            std::to_string(before));
    const std::string schema = "SELECT type, name, sql FROM sqlite_schema ORDER BY name";
    auto app = enginetest::LogOnRoot(path);
    EXPECT_EQ(Query(path, "PRAGMA user_version"), std::to_string(detail::sqlite::kSchemaVersion) + "\n");
    // Compares the stored SQL text of each table and index, so the upgrade must create them with
    // the very wording a new store uses.
    EXPECT_EQ(Query(path, schema), Query(fresh, schema));
    app->ReloadAlertRules();
    // ID order and duplicates survive the move: "B,A" is not sorted and "X,X" is not reduced to
    // one.
    EXPECT_EQ(RulesOf(*app), "0|security@localhost|50|R1\n0||50|B,A\n0||50|\n0|twice@lab|40|X,X\n");
    EXPECT_EQ(Query(path, "SELECT COUNT(*) FROM alert_rule WHERE attrs LIKE '%ruleIds%'"), "2\n");
    auto protocols = app->AlertRules()->Protocols();
    EXPECT_EQ(TableOf(protocols->Item(altSMTP)), "99/1 ");
    EXPECT_EQ(TableOf(protocols->Item(altCustom)), "");
    // An upgraded store gets no mail host, unlike a newly created one, which starts with
    // localhost.
    EXPECT_EQ(protocols->Item(altSMTP)->Host(), "");
    EXPECT_EQ(Query(path, "SELECT code FROM alert_protocol ORDER BY seq"), "0\n1\n4\n");
    // The protocols are saved in place.
    protocols->EditItem(altSNMP)->SnmpAddress("10.0.0.9");
    app->AlertRules()->Save();
    EXPECT_EQ(Query(path, "SELECT COUNT(*) FROM alert_protocol"), "3\n");
    EXPECT_EQ(Query(path, "SELECT snmp_address FROM alert_protocol WHERE code = 1"), "10.0.0.9\n");
}
