/*
 * Pins down the conversions between text, numbers and variants in rt: parsing, rounding, range
 * checks, integer division and number texts. Most tests run a table of inputs and expected
 * results, then check failures by error number through ErrorOf. In those checks 5 stands for a bad
 * argument, 6 for overflow, 11 for division by zero and 13 for a type mismatch.
 */
#include "rt/Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "rt/Error.h"

namespace {

// Gives 0 when f does not throw, so a missing error shows up as a wrong number. Other exception
// types pass through and fail the test.
int32_t ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.Number();
    }
    return 0;
}

// Blanks, tabs and line feeds are skipped even between digits, so "1615 198th" reads as 1615198
// and stops at the t. Hex of up to four digits is taken as signed 16-bit, so &HFFFF is -1 but
// &HFFFFFF is 16777215. An incomplete exponent is dropped: "1e+" gives 1.
TEST(Convert, ValReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double want;
    } cases[] = {
        {"", 0},
        {"99", 99},
        {"-1", -1},
        {"- 3", -3},
        {"+7", 7},
        {"  1615 198th Street N.E.", 1615198},
        {"12abc", 12},
        {"2.5.1", 2.5},
        {".5", 0.5},
        {"1.5e2", 150},
        {"1.5D2", 150},
        {"1e", 1},
        {"1e+", 1},
        {"#1", 0},
        {"$1", 0},
        {"()", 0},
        {"xxxxxxxxxxxxx", 0},
        {"--1", 0},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&HFFFFFF", 16777215},
        {"&HFFFFFFFF", -1},
        {"&hff", 255},
        {"&O17", 15},
        {"&17", 15},
        {"&H", 0},
        {"&HFFzz", 255},
        {"23 x", 23},
        {"1\t0\n0", 100},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::Val(c.text), c.want) << '"' << c.text << '"';
    EXPECT_EQ(ErrorOf([] { rt::Val("1e400"); }), 6);
    EXPECT_EQ(ErrorOf([] { rt::Val("&H100000000"); }), 6);
}

TEST(Convert, RoundingHalvesToEven) {
    struct Case {
        double in, want;
    } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},    {-0.5, 0},
                 {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {1e16, 1e16}};
    for (const auto& c : cases) EXPECT_EQ(rt::RoundHalfEven(c.in), c.want) << c.in;
    // Ties are judged on the decimal digits: 2.345 lies between 2.34 and 2.35 and goes to the even
    // 4, and 2.355 goes up to the even 6.
    EXPECT_DOUBLE_EQ(rt::Round(2.345, 2), 2.34);
    EXPECT_DOUBLE_EQ(rt::Round(2.355, 2), 2.36);
    EXPECT_DOUBLE_EQ(rt::Round(-2.345, 2), -2.34);
    EXPECT_DOUBLE_EQ(rt::Round(1.25, 1), 1.2);
    EXPECT_EQ(rt::Round(7.5), 8);
    EXPECT_EQ(ErrorOf([] { rt::Round(1, -1); }), 5);
}

TEST(Convert, FixedTextRoundsTheDecimalForm) {
    struct Case {
        double in;
        int decimals;
        // True sends a tie to the even digit, false away from zero: 0.125 at two places becomes
        // 0.12 or 0.13.
        bool even;
        const char* want;
    } cases[] = {
        {2.5, 0, false, "3"},
        {2.5, 0, true, "2"},
        {0.125, 2, false, "0.13"},
        {0.125, 2, true, "0.12"},
        {1.005, 2, false, "1.01"},
        {999.995, 2, false, "1000.00"},
        {-0.001, 2, false, "0.00"},
        {-1.5, 0, false, "-2"},
        {12, 3, false, "12.000"},
        {0, 0, false, "0"},
        {123456789.5, 0, false, "123456790"},
    };
    // As a double 1.005 lies slightly below its decimal form, so rounding the binary value would
    // give 1.00. A result that rounds to zero loses its minus sign.
    for (const auto& c : cases) EXPECT_EQ(rt::FixedText(c.in, c.decimals, c.even), c.want) << c.in;
}

