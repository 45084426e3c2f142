// Self-tests of the error feedback module (catalogue tests 1 to 5).
#include <string>
#include <vector>

#include "core/ErrorFeedback.h"
#include "core/EventGuard.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/ErrorInfo.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

using PublicsVrdgui::Application;
using selftest::ElementAt;

namespace ErrorFeedback {

namespace {

// A host of the test lab and a first name, one word each.
constexpr const char* kHost = "LABWKS07";
constexpr const char* kFirstName = "Miriam";

// A std::string, because the expected texts below join it to string literals with +.
const std::string kCrLfText(kCrLf);

// Asserts the elements of a split description against the expected ones, one
// assertion per element; a shorter result fails on the element access.
void CheckParameters(const std::string& description, const std::vector<std::string>& expected,
                     const std::vector<std::string>& what) {
    // The number of comparisons follows expected. what is indexed alongside it without a check, so
    // it needs at least as many texts.
    std::vector<std::string> result = GetParFromDescr(description);
    for (size_t i = 0; i < expected.size(); ++i)
        AssertEquals(ElementAt(result, static_cast<int64_t>(i)), expected[i], what[i]);
}

}  // namespace

bool testGetParFromDescr(std::string&) {
    const std::string host = kHost, name = kFirstName;
    int32_t count = 0;
    // A description without the marker may give an empty list or raise. Either way count stays 0,
    // and the test accepts both.
    rt::IgnoringFailure([&] { count = static_cast<int32_t>(GetParFromDescr("Error Message").size()); });
    AssertEquals(count, 0, "No '(par)' element(s)");

    CheckParameters("(par) " + host, {host}, {"1st '(par)' element of 1 element(s)"});
    // Each marker starts a new element, and the blanks around a value are not part of it.
    CheckParameters("(par) " + host + " (par) GEM2", {host, "GEM2"},
                    {"1st '(par)' element of 2 element(s)", "2nd '(par)' element of 2 element(s)"});
    // Brackets around the whole description are dropped: the last element is "GEM2", not "GEM2)".
    CheckParameters("((par) " + host + " (par) GEM2)", {host, "GEM2"},
                    {"1st '(par)' element of 2 element(s) between brackets",
                     "2nd '(par)' element of 2 element(s) between brackets"});
    // Three is also the most that ErrorMessageFormat hands on to the engine's GetMessage.
    CheckParameters("(par) " + name + " (par) " + host + " (par) GEM2", {name, host, "GEM2"},
                    {"1st '(par)' element of 3 element(s)", "2nd '(par)' element of 3 element(s)",
                     "3rd '(par)' element of 3 element(s)"});
    return true;
}

bool testGetHelpMsgAndContextID(std::string&) {
    // The two line ends in a row make the empty line between statement and question. The
    // comparison covers the whole text, so a changed word in the catalogue has to be changed here
    // too.
    const std::string expected80 =
        "Could not verify whether the Administrator credentials you provided exist." + kCrLfText + kCrLfText +
        "Continue anyway?";
    AssertEquals(GetHelpMsgAndContextID(80, "", "", "").Text, expected80, "Expected:" + expected80);
    // All three parameters are passed empty, which is why the quotes around the policy name
    // enclose nothing.
    const std::string expected81 = "The Policy Name '' may already exist or contain illegal characters." +
                                   kCrLfText + kCrLfText +
                                   "Only a-z, A-Z, 0-9, '-', '_', '$', '#' and spaces are allowed.";
    AssertEquals(GetHelpMsgAndContextID(81, "", "", "").Text, expected81, "Expected:" + expected81);
    return true;
}

// Makes no assertion: it passes when formatting runs through without raising.
bool testErrorMessageFormat(std::string&) {
    StartUnitTestMode("scenario1", "", "");
    Application->ErrorInfo()->GetMessage(1001, "", "", "");
    // Formatting reads the current error, so whatever the lines before left there is removed and a
    // cleared error is formatted.
    rt::Err().Clear();
    // A title that is not empty is kept by ErrorMessageFormat; the application title is not put
    // in.
    std::string message, source, title = "Unit test";
    int32_t code = 0, kind = 0, icon = 0, eventType = 0, helpContext = 0;
    ErrorMessageFormat(message, code, source, kind, icon, eventType, helpContext, title, 0);
    EndUnitTestMode();
    return true;
}

bool testErrorMessage(std::string&) {
    // Each step's error goes to the error path, and the test goes on with the next step.
    const core::EventGuard guard{"ErrorFeedback", core::EventGuard::Trace::No};
    // The guard runs the clearing step only after a failure, once HandleError has reported it, so
    // no step starts with the error of the one before.
    auto step = [&](auto&& f) { guard("testErrorMessage", f, [] { rt::Err().Clear(); }); };
    step([] { SetUnitTestMode(true); });
    // The same error is raised twice: here with only the mode switched on, and below with a
    // scenario started. While the engine reports unit test mode, HandleError fills the dialog
    // without opening it, so the run does not wait for anybody.
    step([] { rt::Raise(8016); });
    step([] { StartUnitTestMode("scenario1", "", ""); });
    step([] { rt::Raise(8016); });
    step([] { EndUnitTestMode(); });
    return true;
}

// Passes when no text function raises; the texts themselves are not compared. Both ways out end
// the unit test mode, so that the tests after this one do not inherit it.
bool testErrorFeedback(std::string& message) {
    StartUnitTestMode("scenario1", "", "");
    try {
        Application->ErrorInfo()->GetMessage(1604, "", "", "");
        ErrorRecord record;
        record.Number = 1604;
        record.Description = "Test error";
        record.Source = "Error Cause";
        try {
            RaiseErrInfo(record);
        } catch (...) {
            // Raised with errors ignored: it stays the current error for the texts below.
            rt::CaptureCurrentException();
        }
        (void)GetErrorDetailsText();
        (void)FormatErrorWithSource("Test error", 1604, "Error Cause");
        (void)FormatEngineError("Test error", 1604);
        (void)FormatEngineError("", 1604);
        // The captured error has served GetErrorDetailsText and must not stay current after the
        // test.
        rt::Err().Clear();
    } catch (...) {
        rt::CaptureCurrentException();
        // Copied before EndUnitTestMode, which may change the current error. The copy supplies the
        // test's message and is raised again at the end.
        ErrorRecord failure = GetErrInfo();
        message = failure.Description;
        EndUnitTestMode();
        RaiseErrInfo(failure);
    }
    EndUnitTestMode();
    return true;
}

}  // namespace ErrorFeedback

SELFTEST_PROCEDURE("ErrorFeedback.testGetParFromDescr", ErrorFeedback::testGetParFromDescr);
SELFTEST_PROCEDURE("ErrorFeedback.testGetHelpMsgAndContextID", ErrorFeedback::testGetHelpMsgAndContextID);
SELFTEST_PROCEDURE("ErrorFeedback.testErrorMessageFormat", ErrorFeedback::testErrorMessageFormat);
SELFTEST_PROCEDURE("ErrorFeedback.testErrorMessage", ErrorFeedback::testErrorMessage);
SELFTEST_PROCEDURE("ErrorFeedback.testErrorFeedback", ErrorFeedback::testErrorFeedback);
