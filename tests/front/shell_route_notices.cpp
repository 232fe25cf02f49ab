// What the demo says on the screen about planning: a wall clicked, a goal
// without a route (marked until the next plan), a planner that left the
// search to A*; and the strip of messages that shows them for a while.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "path/movement.h"
#include "shell/route_notices.h"
#include "shell/screen_messages.h"
#include "shell_test_support.h"
#include "terrain/moving_ai_map.h"

namespace astar::front {
namespace {

using Lines = std::vector<std::string>;

class RouteNoticesTest : public test::ShellWorld {
protected:
    void Load(const Lines& lines) {
        std::string text = "type octile\nheight " + std::to_string(lines.size()) + "\nwidth " +
                           std::to_string(lines.front().size()) + "\nmap\n";
        for (const std::string& line : lines) text += line + "\n";
        WallGrid grid;
        std::string error;
        ASSERT_TRUE(ParseMovingAiMap(text, "notices.map", grid, error)) << error;
        GoToLoadedMap(grid, "notices.map");
        Send(MSG_SetSingleStep, MSG_Data(false));
    }
    // The hero on file cell `from`, a goal on file cell `to`, frames until the plan ends.
    Lines Plan(FileCell from, FileCell to) {
        const GridCoord start = GetTerrain().FileCellToGrid(from);
        PlaceHero(start.row, start.col);
        const GridCoord goal = GetTerrain().FileCellToGrid(to);
        ClickCell(goal.row, goal.col);
        Lines said;
        for (int frame = 0; frame < 5; ++frame) {
            m_world.RunFrame();
            const Lines now = m_notices.Observe(&HeroMovement(), GetTerrain());
            said.insert(said.end(), now.begin(), now.end());
        }
        return said;
    }
    RouteNotices m_notices;
};

TEST_F(RouteNoticesTest, AGoalWithoutARouteIsSaidOnceAndMarkedUntilTheNextPlan) {
    Load({"..#..", "..#..", "..#..", "..#.."});
    EXPECT_EQ(Plan({0, 3}, {4, 0}),
              Lines{"no route from (0, 3) to (4, 0): they lie in separate regions"});
    EXPECT_EQ(m_notices.UnreachableGoal(), GetTerrain().FileCellToGrid({4, 0}));
    EXPECT_EQ(m_notices.NoRoute(), "no route from (0, 3) to (4, 0): they lie in separate regions");
    // The same goal again is a new plan: said again.
    EXPECT_EQ(Plan({0, 3}, {4, 0}).size(), 1u);
    // A goal with a route clears the mark.
    EXPECT_EQ(Plan({0, 3}, {1, 0}), Lines{});
    EXPECT_EQ(m_notices.UnreachableGoal(), kNoCell);
    EXPECT_EQ(m_notices.NoRoute(), "");
    EXPECT_EQ(WallClickMessage(GetTerrain(), GetTerrain().FileCellToGrid({2, 1})), "(2, 1) is a wall");
}

TEST_F(RouteNoticesTest, PlannersThatLeaveTheSearchToAStarAreSaid) {
    Load({"..3..", ".....", "....."});
    HeroMovement().SetPlanner(PlannerKind::kJps);
    EXPECT_EQ(Plan({0, 0}, {4, 2}), Lines{"JPS needs uniform costs: the map has dearer cells; A* plans"});
    HeroMovement().SetPlanner(PlannerKind::kAStar);
    Load(Lines(41, std::string(41, '.')));
    Send(MSG_CalcFloydWarshall);
    EXPECT_EQ(Plan({0, 0}, {40, 40}),
              Lines{"Floyd-Warshall: the map has 1681 cells, more than the 1600 of its table; A* plans"});
    // Within its limit the table plans, and nothing is said.
    Load(Lines(40, std::string(40, '.')));
    EXPECT_EQ(Plan({0, 0}, {39, 39}), Lines{});
    // On uniform ground a jps+ whose tables are still being built leaves the
    // search to JPS, and that is what is said (not that the map is dear).
    Send(MSG_CalcFloydWarshall);  // the table's mode off again
    std::vector<std::function<void()>> waiting;
    HeroMovement().SetPreprocessExecutor([&](std::function<void()> job) { waiting.push_back(std::move(job)); });
    HeroMovement().SetPlanner(PlannerKind::kJpsPlus);
    EXPECT_EQ(Plan({0, 0}, {4, 2}), Lines{"JPS+ is preprocessing the map; JPS plans until it is done"});
    HeroMovement().SetPreprocessExecutor(nullptr);
    HeroMovement().SetPlanner(PlannerKind::kAStar);
}

TEST(ScreenMessages, EachLineStaysItsSecondsTheNewestLastAndOldOnesMakeRoom) {
    ScreenMessages strip;
    strip.Show("a", 0.0);
    strip.Show("b", 1.0);
    EXPECT_EQ(strip.Lines(4.9), (Lines{"a", "b"}));
    EXPECT_EQ(strip.Lines(5.0), Lines{"b"});
    EXPECT_EQ(strip.Newest(5.5), "b");
    EXPECT_EQ(strip.Newest(6.0), "");
    // A line shown again moves to the end with a new time; a fourth pushes the oldest out.
    strip.Show("a", 10.0);
    strip.Show("b", 11.0);
    strip.Show("a", 12.0);
    EXPECT_EQ(strip.Lines(12.0), (Lines{"b", "a"}));
    strip.Show("c", 12.0);
    strip.Show("d", 12.0);
    EXPECT_EQ(strip.Lines(12.0), (Lines{"a", "c", "d"}));
    EXPECT_EQ(strip.Lines(16.5), (Lines{"a", "c", "d"}));
}

}  // namespace
}  // namespace astar::front
