// The reporting product's experts, the GEM databases' mail groups and the
// settings' tables of the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestStore.h"
#include "engine/Engine.h"
#include "engine/detail/Session.h"
#include "engine/detail/sqlite/Schema.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;
namespace fs = std::filesystem;

namespace {

// Each test works on its own store file through a root connection, and SetUp logs on before the
// test body runs. Checks through Query go to the file by path, so they show what was saved, while
// the settings objects also show edits that are still only in the buffer.
class MailGroups : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.path() + "/server.db";
        app = enginetest::LogOnRoot(path);
    }
    // Load replaces whatever the buffer held, so groups added or removed without a Save are gone
    // after this call.
    Ptr<clsMailSettings> Loaded(const std::shared_ptr<clsApplication>& a, const std::string& db) {
        auto settings = a->Databases()->Item(db)->MailSettings();
        settings->Load();
        return settings;
    }
    // One string per group in buffer order, so a single comparison covers numbering, recipients
    // and experts. A group without experts ends in the bar, as in "1:a@x|".
    std::vector<std::string> Texts(const Ptr<clsMailSettings>& settings) {
        std::vector<std::string> out;
        for (auto& g : settings->Items())
            out.push_back(g->Position() + ":" + g->Address() + "|" + g->Experts());
        return out;
    }
    // Rows come back with a newline after each and a bar between columns, so even a single value
    // carries a trailing newline: a count of zero reads "0\n".
    std::string Query(const std::string& sql) { return enginetest::Query(path, sql); }

    // Members are destroyed in reverse order, so app lets go of the store before dir is destroyed.
    enginetest::TempDir dir;
    std::string path;
    std::shared_ptr<clsApplication> app;
};

// Binary mode keeps the bytes as they are on disk, which the search for a secret in database files
// relies on.
std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(MailGroups, TheExpertsAreTheCatalogueInOrder) {
    std::vector<std::string> names;
    for (auto& x : app->Experts()) names.push_back(x->Name());
    // Stops the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "overview");  // the System Audit window's link names it
    EXPECT_EQ(Query("SELECT name FROM expert ORDER BY seq LIMIT 2"), "overview\nlogons\n");
}

TEST_F(MailGroups, SavedGroupsAreWhatASecondConnectionLoads) {
    auto settings = Loaded(app, "GEM1");
    // A new store already has one group in GEM1, so the group added below becomes number 2.
    EXPECT_EQ(Texts(settings), (std::vector<std::string>{"1:security-reports@example.com|overview"}));
    auto added = settings->AddMailGroup();
    ASSERT_NE(added, nullptr);
    // The text is one comma-separated string here, but Save splits it into one recipient row per
    // address. Group 2 therefore gives two rows below, in the order written.
    added->Address("ops@example.com,audit@example.com");
    added->Experts("logons,overview");
    settings->Save();
    EXPECT_EQ(
        Query(
            "SELECT g.seq, r.address FROM mail_group g JOIN mail_group_recipient r ON r.mail_group_id = g.id "
            "ORDER BY g.seq, r.seq"),
        "1|security-reports@example.com\n2|ops@example.com\n2|audit@example.com\n");
    // The experts keep the order in which they were written: logons comes first here although the
    // catalogue lists overview first.
    EXPECT_EQ(Query("SELECT e.expert FROM mail_group g JOIN mail_group_expert e ON e.mail_group_id = g.id "
                    "WHERE g.seq = 2 ORDER BY e.seq"),
              "logons\noverview\n");

    // A second logon has its own buffers, so what it loads can only have come through the store.
    auto other = enginetest::LogOnRoot(path);
    auto seen = Loaded(other, "GEM1");
    EXPECT_EQ(Texts(seen), (std::vector<std::string>{"1:security-reports@example.com|overview",
                                                     "2:ops@example.com,audit@example.com|logons,overview"}));
    // The other removes the first and saves: the first connection's next Load sees one group.
    int32_t first = seen->Item(1)->Id();
    // Removal goes by id, not by position. The remaining group moves from position 2 to 1, and
    // Save stores the new numbering.
    seen->RemoveMailGroup(first);
    seen->Save();
    settings->Load();
    EXPECT_EQ(Texts(settings),
              (std::vector<std::string>{"1:ops@example.com,audit@example.com|logons,overview"}));
    // Saving nothing leaves no group.
    int32_t last = settings->Item(1)->Id();
    settings->RemoveMailGroup(last);
    settings->Save();
    EXPECT_EQ(Query("SELECT count(*) FROM mail_group"), "0\n");
    // The second connection's buffer still holds the group it saved earlier. Only the Load inside
    // Loaded brings it to the empty state.
    EXPECT_EQ(Texts(Loaded(other, "GEM1")), std::vector<std::string>{});
}

