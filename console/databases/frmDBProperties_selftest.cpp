// Self-tests of the Database Properties dialog: catalogue tests 43 and 44, and
// the procedures the System Audit window's self-tests run on it.
#include "databases/frmDBProperties_selftest.h"

#include <functional>
#include <string>
#include <vector>

#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "databases/frmDBProperties.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Schedule.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

using PublicsVrdgui::Application;
using selftest::Must;

namespace {

// Gives null for an unknown name, so the callers check the result before relying on it.
std::shared_ptr<vrdeng50::clsDatabase> DatabaseNamed(const char* name) {
    return Must(Application)->Databases()->Item(name);
}

struct ButtonRow {
    int command;
    bool enabled;
    const char* message;
};

}  // namespace

bool frmDBProperties::unit_testSetCommandButtonEnabling(std::string&) {
    const std::string prefix = "unit_testSetCommandButtonEnabling: ";
    // Calls SetCommandButtonEnabling directly, so busy can be set to either value without the
    // engine having to be at work.
    auto check = [&](bool busy, std::initializer_list<ButtonRow> rows) {
        SetCommandButtonEnabling(busy);
        for (const auto& row : rows)
            AssertTrue(Commands[row.command].Enabled() == row.enabled, prefix + row.message);
    };
    StartUnitTestMode("dbproperties", "", "");
    Show();
    m_Database = DatabaseNamed("GEM1");
    AssertTrue(m_Database != nullptr, prefix + "Assure m_Database is initialized");
    // For the three buttons to be on, GEM1 must have at least one event source and be loaded. The
    // busy pass that follows must turn the same three off.
    check(false, {{CommandLoad, true, "Assure Load enabled"},
                  {CommandSetSchedules, true, "Assure Set Schedules enabled"},
                  {CommandClear, true, "Assure Clear enabled"}});
    check(true, {{CommandLoad, false, "Assure Load is disabled"},
                 {CommandSetSchedules, false, "Assure Set Schedules is disabled"},
                 {CommandClear, false, "Assure Clear is diabled"}});
    m_Database.reset();
    m_Database = DatabaseNamed("GEM2");
    AssertTrue(m_Database != nullptr, prefix + "Assure m_Database is initialized");
    // GEM2 must have no event sources and not be loaded: the buttons then stay off even with busy
    // false, which shows that the other conditions count by themselves.
    for (bool busy : {false, true})
        check(busy, {{CommandLoad, false, "Assure Load is disabled"},
                     {CommandSetSchedules, false, "Assure Set Schedules is disabled"},
                     {CommandClear, false, "Assure Clear is disabled"}});
    m_Database.reset();
    Unload();
    EndUnitTestMode();
    return true;
}

bool frmDBProperties::unit_testUpdateFields(std::string&) {
    struct Pass {
        const char* scenario;
        bool sliding;
        const char* scheduleMessage;
        const char* textMessage;
    };
    // The two scenarios are opposites, so a text that mentions sliding in both, or in neither,
    // fails one of the passes.
    const Pass passes[] = {
        {"dbproperties", true, "unit_testUpdateFields: Assure a sliding load schedule is selected",
         "unit_testUpdateFields: Assure status string mentions sliding"},
        {"scenariobig", false,
         "unit_testUpdateFields: Assure a load schedule is selected without sliding property",
         "unit_testUpdateFields: Assure status string does not mention sliding"},
    };
    for (const auto& pass : passes) {
        StartUnitTestMode(pass.scenario, "", "");
        // Set before Show, since Form_Load keeps it and the first activation selects the tab of
        // this very object.
        m_Database = DatabaseNamed("GEM1");
        Show();
        // Harmless if Show has activated the dialog already: the first-activation flag makes a
        // second call return at once.
        Form_Activate();
        AssertTrue(Must(m_Database)->LoadSchedule()->Sliding() == pass.sliding, pass.scheduleMessage);
        // A fragment of the schedule text is enough; the rest of its wording can change without
        // breaking the test.
        const bool mentions = Labels[LabelStatus].Caption().find("d sliding") != std::string::npos;
        AssertTrue(mentions == pass.sliding, pass.textMessage);
        m_Database.reset();
        Unload();
        EndUnitTestMode();
    }
    return true;
}

bool frmDBProperties::testProcessData(std::string&) {
    Form_Activate();
    auto selected = TabStrips[TabStripPages].SelectedItem();
    const int32_t index = selected ? selected->Index() : 0;
    // GEM1 is preselected because OnNewDialog hands its database over before the dialog loads.
    AssertTrue(selected && selected->Caption() == "GEM1", "testProcessData: Assure tab GEM1 is preselected");
    AssertTrue(Options[OptionCollectTime].Value(), "testProcessData: Assure Collect-time option is selected");
    Options[OptionLoadTime].Value = true;
    // The argument does not matter, as the handler takes the selected tab. Since BeforeClick is
    // not run, the Load-time choice is not written; the handler sets the options from the database
    // again.
    TabStrips_Click(index + 1);
    return true;
}

