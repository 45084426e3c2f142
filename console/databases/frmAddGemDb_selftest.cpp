// Self-tests of the Add GEM Database dialog (catalogue tests 34 to 38).
#include <string>

#include "core/PublicsVrdgui.h"
#include "databases/frmAddGemDb.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Helpers.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

using PublicsVrdgui::Application;
using selftest::Must;

namespace {

// The boxes are set as if typed, the name first. On a dialog that has unloaded itself this loads
// it again, so m_Database is null before the next OK.
void Enter(frmAddGemDb& dialog, const std::string& name, const std::string& size) {
    dialog.Texts[frmAddGemDb::TextName].Text = name;
    dialog.Texts[frmAddGemDb::TextSize].Text = size;
}

// Compares for equality, so the same call serves before and after a refused creation: with a limit
// of 32, a count of 32 passes, while 33 would turn it false.
bool AtLimit() {
    auto& app = *Must(Application);
    return app.Databases()->GemDbCount() == app.InputCheck()->MaxDatabases();
}

}  // namespace

// Show after a creation loads the dialog afresh, so the null seen after Cancel belongs to the
// second run; the first one ended with m_Database holding "new".
bool frmAddGemDb::unit_testAddGemDb(std::string&) {
    StartUnitTestMode("adddb", "", "");
    Show();
    Enter(*this, "new", "20");
    Commands_Click(CommandOK);
    AssertTrue(m_Database && m_Database->Name() == "new", "db created");
    Show();
    Commands_Click(CommandCancel);
    AssertTrue(m_Database == nullptr, "db creation cancelled");
    EndUnitTestMode();
    return true;
}

bool frmAddGemDb::unit_testAddGemDbFail(std::string&) {
    StartUnitTestMode("addgemdbfail", "", "");
    Show();
    Enter(*this, "test", "20");
    Commands_Click(CommandOK);
    // The null pointer is the whole check; which error the engine gave is not looked at.
    AssertTrue(m_Database == nullptr, "unit_testAddGemDbFail: Assure m_Database remains uninitialized");
    EndUnitTestMode();
    return true;
}

bool frmAddGemDb::unit_testAddGemDbExist(std::string&) {
    struct Row {
        const char* name;
        const char* size;
        const char* message;
    };
    // The three rows run on one dialog shown once: a refused OK must leave it usable, since the
    // next row merely overwrites the name and the size. The message names the refusal a row is
    // meant to meet.
    const Row rows[] = {
        {"Gem7", "2", "unit_testAddGemDbExist: m_Database with this name exist"},
        {"Gem23", "99999", "unit_testAddGemDbExist: not ehough available disk space"},
        {"Gem99", "2", "unit_testAddGemDbExist: Permission denied"},
    };
    StartUnitTestMode("adddbmsgerr", "", "");
    Show();
    for (const auto& row : rows) {
        Enter(*this, row.name, row.size);
        Commands_Click(CommandOK);
        AssertTrue(m_Database == nullptr, row.message);
    }
    Commands_Click(CommandCancel);
    EndUnitTestMode();
    return true;
}

bool frmAddGemDb::unit_testGemDbLimit(std::string&) {
    StartUnitTestMode("dbgemlimit", "", "");
    Show();
    // Checked before OK: if the server were not full, a null m_Database below would say nothing
    // about the limit.
    AssertTrue(AtLimit(), "unit_testGemDbLimit: error precondition 32 db not create");
    Enter(*this, "Gem33", "1");
    Commands_Click(CommandOK);
    AssertTrue(m_Database == nullptr, "unit_testGemDbLimit: 33 m_Database created");
    // The pointer shows what the dialog holds; the count shows that the engine has gained no
    // database either.
    AssertTrue(AtLimit(), "unit_testGemDbLimit: error 33 db created");
    Commands_Click(CommandCancel);
    EndUnitTestMode();
    return true;
}

bool frmAddGemDb::unit_testAddGemDbServStop(std::string&) {
    StartUnitTestMode("addgemdbservstop", "", "");
    Show();
    Enter(*this, "Gem6", "1");
    // The name must be free first, so that the Gem6 found after OK is the one this click created.
    // The same scenario has to let this creation through and refuse the next.
    AssertTrue(Must(Application)->Databases()->Item("Gem6") == nullptr,
               "unit_testAddGemDbServStop: Database with this name Gem6 already exist");
    Commands_Click(CommandOK);
    AssertTrue(m_Database && m_Database->Name() == "Gem6",
               "unit_testAddGemDbServStop: m_Database with this name Gem6 can't create");
    // Touching the boxes loads the dialog again, which empties m_Database.
    Enter(*this, "Gem7", "1");
    Commands_Click(CommandOK);
    AssertTrue(m_Database == nullptr, "unit_testAddGemDbServStop: oracle service work");
    Commands_Click(CommandCancel);
    EndUnitTestMode();
    return true;
}

SELFTEST_PROCEDURE("frmAddGemDb.unit_testAddGemDb",
                   [](std::string& message) { return frmAddGemDb::instance().unit_testAddGemDb(message); });
SELFTEST_PROCEDURE("frmAddGemDb.unit_testAddGemDbFail", [](std::string& message) {
    return frmAddGemDb::instance().unit_testAddGemDbFail(message);
});
SELFTEST_PROCEDURE("frmAddGemDb.unit_testAddGemDbExist", [](std::string& message) {
    return frmAddGemDb::instance().unit_testAddGemDbExist(message);
});
SELFTEST_PROCEDURE("frmAddGemDb.unit_testGemDbLimit",
                   [](std::string& message) { return frmAddGemDb::instance().unit_testGemDbLimit(message); });
SELFTEST_PROCEDURE("frmAddGemDb.unit_testAddGemDbServStop", [](std::string& message) {
    return frmAddGemDb::instance().unit_testAddGemDbServStop(message);
});