TEST_F(MailGroups, TheBufferAddsRemovesAndRenumbers) {
    // GEM2 starts without groups, so positions and counts below come from this test's own
    // additions.
    auto settings = Loaded(app, "GEM2");
    EXPECT_EQ(settings, app->Databases()->Item("GEM2")->MailSettings());  // the same buffer
    std::vector<Ptr<clsMailGroup>> groups;
    for (const char* address : {"a@x", "b@x", "c@x"}) {
        groups.push_back(settings->AddMailGroup());
        groups.back()->Address(address);
    }
    EXPECT_NE(groups[0]->Id(), groups[1]->Id());
    EXPECT_NE(groups[1]->Id(), groups[2]->Id());
    // Positions count from 1. With three groups, 0 and 4 are the nearest values outside the range,
    // and both give null instead of an exception.
    EXPECT_EQ(settings->Item(0), nullptr);
    EXPECT_EQ(settings->Item(4), nullptr);
    int32_t middle = groups[1]->Id();
    settings->RemoveMailGroup(middle);
    EXPECT_EQ(Texts(settings), (std::vector<std::string>{"1:a@x|", "2:c@x|"}));
    int32_t unknown = 9999;
    settings->RemoveMailGroup(unknown);  // no such group: nothing
    EXPECT_EQ(settings->Count(), 2);
    // A new group's id is unused in the buffer.
    auto fresh = settings->AddMailGroup();
    // Compares only with the two groups still present. The id of the removed middle group is left
    // out, so reusing it would be allowed.
    for (auto& g : {groups[0], groups[2]}) EXPECT_NE(fresh->Id(), g->Id());
    // Two groups remain after the removal, so the next position is 3, handed out as text.
    EXPECT_EQ(fresh->Position(), "3");
    // Until Refresh the database hands out the same buffer, edits included; then a new one.
    app->Databases()->Refresh();
    auto again = app->Databases()->Item("GEM2")->MailSettings();
    EXPECT_NE(again, settings);
    again->Load();
    EXPECT_EQ(again->Count(), 0);  // nothing was saved
}

TEST_F(MailGroups, SaveRefusesControlCharactersAndUnknownExperts) {
    struct Case {
        const char* what;
        std::string address, experts;
    };
    const Case cases[] = {
        {"a line break in an address", "a@x\r\nBcc: b@x", "overview"},
        {"a tab", "a@x\tb@x", ""},
        {"an unknown expert", "a@x", "overview,nosuch"},
        {"an expert in another case", "a@x", "Logons"},
        {"a control character in the experts", "a@x", "overview\n"},
    };
    // The journal is part of the snapshot, so a refused Save must not leave an entry there either.
    const std::string before = Query("SELECT * FROM mail_group_recipient") + Query("SELECT * FROM journal");
    // All rounds share one connection and so one buffer. The Load at the start of each drops the
    // group refused in the round before, so every refusal is due to its own case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto settings = Loaded(app, "GEM1");
        auto g = settings->AddMailGroup();
        g->Address(c.address);
        g->Experts(c.experts);
        EXPECT_EQ(EngineCodeOf([&] { settings->Save(); }), code::InvalidArgument);
    }
    EXPECT_EQ(Query("SELECT * FROM mail_group_recipient") + Query("SELECT * FROM journal"), before);
}

TEST_F(MailGroups, ExpertKeysCompareExactly) {
    // Uses an application with scenario data instead of the fixture's store, because the test
    // needs expert keys that differ only in case.
    auto a = clsApplication::Create();
    a->UnitTestMode(true);
    a->StartUnitTestScenario("", "emailexcerptswithtegs", "", "");
    auto settings = a->Databases()->Item("GEM1")->MailSettings();
    settings->Load();
    // Item(2) would be null with fewer groups, and the calls below dereference it.
    ASSERT_EQ(settings->Count(), 2);
    auto g = settings->Item(2);
    EXPECT_EQ(g->Experts(), "logons,Logons");
    // This spelling is accepted here, while the preceding test has it refused for the fixture's
    // store.
    g->Experts("Logons");
    settings->Save();
    settings->Load();
    EXPECT_EQ(settings->Item(2)->Experts(), "Logons");
    // Matches neither "logons" nor "Logons" exactly. A comparison that ignored case would let it
    // through.
    settings->Item(2)->Experts("LOGONS");
    EXPECT_EQ(EngineCodeOf([&] { settings->Save(); }), code::InvalidArgument);
}

