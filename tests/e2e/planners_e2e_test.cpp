// End-to-end: G switches the hero's planner in the running demo. A route
// clicked under JPS costs what the hero's A* finds on the same query; the
// panel names the planner below its other lines; JPS and Theta* paint their
// single-step searches frame by frame.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <string_view>

#include "core/debug_output.h"
#include "demo_session.h"
#include "path/movement.h"
#include "terrain/terrain.h"
#include "world/database.h"
#include "world/frame_driver.h"
#include "world/game_object.h"
#include "world/world_commands.h"

namespace astar::e2e {
namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kYellow{255, 255, 0};
const Rgb kPaleYellow{255, 255, 153};
const Rgb kMagenta{255, 0, 255};

class PlannersEndToEnd : public DemoSession {
protected:
    PlannersEndToEnd() : DemoSession("planners-") {}
    DemoRun RunScript(const std::string& text) {
        const std::string path = (m_dir / "input.txt").string();
        FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        return RunDemo({"--script", path});
    }
    static std::string ClickAt(const Pixel& p) { return "click " + std::to_string(p.x) + " " + std::to_string(p.y); }
};

// What the hero's A* plans on map `nextMaps` presses of N away from the
// start, from the start cell to (row, col): the route's cost.
double HeroAStarCost(int nextMaps, int row, int col, int* walls) {
    const DebugOutputSink previous = SetDebugOutputSink([](std::string_view) {});
    HeadlessWorld world(true);
    for (int i = 0; i < nextMaps; ++i) GoToNextMap();
    Terrain& terrain = Terrain::GetSingleton();
    *walls = 0;
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) *walls += terrain.IsWall(r, c) ? 1 : 0;
    Database::GetSingleton().SendMsgToAllObjects(MSG_SetGoal, MSG_Data(terrain.GetCoordinates(row, col)));
    Movement& movement = *FindHero()->GetMovement();
    world.RunUntil([&] { return movement.GetMode() != MOVE_Searching; }, 5000);
    const double cost = movement.GetPlanStatistics().found ? movement.GetPlanStatistics().routeCost : -1.0;
    SetDebugOutputSink(previous);
    return cost;
}

// Pure black pixels (the panel's settings text) in a band of rows.
int BlackPixels(const PngImage& image, int y0, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 300; ++x)
            if (image.Contains(x, y) && Near(image.At(x, y), kBlack, 8)) ++count;
    return count;
}

int CountColour(const PngImage& image, const Rgb& color, int tolerance) {
    int count = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (Near(image.At(x, y), color, tolerance)) ++count;
    return count;
}

TEST_F(PlannersEndToEnd, GSwitchesToJpsAndAClickedRouteCostsWhatAStarFinds) {
    const View view = StartView();
    constexpr int kMaps = 1;  // one press of N: a map with walls
    constexpr int kRow = 17, kCol = 15;
    int walls = 0;
    const double astarCost = HeroAStarCost(kMaps, kRow, kCol, &walls);
    ASSERT_GT(walls, 0);
    ASSERT_GT(astarCost, 0.0);
    // JPS in single-step mode: one jump point a frame; screenshots while it
    // searches and after. Then Theta* on another goal.
    const Pixel jpsGoal = view.Cell(kRow, kCol);
    const Pixel thetaGoal = view.Cell(2, 17);
    const DemoRun run = RunScript(Frame(2, "key N") + Frame(3, "screenshot before.png") + Frame(4, "key G") +
                                  Frame(5, "screenshot jps-panel.png") + Frame(6, ClickAt(jpsGoal)) +
                                  Frame(9, "screenshot jps-search.png") + Frame(700, "screenshot jps-route.png") +
                                  Frame(701, "key G") + Frame(702, ClickAt(thetaGoal)) +
                                  Frame(720, "screenshot theta-search.png") + Frame(1100, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The debug log names the planner and its route; the cost is A*'s.
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.err, match, std::regex("Planner jps: route of ([0-9]+) cells, cost ([0-9.]+)")))
        << run.err;
    EXPECT_NEAR(std::stod(match[2].str()), astarCost, 1e-5);
    EXPECT_NE(run.err.find("Planner theta: route of"), std::string::npos) << run.err;

    // Below the hero's line (y 85) the planner's line appears, in black.
    const PngImage before = Shot("before.png"), panel = Shot("jps-panel.png");
    EXPECT_EQ(BlackPixels(before, 104, 118), 0);
    EXPECT_GT(BlackPixels(panel, 104, 118), 30);
    // The lines above it keep their pixels.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_TRUE(Near(before.At(x, y), panel.At(x, y), 0)) << "pixel " << x << ", " << y << " moved";

    // JPS's search: scanned cells pale yellow beside the expanded yellow.
    const PngImage jps = Shot("jps-search.png");
    EXPECT_GT(CountColour(jps, kPaleYellow, 10), 200);
    EXPECT_GT(CountColour(jps, kYellow, 10), 50);
    // Theta*'s search: its parents drawn as magenta lines.
    const PngImage theta = Shot("theta-search.png");
    EXPECT_GT(CountColour(theta, kMagenta, 40), 50);
    EXPECT_EQ(CountColour(jps, kMagenta, 40), 0);
}

}  // namespace
}  // namespace astar::e2e