bool frmDBProperties::testComposeStatusStr(std::string&) {
    struct Row {
        bool loaded, viaSchedule, busy, inError;
        int32_t status;
        const char* expected;
        const char* message;
    };
    // The first row sets loaded and inError together to show that the error wins. Status 5 occurs
    // twice: with busy it gives "Loading...", without it an empty text. The error row also needs
    // m_Database set, because the message comes from its GetErrorText; with none the text would
    // end after "In error: ".
    const Row rows[] = {
        {true, false, false, true, 55, "In error: Error during activate of load.",
         "testComposeStatusStr: Return 'In error: <message>'"},
        {true, false, false, false, 4, "Loaded.", "testComposeStatusStr: Return 'Loaded.'"},
        {false, true, false, false, 4, "Loaded via schedule.",
         "testComposeStatusStr: Return 'Loaded via schedule.'"},
        {false, false, true, false, 6, "Clearing...", "testComposeStatusStr: Return 'Clearing...'"},
        {false, false, true, false, 5, "Loading...", "testComposeStatusStr: Return 'Loading...'"},
        {false, false, false, false, 1, "Not Loaded.", "testComposeStatusStr: Return 'Not Loaded.'"},
        {false, false, false, false, 5, "", "testComposeStatusStr: Return empty"},
    };
    for (const auto& r : rows)
        AssertEquals(ComposeStatusStr(r.loaded, r.viaSchedule, r.busy, r.inError, r.status),
                     std::string(r.expected), r.message);
    return true;
}

namespace {
// Takes the whole path from activation over the tab click to the refreshed status, unlike the
// direct call in unit_testSetCommandButtonEnabling. The state is read before Unload. Unload also
// drops the dialog's database, so a further probe needs a dialog that has been given one again.
bool ButtonAfterActivation(frmDBProperties& dialog, int command) {
    dialog.Show();
    dialog.Form_Activate();
    const bool enabled = dialog.Commands[command].Enabled();
    dialog.Unload();
    return enabled;
}
}  // namespace

bool frmDBProperties::testButtonSetSchedulesEnabling() {
    return ButtonAfterActivation(*this, CommandSetSchedules);
}
bool frmDBProperties::testButtonLoadEnabling() { return ButtonAfterActivation(*this, CommandLoad); }
bool frmDBProperties::testButtonClearEnabling() { return ButtonAfterActivation(*this, CommandClear); }

SELFTEST_PROCEDURE("frmDBProperties.unit_testSetCommandButtonEnabling", [](std::string& message) {
    return frmDBProperties::instance().unit_testSetCommandButtonEnabling(message);
});
SELFTEST_PROCEDURE("frmDBProperties.unit_testUpdateFields", [](std::string& message) {
    return frmDBProperties::instance().unit_testUpdateFields(message);
});

// ---------------------------------------------------------------- for the System Audit window

