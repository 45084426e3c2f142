// The System Audit window's two self-tests of the Database Properties dialog
// (catalogue tests 80 and 107), written against what they need of the window:
// its opening on the Database View, the row search in its Database column and
// its closing. The window's own test members hand these steps over:
//
//   bool frmMDIAuditSystem::unit_testDBProperties(std::string& message) {
//       return dbpropertiestests::testDBProperties(DatabaseViewSteps(), message);
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dbpropertiestests {

struct AuditWindowSteps {
    // Loads the frame, sets the Database View (2) and shows the window.
    std::function<void()> open;
    // The grid row showing the text in the Database column (default matching), or -1.
    std::function<int32_t(const std::string& text)> findDatabaseRow;
    // Unloads the window.
    std::function<void()> close;
};

// Scenario "processdata": testProcessData and testComposeStatusStr on GEM1.
bool testDBProperties(const AuditWindowSteps& window, std::string& message);
// Scenario "dbproperties": the three button probes against each GEM database's state.
bool testDBPropertiesButtonEnabling(const AuditWindowSteps& window, std::string& message);

}  // namespace dbpropertiestests
