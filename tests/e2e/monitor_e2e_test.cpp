// End-to-end tests of the inspector inside astar-demo: F1 shows it, clicks
// on the floor still set goals, its self-test button runs the nine
// self-tests while the hero walks on, and F12 saves a dated screenshot.
// The real program on a private X server, driven by script files, judged by
// its screenshots and its debug log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "demo_process.h"
#include "demo_session.h"
#include "monitor_layout.h"
#include "png_image.h"
#include "view_math.h"
#include "virtual_display.h"

namespace astar::e2e {
namespace {

namespace fs = std::filesystem;
using front::inspector::Rect;
using front::inspector::Window;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const Rgb kRed{255, 0, 0};

// The button panel as the demo keeps it clear: 170 wide at the right edge,
// down to the bottom of its ninth button (10 + 26 * 8 + 24).
Rect ButtonPanel() { return {kWidth - 170.0f, 0.0f, 170.0f, 242.0f}; }

Rect WindowRect(Window window) { return front::inspector::DefaultWindowRect(window, kWidth, kHeight, ButtonPanel()); }

class InspectorEndToEnd : public DemoSession {
protected:
    InspectorEndToEnd() : DemoSession("Inspector") {}
    // Runs a script (in the test's folder, which is the working directory)
    // with the debug log in log.txt.
    DemoRun RunScript(const std::string& text) {
        const std::string script = (m_dir / "input.txt").string();
        std::ofstream(script) << text;
        DemoProcess demo(ASTAR_DEMO_PATH, Environment());
        return demo.Run({"--fixed-dt", "0.0166667", "--no-message-box", "--log", "log.txt", "--script", script},
                        m_dir.string());
    }

    std::string Log() const { return ReadFile((m_dir / "log.txt").string()); }

    static std::string Click(Pixel p) { return "click " + std::to_string(p.x) + " " + std::to_string(p.y); }
};

int CountInRect(const PngImage& image, const Rect& r, const std::function<bool(const Rgb&)>& is) {
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.Bottom()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.Right()); ++x)
            if (image.Contains(x, y) && is(image.At(x, y))) ++count;
    return count;
}

int Area(const Rect& r) { return static_cast<int>(r.width) * static_cast<int>(r.height); }

Rect Inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

// The body of a window below its title bar.
Rect Body(const Rect& r) { return {r.x + 4.0f, r.y + 24.0f, r.width - 8.0f, r.height - 28.0f}; }
Rect TitleBar(const Rect& r) { return {r.x + 2.0f, r.y + 2.0f, r.width - 4.0f, 18.0f}; }

// The windows' almost opaque dark background.
bool IsWindowBackground(const Rgb& c) {
    return std::max({c.r, c.g, c.b}) < 48 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 16;
}
bool IsLight(const Rgb& c) { return c.r > 190 && c.g > 190 && c.b > 190; }
// The blue of a button face.
bool IsButtonBlue(const Rgb& c) { return c.b > 90 && c.b > c.r + 45 && c.g > c.r + 15; }

// A floor cell that no inspector window and not the panel covers, well
// away from their edges and below the text panel's lines: the one nearest
// the hero's corner.
bool FindFreeCell(int& row, int& col, Pixel& at) {
    const View view = StartView();
    for (int r = 4; r < 20; ++r)
        for (int c = 4; c < 20; ++c) {
            const Pixel p = view.Cell(r, c);
            if (p.y < 140 || p.x < 0 || p.x >= kWidth || p.y >= kHeight) continue;
            bool covered = Inset(ButtonPanel(), -16.0f).Contains(static_cast<float>(p.x), static_cast<float>(p.y));
            for (const Window w : front::inspector::kWindows)
                covered = covered || Inset(WindowRect(w), -16.0f).Contains(static_cast<float>(p.x), static_cast<float>(p.y));
            if (covered) continue;
            row = r;
            col = c;
            at = p;
            return true;
        }
    return false;
}

