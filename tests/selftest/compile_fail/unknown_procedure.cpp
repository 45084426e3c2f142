// Must not compile: the procedure name is misspelled ("Sates" is the catalogue's).
#include "selftest/Registry.h"

SELFTEST_PROCEDURE("frmMain.unit_testWindowStates", [](std::string&) { return true; });
