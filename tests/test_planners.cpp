// The planners beside the hero's A*: each one's promise checked against
// independent oracles on generated maps (random, rooms, mazes, game-like;
// with and without dearer cells), their routes checked move by move, and
// the common interface (names, fallback, bad queries).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "path/grid_astar.h"
#include "path/planners.h"
#include "test_planner_support.h"

namespace astar {
namespace {

using test::CostlyGrid;
using test::FloorPairs;
using test::GeometricSight;
using test::OracleCosts;

// The slack is relative to b, so pass the trusted reference second: at b = 50 the costs may differ
// by 0.005. Below 1 it stays at an absolute 1e-4, so a cost of 0 can still match. Two infinities
// do not match, because their difference is NaN; callers sort out missing routes first.
bool SameCost(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b)); }

// The route is a chain of allowed moves (IsValidMove: inside, no wall, no
// corner cut) from start to goal, and its reported cost is its cost.
template <class Grid>
void ExpectValidCellRoute(const Grid& grid, const PlanResult& result, GridCoord start, GridCoord goal,
                          const std::string& what) {
    // A failed ASSERT leaves only this helper, not the calling test. It has to stand before
    // front() and back(), which are undefined on an empty vector.
    ASSERT_FALSE(result.cells.empty()) << what;
    EXPECT_EQ(result.cells.front(), start) << what;
    EXPECT_EQ(result.cells.back(), goal) << what;
    // Starting at 1 pairs each cell with its predecessor and leaves a one-cell route, where start
    // and goal coincide, with no steps to check.
    for (size_t i = 1; i < result.cells.size(); ++i) {
        ASSERT_GE(StepDirection(result.cells[i - 1], result.cells[i]), 0) << what << ": not adjacent at " << i;
        ASSERT_TRUE(IsValidMove(grid, result.cells[i - 1], result.cells[i])) << what << ": step " << i;
    }
    // The cost is worked out again from the cells alone, so a planner whose route is right but
    // whose reported figure has drifted still fails.
    EXPECT_TRUE(SameCost(result.cost, CellRouteCost(grid, result.cells))) << what;
    ASSERT_FALSE(result.waypoints.empty()) << what;
    EXPECT_EQ(result.waypoints.front(), start) << what;
    EXPECT_EQ(result.waypoints.back(), goal) << what;
}

// JPS's corners: each pair in one row, one column or on one diagonal, and
// the cells between them exactly the route's cells.
void ExpectJumpPointRuns(const PlanResult& result, const std::string& what) {
    for (size_t i = 1; i < result.waypoints.size(); ++i) {
        const int dr = std::abs(result.waypoints[i].row - result.waypoints[i - 1].row);
        const int dc = std::abs(result.waypoints[i].col - result.waypoints[i - 1].col);
        // From (2,0) to (2,3) dr is 0 and passes, as does (0,0) to (39,39) with dr == dc; (0,0) to
        // (1,2) has 1 against 2 and fails. Two equal corners would pass with 0 and 0, hence the
        // separate check for repeats.
        EXPECT_TRUE(dr == 0 || dc == 0 || dr == dc) << what << ": corner " << i << " is not straight or diagonal";
        EXPECT_NE(result.waypoints[i], result.waypoints[i - 1]) << what << ": repeated corner " << i;
    }
    EXPECT_EQ(result.cells, CellsAlongRuns(result.waypoints)) << what;
}

