// Two consoles that load the same working copy, change it and save one after the
// other: what both added is kept, what each changed of different rows is kept,
// and a save that would overwrite or drop the other's change of the same row is
// refused whole, naming the row, with nothing of it written. The store is read
// through a third connection after each case.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestStore.h"
#include "engine/Engine.h"
#include "engine/detail/Loader.h"
#include "engine/detail/Server.h"
#include "engine/detail/Util.h"
#include "support/QuickStore.h"

using namespace vrdeng50;

namespace {

using support::QuickStore;
std::shared_ptr<clsApplication> LogOn(const std::string& path) { return support::QuickLogOn(path); }

// One console's working copy of a kind: rows 0 and 1 are two stored rows; a
// value n (1 for the first console, 2 for the second) marks what it wrote.
struct Copy {
    virtual ~Copy() = default;
    virtual void Add(int n) = 0;
    virtual void Edit(size_t row, int n) = 0;
    virtual void Remove(size_t row) = 0;
    virtual void Save() = 0;
};

struct KindCase {
    const char* what;
    // Gives the store the two rows the cases start from.
    std::function<void(clsApplication&)> prepare;
    // Loads the copy.
    std::function<std::unique_ptr<Copy>(clsApplication&)> open;
    // The rows as the third connection reads them, one line each.
    const char* query;
    // The line of a row as console n edited it, of a row console n added, of row as prepared.
    std::function<std::string(size_t row, int n)> edited;
    std::function<std::string(int n)> added;
    std::function<std::string(size_t row)> prepared;
    // The name the refusal gives the row.
    std::function<std::string(size_t row)> name;
    bool removes = true;  // a copy of one record has nothing to add or remove
};
void PrintTo(const KindCase& k, std::ostream* os) { *os << k.what; }

// ---------------------------------------------------------------- the kinds

struct AlertRulesCopy : Copy {
    explicit AlertRulesCopy(clsApplication& app) : app(app) { app.ReloadAlertRules(); }
    void Add(int n) override { app.AlertRules()->Add()->Recipient("new" + std::to_string(n) + "@localhost"); }
    void Edit(size_t row, int n) override {
        app.AlertRules()->Item(static_cast<int32_t>(row) + 1)->Severity(60 + n);
    }
    void Remove(size_t row) override { app.AlertRules()->Remove(static_cast<int32_t>(row) + 1); }
    void Save() override { app.AlertRules()->Save(); }
    clsApplication& app;
};
const char* const kRecipients[] = {"security@localhost", "second@localhost"};

const char* const kMailGroups[] = {"one@localhost", "two@localhost"};

struct MailGroupsCopy : Copy {
    explicit MailGroupsCopy(clsApplication& app) : settings(app.Databases()->Item("GEM1")->MailSettings()) {
        settings->Load();
    }
    // The group of a prepared row, after those of the demo data.
    Ptr<clsMailGroup> Row(size_t row) {
        for (auto& group : settings->Items())
            if (group->Address() == kMailGroups[row]) return group;
        throw std::logic_error("no such mail group");
    }
    void Add(int n) override { settings->AddMailGroup()->Address("new" + std::to_string(n) + "@localhost"); }
    void Edit(size_t row, int n) override { Row(row)->Experts(n == 1 ? "logons" : "system"); }
    void Remove(size_t row) override {
        int32_t id = Row(row)->Id();
        settings->RemoveMailGroup(id);
    }
    void Save() override { settings->Save(); }
    Ptr<clsMailSettings> settings;
};

Ptr<clsPolicy> Draft(clsApplication& app) { return app.PolicySection(pstWork)->ItemByName("Draft"); }

// The groups Administrators (Who) and Failures (What) of the Draft policy's set.
struct GroupDefSetCopy : Copy {
    explicit GroupDefSetCopy(clsApplication& app) : set(Draft(app)->GroupDefSets()->Item(1)) { set->Open(); }
    Ptr<clsGroupDef> Row(size_t row) {
        return set->GroupDefs(row == 0 ? gcWho : gcWhat)->Item(row == 0 ? "Administrators" : "Failures");
    }
    void Add(int n) override { set->GroupDefs(gcWho)->Add("New " + std::to_string(n), 20 + n); }
    void Edit(size_t row, int n) override { Row(row)->Significance(60 + n); }
    void Remove(size_t row) override {
        set->GroupDefs(row == 0 ? gcWho : gcWhat)->Remove(row == 0 ? "Administrators" : "Failures");
    }
    void Save() override { set->Save(); }
    Ptr<clsGroupDefSet> set;
};

// The Draft policy's rules P1 and P2.
struct PolicyRulesCopy : Copy {
    explicit PolicyRulesCopy(clsApplication& app) : rules(Draft(app)->EventRuleSet()) { rules->Load(); }
    void Add(int n) override { rules->PolicyRules()->Add()->Description("New rule " + std::to_string(n)); }
    void Edit(size_t row, int n) override {
        rules->PolicyRules()->Item(static_cast<int32_t>(row) + 1)->Description("Edited " + std::to_string(n));
    }
    void Remove(size_t row) override { rules->PolicyRules()->Remove(static_cast<int32_t>(row) + 1); }
    void Save() override { rules->Save(); }
    Ptr<clsEventRuleSet> rules;
};
const char* const kRuleDescriptions[] = {"Administrator failures on finance servers",
                                         "Failures in office hours"};

// The reporting mail settings, one record: row 0 the mail host, row 1 the sender.
struct ReportingCopy : Copy {
    explicit ReportingCopy(clsApplication& app) : data((app.ReleaseVexilData(), app.VexilData())) {
        (void)data->MailHost();
        (void)data->MailFrom();
    }
    void Add(int) override {}
    void Edit(size_t row, int n) override {
        // As the settings window writes back every field it shows.
        const std::string host = data->MailHost(), from = data->MailFrom();
        data->MailHost(row == 0 ? "mail" + std::to_string(n) + ".localhost" : host);
        data->MailFrom(row == 1 ? "from" + std::to_string(n) + "@localhost" : from);
    }
    void Remove(size_t) override {}
    void Save() override { data->Save(); }
    Ptr<clsVexilData> data;
};

// User Management's pending changes of the users qoraudit (row 0) and qorpolicy
// (row 1): console n makes a user's roles exactly QORMNCON and kGiven[n], as a
// person ticks and unticks them; Apply writes what differs from what was shown.
const char* const kUsers[] = {"qoraudit", "qorpolicy"};
const char* const kGiven[] = {"", "QOREXRPT", "QORADSYS"};

struct UserCopy : Copy {
    explicit UserCopy(clsApplication& app) : app(app) {
        for (const char* name : kUsers) shown.push_back(app.Users()->ItemByName(name)->RoleNames());
        wanted = shown;
    }
    void Add(int) override {}
    void Edit(size_t row, int n) override { wanted[row] = {"QORMNCON", kGiven[n]}; }
    void Remove(size_t) override {}
    void Save() override {
        auto has = [](const std::vector<std::string>& codes, const std::string& code) {
            return std::find(codes.begin(), codes.end(), code) != codes.end();
        };
        for (size_t row = 0; row < shown.size(); ++row) {
            clsUserChanges changes;
            for (auto& role : app.Roles()->Items()) {
                const bool was = has(shown[row], role->Name()), is = has(wanted[row], role->Name());
                if (was != is) (is ? changes.rolesAdded : changes.rolesRemoved).push_back(role);
            }
            app.Users()->ItemByName(kUsers[row])->ApplyChanges(changes);
        }
    }
    clsApplication& app;
    std::vector<std::vector<std::string>> shown, wanted;
};

// A user's roles as the third connection reads them, sorted.
std::string UserRolesLine(size_t row, std::vector<std::string> roles) {
    std::sort(roles.begin(), roles.end());
    std::string line = kUsers[row];
    for (size_t i = 0; i < roles.size(); ++i) line += (i ? "," : "|") + roles[i];
    return line;
}

// A properties dialog's copy: the fields as it read them when it opened, what
// the person changed, written at OK through WriteChangedFields.
struct FieldsCopy : Copy {
    explicit FieldsCopy(clsApplication& app, std::string object) : app(app), object(std::move(object)) {}
    void Add(int) override {}
    void Edit(size_t, int) override {}
    void Remove(size_t) override {}
    void Save() override { app.WriteChangedFields(object, fields); }
    clsApplication& app;
    std::string object;
    std::vector<ReadField> fields;
};

// The machines FINSRV01 (row 0, in Finance) and AIXPROD (row 1, in Unix), each
// moved by console n to a group of its own; each machine its own dialog.
const char* const kMachines[] = {"FINSRV01", "AIXPROD"};
const char* const kMachineGroups[2][3] = {{"Finance", "Unix", "Machines"}, {"Unix", "Finance", "Machines"}};

struct MachineCopy : Copy {
    explicit MachineCopy(clsApplication& app) {
        for (const char* name : kMachines) {
            auto machine = app.GetAgentByName(name);
            auto dialog = std::make_unique<FieldsCopy>(app, name);
            const std::string group = machine->Group()->Name();
            dialog->fields.push_back({group, group, [machine] { return machine->Group()->Name(); },
                                      [&app, machine](const std::string& v) {
                                          machine->MoveToGroup(app.GetAgentGroupByName(v));
                                      }});
            dialogs.push_back(std::move(dialog));
        }
    }
    void Add(int) override {}
    void Edit(size_t row, int n) override { dialogs[row]->fields[0].shown = kMachineGroups[row][n]; }
    void Remove(size_t) override {}
    void Save() override {
        for (auto& dialog : dialogs) dialog->Save();
    }
    std::vector<std::unique_ptr<FieldsCopy>> dialogs;
};

// The Oracle source's properties Database (row 0) and Audit Table (row 1).
struct EventSourceCopy : FieldsCopy {
    explicit EventSourceCopy(clsApplication& app) : FieldsCopy(app, "") {
        for (auto& source : app.GetAgentByName("VORLANE01")->LogPlatformInstances()->Items())
            if (source->IsRemote()) this->source = source;
        object = source->ActivePlatformName();
        const auto values = source->PropertyValues();
        for (size_t i : {0u, 1u})
            fields.push_back({values[i], values[i], [src = source, i] { return src->PropertyValues()[i]; },
                              [src = source, i](const std::string& v) {
                                  auto stored = src->PropertyValues();
                                  stored[i] = v;
                                  src->PropertyValues(stored);
                              }});
    }
    void Edit(size_t row, int n) override { fields[row].shown = "value " + std::to_string(n); }
    Ptr<clsLogPlatformInstance> source;
};
const char* const kSourceProperties[] = {"Database", "Audit Table"};

const KindCase kKinds[] = {
    {"AlertRules",
     [](clsApplication& app) {
         app.ReloadAlertRules();
         app.AlertRules()->Add()->Recipient(kRecipients[1]);
         app.AlertRules()->Save();
     },
     [](clsApplication& app) { return std::make_unique<AlertRulesCopy>(app); },
     "SELECT recipient, severity FROM alert_rule ORDER BY seq",
     [](size_t row, int n) { return std::string(kRecipients[row]) + "|" + std::to_string(60 + n); },
     [](int n) { return "new" + std::to_string(n) + "@localhost|50"; },
     [](size_t row) { return std::string(kRecipients[row]) + "|50"; },
     [](size_t row) { return std::string(kRecipients[row]); }},
    {"MailGroups",
     [](clsApplication& app) {
         auto settings = app.Databases()->Item("GEM1")->MailSettings();
         settings->Load();
         for (const char* address : kMailGroups) {
             auto group = settings->AddMailGroup();
             group->Address(address);
             group->Experts("overview");
         }
         settings->Save();
     },
     [](clsApplication& app) { return std::make_unique<MailGroupsCopy>(app); },
     "SELECT group_concat(r.address), ifnull((SELECT group_concat(e.expert) FROM mail_group_expert e "
     "WHERE e.mail_group_id = g.id), '') FROM mail_group g JOIN mail_group_recipient r ON r.mail_group_id = "
     "g.id "
     "GROUP BY g.id ORDER BY g.seq",
     [](size_t row, int n) { return std::string(kMailGroups[row]) + "|" + (n == 1 ? "logons" : "system"); },
     [](int n) { return "new" + std::to_string(n) + "@localhost|"; },
     [](size_t row) { return std::string(kMailGroups[row]) + "|overview"; },
     [](size_t row) { return std::string(kMailGroups[row]); }},
    {"GroupDefinitionSet", [](clsApplication&) {},
     [](clsApplication& app) { return std::make_unique<GroupDefSetCopy>(app); },
     "SELECT g.name, g.significance FROM group_def g JOIN group_def_set s ON s.id = g.set_id "
     "JOIN policy p ON p.id = s.parent_id WHERE p.name = 'Draft' AND s.name = 'Default' ORDER BY g.name",
     [](size_t row, int n) {
         return std::string(row == 0 ? "Administrators" : "Failures") + "|" + std::to_string(60 + n);
     },
     [](int n) { return "New " + std::to_string(n) + "|" + std::to_string(20 + n); },
     [](size_t row) { return std::string(row == 0 ? "Administrators|80" : "Failures|50"); },
     [](size_t row) { return std::string(row == 0 ? "Administrators" : "Failures"); }},
    {"PolicyRules", [](clsApplication&) {},
     [](clsApplication& app) { return std::make_unique<PolicyRulesCopy>(app); },
     "SELECT r.description FROM event_rule r JOIN policy p ON p.id = r.policy_id "
     "WHERE p.name = 'Draft' AND r.list = 1 ORDER BY r.seq",
     [](size_t, int n) { return "Edited " + std::to_string(n); },
     [](int n) { return "New rule " + std::to_string(n); },
     [](size_t row) { return std::string(kRuleDescriptions[row]); },
     [](size_t row) { return std::string(row == 0 ? "P1" : "P2"); }},
    {"ReportingMailSettings",
     [](clsApplication& app) {
         app.VexilData()->MailHost("mail.localhost");
         app.VexilData()->MailFrom("from@localhost");
         app.VexilData()->Save();
     },
     [](clsApplication& app) { return std::make_unique<ReportingCopy>(app); },
     "SELECT 'host ' || mail_host FROM reporting_settings UNION ALL "
     "SELECT 'from ' || mail_from FROM reporting_settings",
     [](size_t row, int n) {
         return row == 0 ? "host mail" + std::to_string(n) + ".localhost"
                         : "from from" + std::to_string(n) + "@localhost";
     },
     [](int) { return std::string(); },
     [](size_t row) { return std::string(row == 0 ? "host mail.localhost" : "from from@localhost"); },
     [](size_t row) { return std::string(row == 0 ? "mail host" : "sender address"); }, false},
    {"UserPendingChanges", [](clsApplication&) {},
     [](clsApplication& app) { return std::make_unique<UserCopy>(app); },
     "SELECT u.name || '|' || (SELECT group_concat(role) FROM (SELECT r.role FROM user_role r "
     "WHERE r.user_id = u.id ORDER BY r.role)) FROM console_user u "
     "WHERE u.name IN ('qoraudit', 'qorpolicy') ORDER BY u.name",
     [](size_t row, int n) {
         return UserRolesLine(row, {"QORMNCON", kGiven[n]});
     },
     [](int) { return std::string(); },
     [](size_t row) {
         return row == 0 ? UserRolesLine(row, {"QORMNCON", "QORADAUD"})
                         : UserRolesLine(row, {"QORMNCON", "QOREDPOL", "QORDLPOL"});
     },
     [](size_t row) { return std::string(kUsers[row]); }, false},
    {"MachineProperties", [](clsApplication&) {},
     [](clsApplication& app) { return std::make_unique<MachineCopy>(app); },
     "SELECT m.name || '|' || g.name FROM machine m JOIN machine_group g ON g.id = m.group_id "
     "WHERE m.name IN ('FINSRV01', 'AIXPROD') ORDER BY m.name DESC",
     [](size_t row, int n) { return std::string(kMachines[row]) + "|" + kMachineGroups[row][n]; },
     [](int) { return std::string(); },
     [](size_t row) { return std::string(kMachines[row]) + "|" + kMachineGroups[row][0]; },
     [](size_t row) { return std::string(kMachines[row]); }, false},
    {"EventSourceProperties", [](clsApplication&) {},
     [](clsApplication& app) { return std::make_unique<EventSourceCopy>(app); },
     "SELECT json_extract(p.value, '$.name') || '|' || json_extract(p.value, '$.value') FROM event_source s, "
     "json_each(json_extract(s.attrs, '$.properties')) p WHERE s.remote AND p.key < 2 ORDER BY p.key",
     [](size_t row, int n) { return std::string(kSourceProperties[row]) + "|value " + std::to_string(n); },
     [](int) { return std::string(); },
     [](size_t row) { return std::string(kSourceProperties[row]) + (row == 0 ? "|ORCL" : "|SYS.AUD$"); },
     [](size_t) { return std::string("Oracle"); }, false},
};

class TwoConsoles : public ::testing::TestWithParam<KindCase> {
  protected:
    void SetUp() override {
        path = QuickStore(dir);
        GetParam().prepare(*LogOn(path));
        a = LogOn(path);
        b = LogOn(path);
        copyA = GetParam().open(*a);
        copyB = GetParam().open(*b);
    }
    // The rows as a third connection reads them.
    std::string Stored() const { return enginetest::Query(path, GetParam().query); }
    bool Holds(const std::string& line) const {
        return ("\n" + Stored()).find("\n" + line + "\n") != std::string::npos;
    }
    // B's save, refused: the code, and the message names the row.
    void ExpectRefused(int32_t code, size_t row) {
        const std::string before = Stored();
        const std::string journal = enginetest::Query(path, "SELECT count(*) FROM journal");
        int32_t got = 0;
        std::string message;
        try {
            copyB->Save();
        } catch (const rt::Error& e) {
            got = EngineCode(e.Number());
            message = e.Description();
        }
        EXPECT_EQ(got, code) << message;
        EXPECT_NE(message.find(GetParam().name(row)), std::string::npos) << message;
        EXPECT_EQ(Stored(), before);  // nothing of the refused save is written
        EXPECT_EQ(enginetest::Query(path, "SELECT count(*) FROM journal"), journal);
    }
    enginetest::TempDir dir;
    std::string path;
    std::shared_ptr<clsApplication> a, b;
    std::unique_ptr<Copy> copyA, copyB;
};

// The kinds that hold rows to add and remove, not one record.
class TwoConsolesRows : public TwoConsoles {};

std::vector<KindCase> RowKinds() {
    std::vector<KindCase> kinds;
    for (const KindCase& kind : kKinds)
        if (kind.removes) kinds.push_back(kind);
    return kinds;
}

}  // namespace

