/*
 * Checks how rt compares and displays Variants and how it raises, records and raises errors again.
 * Comparison goes by kind first and by value second, and the display text serves the messages of
 * these tests as well as being tested itself. Errors travel as C++ exceptions and also leave their
 * fields in the shared Err object, which outlives the catch, so the error tests clear it when they
 * are done.
 */
#include "rt/Variant.h"

#include <gtest/gtest.h>

#include "rt/Error.h"

namespace {

// Has no state, so two instances differ in nothing but identity, which is what the object rows
// below compare.
struct Thing : rt::Object {
    std::string ClassName() const override { return "Thing"; }
};

TEST(ValueEquals, ComparisonRules) {
    auto a = std::make_shared<Thing>();
    auto b = std::make_shared<Thing>();
    using A = rt::Variant::Array;
    // Numbers compare by value across widths, not by bits: int16 -1 is not 65535. Booleans, dates,
    // texts and numbers are separate kinds, so true differs from -1 and a date from its own
    // serial. Arrays need equal lengths and equal elements under these same rules, which is why
    // int16 1 and int32 1 still match inside them.
    struct Case {
        rt::Variant x, y;
        bool equal;
    } cases[] = {
        {int16_t(5), int32_t(5), true},  // widths do not matter
        {int16_t(-1), 65535, false},
        {int32_t(5), 5.0, true},
        {5.5, int32_t(5), false},
        {"abc", "abc", true},
        {"abc", "ABC", false},  // texts are case-sensitive
        {"5", 5, false},        // a text and a number are different kinds
        {"", rt::Variant(), false},
        {true, true, true},
        {true, -1, false},
        {rt::Date{38012.5}, rt::Date{38012.5}, true},
        {rt::Date{38012.5}, 38012.5, false},
        {A{1, "a", 2.5}, A{int16_t(1), "a", 2.5}, true},
        {A{1, "a"}, A{1, "A"}, false},
        {A{1, 2}, A{1, 2, 3}, false},
        {A{}, A{}, true},
        {rt::Variant(a), rt::Variant(a), true},
        {rt::Variant(a), rt::Variant(b), false},
        {rt::Variant(), rt::Variant(), true},
        {rt::Null{}, rt::Null{}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::ValueEquals(c.x, c.y), c.equal)
            << rt::DisplayText(c.x) << " vs " << rt::DisplayText(c.y);
        // Runs each pair the other way round, since a rule for mixed kinds could easily be written
        // for one order only.
        EXPECT_EQ(rt::ValueEquals(c.y, c.x), c.equal) << "symmetry";
    }
}

// Unlike Format, which gives an empty text for an empty Variant, this spells out Empty and Nothing
// so that a report can tell them from an empty text.
TEST(ValueEquals, DisplayTextOfReports) {
    EXPECT_EQ(rt::DisplayText(rt::Variant::Array{1, "a", true}), "(1, a, True)");
    EXPECT_EQ(rt::DisplayText(rt::Variant()), "Empty");
    EXPECT_EQ(rt::DisplayText(rt::ObjectPtr()), "Nothing");
    EXPECT_EQ(rt::DisplayText(rt::Date{38012.5}), "1/26/2004 12:00:00 PM");
}

// A number without a text of its own, such as 60000 or one above vbObjectError, gets the general
// application text. Raise is given no description here and has to fill in that same default.
TEST(Error, NumbersAndTheirTexts) {
    struct Case {
        int32_t number;
        const char* text;
    } cases[] = {
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {58, "File already exists"},
        {91, "Object variable or With block variable not set"},
        {93, "Invalid pattern string"},
        {341, "Invalid control array index"},
        {364, "Object was unloaded"},
        {429, "ActiveX component can't create object"},
        {432, "File name or class name not found during Automation operation"},
        {60000, "Application-defined or object-defined error"},
        {rt::vbObjectError + 13004, "Application-defined or object-defined error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::DefaultDescription(c.number), c.text) << c.number;
        try {
            rt::Raise(c.number, "src");
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.Number(), c.number);
            EXPECT_EQ(e.Description(), c.text);
        }
        // Read after the handler has ended: Err keeps the number and source although the exception
        // itself is gone.
        EXPECT_EQ(rt::Err().Number, c.number);
        EXPECT_EQ(rt::Err().Source, "src");
    }
    rt::Err().Clear();
}

TEST(Error, RaiseZeroIsInvalidProcedureCall) {
    try {
        rt::Raise(0);
        // Reached only if Raise(0) returns. It must throw, with 5 in place of the 0.
        FAIL();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), 5);
    }
    rt::Err().Clear();
}

TEST(Error, ReraiseKeepsEveryField) {
    try {
        rt::Err().Raise(rt::vbObjectError + 60000, "AssertEquals", "expected 1", "help.chm", 30000);
    } catch (...) {
        // Has to run inside the handler, as there is a current exception only there. It stores the
        // fields in Err, from which Reraise builds the second exception.
        rt::CaptureCurrentException();
    }
    try {
        rt::Err().Reraise();
    } catch (const rt::Error& e) {
        // Taking the base off again leaves the number the caller chose, which reads better in a
        // failure than the large negative sum.
        EXPECT_EQ(e.Number() - rt::vbObjectError, 60000);
        EXPECT_EQ(e.Source(), "AssertEquals");
        EXPECT_EQ(e.Description(), "expected 1");
        EXPECT_EQ(e.HelpFile(), "help.chm");
        EXPECT_EQ(e.HelpContext(), 30000);
    }
    rt::Err().Clear();
}

}  // namespace
