// --stats figures: frames, frames per second, median and 99th percentile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/frame_stats.h"

namespace astar::front {
namespace {

// Checks the timing summary first on bare sample lists and then through the frame collector built
// on it. The first test feeds SummarizeTimings unsorted, empty and skewed lists; the second adds
// three times per frame to a FrameStats and reads back the summary and its text report. Times go
// in as milliseconds, while the total comes out in seconds.
TEST(ShellFrameStats, MedianAndNinetyNinthPercentileFollowTheirRules) {
    struct Case {
        const char* name;
        std::vector<double> samples;
        double median, p99;
    };
    std::vector<double> hundred, thousand, tail;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // given out of order
    for (int i = 1; i <= 1000; ++i) thousand.push_back(i);
    for (int i = 0; i < 99; ++i) tail.push_back(1.0);
    tail.push_back(50.0);  // one slow frame in a hundred
    // The 99th percentile is a sample itself, not an interpolation: of 100 sorted samples it is
    // the 99th, of 1000 the 990th, and of three the largest.
    const Case cases[] = {
        {"none", {}, 0.0, 0.0},
        {"one", {4.0}, 4.0, 4.0},
        {"odd count", {3.0, 1.0, 2.0}, 2.0, 3.0},
        {"even count: mean of the middle two", {4.0, 1.0, 3.0, 2.0}, 2.5, 4.0},
        {"1 to 100", hundred, 50.5, 99.0},
        {"1 to 1000", thousand, 500.5, 990.0},
        {"one slow frame in a hundred stays above the 99th", tail, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimingSummary summary = SummarizeTimings(c.samples);
        EXPECT_DOUBLE_EQ(summary.medianMs, c.median);
        EXPECT_DOUBLE_EQ(summary.p99Ms, c.p99);
    }
}

TEST(ShellFrameStats, SummaryCountsFramesAndFramesPerSecondFromTheFrameTimes) {
    FrameStats stats;
    EXPECT_EQ(stats.Summarize().framesPerSecond, 0.0);
    // Whole-frame times drive the rate: 50 x 10 ms + 50 x 30 ms = 2000 ms, so 100 frames in 2 s
    // give 50 fps.
    for (int i = 0; i < 50; ++i) stats.Add({0.25, 1.0, 10.0});
    for (int i = 0; i < 50; ++i) stats.Add({0.75, 3.0, 30.0});
    const FrameStatsSummary summary = stats.Summarize();
    EXPECT_EQ(summary.frames, 100);
    EXPECT_DOUBLE_EQ(summary.seconds, 2.0);
    EXPECT_DOUBLE_EQ(summary.framesPerSecond, 50.0);
    EXPECT_DOUBLE_EQ(summary.move.medianMs, 0.5);
    EXPECT_DOUBLE_EQ(summary.move.p99Ms, 0.75);
    EXPECT_DOUBLE_EQ(summary.renderCpu.medianMs, 2.0);
    EXPECT_DOUBLE_EQ(summary.frame.p99Ms, 30.0);
    const std::string report = stats.Report();
    EXPECT_NE(report.find("frames 100, 50.0 fps"), std::string::npos) << report;
    EXPECT_NE(report.find("move"), std::string::npos);
    EXPECT_NE(report.find("render (CPU)"), std::string::npos);
    EXPECT_NE(report.find("whole frame"), std::string::npos);
}

}  // namespace
}  // namespace astar::front