TEST_P(TwoConsolesRows, BothAddAndBothAreKept) {
    copyA->Add(1);
    copyB->Add(2);
    copyA->Save();
    copyB->Save();
    EXPECT_TRUE(Holds(GetParam().added(1))) << Stored();
    EXPECT_TRUE(Holds(GetParam().added(2))) << Stored();
    EXPECT_TRUE(Holds(GetParam().prepared(0))) << Stored();
}

TEST_P(TwoConsoles, DifferentRowsEditedAreBothKept) {
    copyA->Edit(0, 1);
    copyB->Edit(1, 2);
    copyA->Save();
    copyB->Save();
    EXPECT_TRUE(Holds(GetParam().edited(0, 1))) << Stored();
    EXPECT_TRUE(Holds(GetParam().edited(1, 2))) << Stored();
}

TEST_P(TwoConsoles, TheSameRowEditedRefusesTheSecondSaveWholeNamingTheRow) {
    copyA->Edit(0, 1);
    copyB->Edit(0, 2);
    if (GetParam().removes) copyB->Add(2);  // not written either
    copyA->Save();
    ExpectRefused(code::ObjectChanged, 0);
    EXPECT_TRUE(Holds(GetParam().edited(0, 1))) << Stored();
    if (GetParam().removes) EXPECT_FALSE(Holds(GetParam().added(2))) << Stored();
    // Loaded again, the copy has the other's change, and the edit made again is saved.
    copyB = GetParam().open(*b);
    copyB->Edit(0, 2);
    copyB->Save();
    EXPECT_TRUE(Holds(GetParam().edited(0, 2))) << Stored();
}

