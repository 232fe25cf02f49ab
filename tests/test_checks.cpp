// Contract checks and the debugger output channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "test_support.h"

namespace astar {
namespace {

TEST(Checks, ReportConditionMessageFileAndLineThenGoOn) {
    test::CheckCapture checks;
    const int line = __LINE__ + 1;
    const bool ok = ASTAR_CHECK(1 + 1 == 3, "Arithmetic - broken");
    EXPECT_FALSE(ok);
    ASSERT_EQ(checks.Failures().size(), 1u);
    const CheckFailure& f = checks.Failures()[0];
    EXPECT_EQ(f.condition, "1 + 1 == 3");
    EXPECT_EQ(f.message, "Arithmetic - broken");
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
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            setenv("ASTAR_ABORT_ON_CHECK", "1", 1);
            ASTAR_CHECK(false, "Widget - stop here");
        },
        "Widget - stop here");
}

TEST(DebugOutput, SinkCanBeReplacedAndRestored) {
    std::string seen;
    DebugOutputSink previous = SetDebugOutputSink([&](std::string_view text) { seen += text; });
    DebugOutput("UnitTest1 Success\n");
    SetDebugOutputSink(std::move(previous));
    EXPECT_EQ(seen, "UnitTest1 Success\n");
}

}  // namespace
}  // namespace astar