TEST(Convert, CLngAndCInt) {
    EXPECT_EQ(rt::CLng("2.5"), 2);
    EXPECT_EQ(rt::CLng("3.5"), 4);
    EXPECT_EQ(rt::CLng(-2.5), -2);
    EXPECT_EQ(rt::CLng(" 42 "), 42);
    EXPECT_EQ(rt::CLng("&HFFFF"), -1);
    EXPECT_EQ(rt::CLng(true), -1);
    EXPECT_EQ(rt::CLng(rt::Variant()), 0);
    EXPECT_EQ(rt::CInt(32766.5), 32766);
    EXPECT_EQ(rt::CInt(-32768.5), -32768);
    EXPECT_EQ(rt::CDbl("1.5e3"), 1500);
    // The range is checked after rounding: 32766.5 goes to the even 32766 and fits, while 32767.5
    // becomes 32768 and overflows. An empty text is a mismatch, though an empty variant converts
    // to 0.
    struct Bad {
        rt::Variant v;
        bool sixteen;
        int32_t err;
    } bad[] = {
        {"abc", false, 13},       {"", false, 13},
        {"12abc", false, 13},     {2147483648.0, false, 6},
        {2147483647.5, false, 6}, {"99999999999", false, 6},
        {32767.5, true, 6},       {int32_t(40000), true, 6},
        {"port", true, 13},       {rt::Variant::Array{}, false, 13},
    };
    for (const auto& b : bad)
        EXPECT_EQ(ErrorOf([&] { b.sixteen ? (void)rt::CInt(b.v) : (void)rt::CLng(b.v); }), b.err)
            << rt::DisplayText(b.v);
    EXPECT_EQ(rt::CheckedInt16(-32768), -32768);
    // Out-of-range values must fail, not wrap: the low 16 bits of 65535 would read as -1.
    EXPECT_EQ(ErrorOf([] { rt::CheckedInt16(65535); }), 6);
    EXPECT_EQ(ErrorOf([] { rt::CheckedInt16(-65536); }), 6);
    EXPECT_EQ(ErrorOf([] { rt::CSng(1e300); }), 6);
}

// Operands are rounded first, then the quotient is cut toward zero and the remainder takes the
// sign of the dividend: -7 by 2 gives -3 and -1.
TEST(Convert, IntegerDivisionAndMod) {
    struct Case {
        rt::Variant a, b;
        int32_t div, mod;
    } cases[] = {
        {7, 2, 3, 1},   {-7, 2, -3, -1},  {7, -3, -2, 1}, {7.5, 2, 4, 0},  // 7.5 rounds to 8
        {6.5, 2, 3, 0}, {"9", "2", 4, 1}, {0, 5, 0, 0},   {int16_t(100), 7, 14, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::IntDiv(c.a, c.b), c.div) << rt::DisplayText(c.a) << " \\ " << rt::DisplayText(c.b);
        EXPECT_EQ(rt::Mod(c.a, c.b), c.mod) << rt::DisplayText(c.a) << " Mod " << rt::DisplayText(c.b);
    }
    EXPECT_EQ(ErrorOf([] { rt::IntDiv(5, 0); }), 11);
    EXPECT_EQ(ErrorOf([] { rt::Mod(5, 0.4); }), 11);  // 0.4 rounds to 0
    EXPECT_EQ(ErrorOf([] { rt::IntDiv(INT32_MIN, -1); }), 6);
    // The remainder is 0, but C++ leaves INT32_MIN % -1 undefined, so this pair cannot go straight
    // to the operator.
    EXPECT_EQ(rt::Mod(INT32_MIN, -1), 0);
    EXPECT_EQ(ErrorOf([] { rt::IntDiv("x", 1); }), 13);
}

TEST(Convert, NumberTexts) {
    struct Case {
        double d;
        const char* want;
    } cases[] = {
        {0.1, "0.1"},
        {100, "100"},
        {-0.0, "0"},
        {1e15, "1E+15"},
        {1.0 / 3, "0.333333333333333"},
        {123456789.125, "123456789.125"},
        {1e-5, "1E-05"},
        {-2.5, "-2.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::NumberText(c.d), c.want) << c.d;
    EXPECT_EQ(rt::SingleText(3.14159265f), "3.141593");
    EXPECT_EQ(rt::SingleText(1234.5f), "1234.5");
    // Str keeps a leading blank where the minus sign would stand and drops the zero before the
    // point.
    EXPECT_EQ(rt::Str(5), " 5");
    EXPECT_EQ(rt::Str(-5), "-5");
    EXPECT_EQ(rt::Str(0.5), " .5");
    EXPECT_EQ(rt::Str(-0.5), "-.5");
    EXPECT_EQ(rt::Hex(255), "FF");
    EXPECT_EQ(rt::Hex(-1), "FFFFFFFF");
    // The width follows the argument's type: -1 gives four digits as int16_t and eight as int.
    EXPECT_EQ(rt::Hex(int16_t(-1)), "FFFF");
    EXPECT_EQ(rt::CStr(2.5), "2.5");
}

}  // namespace
