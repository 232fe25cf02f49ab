// The crowd: heroes that plan through a shared pool of searches under a
// frame budget of expansions (agent/crowd.h), and astar-lab crowd.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "agent/crowd.h"
#include "core/debug_output.h"
#include "terrain/moving_ai_map.h"
#include "terrain/terrain.h"
#include "test_lab_support.h"
#include "world/frame_driver.h"

namespace astar {
namespace {

using test::DataFile;

// Loads the 40 x 40 rooms map into the shared Terrain for each test and silences debug output
// while it runs. The headless world is a member, so it exists before SetUp and outlasts TearDown.
class CrowdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink is swapped before anything that can fail: TearDown runs even after a failed
        // ASSERT here and needs the previous sink to put back.
        m_previousSink = SetDebugOutputSink([](std::string_view) {});
        WallGrid grid;
        std::string error;
        ASSERT_TRUE(ReadMovingAiMap(DataFile("rooms40.map"), grid, error)) << error;
        Terrain::GetSingleton().LoadMap(grid, "rooms40.map");
    }
    void TearDown() override { SetDebugOutputSink(m_previousSink); }
    DebugOutputSink m_previousSink;
    HeadlessWorld m_world;
};

// The bounds are tested first, so IsWall is asked only about cells on the map.
bool IsFloor(const Terrain& terrain, GridCoord cell) {
    return cell.row >= 0 && cell.col >= 0 && cell.row < terrain.GetRows() && cell.col < terrain.GetColumns() &&
           !terrain.IsWall(cell.row, cell.col);
}

// Whether a route is one the hero may walk: from where it stood to its goal,
// every cell floor, every step to one of the eight neighbours, and a
// diagonal step only between two open cells beside it (no corner cut).
std::string RouteFault(const Terrain& terrain, const CrowdRoute& route) {
    // The empty route has to be ruled out first, because front() and back() are undefined on an
    // empty vector.
    if (route.cells.empty()) return "no route";
    if (route.cells.front() != route.start) return "does not start where the hero stood";
    if (route.cells.back() != route.goal) return "does not end on the goal";
    for (size_t i = 0; i < route.cells.size(); ++i) {
        const GridCoord cell = route.cells[i];
        if (!IsFloor(terrain, cell)) return "cell " + std::to_string(i) + " is not floor";
        // The first cell must be floor like the others, but no step leads to it.
        if (i == 0) continue;
        const GridCoord from = route.cells[i - 1];
        const int dr = cell.row - from.row, dc = cell.col - from.col;
        // Staying on the same cell is a fault too, so a route may not repeat a cell in succession.
        if (std::abs(dr) > 1 || std::abs(dc) > 1 || (dr == 0 && dc == 0))
            return "step " + std::to_string(i) + " is not to a neighbour";
        // For a step from (4, 4) to (5, 5), both (5, 4) and (4, 5) must be floor.
        if (dr != 0 && dc != 0 &&
            (!IsFloor(terrain, GridCoord{from.row + dr, from.col}) || !IsFloor(terrain, GridCoord{from.row, from.col + dc})))
            return "step " + std::to_string(i) + " cuts a corner";
    }
    // An empty string means that no fault was found; the caller compares with it.
    return "";
}

// Each frame runs between BeginFrame and EndFrame, and its figures are read after EndFrame.
TEST_F(CrowdTest, NoFrameExpandsMoreThanTheBudget) {
    // A budget small enough that the searches wait for it, in pools of one
    // search and of several (the split among them).
    for (const int spaces : {1, 3}) {
        SCOPED_TRACE("spaces " + std::to_string(spaces));
        Crowd crowd(CrowdRules{.heroes = 30, .spaces = spaces, .frameBudget = 40, .seed = 7});
        ASSERT_EQ(crowd.GetHeroCount(), 30);
        long fullFrames = 0;
        for (int frame = 0; frame < 600; ++frame) {
            crowd.BeginFrame();
            m_world.RunFrame();
            crowd.EndFrame();
            // The bound is on the sum for the whole frame, so three searches share the 40
            // expansions rather than having 40 each.
            ASSERT_LE(crowd.GetLastFrame().expansions, 40) << "frame " << frame;
            ASSERT_LE(crowd.GetLastFrame().searching, spaces) << "frame " << frame;
            // Counts the frames that used the budget up. Without enough of them the bound above
            // could hold merely because there was little to search.
            if (crowd.GetLastFrame().expansions == 40) ++fullFrames;
        }
        EXPECT_GT(fullFrames, 100);  // the budget was what held the searches back
        // More routes than the 30 heroes, so planning went on beyond one route for each.
        EXPECT_GT(crowd.GetRoutesPlanned(), 30);
    }
}