// The centre of the blue button face inside a window's body.
bool FindButton(const PngImage& image, const Rect& window, Pixel& centre) {
    const Rect body = Body(window);
    int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(body.y); y < static_cast<int>(body.Bottom()); ++y)
        for (int x = static_cast<int>(body.x); x < static_cast<int>(body.Right()); ++x)
            if (image.Contains(x, y) && IsButtonBlue(image.At(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0 || (x1 - x0) < 40 || (y1 - y0) < 10) return false;
    centre = {(x0 + x1) / 2, (y0 + y1) / 2};
    return true;
}

TEST_F(InspectorEndToEnd, F1ShowsTheWindowsAndLeavesTheButtonPanelAsItWas) {
    const DemoRun run = RunScript(Frame(0, "screenshot closed.png") + Frame(1, "key F1") + Frame(3, "screenshot open.png") +
                                  Frame(4, "key F1") + Frame(6, "screenshot closed-again.png") + Frame(7, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PngImage closed = Shot("closed.png"), open = Shot("open.png"), again = Shot("closed-again.png");
    ASSERT_EQ(open.Width(), kWidth);
    ASSERT_EQ(open.Height(), kHeight);

    for (const Window w : front::inspector::kWindows) {
        const Rect r = WindowRect(w);
        const char* title = front::inspector::WindowTitle(w);
        // Open: the window's dark body where the layout puts it, its title in light letters.
        EXPECT_GT(CountInRect(open, Body(r), IsWindowBackground), Area(Body(r)) / 3) << title;
        EXPECT_GT(CountInRect(open, TitleBar(r), IsLight), 20) << title;
        // Closed, before and after: the scene there.
        EXPECT_LT(CountInRect(closed, Body(r), IsWindowBackground), Area(Body(r)) / 10) << title;
        EXPECT_LT(CountInRect(again, Body(r), IsWindowBackground), Area(Body(r)) / 10) << title;
    }

    // The button panel, pixel for pixel as without the inspector.
    int differ = 0;
    const Rect panel = ButtonPanel();
    for (int y = 0; y < static_cast<int>(panel.Bottom()); ++y)
        for (int x = static_cast<int>(panel.x); x < kWidth; ++x)
            if (!Near(open.At(x, y), closed.At(x, y), 0)) ++differ;
    EXPECT_EQ(differ, 0);
}

TEST_F(InspectorEndToEnd, AClickOnTheFloorWithTheInspectorOpenSetsAGoalAndOneOnAWindowDoesNot) {
    int row = 0, col = 0;
    Pixel floor{};
    ASSERT_TRUE(FindFreeCell(row, col, floor)) << "no floor cell clear of the inspector's windows";
    const Rect machines = WindowRect(Window::kMachines);
    const Pixel onWindow{static_cast<int>(machines.x + machines.width / 2), static_cast<int>(machines.y + machines.height / 2)};

    // A click on a window: the inspector's, no goal.
    DemoRun run = RunScript(Frame(1, "key P") + Frame(2, "key F1") + Frame(4, Click(onWindow)) + Frame(6, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Log().find("MSG_SetGoal"), std::string::npos) << Log();

    // A click on the floor beside the windows: a goal, and its route drawn
    // at once (single step off), ending in the clicked cell.
    run = RunScript(Frame(1, "key P") + Frame(2, "key F1") + Frame(4, Click(onWindow)) + Frame(6, Click(floor)) +
                    Frame(7, "screenshot route.png") + Frame(8, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(Log().find("MSG_SetGoal"), std::string::npos) << Log();
    const PngImage image = Shot("route.png");
    EXPECT_GT(CountNear(image, floor, 10, kRed), 3) << "cell " << row << "," << col << " at " << floor.x << "," << floor.y;
    // The windows are still there.
    EXPECT_GT(CountInRect(image, Body(machines), IsWindowBackground), Area(Body(machines)) / 3);
}

TEST_F(InspectorEndToEnd, TheSelfTestButtonRunsTheNineSelfTestsWhileTheHeroWalksOn) {
    // Where the button is: found in a picture of the open inspector.
    DemoRun run = RunScript(Frame(1, "key F1") + Frame(3, "screenshot open.png") + Frame(4, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Pixel button{};
    ASSERT_TRUE(FindButton(Shot("open.png"), WindowRect(Window::kSelfTests), button));

    // A route begun with a single-step search, then the button; the route is
    // walked to its end after the self-tests have reported.
    int row = 0, col = 0;
    Pixel floor{};
    ASSERT_TRUE(FindFreeCell(row, col, floor));
    run = RunScript(Frame(1, "key F1") + Frame(3, Click(floor)) + Frame(5, Click(button)) +
                    Frame(60, "screenshot tests.png") + Frame(900, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = Log();
    size_t lastSuccess = 0;
    for (const char* test : {"UnitTest1", "UnitTest2a", "UnitTest2b", "UnitTest2c", "UnitTest3a", "UnitTest3b",
                             "UnitTest4", "UnitTest5", "UnitTest6"}) {
        const std::string line = std::string("\n") + test + " Success\n";
        const size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << line << " missing in\n" << log;
        if (at != std::string::npos) lastSuccess = std::max(lastSuccess, at);
    }
    EXPECT_EQ(log.find("Broken"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failure"), std::string::npos) << log;
    // The goal was set before the button was pressed, the hero arrives after.
    const size_t goal = log.find("MSG_SetGoal");
    const size_t arrived = log.find("[Hero1,2] STATE_Idle:EVENT_Enter");
    ASSERT_NE(goal, std::string::npos) << log;
    ASSERT_NE(arrived, std::string::npos) << log;
    EXPECT_LT(goal, lastSuccess);
    EXPECT_GT(arrived, lastSuccess);
    // The window lists the results in green.
    const PngImage tests = Shot("tests.png");
    EXPECT_GT(CountInRect(tests, Body(WindowRect(Window::kSelfTests)),
                          [](const Rgb& c) { return c.g > 180 && c.r < 140 && c.b < 140; }),
              50);
}

TEST_F(InspectorEndToEnd, LettersTypedIntoTheLogFilterPressNoButton) {
    // The filter field: right of the log's 150-pixel object list, on the
    // first row of the log window's body.
    const Rect log = WindowRect(Window::kDebugLog);
    const Pixel field{static_cast<int>(log.x + 8 + 150 + 8 + 60), static_cast<int>(log.y + 21 + 8 + 10)};
    DemoRun run = RunScript(Frame(1, "key F1") + Frame(3, Click(field)) + Frame(5, "key N") + Frame(6, "key C") +
                            Frame(7, "screenshot typed.png") + Frame(8, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Log().find("MSG_MapChange"), std::string::npos) << Log();
    // The field holds the letters, in light text where the grey hint was.
    const PngImage typed = Shot("typed.png");
    EXPECT_GT(CountInRect(typed, {static_cast<float>(field.x - 60), static_cast<float>(field.y - 8), 30.0f, 16.0f}, IsLight),
              20);

    // Without the click into the field the same letter is the button's hotkey.
    run = RunScript(Frame(1, "key F1") + Frame(5, "key N") + Frame(6, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(Log().find("MSG_MapChange"), std::string::npos) << Log();
}

TEST_F(InspectorEndToEnd, F12SavesAScreenshotNamedByDateAndTime) {
    const DemoRun run = RunScript(Frame(1, "key F1") + Frame(3, "key F12") + Frame(4, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::regex name(R"(astar-\d{4}-\d{2}-\d{2}-\d{6}(-\d+)?\.png)");
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_dir)) {
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, name)) found.push_back(file);
    }
    ASSERT_EQ(found.size(), 1u) << run.out;
    EXPECT_NE(run.out.find("screenshot: " + found[0]), std::string::npos) << run.out;
    const PngImage image = Shot(found[0]);
    EXPECT_EQ(image.Width(), kWidth);
    EXPECT_EQ(image.Height(), kHeight);
    // It shows the inspector, as the window did.
    const Rect machines = WindowRect(Window::kMachines);
    EXPECT_GT(CountInRect(image, Body(machines), IsWindowBackground), Area(Body(machines)) / 3);
}

}  // namespace
}  // namespace astar::e2e
