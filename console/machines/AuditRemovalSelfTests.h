// The System Audit window's runs of the Remove Machine dialog (tests 74 and
// 75), written against the window's interface; the window's own self-test
// procedures call them:
//
//   bool frmMDIAuditSystem::unit_testRemoveMachineSelect(std::string& m) {
//       return machines::RunRemoveMachineSelect(*this, m);
//   }
#pragma once

#include <string>

#include "contracts/Audit.h"

namespace machines {

// "delsysagent", Event Source View: the dialog's click tests and its keep-data
// removal of the test machine, each on a new dialog instance.
bool RunRemoveMachineSelect(frame::IAuditSelfTest& window, std::string& message);
// "scenariobig", Machine View: keep-data removal of two machines; the second
// then stands in the root group.
bool RunDeleteSysAgent(frame::IAuditSelfTest& window, std::string& message);

// The machines the runs work on.
inline constexpr const char* kDelSysAgentMachine = "DELSYS01";
inline constexpr const char* kSecondBigMachine = "WINSRV02";

}  // namespace machines
