// Contract checks and the debugger output channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "test_support.h"

namespace astar {
namespace {

TEST(Checks, ReportConditionMessageFileAndLineThenGoOn) {
    test::CheckCapture checks;
    // Must stay directly above the check: the expected line is this one plus 1, so even a comment
    // put between the two would make the test fail.
    const int line = __LINE__ + 1;
    const bool ok = ASTAR_CHECK(1 + 1 == 3, "Arithmetic - broken");
    EXPECT_FALSE(ok);
    ASSERT_EQ(checks.Failures().size(), 1u);
    const CheckFailure& f = checks.Failures()[0];
    EXPECT_EQ(f.condition, "1 + 1 == 3");
    EXPECT_EQ(f.message, "Arithmetic - broken");
    // Searched for and not compared, since the compiler may put a directory before the file name.
    EXPECT_NE(f.file.find("test_checks.cpp"), std::string::npos);
    EXPECT_EQ(f.line, line);
    EXPECT_TRUE(ASTAR_CHECK(true, "never reported"));
    EXPECT_EQ(checks.Failures().size(), 1u);
}

TEST(Checks, DefaultHandlerWritesOneLineToStandardError) {
    ::testing::internal::CaptureStderr();
    ASTAR_CHECK(false, "Widget - out of gears");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Widget - out of gears"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(ChecksDeathTest, AbortOnCheckStopsThere) {
    // The threadsafe style runs the test binary anew for the dying statement, and the variable is
    // set inside that statement, so the setting stays in the child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            setenv("ASTAR_ABORT_ON_CHECK", "1", 1);
            ASTAR_CHECK(false, "Widget - stop here");
        },
        "Widget - stop here");
}

TEST(DebugOutput, SinkCanBeReplacedAndRestored) {
    ::testing::internal::CaptureStderr();
    std::string outer, inner;
    // Each call returns the sink it replaces. The two are put back in reverse order, and before
    // the test ends, because the lambdas refer to its local strings.
    DebugOutputSink standardError = SetDebugOutputSink([&](std::string_view text) { outer += text; });
    DebugOutputSink previous = SetDebugOutputSink([&](std::string_view text) { inner += text; });
    DebugOutput("UnitTest1 Success\n");
    // Restoring gives the earlier sink back, and then the default one.
    SetDebugOutputSink(std::move(previous));
    DebugOutput("UnitTest2 Success\n");
    SetDebugOutputSink(std::move(standardError));
    DebugOutput("UnitTest3 Success\n");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(inner, "UnitTest1 Success\n");
    EXPECT_EQ(outer, "UnitTest2 Success\n");
    // Only the third text reaches standard error, as the first two went to the replaced sinks.
    EXPECT_EQ(err, "UnitTest3 Success\n");
}

}  // namespace
}  // namespace astar
