/*
 * Checks the error record behind Err(), which outlives the exception that filled it. Raise fills
 * the record and throws; CaptureCurrentException fills it from whatever exception is being
 * handled.
 */
#include "rt/Error.h"

#include <gtest/gtest.h>

namespace {

TEST(Error, RaiseSetsCurrentErrorAndThrows) {
    // The record may still hold an earlier error, so it is cleared first.
    rt::Err().Clear();
    try {
        rt::Raise(rt::errc::SubscriptOutOfRange, "mod.proc");
        FAIL() << "no throw";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), 9);
        EXPECT_EQ(e.Description(), "Subscript out of range");
    }
    EXPECT_EQ(rt::Err().Number, 9);
    EXPECT_EQ(rt::Err().Source, "mod.proc");
    rt::Err().Clear();
    EXPECT_EQ(rt::Err().Number, 0);
    EXPECT_TRUE(rt::Err().Description.empty());
}

TEST(Error, EngineBaseArithmetic) {
    EXPECT_EQ(rt::vbObjectError, -2147221504);
    EXPECT_EQ(rt::vbObjectError + 60000, -2147161504);
    EXPECT_EQ((rt::vbObjectError + 13004) - rt::vbObjectError, 13004);
}

TEST(Error, CaptureForeignExceptions) {
    try {
        throw std::out_of_range("x");
    } catch (...) {
        // This works only inside a catch block. out_of_range becomes 9, while an rt::Error keeps
        // its own number and text.
        rt::CaptureCurrentException();
    }
    EXPECT_EQ(rt::Err().Number, 9);
    try {
        throw rt::Error(rt::vbObjectError + 5, "eng", "Lost (par)x(par)");
    } catch (...) {
        rt::CaptureCurrentException();
    }
    EXPECT_EQ(rt::Err().Number, rt::vbObjectError + 5);
    EXPECT_EQ(rt::Err().Description, "Lost (par)x(par)");
}

}  // namespace