TEST_P(TwoConsolesRows, ARowRemovedWhileTheOtherEditsItRefusesTheOthersSave) {
    copyA->Remove(0);
    copyB->Edit(0, 2);
    copyA->Save();
    ExpectRefused(code::ObjectRemoved, 0);
    EXPECT_FALSE(Holds(GetParam().prepared(0))) << Stored();
    EXPECT_FALSE(Holds(GetParam().edited(0, 2))) << Stored();
}

TEST_P(TwoConsolesRows, ARowEditedWhileTheOtherRemovesItRefusesTheRemoval) {
    copyA->Edit(0, 1);
    copyB->Remove(0);
    copyA->Save();
    ExpectRefused(code::ObjectChanged, 0);
    EXPECT_TRUE(Holds(GetParam().edited(0, 1))) << Stored();
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoConsoles, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.what); });
INSTANTIATE_TEST_SUITE_P(Kinds, TwoConsolesRows, ::testing::ValuesIn(RowKinds()),
                         [](const auto& info) { return std::string(info.param.what); });

// What two consoles give and take of one user's roles and database access,
// each entry on its own: different entries are both kept; a user removed
// meanwhile refuses the other's Apply whole, naming him.
TEST(TwoConsolesUser, DifferentEntriesOfOneUserAreBothKept) {
    enginetest::TempDir dir;
    const std::string path = QuickStore(dir);
    auto a = LogOn(path), b = LogOn(path);
    auto userA = a->Users()->ItemByName("qoraudit"), userB = b->Users()->ItemByName("qoraudit");
    clsUserChanges changesA, changesB;
    changesA.rolesAdded = {a->Roles()->ItemByName("QOREXRPT")};
    changesA.rolesRemoved = {a->Roles()->ItemByName("QORADAUD")};
    changesB.rolesAdded = {b->Roles()->ItemByName("QORADSYS")};
    changesB.databasesRemoved = {b->Databases()->Item("GEM1")};
    userA->ApplyChanges(changesA);
    userB->ApplyChanges(changesB);
    const std::string id = "(SELECT id FROM console_user WHERE name = 'qoraudit')";
    EXPECT_EQ(enginetest::Query(path, "SELECT role FROM user_role WHERE user_id = " + id + " ORDER BY role"),
              "QORADSYS\nQOREXRPT\nQORMNCON\n");
    EXPECT_EQ(enginetest::Query(path, "SELECT count(*) FROM user_database WHERE user_id = " + id), "0\n");
}