// Theta*'s promise: every segment in sight (by geometry), the cost the sum
// of its segments, between the straight line and the octile optimum.
void ExpectAnyAngleRoute(const WallGrid& grid, const PlanResult& result, GridCoord start, GridCoord goal,
                         double optimum, const std::string& what) {
    // At least one segment is required, so a result with a single corner fails here rather than
    // passing the loop below without a check.
    ASSERT_GE(result.waypoints.size(), 2u) << what;
    EXPECT_EQ(result.waypoints.front(), start) << what;
    EXPECT_EQ(result.waypoints.back(), goal) << what;
    double length = 0.0;
    for (size_t i = 1; i < result.waypoints.size(); ++i) {
        const GridCoord a = result.waypoints[i - 1], b = result.waypoints[i];
        EXPECT_TRUE(GeometricSight(grid, a, b))
            << what << ": segment (" << a.row << "," << a.col << ")-(" << b.row << "," << b.col << ") is blocked";
        length += std::hypot(double(b.row - a.row), double(b.col - a.col));
    }
    // Far tighter than SameCost: both sides are sums of the same segment lengths, so only rounding
    // may separate them.
    EXPECT_NEAR(result.cost, length, 1e-9 * std::max(1.0, length)) << what;
    // The cells beneath the lines, which the demo's route and the report
    // show: floor, each next to the one before, from the start to the goal.
    ASSERT_FALSE(result.cells.empty()) << what;
    EXPECT_EQ(result.cells.front(), start) << what;
    EXPECT_EQ(result.cells.back(), goal) << what;
    for (size_t i = 0; i < result.cells.size(); ++i) {
        EXPECT_FALSE(grid.IsWall(result.cells[i].row, result.cells[i].col)) << what << ": cell " << i << " is a wall";
        // The skip comes after the wall check, so the first cell is tested for being floor too;
        // only the comparison with a predecessor is left out.
        if (i == 0) continue;
        const int dr = std::abs(result.cells[i].row - result.cells[i - 1].row);
        const int dc = std::abs(result.cells[i].col - result.cells[i - 1].col);
        // The larger of the two offsets must be exactly 1: a repeated cell gives 0 and a gap gives
        // 2 or more, while straight and diagonal neighbours both give 1.
        EXPECT_EQ(std::max(dr, dc), 1) << what << ": cells " << i - 1 << " and " << i << " are not neighbours";
    }
    // For a goal one row and two columns away on open floor the bounds are sqrt(5) = 2.236 below
    // and 1 + sqrt(2) = 2.414 above. The factors leave room for rounding at either end.
    const double straight = std::hypot(double(goal.row - start.row), double(goal.col - start.col));
    EXPECT_GE(result.cost, straight * (1 - 1e-9)) << what;
    EXPECT_LE(result.cost, optimum * (1 + 1e-4)) << what << ": dearer than the octile optimum";
}

TEST(Planners, EveryPlannerKeepsItsPromiseOnGeneratedMaps) {
    for (const test::NamedMap& map : test::TestMaps()) {
        // One object serves all queries and kinds on a map, so state left behind by an earlier
        // search would show up as a wrong answer in a later one.
        Planners<WallGrid> planners(map.grid);
        int reachable = 0;
        for (const auto& [start, goal] : FloorPairs(map.grid, 40, 99)) {
            const double optimum =
                OracleCosts(map.grid, start)[static_cast<size_t>(goal.row) * map.grid.GetColumns() + goal.col];
            // The oracle leaves infinity in cells it never reached, and that decides for all
            // planners whether a route must be found.
            const bool exists = std::isfinite(optimum);
            reachable += exists;
            for (PlannerKind kind : kAllPlanners) {
                const std::string what = map.name + ", " + PlannerName(kind) + ", (" + std::to_string(start.row) +
                                         "," + std::to_string(start.col) + ")->(" + std::to_string(goal.row) + "," +
                                         std::to_string(goal.col) + ")";
                const PlanResult result = planners.Plan(kind, start, goal);
                ASSERT_EQ(result.found, exists) << what;
                // Holds for unreachable goals as well: a search that ends without a route still
                // counts as planned, and only found tells the two apart.
                EXPECT_EQ(result.status, PlanStatus::kPlanned) << what;
                EXPECT_EQ(result.plannedBy, kind) << what;
                if (!exists) {
                    EXPECT_TRUE(result.cells.empty()) << what;
                    continue;
                }
                EXPECT_GE(result.expansions, 1) << what;
                // Theta* skips the cell-route checks because its lines may run at any angle, and
                // its cost may rightly lie below the octile optimum that the others must equal.
                if (kind == PlannerKind::kTheta) {
                    ExpectAnyAngleRoute(map.grid, result, start, goal, optimum, what);
                    continue;
                }
                ExpectValidCellRoute(map.grid, result, start, goal, what);
                // Best-first promises a valid route but not a cheapest one, so its cost is bounded
                // only from below.
                if (kind == PlannerKind::kBestFirst)
                    EXPECT_GE(result.cost, optimum * (1 - 1e-4)) << what;
                else
                    EXPECT_TRUE(SameCost(result.cost, optimum)) << what << ": " << result.cost << " vs " << optimum;
                if (kind == PlannerKind::kJps) ExpectJumpPointRuns(result, what);
            }
        }
        // Without this floor a map whose pairs were nearly all unreachable would pass while
        // checking hardly any route; more than 10 of the 40 must exist.
        EXPECT_GT(reachable, 10) << map.name << ": too few routes to test anything";
    }
}

