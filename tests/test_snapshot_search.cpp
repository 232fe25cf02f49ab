// The planner's figures that the inspector's Search window shows, for
// known plans of the hero, checked against an independent run of the same
// search on the same map.

#include <gtest/gtest.h>

#include "snapshot/search_snapshot.h"
#include "reference_astar.h"
#include "path/grid_astar.h"
#include "path/terrain_grid.h"
#include "test_movement_support.h"

namespace astar::test {
namespace {

// The hero's world and the reference search both use this map number, so the figures compared
// below come from the same walls.
constexpr int kMap = 3;
// Start and goal lie 14 rows and 14 columns apart, far enough that a search advancing one
// expansion per frame is still running after several frames.
constexpr GridCoord kFrom{3, 1};
constexpr GridCoord kTo{17, 15};

// Drives the hero with the messages and clicks of the demo, takes a snapshot and holds it against
// two witnesses: a separate reference search and the colours drawn on the terrain grid.
class InspectSearchTest : public HeroWorld {
protected:
    // The map is loaded first because the wall checks read it. A fatal assertion in SetUp makes
    // gtest skip the test body, so no test runs with an end point inside a wall.
    void SetUp() override {
        ShowMap(kMap);
        ASSERT_FALSE(GetTerrain().IsWall(kFrom.row, kFrom.col));
        ASSERT_FALSE(GetTerrain().IsWall(kTo.row, kTo.col));
        PlaceHero(kFrom.row, kFrom.col);
    }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. The fallback to a
    // default snapshot keeps front() from being called on an empty vector; the size check has
    // already failed the test by then.
    inspect::SearchSnapshot Hero() const {
        const std::vector<inspect::SearchSnapshot> searches = inspect::SnapshotSearches();
        EXPECT_EQ(searches.size(), 1u);
        return searches.empty() ? inspect::SearchSnapshot{} : searches.front();
    }
    // Counts the cells the running search has painted in one colour, which gives the list sizes by
    // a route that does not go through the snapshot.
    int CountCells(DebugDrawingColor color) const {
        int count = 0;
        for (int row = 0; row < GRID_SIZE; ++row)
            for (int col = 0; col < GRID_SIZE; ++col) count += GetTerrain().GetColor(row, col) == color ? 1 : 0;
        return count;
    }
    // The same query on a free-standing copy of the map, with the demo's open list.
    static GridRoute Reference(float weight, int heuristicCalc) {
        // Weight and heuristic travel in the goal, so a caller has to pass the same two values it
        // sent to the hero, or the expansion counts are not comparable.
        test::ScanningAStar search;
        return search.Search(MakeDemoMapGrid(kMap), kFrom, SearchGoal{kTo, weight, heuristicCalc});
    }
};

// The hero is listed before it has a plan: the method reads "none" and the plan is unfinished, so
// a reader has to look at these before using the other figures.
TEST_F(InspectSearchTest, NothingPlannedBeforeTheFirstGoal) {
    const inspect::SearchSnapshot search = Hero();
    EXPECT_EQ(search.objectName, "Hero1");
    EXPECT_EQ(search.method, "none");
    EXPECT_EQ(search.expansions, 0);
    EXPECT_FALSE(search.plan.finished);
}

TEST_F(InspectSearchTest, AFinishedSearchReportsItsRouteAndLists) {
    struct Case {
        const char* what;
        float weight;
        int heuristicCalc;
    };
    // Both heuristics run at weight 1, then one at weight 2 and one at weight 0. The pairs make
    // the searches differ in work done, so a snapshot ignoring either setting has a chance to
    // show.
    const Case cases[] = {{"euclidean", 1.0f, 0}, {"octile", 1.0f, 1}, {"weighted", 2.0f, 1}, {"uniform", 0.0f, 0}};
    for (const Case& c : cases) {
        // The previous round walked the hero to the goal; without this the second case would begin
        // at kTo and plan from the wrong cell.
        PlaceHero(kFrom.row, kFrom.col);
        // Both settings go out before the click, since the click is what starts the search that
        // has to use them.
        Send(MSG_SetHeuristicWeight, MSG_Data(c.weight));
        Send(MSG_SetHeuristicCalc, MSG_Data(c.heuristicCalc));
        ClickCell(kTo.row, kTo.col);
        ASSERT_TRUE(RunUntilSearchEnds()) << c.what;

        const GridRoute reference = Reference(c.weight, c.heuristicCalc);
        ASSERT_TRUE(reference.found);
        const inspect::SearchSnapshot search = Hero();
        EXPECT_EQ(search.method, "A*") << c.what;
        EXPECT_TRUE(search.plan.finished) << c.what;
        EXPECT_TRUE(search.plan.found) << c.what;
        EXPECT_EQ(search.plan.start, kFrom) << c.what;
        EXPECT_EQ(search.plan.goal, kTo) << c.what;
        // Equal counts mean the hero's search did the same amount of work as the reference, which
        // is a stricter check than equal route cost.
        EXPECT_EQ(search.expansions, reference.expansions) << c.what;
        EXPECT_EQ(search.plan.routeCells, static_cast<int>(reference.cells.size())) << c.what;
        EXPECT_DOUBLE_EQ(search.plan.routeCost, reference.cost) << c.what;
        // Single-step: one call per expansion.
        EXPECT_EQ(search.plan.searchSteps, reference.expansions) << c.what;
        EXPECT_GT(search.plan.planningMicroseconds, 0.0) << c.what;
        // The grid shows the same lists: closed cells yellow; open cells
        // blue, and the goal, popped but never closed, blue too.
        EXPECT_EQ(search.closedListSize, CountCells(DEBUG_COLOR_YELLOW)) << c.what;
        EXPECT_EQ(search.openListSize + 1, CountCells(DEBUG_COLOR_BLUE)) << c.what;
        // The snapshot was taken when the search ended, with the walk still ahead, so the mode is
        // already past "searching" but not yet back to idle.
        EXPECT_EQ(search.mode, "following") << c.what;
        EXPECT_FLOAT_EQ(search.heuristicWeight, c.weight) << c.what;
        EXPECT_EQ(search.heuristicCalc, c.heuristicCalc) << c.what;
        // Lets the walk finish, so the next round places an idle hero and no movement of this case
        // runs into it.
        ASSERT_TRUE(RunUntilState(Agent::STATE_Idle)) << c.what;
    }
}

// The goal is 14 rows away and an expansion reaches only neighbouring cells, so five expansions
// cannot finish the search. After frame 3, for example, the expansions, steps and closed cells all
// read 3.
TEST_F(InspectSearchTest, ASingleStepSearchGrowsByOneExpansionPerFrame) {
    ClickCell(kTo.row, kTo.col);
    for (int frame = 1; frame <= 5; ++frame) {
        m_world.RunFrame();
        const inspect::SearchSnapshot search = Hero();
        EXPECT_TRUE(search.searching);
        EXPECT_EQ(search.mode, "searching");
        EXPECT_FALSE(search.plan.finished);
        EXPECT_EQ(search.expansions, frame);
        EXPECT_EQ(search.plan.searchSteps, frame);
        EXPECT_EQ(search.closedListSize, frame);
    }
}

// Plan figures and waypoints have different lifetimes: walking uses up the waypoints until 0 are
// left, while the expansions and route length of the plan stay readable after arrival.
TEST_F(InspectSearchTest, TheLastRouteStaysAfterArrival) {
    ClickCell(kTo.row, kTo.col);
    ASSERT_TRUE(RunUntilSearchEnds());
    const inspect::SearchSnapshot planned = Hero();
    ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
    const inspect::SearchSnapshot arrived = Hero();
    EXPECT_EQ(arrived.expansions, planned.expansions);
    EXPECT_EQ(arrived.plan.routeCells, planned.plan.routeCells);
    EXPECT_EQ(arrived.waypoints, 0);
}

TEST_F(InspectSearchTest, AFloydWarshallRouteReportsTheTableBuildAndNoExpansions) {
    Send(MSG_CalcFloydWarshall);
    ClickCell(kTo.row, kTo.col);
    // No frame is run between the click and this snapshot, so a route taken from the table has to
    // be complete as soon as the click is handled.
    const inspect::SearchSnapshot search = Hero();
    const GridRoute reference = Reference(1.0f, 0);
    EXPECT_EQ(search.method, "Floyd-Warshall");
    EXPECT_TRUE(search.floydWarshallOn);
    EXPECT_TRUE(search.plan.finished);
    EXPECT_TRUE(search.plan.found);
    // The route is looked up, not searched for, so nothing is expanded and both lists stay empty.
    EXPECT_EQ(search.expansions, 0);
    EXPECT_EQ(search.openListSize, 0);
    EXPECT_EQ(search.closedListSize, 0);
    EXPECT_GT(search.plan.tableBuildMicroseconds, 0.0);
    // Allows 0, unlike the A* case, because a table lookup can be too short for the clock to
    // measure.
    EXPECT_GE(search.plan.planningMicroseconds, 0.0);
    // Both are cheapest routes.
    EXPECT_NEAR(search.plan.routeCost, reference.cost, 1e-4);
    // Start and goal are different cells and both belong to the route, so 2 is the least possible
    // length.
    EXPECT_GE(search.plan.routeCells, 2);
}

// The start counts as a cell of the route. With start equal to goal the result is a found route of
// one cell and no steps, hence cost 0, and not a failure to find one.
TEST_F(InspectSearchTest, AFloydWarshallGoalInTheHerosOwnCellIsARouteOfOneCell) {
    Send(MSG_CalcFloydWarshall);
    ClickCell(kFrom.row, kFrom.col);
    const inspect::SearchSnapshot search = Hero();
    EXPECT_TRUE(search.plan.found);
    EXPECT_EQ(search.plan.routeCells, 1);
    EXPECT_DOUBLE_EQ(search.plan.routeCost, 0.0);
}

TEST_F(InspectSearchTest, ANewSearchKeepsTheTableBuildTimeOfTheLastTable) {
    Send(MSG_CalcFloydWarshall);
    // Read straight from the movement before any goal is set: the table is built when the message
    // is handled, not when the first route is asked for.
    const double build = HeroMovement().GetPlanStatistics().tableBuildMicroseconds;
    // Guards the comparison at the end, which would also hold if both times were 0.
    EXPECT_GT(build, 0.0);
    Send(MSG_CalcFloydWarshall);  // off again: the next goal is searched
    ClickCell(kTo.row, kTo.col);
    const inspect::SearchSnapshot search = Hero();
    EXPECT_EQ(search.method, "A*");
    EXPECT_FALSE(search.floydWarshallOn);
    // Planning with A* fills in new plan figures but must leave this one alone, as it describes
    // the table and not the latest route.
    EXPECT_DOUBLE_EQ(search.plan.tableBuildMicroseconds, build);
}

}  // namespace
}  // namespace astar::test