TEST(TwoConsolesUser, AUserRemovedMeanwhileRefusesTheOthersApplyWhole) {
    enginetest::TempDir dir;
    const std::string path = QuickStore(dir);
    auto a = LogOn(path), b = LogOn(path);
    auto user = b->Users()->ItemByName("qoraudit");
    clsUserChanges changes;
    changes.rolesAdded = {b->Roles()->ItemByName("QOREXRPT")};
    changes.databasesRemoved = {b->Databases()->Item("GEM1")};
    a->Users()->Remove("qoraudit");
    const std::string journal = enginetest::Query(path, "SELECT count(*) FROM journal");
    int32_t got = 0;
    std::string message;
    try {
        user->ApplyChanges(changes);
    } catch (const rt::Error& e) {
        got = EngineCode(e.Number());
        message = e.Description();
    }
    EXPECT_EQ(got, code::ObjectRemoved) << message;
    EXPECT_NE(message.find("qoraudit"), std::string::npos) << message;
    EXPECT_EQ(enginetest::Query(path, "SELECT count(*) FROM journal"), journal);
}

// A dialog's fields are written together or not at all: a setter that fails
// after another was called leaves nothing of either.
TEST(TwoConsolesFields, AFailingSetterLeavesNothingOfTheOthers) {
    enginetest::TempDir dir;
    const std::string path = QuickStore(dir);
    auto app = LogOn(path);
    auto machine = app->GetAgentByName("FINSRV01");
    const std::string journal = enginetest::Query(path, "SELECT count(*) FROM journal");
    std::vector<ReadField> fields{
        {"Finance", "Unix", [&] { return machine->Group()->Name(); },
         [&](const std::string& v) { machine->MoveToGroup(app->GetAgentGroupByName(v)); }},
        {"", "x", [] { return std::string(); },
         [](const std::string&) { throw std::runtime_error("refused"); }}};
    EXPECT_THROW(app->WriteChangedFields("FINSRV01", fields), std::runtime_error);
    EXPECT_EQ(machine->Group()->Name(), "Finance");
    EXPECT_EQ(enginetest::Query(path,
                                "SELECT g.name FROM machine m JOIN machine_group g ON g.id = m.group_id "
                                "WHERE m.name = 'FINSRV01'"),
              "Finance\n");
    EXPECT_EQ(enginetest::Query(path, "SELECT count(*) FROM journal"), journal);
}

