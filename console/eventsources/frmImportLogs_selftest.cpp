// The import dialog's self-test (test 50): the import that the scenario
// holds, and the System Audit window's automatic update that brings it.
#include <string>

#include "contracts/Audit.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "eventsources/EventSourceLookup.h"
#include "eventsources/frmImportLogs.h"
#include "frame/frmMain.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

// Passes when the platform is absent before the import and present after the automatic update. An
// error or a failed assertion ends in the catch block, which turns it into a false result.
bool frmImportLogs::unit_testAutoUpdateAfterImport(std::string&) {
    StartUnitTestMode("autoupdateafterimport", "", "");
    frmMain::instance().Load();
    // Shared by both exits, so the frame is unloaded and the test mode ended whether the test
    // passes or fails.
    auto close = [] {
        if (frmMain::hasInstance() && frmMain::instance().IsLoaded()) frmMain::instance().Unload();
        EndUnitTestMode();
    };
    try {
        auto window = frame::MakeWindowAs<frame::IAuditSelfTest>(frame::wnd::AuditSystem);
        if (!window) rt::Raise(rt::errc::CantCreateObject);
        window->SetView(0);
        window->Window().Show();
        // The platform's full name is the machine, a space and the type: a machine LAB1 gives
        // "LAB1 Microsoft_Windows".
        const std::string wanted = core::App().TestSetting("lab.machine") + " Microsoft_Windows";
        // Fetches the list anew at both calls, so the second one can see what the update brought.
        auto present = [&] {
            for (auto& s : eventsources::GetAllMachinePlatforms())
                if (s->Name() == wanted) return true;
            return false;
        };
        // Without this check the last assertion would also pass on a platform that was there
        // before the import.
        AssertTrue(!present(), "unit_testAuditProfileAutoUpdate: test platform is already present");
        core::App().ImportLogs("qorroot", core::App().TestSetting("root.password"), "d:\\tempfolder");
        if (auto* changes = frame::LoadedAuditWindow()) changes->AutomaticUpdateNow();
        AssertTrue(present(), "unit_testAuditProfileAutoUpdate: test platform is absent after update");
    } catch (...) {
        rt::Err().Clear();
        close();
        return false;
    }
    close();
    return true;
}

SELFTEST_PROCEDURE("frmImportLogs.unit_testAutoUpdateAfterImport", [](std::string& m) {
    return frmImportLogs::instance().unit_testAutoUpdateAfterImport(m);
});
