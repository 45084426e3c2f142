// Catalogue test 115, frmMDIAuditSystem.unit_testAuditLoadNow: the System
// Audit window's load test, written beside the wizard it drives. The window's
// self-test file registers it with a host that reaches the window:
//
//   SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAuditLoadNow", [](std::string& message) {
//       AuditSystemLoadNowHost host{frmMDIAuditSystem::instance()};
//       return databases::unit_testAuditLoadNow(host, message);
//   });
#pragma once

#include <cstdint>
#include <string>

namespace databases {

// What the test needs of the System Audit window.
class AuditLoadNowHost {
  public:
    virtual ~AuditLoadNowHost() = default;
    // A case's start, inside its unit-test mode: frmMain loaded (not shown), the
    // window's View set to 2 (the Database View) and the window shown modeless.
    virtual void OpenDatabaseView() = 0;
    // The row of the text in column 0 of GridViews(2); -1 for none.
    virtual int32_t FindDatabaseRow(const std::string& name) = 0;
    // The text of the cell (row, 2), "Status".
    virtual std::string StatusText(int32_t row) = 0;
    // One pass of the window's automatic update.
    virtual void AutomaticUpdate() = 0;
    // frmMDIAuditSystem.AuditLoadNow with the check-only flag.
    virtual bool AuditLoadNow(bool checkOnly) = 0;
    // A case's end: the window unloaded.
    virtual void CloseDatabaseView() = 0;
};

// Case 1 on "dbloadnow": the wizard's page walk on GEM1, then "Loading..." after
// one update pass and "Loaded" two passes later. Case 2 on "noaudrole": Load is
// unavailable without QORADAUD.
bool unit_testAuditLoadNow(AuditLoadNowHost& host, std::string& message);

}  // namespace databases
