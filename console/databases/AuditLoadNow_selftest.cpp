/*
 * Plays two unit-test scenarios against the window behind the host: a load that goes through and a
 * Load command that must be unavailable. Each scenario opens and closes the view between
 * StartUnitTestMode and EndUnitTestMode. A failure in the wizard steps is held back until the
 * wizard is unloaded and released, then raised again.
 */
#include "databases/AuditLoadNow_selftest.h"

#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "databases/frmLoadDBWizard.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace databases {

namespace {

// A value of the self-tests' set-up, read before any scenario runs.
std::string TestSetting(const char* key) {
    // The second scenario passes these settings to StartUnitTestMode, so they are read through an
    // application object created just for that.
    auto probe = vrdeng50::clsApplication::Create();
    probe->UnitTestMode(true);
    return probe->TestSetting(key);
}

}  // namespace

bool unit_testAuditLoadNow(AuditLoadNowHost& host, std::string& message) {
    // Case 1: a load played at the update passes.
    StartUnitTestMode("dbloadnow", "", "");
    host.OpenDatabaseView();
    auto database = core::App().Databases()->Item("GEM1");
    AssertTrue(database != nullptr, "Assure test database is initialized");
    // Looked up once, so the status checks below rely on GEM1 keeping its row through the update
    // passes.
    const int32_t row = host.FindDatabaseRow("GEM1");
    AssertTrue(row != -1, "Assure test database row is found for test on fail");
    bool result = false;
    ErrorFeedback::ErrorRecord kept;
    // The guarded step: the wizard is unloaded and released whatever happens.
    auto step = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
            rt::CaptureCurrentException();
            // Only the first failure is kept, so a later one, for instance from Unload, cannot
            // hide its cause.
            if (kept.Number == 0) kept = ErrorFeedback::GetErrInfo();
            rt::Err().Clear();
        }
    };
    std::shared_ptr<frmLoadDBWizard> wizard;
    step([&] { wizard = ui::New<frmLoadDBWizard>(); });
    step([&] { wizard->Database(database); });
    step([&] { result = wizard->testLoadDbWizard(message, false); });
    step([&] { wizard->Unload(); });
    wizard.reset();
    if (kept.Number != 0) ErrorFeedback::RaiseErrInfo(kept);
    AssertTrue(result, "Assure result test");
    // The wizard by itself must leave the status cell alone; the first update pass is what changes
    // it.
    AssertTrue(host.StatusText(row) != "Loading...",
               "unit_testAuditLoadNow: Assure status is not set to Loading");
    host.AutomaticUpdate();
    AssertTrue(host.StatusText(row) == "Loading...", "Assure status is set to Loading");
    host.AutomaticUpdate();
    host.AutomaticUpdate();
    AssertTrue(host.StatusText(row) == "Loaded", "Assure status is set to Loaded");
    host.CloseDatabaseView();
    EndUnitTestMode();

    // Case 2: no Load without QORADAUD.
    StartUnitTestMode("noaudrole", TestSetting("test.user"), TestSetting("test.password"));
    host.OpenDatabaseView();
    AssertTrue(core::App().Databases()->Item("GEM1") != nullptr, "Assure test database is initialized");
    AssertTrue(!host.AuditLoadNow(true), "Assure context menu item Load is disabled without QORADAUD role");
    host.CloseDatabaseView();
    EndUnitTestMode();
    return true;
}

}  // namespace databases
