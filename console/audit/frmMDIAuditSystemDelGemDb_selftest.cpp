// The System Audit window's Delete command on a GEM database of its Database
// View (catalogue test 138): in the unit-test mode the command hands the
// database to the Delete GEM database Wizard without showing it.
#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "engine/Engine.h"
#include "frame/frmMain.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

constexpr int32_t kDatabaseView = 2;

bool DelGEMDB(std::string&) {
    StartUnitTestMode("delgemdb1", "", "");
    frmMain::instance().Load();
    auto& w = frmMDIAuditSystem::instance();
    w.SetView(kDatabaseView);
    w.Show();
    ui::VSFlexGrid& grid = w.GridViews[kDatabaseView];
    const int32_t row = grid.FindRow("GEM1", -1, 0);
    AssertTrue(row != -1, "unit_testDelGEMDB: Test base not found");
    grid.Select(row, 0);
    AssertTrue(w.Delete(false), "unit_testDelGEMDB: Test base not erased");
    w.Unload();
    EndUnitTestMode();
    return true;
}

}  // namespace

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDelGEMDB", DelGEMDB);
