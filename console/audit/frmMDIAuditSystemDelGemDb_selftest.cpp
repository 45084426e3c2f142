// The System Audit window's Delete command on a GEM database of its Database
// View (catalogue test 138): in the unit-test mode the command hands the
// database to the Delete GEM database Wizard without showing it.
#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystem_selftest.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"

namespace {

using namespace audittest;

bool DelGEMDB(std::string&) {
    frmMDIAuditSystem& w = OpenWindow("delgemdb1", frmMDIAuditSystem::kDatabaseView);
    const int32_t row = FindGridRow(w, "GEM1", 0);
    AssertTrue(row != -1, "unit_testDelGEMDB: Test base not found");
    w.GridViews[frmMDIAuditSystem::kDatabaseView].Select(row, 0);
    AssertTrue(w.Delete(false), "unit_testDelGEMDB: Test base not erased");
    CloseWindow();
    return true;
}

}  // namespace

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDelGEMDB", DelGEMDB);