TEST_F(MailGroups, ADeletedDatabaseTakesItsGroupsAlong) {
    // Loaded before the removal, so this connection holds a buffer for a database that another one
    // then deletes.
    auto settings = Loaded(app, "GEM1");
    auto other = enginetest::LogOnRoot(path);
    other->Databases()->Remove("GEM1");
    // The deleted database owned the store's only group, so whole tables can be counted without a
    // filter. Recipients, experts and object rows must go with it.
    EXPECT_EQ(Query("SELECT count(*) FROM mail_group"), "0\n");
    EXPECT_EQ(Query("SELECT count(*) FROM mail_group_recipient"), "0\n");
    EXPECT_EQ(Query("SELECT count(*) FROM mail_group_expert"), "0\n");
    EXPECT_EQ(Query("SELECT count(*) FROM object WHERE kind = 'mailgroup'"), "0\n");
    EXPECT_EQ(EngineCodeOf([&] { settings->Save(); }), code::ObjectRemoved);
    // Adding to a removed database reports it by a null result, whereas Save throws.
    EXPECT_EQ(settings->AddMailGroup(), nullptr);
}

// ---------------------------------------------------------------- the store step

namespace {

// The version the step of the reporting tables starts from; later steps
// follow it.
constexpr int kBeforeReportingTables = 5;

// A store as the schema before the reporting tables left it: the settings in
// the server row's attrs, no expert, mail group or settings table.
void AsBeforeTheReportingTables(const std::string& path) {
    // Order matters: the settings are copied into attrs before their table is dropped, and the
    // tables that refer to mail_group go before it. The lowered user_version makes the next
    // opening run the steps again. Only host, sender and sealed password are carried over.
    enginetest::Exec(
        path,
        "UPDATE server SET attrs = json_set(attrs, '$.vexil', (SELECT json_object('mailHost', mail_host, "
        "'mailFrom', mail_from, 'passwordSealed', password_sealed) FROM reporting_settings));"
        "DELETE FROM object WHERE kind IN ('reporting', 'mailgroup');"
        "DROP TABLE mail_group_expert; DROP TABLE mail_group_recipient; DROP TABLE mail_group;"
        "DROP TABLE reporting_settings; DROP TABLE expert;"
        "PRAGMA user_version=" +
            std::to_string(kBeforeReportingTables));
}

}  // namespace

TEST(ReportingMigration, TheSettingsMoveToTheirTableWithTheSealedSecretAsItWas) {
    enginetest::TempDir dir;
    const std::string fresh = dir.path() + "/fresh.db", path = dir.path() + "/server.db";
    const std::string secret = "Mail-Secret-Before-The-Step-31";
    // Leaves a store created directly in the current layout, as the reference for the upgraded
    // one.
    enginetest::LogOnRoot(fresh);
    {
        // The inner scope releases this connection and its settings before the file is rewritten
        // underneath.
        auto app = enginetest::LogOnRoot(path);
        auto vexil = app->VexilData();
        vexil->MailHost("mail.example");
        vexil->MailFrom("vexil@example");
        vexil->Password(secret);
        vexil->Save();
    }
    const std::string sealed = enginetest::Query(path, "SELECT password_sealed FROM reporting_settings");
    // The text includes the query's newline, so an empty column would have size 1. Anything above
    // that means a sealed value was stored.
    ASSERT_GT(sealed.size(), 1u);
    AsBeforeTheReportingTables(path);
    ASSERT_EQ(enginetest::Query(path, "SELECT json_extract(attrs, '$.vexil.passwordSealed') FROM server"),
              sealed);

    auto app = enginetest::LogOnRoot(path);
    EXPECT_EQ(enginetest::Query(path, "PRAGMA user_version"),
              std::to_string(detail::sqlite::kSchemaVersion) + "\n");
    const std::string schema = "SELECT type, name, sql FROM sqlite_schema ORDER BY name";
    // The sql column is compared too, so the upgrade steps must create each table with the same
    // statement text as a new store, not merely the same columns.
    EXPECT_EQ(enginetest::Query(path, schema), enginetest::Query(fresh, schema));
    // json_type gives SQL NULL only when the path is absent, so this counts rows that still have
    // the key, even one holding a JSON null.
    EXPECT_EQ(
        enginetest::Query(path, "SELECT count(*) FROM server WHERE json_type(attrs, '$.vexil') IS NOT NULL"),
        "0\n");
    EXPECT_EQ(enginetest::Query(path, "SELECT mail_host, mail_from, password_sealed FROM reporting_settings"),
              "mail.example|vexil@example|" + sealed);
    EXPECT_EQ(enginetest::Query(path, "SELECT name, description FROM expert ORDER BY seq"),
              enginetest::Query(fresh, "SELECT name, description FROM expert ORDER BY seq"));
    auto vexil = app->VexilData();
    EXPECT_EQ(vexil->MailHost(), "mail.example");
    EXPECT_EQ(vexil->Password(), clsVexilData::kMask);
    // The secret opens with the store's key.
    std::string stored = enginetest::Query(path, "SELECT password_sealed FROM reporting_settings");
    // Drops the newline added by the query, which is not part of the sealed value.
    stored.pop_back();
    EXPECT_EQ(vexil->session()->Unseal(stored), secret);
    // The settings are saved again into their table; a group can be stored.
    vexil->ReplyTo("reply@example");
    vexil->Save();
    EXPECT_EQ(enginetest::Query(path, "SELECT reply_to FROM reporting_settings"), "reply@example\n");
    auto groups = app->Databases()->Item("GEM2")->MailSettings();
    groups->AddMailGroup()->Experts("overview");
    groups->Save();
    app.reset();
    // Covers whatever files lie in the directory, including any that SQLite keeps beside the
    // database.
    for (auto& entry : fs::directory_iterator(dir.path())) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(ReadAll(entry.path()).find(secret), std::string::npos);
    }
}

