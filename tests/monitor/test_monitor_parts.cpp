// The inspector's plain parts: the layout rule, the frame-time history and
// the screenshot names.

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "frame_time_history.h"
#include "monitor_layout.h"
#include "screenshot_name.h"

namespace astar::front::inspector {
namespace {

// Compares each part with results worked out by hand, with no ImGui context or running world. The
// layout functions take a display size and a panel and return a rectangle; the history is filled
// past its capacity and read back. The name functions get their time and their test for existing
// files from the caller, so the results do not hang on the clock or the disk.
TEST(InspectorLayout, KeepClearMovesTheLeastAndShrinksOnlyWhenNothingFits) {
    const Rect panel{630.0f, 0.0f, 170.0f, 220.0f};  // an 800 x 600 display
    struct Case {
        const char* what;
        Rect in;
        Rect out;
    };
    // Each result takes the shorter way out. {500, 50, 200, 100} reaches x 700, so 70 to the left
    // clears the panel, while going down would take 170. {650, 200, 100, 100} needs 20 down but
    // 120 left. The last case fits nowhere at full size: beside the panel 630 x 600 remain, below
    // it 800 x 380.
    const Case cases[] = {
        {"clear already", {10, 10, 200, 100}, {10, 10, 200, 100}},
        {"a little over the panel's left edge: moved left", {500, 50, 200, 100}, {430, 50, 200, 100}},
        {"just over the panel's bottom: moved down", {650, 200, 100, 100}, {650, 220, 100, 100}},
        {"off the display: moved in", {-30, 580, 100, 100}, {0, 500, 100, 100}},
        {"too big for the display: made to fit, then moved", {0, 0, 900, 100}, {0, 220, 800, 100}},
        {"wide and tall: shrunk beside the panel", {0, 0, 800, 600}, {0, 0, 630, 600}},
    };
    for (const Case& c : cases) {
        const Rect r = KeepClear(c.in, panel, 800.0f, 600.0f);
        EXPECT_FLOAT_EQ(r.x, c.out.x) << c.what;
        EXPECT_FLOAT_EQ(r.y, c.out.y) << c.what;
        EXPECT_FLOAT_EQ(r.width, c.out.width) << c.what;
        EXPECT_FLOAT_EQ(r.height, c.out.height) << c.what;
        // Some results end exactly on the panel's edge, as 430 + 200 = 630, so touching edges must
        // not count as an overlap.
        EXPECT_FALSE(r.Overlaps(panel)) << c.what;
    }
}

TEST(InspectorLayout, TheButtonPanelIsAtTheTopRightCorner) {
    const Rect panel = PanelRect(640.0f, 480.0f);
    EXPECT_FLOAT_EQ(panel.x, 470.0f);
    EXPECT_FLOAT_EQ(panel.y, 0.0f);
    EXPECT_FLOAT_EQ(panel.width, 170.0f);
    EXPECT_FLOAT_EQ(panel.height, 220.0f);
}

TEST(InspectorLayout, DefaultWindowsCoverNeitherThePanelNorOneAnother) {
    struct Case {
        float width, height, panelHeight;  // the demo's panel reaches down over its ninth button
    };
    const Case cases[] = {{640, 480, 220}, {640, 480, 242}, {800, 600, 242}, {1024, 768, 242}, {1600, 1000, 242}};
    for (const Case& c : cases) {
        // Built by hand because the panel's height differs by case, which PanelRect has no
        // parameter for.
        const Rect panel{c.width - 170.0f, 0.0f, 170.0f, c.panelHeight};
        std::vector<Rect> placed;
        for (const Window window : kWindows) {
            const Rect r = DefaultWindowRect(window, c.width, c.height, panel);
            const std::string what = std::string(WindowTitle(window)) + " at " + std::to_string(c.width) + " x " +
                                     std::to_string(c.height);
            EXPECT_FALSE(r.Overlaps(panel)) << what;
            EXPECT_GE(r.x, 0.0f) << what;
            EXPECT_GE(r.y, 0.0f) << what;
            EXPECT_LE(r.Right(), c.width) << what;
            EXPECT_LE(r.Bottom(), c.height) << what;
            // Windows squeezed flat would pass the checks above; a least height keeps them usable.
            EXPECT_GE(r.height, 80.0f) << what;
            for (size_t i = 0; i < placed.size(); ++i)
                EXPECT_FALSE(r.Overlaps(placed[i])) << what << " covers " << WindowTitle(kWindows[i]);
            // Added after the comparison, or the window would be tested against itself. The order
            // is that of kWindows, so index i names the same window in both.
            placed.push_back(r);
        }
    }
}

TEST(FrameTimeHistory, KeepsTheLatestSamplesOldestFirst) {
    FrameTimeHistory history;
    EXPECT_EQ(history.Count(), 0u);
    // An empty history has a mean of 0 rather than a division by zero.
    EXPECT_FLOAT_EQ(history.Mean(), 0.0f);
    for (int i = 1; i <= 300; ++i) history.Add(static_cast<float>(i));
    ASSERT_EQ(history.Count(), FrameTimeHistory::kCapacity);
    // Of 1 to 300 the latest 240 remain, 61 to 300, and their mean is (61 + 300) / 2 = 180.5.
    // Dropped samples must leave the minimum too, or it would still be 1.
    EXPECT_FLOAT_EQ(history.At(0), 61.0f);
    EXPECT_FLOAT_EQ(history.At(FrameTimeHistory::kCapacity - 1), 300.0f);
    EXPECT_FLOAT_EQ(history.Min(), 61.0f);
    EXPECT_FLOAT_EQ(history.Max(), 300.0f);
    EXPECT_FLOAT_EQ(history.Mean(), 180.5f);
}

TEST(ScreenshotName, IsTheDateAndTime) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so month 4 is May.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 1;
    t.tm_hour = 13;
    t.tm_min = 45;
    t.tm_sec = 7;
    EXPECT_EQ(ScreenshotFileName(t), "astar-2024-05-01-134507.png");
}

TEST(ScreenshotName, NeverReusesAnExistingFile) {
    std::set<std::string> taken;
    const std::time_t when = 1714571107;
    // Holds the set by reference, so names inserted later are seen by the next call.
    const auto exists = [&taken](const std::string& path) { return taken.count(path) != 0; };
    const std::string first = NextScreenshotPath("shots", when, exists);
    EXPECT_EQ(first.rfind("shots/astar-", 0), 0u) << first;
    taken.insert(first);
    const std::string second = NextScreenshotPath("shots", when, exists);
    // Cutting four characters removes ".png". The number goes before the extension and starts at
    // 2, as the first file has none.
    EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-2.png");
    taken.insert(second);
    EXPECT_EQ(NextScreenshotPath("shots", when, exists), first.substr(0, first.size() - 4) + "-3.png");
    EXPECT_EQ(NextScreenshotPath("", when, exists).find('/'), std::string::npos);
}

}  // namespace
}  // namespace astar::front::inspector
