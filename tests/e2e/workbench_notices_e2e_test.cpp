// End-to-end tests of what the demo says on the screen: a click on a wall,
// a goal without a route (marked unreachable until the next goal), and a
// loaded map that puts the hero into its largest region of floor rather
// than into a sealed pocket beside its cell.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../strict_json.h"
#include "demo_process.h"
#include "demo_session.h"
#include "png_image.h"
#include "view_math.h"

namespace astar::e2e {
namespace {

using astar::test::JsonValue;
using astar::test::StrictJson;

// A 20 x 20 map: a wall down column 15 cuts off the four columns beyond
// it; a block of walls at x 0..6, y 14..19 covers the hero's start cell
// (x 2, y 17) and seals a pocket of three cells (x 1..3, y 16) inside it.
std::string PocketMap() {
    std::vector<std::string> lines(20, std::string(20, '.'));
    for (std::string& line : lines) line[15] = '@';
    for (int y = 14; y <= 19; ++y)
        for (int x = 0; x <= 6; ++x) lines[static_cast<size_t>(y)][static_cast<size_t>(x)] = '@';
    lines[16][1] = lines[16][2] = lines[16][3] = '.';
    std::string text = "type octile\nheight 20\nwidth 20\nmap\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string At(int x, int y) {
    // Map file cell (x, y) of the 20 x 20 map in the start view.
    const Pixel p = StartView().Cell(19 - y, x);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Pixels of the messages' yellow in the strip at the bottom left.
int MessagePixels(const PngImage& image) {
    int count = 0;
    for (int y = image.Height() - 60; y < image.Height(); ++y)
        for (int x = 0; x < image.Width() / 2; ++x) {
            const Rgb c = image.At(x, y);
            if (c.r > 230 && c.g > 190 && c.g < 235 && c.b < 90) ++count;
        }
    return count;
}

class WorkbenchNotices : public DemoSession {
protected:
    WorkbenchNotices() : DemoSession("notices-") {}

    DemoRun RunScript(const std::string& script) {
        std::ofstream(m_dir / "pocket.map") << PocketMap();
        std::ofstream(m_dir / "input.txt") << script;
        return RunDemo({"--map", "pocket.map", "--script", "input.txt", "--log", "log.txt"});
    }
    JsonValue Report(const std::string& name) const {
        JsonValue value;
        std::string error;
        EXPECT_TRUE(StrictJson::Parse(ReadFile((m_dir / name).string()), value, error)) << name << ": " << error;
        return value;
    }
    std::string Log() const { return ReadFile((m_dir / "log.txt").string()); }
};

TEST_F(WorkbenchNotices, TheHeroStartsInTheLargestRegionAndTheScreenSaysWhy) {
    const DemoRun run = RunScript(Frame(2, "report start.json") + Frame(3, "screenshot start.png") + Frame(4, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const JsonValue hero = Report("start.json")["hero"];
    EXPECT_EQ(hero["x"].number, 2);
    EXPECT_EQ(hero["y"].number, 13);
    EXPECT_NE(Log().find("Hero1 stood on a wall of pocket.map; the nearest floor cell, x 2, y 16, lies in a pocket of "
                         "3 cells; moved to the nearest cell of the largest region of floor, x 2, y 13"),
              std::string::npos)
        << Log();
    EXPECT_GT(MessagePixels(Shot("start.png")), 50);
}

TEST_F(WorkbenchNotices, AWallClickAndAGoalWithoutARouteAreSaidAndTheGoalIsMarked) {
    // Frame 360: over five seconds after the placement's message.
    const DemoRun run = RunScript(Frame(1, "key P") + Frame(360, "screenshot quiet.png") +
                                  Frame(361, "click " + At(15, 5)) + Frame(363, "report wall.json") +
                                  Frame(363, "screenshot wall.png") + Frame(370, "click " + At(18, 5)) +
                                  Frame(380, "report unreachable.json") + Frame(380, "screenshot unreachable.png") +
                                  Frame(700, "screenshot later.png") + Frame(701, "click " + At(10, 5)) +
                                  Frame(703, "screenshot next.png") + Frame(704, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(MessagePixels(Shot("quiet.png")), 0);
    // The wall: said, and the goal stays as it was (none).
    EXPECT_NE(Log().find("(15, 5) is a wall\n"), std::string::npos) << Log();
    EXPECT_EQ(Report("wall.json")["goal"].kind, JsonValue::kNull);
    EXPECT_GT(MessagePixels(Shot("wall.png")), 50);
    // Beyond the wall: no route, said with the reason; the goal is the one clicked.
    EXPECT_NE(Log().find("no route from (2, 13) to (18, 5): they lie in separate regions\n"), std::string::npos)
        << Log();
    const JsonValue unreachable = Report("unreachable.json");
    EXPECT_EQ(unreachable["goal"]["x"].number, 18);
    EXPECT_FALSE(unreachable["route"]["found"].boolean);
    // The goal's mark is red, long after the message has gone, until the next goal.
    const Pixel goal = StartView().Cell(19 - 5, 18);
    const Rgb red{255, 0, 0};
    EXPECT_GT(CountNear(Shot("unreachable.png"), goal, 12, red), 10);
    EXPECT_GT(CountNear(Shot("later.png"), goal, 12, red), 10);
    EXPECT_EQ(MessagePixels(Shot("later.png")), 0);
    EXPECT_EQ(CountNear(Shot("next.png"), goal, 12, red), 0);
}

}  // namespace
}  // namespace astar::e2e