TEST_F(CrowdTest, EveryRouteIsOneTheHeroMayWalk) {
    const Terrain& terrain = Terrain::GetSingleton();
    // Declared outside the crowd's block because the observer writes to it by reference and the
    // routes are checked after the crowd is gone.
    std::vector<CrowdRoute> routes;
    {
        Crowd crowd(CrowdRules{.heroes = 40, .spaces = 2, .frameBudget = 200, .seed = 3});
        crowd.SetRouteObserver([&](const CrowdRoute& route) { routes.push_back(route); });
        for (int frame = 0; frame < 900; ++frame) {
            crowd.BeginFrame();
            m_world.RunFrame();
            crowd.EndFrame();
        }
        // Each planned route must also have been found; a search that gave up would make the two
        // counts differ.
        EXPECT_EQ(crowd.GetRoutesFound(), crowd.GetRoutesPlanned());
    }
    // More than two routes for each of the 40 heroes on average, which also keeps the loop below
    // from passing on an empty list.
    ASSERT_GT(routes.size(), 80u);
    for (const CrowdRoute& route : routes) {
        const std::string fault = RouteFault(terrain, route);
        ASSERT_EQ(fault, "") << "hero " << route.hero << " from " << route.start.row << "," << route.start.col << " to "
                             << route.goal.row << "," << route.goal.col;
    }
}

// Runs the lab command on the same map and checks its six-line report, then three inputs it must
// refuse.
TEST(CrowdCommand, ReportsFramesMessagesAndRoutes) {
    const test::LabResult result =
        test::RunLab("crowd " + DataFile("rooms40.map") + " --heroes 20 --frames 300 --budget 100 --spaces 2");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = test::Lines(result.out);
    ASSERT_EQ(lines.size(), 6u) << result.out;
    EXPECT_EQ(lines[0], "crowd: " + DataFile("rooms40.map") + ", 40 x 40, 20 heroes, 300 frames");
    EXPECT_EQ(lines[1], "pool: 2 searches; budget: 100 expansions a frame");
    double median = 0, p99 = 0, largest = 0;
    // sscanf returns how many values it read, so 3 means that the whole line matched. The times
    // depend on the machine, so only their order is checked.
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "frame ms: median %lf, 99th %lf, largest %lf", &median, &p99, &largest), 3)
        << lines[2];
    EXPECT_LE(median, p99);
    EXPECT_LE(p99, largest);
    // Starting from -1 keeps an unread value distinct from a reported 0.
    long largestExpansions = -1, planned = -1, found = -1;
    double meanExpansions = -1;
    ASSERT_EQ(std::sscanf(lines[4].c_str(), "expansions a frame: mean %lf, largest %ld", &meanExpansions,
                          &largestExpansions), 2)
        << lines[4];
    // The largest frame must stay within the --budget of 100 given above.
    EXPECT_LE(largestExpansions, 100);
    EXPECT_GT(meanExpansions, 0.0);
    ASSERT_EQ(std::sscanf(lines[5].c_str(), "routes planned: %ld, found %ld", &planned, &found), 2) << lines[5];
    EXPECT_GT(planned, 20);
    EXPECT_EQ(found, planned);
    // rfind with position 0 can match only at the start, so this tests the line's prefix.
    EXPECT_EQ(lines[3].rfind("messages a frame: mean ", 0), 0u) << lines[3];

    // A missing hero count, a count of zero and a map path that does not exist are each bad input.
    test::ExpectBadInput(test::RunLab("crowd " + DataFile("rooms40.map")), "--heroes");
    test::ExpectBadInput(test::RunLab("crowd " + DataFile("rooms40.map") + " --heroes 0"), "--heroes");
    test::ExpectBadInput(test::RunLab("crowd /no/such.map --heroes 3"), "such.map");
}

}  // namespace
}  // namespace astar
