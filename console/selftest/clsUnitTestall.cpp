/*
 * Runs one catalogue test by number and turns its outcome into text. Test looks up the entry,
 * calls the registered procedure and formats a false return through FormatResult; an error raised
 * by the procedure is caught and becomes text as well. An unknown number is different: the entry
 * is looked up before the try block, so that error reaches the caller.
 */
#include "selftest/clsUnitTestall.h"

#include "rt/Error.h"

namespace {

const selftest::CatalogueEntry& EntryOf(int number) {
    const auto* entry = selftest::FindEntry(number);
    if (!entry) rt::Raise(rt::errc::NotSupported, "clsUnitTestall");
    return *entry;
}

std::string TrimBlanks(const std::string& s) {
    auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The stand-in for a procedure whose module or window is not in this build.
bool NotBuilt(const selftest::CatalogueEntry& entry, std::string& message) {
    std::string procedure(entry.procedure);
    // For "frmA.unit_Load" the unit is "frmA" and the text speaks of a window; for "Test.testTest"
    // it speaks of a module.
    std::string unit = procedure.substr(0, procedure.find('.'));
    bool window = procedure.find(".unit_") != std::string::npos;
    message = (window ? "the window " : "the module ") + unit + " is not built yet";
    return false;
}

}  // namespace

clsUnitTestall::clsUnitTestall(const selftest::ProcedureRegistry& registry) : registry_(registry) {}

std::string clsUnitTestall::TestAll() { return {}; }

std::string clsUnitTestall::GetTestName(int number) { return std::string(EntryOf(number).name); }

int16_t clsUnitTestall::GetTestNumber() { return selftest::kHighestTestNumber; }

std::string clsUnitTestall::Test(int number) {
    const auto& entry = EntryOf(number);
    const std::string location(entry.location);
    std::string accumulated;
    try {
        BeginTest();
        // Stays in place when a procedure returns false without setting a message of its own.
        std::string message = kDefaultMessage;
        currentTest_ = location;
        bool passed;
        // A number registered twice fails without running either procedure.
        if (registry_.Count(number) > 1) {
            message = std::string(entry.procedure) + " is registered more than once";
            passed = false;
        } else if (const auto* procedure = registry_.Find(number)) {
            passed = (*procedure)(message);
        } else {
            passed = NotBuilt(entry, message);
        }
        accumulated += FormatResult(location, passed, message);
    } catch (...) {
        rt::CaptureCurrentException();
        // An assertion arrives as -2147161504, and subtracting the base -2147221504 leaves 60000;
        // positive numbers are shown unchanged.
        int32_t n = rt::Err().Number;
        // Object errors show as their distance from the base (assertions as 60000).
        if (n < 0 && n > rt::vbObjectError) n -= rt::vbObjectError;
        accumulated +=
            "Error in test " + currentTest_ + " " + std::to_string(n) + " " + rt::Err().Description;
        rt::Err().Clear();
    }
    std::string result = accumulated;
    EndTest();
    return result;
}

void clsUnitTestall::BeginTest() { counter_ = 0; }

void clsUnitTestall::EndTest() {}

std::string clsUnitTestall::FormatResult(const std::string& location, bool passed,
                                         const std::string& message) {
    if (passed) return {};
    return std::to_string(counter_) + " " + TrimBlanks(Prefix()) + " " + TrimBlanks(location) +
           "  NOK: " + message + "\r\n";
}
