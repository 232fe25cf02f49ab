// End-to-end tests of dragging the goal's ring and the hero with the
// pointer, judged by the demo's reports after each move.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "../strict_json.h"
#include "demo_process.h"
#include "demo_session.h"
#include "png_image.h"
#include "view_math.h"

namespace astar::e2e {
namespace {

using astar::test::JsonValue;
using astar::test::StrictJson;

class WorkbenchDrag : public DemoSession {
protected:
    WorkbenchDrag() : DemoSession("drag-") {}

    DemoRun RunScript(const std::string& script) {
        std::ofstream(m_dir / "input.txt") << script;
        return RunDemo({"--script", "input.txt", "--log", "log.txt"});
    }
    JsonValue Report(const std::string& name) const {
        JsonValue value;
        std::string error;
        EXPECT_TRUE(StrictJson::Parse(ReadFile((m_dir / name).string()), value, error)) << name << ": " << error;
        return value;
    }
    // The start view's pixel of built-in cell (row, column).
    static std::string Cell(int row, int col) {
        const Pixel p = StartView().Cell(row, col);
        return std::to_string(p.x) + " " + std::to_string(p.y);
    }
};

TEST_F(WorkbenchDrag, TheRouteFollowsTheGoalRingAcrossTenCellsAndTheHeroWalksOnRelease) {
    // The whole search at once (P), a far goal, then the ring dragged along
    // row 17 from column 17 to column 7, a cell a frame, with a report after
    // each move; in single-step mode again (P) the held goal is still
    // planned whole.
    std::string script = Frame(1, "key P") + Frame(2, "click " + Cell(17, 17)) + Frame(6, "key P") +
                         Frame(8, "press " + Cell(17, 17));
    for (int i = 1; i <= 10; ++i)
        script += Frame(8 + i, "move " + Cell(17, 17 - i)) + Frame(8 + i, "report move" + std::to_string(i) + ".json");
    script += Frame(19, "release " + Cell(17, 7)) + Frame(60, "report walking.json") + Frame(61, "quit");
    const DemoRun run = RunScript(script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const JsonValue before = Report("move1.json");
    const double heroX = before["hero"]["x"].number, heroY = before["hero"]["y"].number;
    for (int i = 1; i <= 10; ++i) {
        const JsonValue report = Report("move" + std::to_string(i) + ".json");
        const int x = 17 - i, y = 19 - 17;
        SCOPED_TRACE("move " + std::to_string(i));
        EXPECT_EQ(report["goal"]["x"].number, x);
        EXPECT_EQ(report["goal"]["y"].number, y);
        ASSERT_EQ(report["route"].kind, JsonValue::kObject);
        EXPECT_TRUE(report["route"]["found"].boolean);
        const JsonValue& last = report["route"]["cells"].items.back();
        EXPECT_EQ(last.items[0].number, x);
        EXPECT_EQ(last.items[1].number, y);
        // The hero waits while the goal is held.
        EXPECT_EQ(report["hero"]["x"].number, heroX);
        EXPECT_EQ(report["hero"]["y"].number, heroY);
    }
    const JsonValue walking = Report("walking.json");
    EXPECT_EQ(walking["hero"]["state"].text, "STATE_MoveToGoal");
    EXPECT_EQ(walking["goal"]["x"].number, 7);
    EXPECT_NE(walking["hero"]["x"].number + 100 * walking["hero"]["y"].number, heroX + 100 * heroY);
}

TEST_F(WorkbenchDrag, TheHeroFollowsThePointerAndAPressThatStaysIsAClick) {
    const std::string script = Frame(2, "press " + Cell(2, 2)) + Frame(3, "move " + Cell(2, 4)) +
                               Frame(3, "report held.json") + Frame(4, "move " + Cell(6, 5)) +
                               Frame(5, "release " + Cell(6, 5)) + Frame(6, "report dropped.json") +
                               // A press on the hero that stays in its cell: a goal there.
                               Frame(8, "click " + Cell(6, 5)) + Frame(9, "report clicked.json") + Frame(10, "quit");
    const DemoRun run = RunScript(script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Report("held.json")["hero"]["x"].number, 4);
    EXPECT_EQ(Report("held.json")["hero"]["y"].number, 19 - 2);
    const JsonValue dropped = Report("dropped.json");
    EXPECT_EQ(dropped["hero"]["x"].number, 5);
    EXPECT_EQ(dropped["hero"]["y"].number, 19 - 6);
    EXPECT_EQ(dropped["goal"].kind, JsonValue::kNull);
    const JsonValue clicked = Report("clicked.json");
    EXPECT_EQ(clicked["goal"]["x"].number, 5);
    EXPECT_EQ(clicked["goal"]["y"].number, 19 - 6);
}

// The hero's body as the camera shows it is the hero's too: a press on its
// chest, over the floor of another cell, drags it.
TEST_F(WorkbenchDrag, APressOnTheHerosBodyAboveAnotherCellDragsTheHero) {
    const Pixel chest = StartView().Project({0.1, 0.18, 0.1});
    const Pixel feet = StartView().Cell(2, 2);
    ASSERT_GT(std::abs(chest.x - feet.x) + std::abs(chest.y - feet.y), 40) << "the chest lies over the hero's cell";
    const std::string at = std::to_string(chest.x) + " " + std::to_string(chest.y);
    const DemoRun run = RunScript(Frame(2, "press " + at) + Frame(3, "move " + Cell(8, 8)) +
                                  Frame(4, "release " + Cell(8, 8)) + Frame(5, "report dropped.json") +
                                  Frame(6, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const JsonValue dropped = Report("dropped.json");
    EXPECT_EQ(dropped["hero"]["x"].number, 8);
    EXPECT_EQ(dropped["hero"]["y"].number, 19 - 8);
    EXPECT_EQ(dropped["goal"].kind, JsonValue::kNull);
}

// The window's title bar, at the left below the panel's lines, counted by
// its blue; the grid, the floor and the sky have none of it.
int TitleBarPixels(const PngImage& image) {
    int count = 0;
    for (int y = 118; y < 142; ++y)
        for (int x = 10; x < 300; ++x)
            if (Near(image.At(x, y), Rgb{41, 74, 122}, 24)) ++count;
    return count;
}

TEST_F(WorkbenchDrag, AScriptStartsWithTheWorkbenchWindowHiddenAndTabShowsAndHidesIt) {
    const DemoRun run = RunScript(Frame(3, "screenshot start.png") + Frame(4, "key Tab") + Frame(6, "screenshot shown.png") +
                                  Frame(7, "key Tab") + Frame(9, "screenshot hidden.png") + Frame(10, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_LT(TitleBarPixels(Shot("start.png")), 50);
    EXPECT_GT(TitleBarPixels(Shot("shown.png")), 3000);
    EXPECT_LT(TitleBarPixels(Shot("hidden.png")), 50);
}

}  // namespace
}  // namespace astar::e2e