TEST(Planners, DijkstraIsOptimalOnDearerCellsAndTheUniformCostPlannersHandOverToAStar) {
    for (const test::NamedMap& map : test::TestMaps()) {
        // About 40 % of the cells cost 2 to 9. A diagonal step into a cell of cost 3 then counts 3
        // * 1.414 = 4.243, in the oracle as in the planners.
        const CostlyGrid grid = test::WithCosts(map.grid, 40, 5);
        Planners<CostlyGrid> planners(grid);
        for (const auto& [start, goal] : FloorPairs(grid, 25, 17)) {
            const double optimum =
                OracleCosts(grid, start)[static_cast<size_t>(goal.row) * grid.GetColumns() + goal.col];
            const std::string what = map.name + " with dearer cells";
            const PlanResult dijkstra = planners.Plan(PlannerKind::kDijkstra, start, goal);
            ASSERT_EQ(dijkstra.found, std::isfinite(optimum)) << what;
            const PlanResult bestFirst = planners.Plan(PlannerKind::kBestFirst, start, goal);
            ASSERT_EQ(bestFirst.found, dijkstra.found) << what;
            // This run is the reference for the hand-overs below, which must repeat it cell for
            // cell and expansion for expansion, not just match its cost.
            const PlanResult astar = planners.Plan(PlannerKind::kAStar, start, goal);
            for (PlannerKind kind :
                 {PlannerKind::kJps, PlannerKind::kTheta, PlannerKind::kJpsPlus, PlannerKind::kSubgoalGraph}) {
                const PlanResult handed = planners.Plan(kind, start, goal);
                EXPECT_EQ(handed.status, PlanStatus::kFellBackToAStar) << what;
                EXPECT_EQ(handed.requested, kind) << what;
                EXPECT_EQ(handed.plannedBy, PlannerKind::kAStar) << what;
                EXPECT_EQ(handed.cells, astar.cells) << what;
                EXPECT_EQ(handed.expansions, astar.expansions) << what;
            }
            // Placed after the hand-over checks so that these cover unreachable goals too; from
            // here on a finite optimum and a route are needed.
            if (!dijkstra.found) continue;
            ExpectValidCellRoute(grid, dijkstra, start, goal, what + ", dijkstra");
            EXPECT_TRUE(SameCost(dijkstra.cost, optimum)) << what << ": " << dijkstra.cost << " vs " << optimum;
            ExpectValidCellRoute(grid, bestFirst, start, goal, what + ", best-first");
            EXPECT_GE(bestFirst.cost, optimum * (1 - 1e-4)) << what;
        }
    }
    // All cells at cost 1 count as uniform: JPS plans itself.
    const CostlyGrid plain = test::WithCosts(test::TestMaps()[0].grid, 0, 5);
    Planners<CostlyGrid> planners(plain);
    // The pair is copied out on purpose: the vector is a temporary that dies at the end of this
    // statement, and binding by reference would leave both cells dangling.
    const auto [start, goal] = FloorPairs(plain, 1, 3)[0];
    // The grid type still offers GetCost, so the choice to plan without A* must come from the cost
    // values and not from the type.
    EXPECT_EQ(planners.Plan(PlannerKind::kJps, start, goal).status, PlanStatus::kPlanned);
}

TEST(Planners, HandOverIsReportedInOneLine) {
    PlanResult result;
    EXPECT_EQ(PlanStatusMessage(result), "");
    result.requested = PlannerKind::kTheta;
    result.status = PlanStatus::kFellBackToAStar;
    // Only the requested kind and the status were set above, so the whole sentence must follow
    // from these and the defaults of a fresh result.
    EXPECT_EQ(PlanStatusMessage(result), "theta needs uniform costs: the map has dearer cells; planned with astar");
}