TEST(ReportingMigration, AFailingStepLeavesTheFileAsItWas) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/server.db";
    enginetest::LogOnRoot(path).reset();
    AsBeforeTheReportingTables(path);
    // A view where the step makes its table: the step's inserts fail.
    enginetest::Exec(path, "CREATE VIEW expert AS SELECT 1 AS name");
    const std::string state = "SELECT type, name, sql FROM sqlite_schema ORDER BY name";
    // Taken after the view is created, so the view belongs to the state that must survive. The
    // version and attrs show whether a part of the step stayed behind.
    const std::string before = enginetest::Query(path, state) +
                               enginetest::Query(path, "PRAGMA user_version") +
                               enginetest::Query(path, "SELECT attrs FROM server");
    auto app = enginetest::OpenStore(path);
    // Opening the store does not fail yet; the step's error surfaces at this first use.
    EXPECT_EQ(EngineCodeOf([&] { app->Settings(); }), code::StoreError);
    app.reset();
    EXPECT_EQ(enginetest::Query(path, state) + enginetest::Query(path, "PRAGMA user_version") +
                  enginetest::Query(path, "SELECT attrs FROM server"),
              before);
}

TEST(ReportingMigration, TheEarlierLayoutsSettingsMoveIntoTheirRecordAtTheFirstSave) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/server.db";
    // Builds the store from a dump of the earlier layout, where the server's settings lie in the
    // JSON data of an objects row.
    enginetest::Exec(path, ReadAll(fs::path(ENGINE_FIXTURES_DIR) / "landed-store.sql"));
    const std::string sealed = enginetest::Query(
        path, "SELECT json_extract(data, '$.vexil.passwordSealed') FROM objects WHERE kind = 'server'");
    ASSERT_GT(sealed.size(), 1u);
    auto app = enginetest::OpenStore(path);
    app->Settings();
    app->Logon("qorroot", "RxFkJwik2iXbyiV64XiL");
    auto vexil = app->VexilData();
    // The settings are already readable before any Save has put them into their own table.
    EXPECT_EQ(vexil->MailHost(), "mail.example");
    EXPECT_EQ(vexil->Password(), clsVexilData::kMask);
    vexil->ReplyTo("reply@example");
    vexil->Save();
    // Only the reply address was changed, yet the host is stored with it and the sealed password
    // stays identical. The mask shown by Password() must not be saved in its place.
    EXPECT_EQ(enginetest::Query(path, "SELECT mail_host, reply_to, password_sealed FROM reporting_settings"),
              "mail.example|reply@example|" + sealed);
    EXPECT_EQ(
        enginetest::Query(path, "SELECT count(*) FROM server WHERE json_type(attrs, '$.vexil') IS NOT NULL"),
        "0\n");
    app->ReleaseVexilData();
    // Fetched again after the release, the host must still be found now that attrs no longer has a
    // copy.
    EXPECT_EQ(app->VexilData()->MailHost(), "mail.example");
}
