// The self-test automation class: lists the catalogue's tests and runs them one
// by one. A test's result is an empty text when it passed, otherwise its report
// line ("0  <location>  NOK: <message>\r\n", or "Error in test <location> <number>
// <description>" when an error stopped it).
#pragma once

#include <cstdint>
#include <string>

#include "selftest/Registry.h"

class clsUnitTestall {
  public:
    explicit clsUnitTestall(
        const selftest::ProcedureRegistry& registry = selftest::ProcedureRegistry::Global());

    // Runs nothing and returns an empty text.
    std::string TestAll();
    // Runs catalogue test N (TestN); raises 438 for a number the catalogue does not hold.
    std::string Test(int number);
    // The name string of catalogue test N (GetTestNName); raises 438 likewise.
    std::string GetTestName(int number);
    // The highest test number, 180 (not the number of tests).
    int16_t GetTestNumber();

    static constexpr const char* kDefaultMessage = "unknown error, did you assign a return value ?";

  private:
    void BeginTest();
    void EndTest();
    const std::string& Prefix() const { return prefix_; }
    std::string FormatResult(const std::string& location, bool passed, const std::string& message);

    const selftest::ProcedureRegistry& registry_;
    std::string prefix_;
    int16_t counter_ = 0;
    std::string currentTest_;
};
