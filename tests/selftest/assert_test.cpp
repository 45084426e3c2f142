/*
 * Checks what AssertTrue and AssertEquals raise: a passing check raises nothing, a failing one
 * raises an rt::Error whose number, source and description are compared. Raised turns a call into
 * an optional error, so a test can examine it as a value. The AssertEquals cases come from a table
 * and run through one parameterised test.
 */
#include <gtest/gtest.h>

#include <optional>

#include "selftest/UnitTest.h"

namespace {

using rt::Variant;
using Array = rt::Variant::Array;

// The assertion error of a call, or nothing when it raised none.
template <class F>
std::optional<rt::Error> Raised(F f) {
    try {
        f();
    } catch (const rt::Error& e) {
        // The current error is reset along with the catch, so the next case does not start with
        // this one's error.
        rt::Err().Clear();
        return e;
    }
    return std::nullopt;
}

TEST(AssertTrue, PassesOrRaisesTheAssertionError) {
    EXPECT_FALSE(Raised([] { AssertTrue(true, "fine"); }));
    auto e = Raised([] { AssertTrue(false, "the tree is filled"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number(), -2147161504);
    // The same number as a bit pattern: 0x80040000 is -2147221504, and adding 60000 (0xEA60) gives
    // -2147161504.
    EXPECT_EQ(e->Number(), static_cast<int32_t>(0x8004EA60u));
    EXPECT_EQ(e->Source(), "AssertTrue");
    EXPECT_EQ(e->Description(), "Assertion failed for the tree is filled");
}

struct EqualsCase {
    const char* label;
    Variant actual, expected;
    const char* description;  // nullptr: passes
};

void PrintTo(const EqualsCase& c, std::ostream* os) { *os << c.label; }

class AssertEqualsTest : public ::testing::TestWithParam<EqualsCase> {};

TEST_P(AssertEqualsTest, Checks) {
    const auto& c = GetParam();
    auto e = Raised([&] { AssertEquals(c.actual, c.expected, "what"); });
    if (!c.description) {
        // The streamed text is evaluated only if the expectation fails, so an empty optional is
        // not dereferenced when the case passes.
        EXPECT_FALSE(e) << e->Description();
        return;
    }
    // ASSERT_TRUE leaves the test when nothing was raised, which the dereferences below depend on.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number(), kAssertionFailed);
    EXPECT_EQ(e->Source(), "AssertEquals");
    EXPECT_EQ(e->Description(), c.description);
}

// Arguments go in as actual, then expected, but the message names the expected value first.
// Integer widths and integer against double compare by value, while the text "5" and the number 5
// differ although both print as 5. Arrays of different length are reported by their counts, and
// element positions count from 0, so "x" against "b" is element 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssertEqualsTest,
    ::testing::Values(
        EqualsCase{"integer_widths", Variant(int16_t{7}), Variant(int32_t{7}), nullptr},
        EqualsCase{"integer_and_double", Variant(int32_t{2}), Variant(2.0), nullptr},
        EqualsCase{"equal_texts", Variant("abc"), Variant("abc"), nullptr},
        EqualsCase{"letter_case", Variant("abc"), Variant("ABC"), "Expected ABC but found abc for what"},
        EqualsCase{"numbers", Variant(int32_t{4}), Variant(int32_t{3}), "Expected 3 but found 4 for what"},
        EqualsCase{"text_against_number", Variant("5"), Variant(int32_t{5}),
                   "Expected 5 but found 5 for what"},
        EqualsCase{"booleans", Variant(false), Variant(true), "Expected True but found False for what"},
        EqualsCase{"empty_arrays", Variant(Array{}), Variant(Array{}), nullptr},
        EqualsCase{"equal_arrays", Variant(Array{int16_t{1}, "b"}), Variant(Array{int32_t{1}, "b"}), nullptr},
        EqualsCase{"array_expected", Variant(int32_t{1}), Variant(Array{int32_t{1}}),
                   "Expected an array but found a scalar for what"},
        EqualsCase{"scalar_expected", Variant(Array{int32_t{1}}), Variant(int32_t{1}),
                   "Expected a scalar but found an array for what"},
        EqualsCase{"element_count", Variant(Array{1, 2, 3}), Variant(Array{1, 2, 3, 4}),
                   "Expected 4 array elements but found 3 for what"},
        EqualsCase{"element", Variant(Array{"a", "x", "y"}), Variant(Array{"a", "b", "c"}),
                   "Expected b but found x for array element 1 for what"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
