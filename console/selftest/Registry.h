// The test procedures of the self-test catalogue, registered by the modules and
// windows that carry them.
//
// A procedure takes the message by reference and returns true when the test
// passed; on failure it returns false with the failure text in the message (or
// leaves the runner's default text there), or lets an error escape. It is
// registered under its catalogue procedure name, beside its code, in the
// module's or window's self-test file:
//
//     // console/frame/frmMain_selftest.cpp
//     #include "selftest/Registry.h"
//     #include "selftest/UnitTest.h"
//
//     bool frmMain::unit_testWindowSates(std::string& message) { ... }
//
//     SELFTEST_PROCEDURE("frmMain.unit_testWindowSates", [](std::string& message) {
//         return frmMain::instance().unit_testWindowSates(message);
//     });
//
// The name is the catalogue's "Procedure called" column, exactly: a window's
// method is "<window class>.unit_<test name>", a module's procedure is
// "<module>.<test name>". A name the catalogue does not hold does not compile.
// Each catalogue test is registered once; a second registration of the same
// procedure makes the test fail with "registered more than once".
//
// A catalogue test with no registered procedure runs as a failure:
// "0  frmMain(4559) testWindowSates  NOK: the window frmMain is not built yet\r\n"
// ("the module ErrorFeedback ..." for a module; "the test needs <windows>, ..."
// for a test whose own unit is built but whose windows are not). Only registered tests are
// listed to CTest (selftest.<N>); any can be run with selftest_driver <N>.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "selftest/Catalogue.h"

namespace selftest {

using Procedure = std::function<bool(std::string& message)>;

class ProcedureRegistry {
  public:
    // The registry the console program serves; filled before main by SELFTEST_PROCEDURE.
    static ProcedureRegistry& Global();

    // Registers the procedure of a catalogue test number; raises 9 for a number
    // the catalogue does not hold.
    void Add(int number, Procedure procedure);
    void Clear();

    // The procedure of a test, or nullptr when none is registered.
    const Procedure* Find(int number) const;
    // How many times the test's procedure was registered (0, 1, or more by mistake).
    int Count(int number) const;
    // The registered test numbers, ascending.
    std::vector<int> Numbers() const;

  private:
    struct Slot {
        Procedure procedure;
        int count = 0;
    };
    std::map<int, Slot> slots_;
};

// A static registration object; see SELFTEST_PROCEDURE.
struct Registration {
    Registration(int number, Procedure procedure);
};

}  // namespace selftest

#define SELFTEST_CONCAT_INNER(a, b) a##b
#define SELFTEST_CONCAT(a, b) SELFTEST_CONCAT_INNER(a, b)
#define SELFTEST_PROCEDURE(procedure, ...)                                                  \
    static const ::selftest::Registration SELFTEST_CONCAT(selftestRegistration_, __LINE__)( \
        ::selftest::CatalogueNumber(procedure), __VA_ARGS__)