// A save killed at any moment leaves all of it or nothing: every group of the
// set has the significance of one save, the last acknowledged or a later one.
TEST(TwoConsolesKilled, ASaveKilledMidwayLeavesAllOfItOrNothing) {
    enginetest::TempDir dir;
    const std::string path = QuickStore(dir);
    const std::string query =
        "SELECT count(DISTINCT g.significance), max(g.significance) FROM group_def g JOIN group_def_set s "
        "ON s.id = g.set_id JOIN policy p ON p.id = s.parent_id WHERE p.name = 'Draft' AND s.name = "
        "'Default'";
    int32_t acknowledged = 0;
    for (int round = 0; round < 12; ++round) {
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(acks[0]);
            auto app = LogOn(path);
            auto set = Draft(*app)->GroupDefSets()->Item(1);
            for (int32_t v = 11 + round * 7 % 60;; v = v == 98 ? 11 : v + 1) {
                set->Open();
                for (int32_t category : {gcWho, gcWhat, gcWhen, gcWhere})
                    for (auto& group : set->GroupDefs(category)->Items()) group->Significance(v);
                set->Save();
                if (::write(acks[1], &v, sizeof v) != sizeof v) ::_exit(3);
            }
        }
        ::close(acks[1]);
        for (int n = 0; n < 1 + round % 4; ++n)
            if (::read(acks[0], &acknowledged, sizeof acknowledged) != sizeof acknowledged) break;
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(acks[0]);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string stored = enginetest::Query(path, query);
        EXPECT_EQ(stored.substr(0, 2), "1|") << stored;  // one save's value in every group
        EXPECT_EQ(enginetest::Query(path, "PRAGMA integrity_check"), "ok\n");
    }
    EXPECT_GT(acknowledged, 0);
}
