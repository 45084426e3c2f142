/*
 * Compares results and turns a mismatch into a raised error, so a procedure stops at its first
 * failed check. AssertEquals settles shape, then length, then values, and each stage relies on the
 * earlier one having raised.
 */
#include "selftest/UnitTest.h"

void AssertTrue(bool condition, const std::string& what) {
    if (!condition) rt::Raise(kAssertionFailed, "AssertTrue", "Assertion failed for " + what);
}

void AssertEquals(const rt::Variant& actual, const rt::Variant& expected, const std::string& what) {
    auto fail = [](const std::string& description) {
        rt::Raise(kAssertionFailed, "AssertEquals", description);
    };
    if (expected.IsArray() && !actual.IsArray()) fail("Expected an array but found a scalar for " + what);
    if (!expected.IsArray() && actual.IsArray()) fail("Expected a scalar but found an array for " + what);
    if (!expected.IsArray()) {
        if (!rt::ValueEquals(actual, expected))
            fail("Expected " + rt::DisplayText(expected) + " but found " + rt::DisplayText(actual) + " for " +
                 what);
        return;
    }
    const auto& a = actual.ToArray();
    const auto& e = expected.ToArray();
    if (a.size() != e.size())
        fail("Expected " + std::to_string(e.size()) + " array elements but found " +
             std::to_string(a.size()) + " for " + what);
    // Stepping to the length of e stays within a as well, because unequal lengths have raised
    // above. Element numbers in the message are zero-based, and only the first difference is
    // reported.
    for (size_t i = 0; i < e.size(); ++i)
        if (!rt::ValueEquals(a[i], e[i]))
            fail("Expected " + rt::DisplayText(e[i]) + " but found " + rt::DisplayText(a[i]) +
                 " for array element " + std::to_string(i) + " for " + what);
}
