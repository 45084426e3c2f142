// Self-tests of the frame window (catalogue tests 57 to 62).
#include <filesystem>
#include <string>
#include <system_error>

#include "contracts/Audit.h"
#include "core/PublicsVrdgui.h"
#include "core/clsRegistryKeyVrdgui.h"
#include "engine/Application.h"
#include "frame/frmMain.h"
#include "os/Registry.h"
#include "os/Settings.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace frmMainTests {

// The frame's window states stay where the per-user settings store keeps them:
// the registry of the current user below the store's fixed key.
bool unit_testWindowSates(frmMain&, std::string&) {
    const std::string app(frame::kWindowStatesApp);
    os::SaveSetting(app, "Test", "Test", app);
    rt::Variant value;
    {
        clsRegistryKeyVrdgui registry;
        registry.Handle(os::HKEY_CURRENT_USER);
        auto key = registry.OpenKey(std::string(os::kAppSettingsKey) + "\\" + app + "\\Test", os::KEY_READ);
        if (key) value = key->Value("Test");
    }
    os::DeleteSetting(app, "Test");
    AssertEquals(value, app, "unit_testWindowSates: Assure v4.5-release key is retained");
    return true;
}

namespace {

// A value of the self-tests' set-up (the test user and its password), read
// before any scenario runs.
std::string TestSetting(const char* key) {
    auto probe = vrdeng50::clsApplication::Create();
    probe->UnitTestMode(true);
    return probe->TestSetting(key);
}

// A Tools command of the frame answers, asked check-only, that a user without
// QORADAUD may not run it and one with every role may; no dialog opens.
bool RoleGatedToolsCommand(frmMain& frame, bool (frmMain::*command)(bool), const std::string& name) {
    StartUnitTestMode("noaudrole", TestSetting("test.user"), TestSetting("test.password"));
    frame.Show();
    AssertTrue(!(frame.*command)(true),
               "Assure menu item tools, " + name + " is disabled without QORADAUD role");
    frame.Unload();
    EndUnitTestMode();

    StartUnitTestMode("allroles", "", "");
    frame.Show();
    AssertTrue((frame.*command)(true), "Assure menu item tools, " + name + " is enabled with QORADAUD role");
    frame.Unload();
    EndUnitTestMode();
    return true;
}

}  // namespace

bool unit_testSetExportSchedule(frmMain& frame, std::string&) {
    return RoleGatedToolsCommand(frame, &frmMain::SetExportSchedule, "Set Export Schedule");
}

bool unit_testImportLogData(frmMain& frame, std::string&) {
    return RoleGatedToolsCommand(frame, &frmMain::ImportLogData, "Import Log Data");
}

namespace {

// The System Audit window made for the frame (its one instance), or nullptr.
std::shared_ptr<frame::IAuditSelfTest> AuditWindow() {
    return frame::MakeWindowAs<frame::IAuditSelfTest>(frame::wnd::AuditSystem);
}

// A sub-test's trap: the System Audit window is unloaded and the failure answered.
bool UnloadAuditAfterFailure() {
    rt::Err().Clear();
    rt::IgnoringFailure([&] {
        if (auto audit = AuditWindow(); audit && audit->IsWindowLoaded()) audit->Window().Unload();
    });
    return false;
}

// Sorts the machine view as a header click on col with order would, then closes it.
bool testWriteSortPrecondition(frmMain& frame, int32_t col, int16_t order) {
    frame.OpenNavigateNode(false);
    try {
        frame.OpenSystemAuditView(0, false, false);
        auto audit = selftest::Must(AuditWindow());
        audit->testGridsort(col, order, 0);
        audit->Window().Unload();
        return true;
    } catch (...) {
        return UnloadAuditAfterFailure();
    }
}

// The machine view opens again with the sort stored; a new column is set before it closes.
bool testVerifySortPrecondition(frmMain& frame, int32_t newCol, int32_t expectedCol, int16_t expectedOrder) {
    try {
        frame.OpenSystemAuditView(0, false, false);
        auto audit = selftest::Must(AuditWindow());
        AssertTrue(audit->SortCol() == expectedCol,
                   "unit_testStoreFormSettings:Invalid precondition sort column");
        AssertTrue(audit->SortOrder() == expectedOrder,
                   "unit_testStoreFormSettings:Invalid precondition sort column order");
        audit->SetSortCol(newCol);
        audit->Window().Unload();
        return true;
    } catch (...) {
        return UnloadAuditAfterFailure();
    }
}

bool testNewSortValue(frmMain& frame, int32_t expectedCol) {
    try {
        frame.OpenSystemAuditView(0, false, false);
        auto audit = selftest::Must(AuditWindow());
        AssertTrue(audit->SortCol() == expectedCol, "unit_testStoreFormSettings:Invalid sort column value");
        audit->Window().Unload();
        return true;
    } catch (...) {
        return UnloadAuditAfterFailure();
    }
}

}  // namespace