namespace dbpropertiestests {

namespace {

// A guarded step: an error is kept (a later one replaces it) and the test goes on.
template <class F>
void Guarded(ErrorFeedback::ErrorRecord& kept, F&& step) {
    try {
        step();
    } catch (...) {
        // The order counts: the exception becomes the current error, GetErrInfo copies it, and
        // Clear then keeps it from showing up in the next step.
        rt::CaptureCurrentException();
        kept = ErrorFeedback::GetErrInfo();
        rt::Err().Clear();
    }
}

// A dialog made for one step, its test run, then unloaded and released whatever happened.
template <class F>
auto OnNewDialog(const std::shared_ptr<vrdeng50::clsDatabase>& db, ErrorFeedback::ErrorRecord& kept,
                 F&& test) {
    auto dialog = ui::New<frmDBProperties>();
    dialog->SetDatabase(db);
    // Value-initialised, so a test that throws gives false here; the caller learns of the error
    // from kept.
    decltype(test(*dialog)) result{};
    Guarded(kept, [&] { result = test(*dialog); });
    // Guarded apart from the test, so the dialog is unloaded even after a failure. An error in the
    // unload replaces the test's own in kept.
    Guarded(kept, [&] { dialog->Unload(); });
    return result;
}

}  // namespace

bool testDBProperties(const AuditWindowSteps& window, std::string& message) {
    StartUnitTestMode("processdata", "", "");
    window.open();
    auto db = DatabaseNamed("GEM1");
    AssertTrue(db != nullptr, "unit_testDBProperties: Assure test database is initialized");
    // The audit window must list the database, because the dialog's refreshes also update its
    // cells there. -1 stands for no row.
    AssertTrue(window.findDatabaseRow(db->Name()) != -1,
               "unit_testDBProperties: Assure database row is found");
    ErrorFeedback::ErrorRecord kept;
    OnNewDialog(db, kept, [&](frmDBProperties& d) { return d.testProcessData(message); });
    OnNewDialog(db, kept, [&](frmDBProperties& d) { return d.testComposeStatusStr(message); });
    // Raised after both dialogs are gone, so a failure in the first does not keep the second test
    // from running. If both fail, the second error is the one raised.
    if (kept.Number != 0) ErrorFeedback::RaiseErrInfo(kept);
    window.close();
    EndUnitTestMode();
    return true;
}

bool testDBPropertiesButtonEnabling(const AuditWindowSteps& window, std::string&) {
    const std::string prefix = "unit_testDBPropertiesButtonEnabling: ";
    ErrorFeedback::ErrorRecord kept;
    Guarded(kept, [&] { StartUnitTestMode("dbproperties", "", ""); });
    Guarded(kept, [&] { window.open(); });
    using Test = std::function<bool(vrdeng50::clsDatabase&)>;
    // Checks that the scenario holds a GEM database of the wanted kind. A miss is kept in kept
    // instead of ending the test, so the later checks still run.
    auto present = [&](const Test& wanted, const std::string& message) {
        Guarded(kept, [&] {
            std::shared_ptr<vrdeng50::clsDatabase> found;
            for (auto& db : Must(Application)->Databases()->Items())
                if (db->DatabaseType() == vrdeng50::dbtGem && wanted(*db)) {
                    found = db;
                    break;
                }
            AssertTrue(found != nullptr, prefix + message);
        });
    };
    auto sources = [](vrdeng50::clsDatabase& db) { return db.LogPlatformInstances()->Count(); };
    // These four checks make the loop below meaningful: with a loaded and an unloaded database,
    // and one with and one without event sources, each button is expected on at least once and off
    // at least once.
    present([](auto& db) { return db.Status() == vrdeng50::dbsNotLoaded; },
            "Assure at least one unloaded GEM Db present");
    present([](auto& db) { return db.Status() == vrdeng50::dbsLoaded; },
            "Assure at least one loaded GEM Db present");
    present([&](auto& db) { return sources(db) == 0; }, "Assure at least one empty GEM Db present");
    present([&](auto& db) { return sources(db) > 0; },
            "Assure at least one GEM Db with Event Sources attached present");
    // The names are copied first and the databases looked up again by name, so the loop does not
    // walk the collection while the dialogs refresh it.
    std::vector<std::string> names;
    Guarded(kept, [&] {
        for (auto& db : Must(Application)->Databases()->Items()) names.push_back(db->Name());
    });
    // Counts databases of any type, so at least four must exist, though the loop probes the GEM
    // ones alone.
    Guarded(kept, [&] { AssertTrue(names.size() > 3, prefix + "Assure number of test databases"); });

    struct Probe {
        bool (frmDBProperties::*test)();
        const char* message;
        bool clear;  // expects the loaded status, else event sources
    };
    const Probe probes[] = {
        {&frmDBProperties::testButtonSetSchedulesEnabling, "Enabling Set Schedules for ", false},
        {&frmDBProperties::testButtonLoadEnabling, "Enabling Load for ", false},
        {&frmDBProperties::testButtonClearEnabling, "Enabling Clear for ", true},
    };
    for (const auto& name : names) {
        auto db = Must(Must(Application)->Databases()->Item(name));
        if (db->DatabaseType() != vrdeng50::dbtGem) continue;
        for (const auto& probe : probes) {
            // A new dialog for each button: four GEM databases would make 12 dialogs.
            const bool enabled = OnNewDialog(db, kept, [&](frmDBProperties& d) { return (d.*probe.test)(); });
            // An error kept so far ends the test once the first dialog is gone.
            if (kept.Number != 0) ErrorFeedback::RaiseErrInfo(kept);
            // Worked out from the engine after the dialog has refreshed the status. It leaves busy
            // out, while the dialog turns the buttons off for a busy database; one that is busy
            // and has event sources would therefore fail.
            const bool expected =
                probe.clear ? db->Status() == vrdeng50::dbsLoaded : db->LogPlatformInstances()->Count() > 0;
            AssertEquals(enabled, expected, prefix + probe.message + name);
        }
    }
    window.close();
    EndUnitTestMode();
    return true;
}

}  // namespace dbpropertiestests