TEST(Planners, HeroAStarRunsExactlyAsTheGridAStar) {
    // Same expansions, same cells, for every weight and heuristic the demo offers.
    const WallGrid grid = test::TestMaps()[6].grid;
    Planners<WallGrid> planners(grid);
    GridAStar<> reference;
    for (const auto& [start, goal] : FloorPairs(grid, 15, 4)) {
        for (float weight : {0.0f, 1.0f, 1.01f, 1.2f, 1.5f, 2.0f}) {
            for (int calc : {kHeuristicEuclidean, 1}) {
                const GridRoute expected = reference.Search(grid, start, {goal, weight, calc});
                // NoPainter fills the painter's place so that weight and heuristic can follow. The
                // comparisons below are exact and include failed searches, where both cell lists
                // must agree as well.
                const PlanResult result = planners.Plan(PlannerKind::kAStar, start, goal, NoPainter(), {weight, calc});
                ASSERT_EQ(result.found, expected.found);
                EXPECT_EQ(result.expansions, expected.expansions);
                EXPECT_EQ(result.cells, expected.cells);
            }
        }
    }
}

TEST(Planners, NamesRoundTripAndUnknownNamesAreRefused) {
    for (PlannerKind kind : kAllPlanners) EXPECT_EQ(PlannerFromName(PlannerName(kind)), kind);
    EXPECT_EQ(std::string(PlannerName(kAllPlanners[0])), "astar");
    EXPECT_EQ(std::string(PlannerName(PlannerKind::kBestFirst)), "best-first");
    // Matching is exact: upper case, an underscore for the hyphen and a trailing space are each
    // refused, as is the empty name.
    for (const char* bad : {"", "JPS", "a*", "theta*", "best_first", "astar "}) EXPECT_FALSE(PlannerFromName(bad)) << bad;
}

TEST(Planners, QueriesThatCannotBePlannedEndAtOnceWithoutRoute) {
    const WallGrid grid = WallGrid::FromPicture({
        "....",
        ".#..",
        "....",
    });
    // The picture has 3 rows of 4 cells with the wall at (1,1). As a row-major index, goal (3,0)
    // would be 12, one past the end, and (0,-1) would be -1, so the bounds must be checked before
    // any cell is looked up.
    struct Case {
        const char* name;
        GridCoord start, goal;
    } const cases[] = {
        {"goal a wall", {0, 0}, {1, 1}},
        {"goal outside", {0, 0}, {3, 0}},
        {"goal at a negative column", {0, 0}, {0, -1}},
        {"start outside", {-1, 2}, {0, 0}},
    };
    Planners<WallGrid> planners(grid);
    for (const Case& c : cases) {
        for (PlannerKind kind : kAllPlanners) {
            const PlanResult result = planners.Plan(kind, c.start, c.goal);
            EXPECT_FALSE(result.found) << c.name << ", " << PlannerName(kind);
            // Zero expansions shows that the query was turned down before the search began, not
            // after flooding the map in vain.
            EXPECT_EQ(result.expansions, 0) << c.name << ", " << PlannerName(kind);
            EXPECT_TRUE(result.cells.empty()) << c.name;
        }
    }
    // Nothing started yet: nothing to step, nothing found.
    Planners<WallGrid> idle(grid);
    // A loop that steps until IsFinished therefore ends at once on an object that was never
    // started.
    EXPECT_TRUE(idle.IsFinished());
    EXPECT_EQ(idle.Step(), SearchStep::kExhausted);
    EXPECT_FALSE(idle.Result().found);
    // A grid without cells.
    const WallGrid empty;
    Planners<WallGrid> none(empty);
    // With no rows or columns even (0,0) lies outside, so start equal to goal must not count as a
    // found route here.
    for (PlannerKind kind : kAllPlanners) EXPECT_FALSE(none.Plan(kind, {0, 0}, {0, 0}).found) << PlannerName(kind);
    // The start is the goal: one expansion, a route of one cell.
    for (PlannerKind kind : kAllPlanners) {
        // The same object has just refused every bad query, so this also shows that a refusal
        // leaves it fit for the next one.
        const PlanResult result = planners.Plan(kind, {2, 3}, {2, 3});
        EXPECT_TRUE(result.found) << PlannerName(kind);
        EXPECT_EQ(result.expansions, 1) << PlannerName(kind);
        EXPECT_EQ(result.cells, (std::vector<GridCoord>{GridCoord{2, 3}})) << PlannerName(kind);
        // Exact equality is fine here: no step was taken, so no rounding can enter the sum.
        EXPECT_EQ(result.cost, 0.0) << PlannerName(kind);
    }
}

}  // namespace
}  // namespace astar