// The sort of the machine view survives closing and reopening the System Audit window.
bool unit_testStoreFormSettings(frmMain& frame, std::string&) {
    StartUnitTestMode("storeviewsettings", "", "");
    frame.Show();
    try {
        frame.OpenNavigateNode(false);
        frame.SkipGridViewSettings = false;
        AssertTrue(testWriteSortPrecondition(frame, 2, 0),
                   "unit_testStoreFormSettings: write precondition error");
        AssertTrue(testVerifySortPrecondition(frame, 3, 2, 0),
                   "unit_testStoreFormSettings: verify precondition error");
        AssertTrue(testNewSortValue(frame, 3), "unit_testStoreFormSettings: error when set new sort value");
        frame.SkipGridViewSettings = true;
        frame.Unload();
        EndUnitTestMode();
        return true;
    } catch (...) {
        rt::Err().Clear();
        frame.SkipGridViewSettings = true;
        rt::IgnoringFailure([&] { frame.Unload(); });
        EndUnitTestMode();
        return false;
    }
}

}  // namespace frmMainTests

// A click on a main tool while the engine has a simulated error armed lets no error out.
bool frmMain::unit_testSSActiveToolBars_ToolClick(std::string&) {
    StartUnitTestMode("emailexcerptswithtegs", "", "");
    ui::Tool& tool = SSActiveToolBars->Tools("ID_MAINEMAILEXCERPT");
    PublicsVrdgui::Application->ArmSimulatedError(60000, 0);
    SSActiveToolBars_ToolClick(tool);
    PublicsVrdgui::Application->ClearSimulatedError();
    EndUnitTestMode();
    return true;
}

// A missing toolbar layout file is written again when the layout is loaded.
bool frmMain::unit_testToolbarConfigLoading(std::string&) {
    const std::filesystem::path file = ToolbarLayoutFile();
    std::error_code ec;
    AssertTrue(std::filesystem::exists(file, ec), "unit_testToolbarConfigLoading: config file should exists");
    AssertTrue(std::filesystem::remove(file, ec), "unit_testToolbarConfigLoading: config file not erased");
    LoadToolbarLayout();
    AssertTrue(std::filesystem::exists(file, ec), "unit_testToolbarConfigLoading: config file should exists");
    return true;
}

SELFTEST_PROCEDURE("frmMain.unit_testWindowSates", [](std::string& message) {
    return frmMainTests::unit_testWindowSates(frmMain::instance(), message);
});
SELFTEST_PROCEDURE("frmMain.unit_testSSActiveToolBars_ToolClick", [](std::string& message) {
    return frmMain::instance().unit_testSSActiveToolBars_ToolClick(message);
});
SELFTEST_PROCEDURE("frmMain.unit_testSetExportSchedule", [](std::string& message) {
    return frmMainTests::unit_testSetExportSchedule(frmMain::instance(), message);
});
SELFTEST_PROCEDURE("frmMain.unit_testImportLogData", [](std::string& message) {
    return frmMainTests::unit_testImportLogData(frmMain::instance(), message);
});
SELFTEST_PROCEDURE("frmMain.unit_testStoreFormSettings", [](std::string& message) {
    return frmMainTests::unit_testStoreFormSettings(frmMain::instance(), message);
});
SELFTEST_PROCEDURE("frmMain.unit_testToolbarConfigLoading", [](std::string& message) {
    return frmMain::instance().unit_testToolbarConfigLoading(message);
});
