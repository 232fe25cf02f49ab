// What a straight segment costs under the step rule, and rubberbanding and
// smoothing on maps with dearer cells: never dearer than the cell route
// they replace, on a map where the straight line crosses mud.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "path/grid_astar.h"
#include "path/path_smoothing.h"
#include "path/segment_cells.h"
#include "path/wall_grid.h"
#include "test_search_support.h"

namespace astar {
namespace {

// Prices straight segments first, then uses that price as the yardstick for whole waypoint routes.
// The path tests turn a cell route into waypoints at cell centres, price the list with
// WaypointRouteCost, run Rubberband or Smooth over it and price it again on the same grid.
// Waypoints are in world units, 20 cells to the unit, while SegmentCost works in cell units, so
// DemoPlacement has to wrap the grid wherever waypoints are involved. Comparisons allow a small
// tolerance for rounding.
Vector3 Centre(GridCoord cell) {
    return Vector3(static_cast<float>(cell.col) / 20.0f + 0.025f, 0.0f, static_cast<float>(cell.row) / 20.0f + 0.025f);
}

WaypointList Waypoints(const std::vector<GridCoord>& cells) {
    WaypointList path;
    for (GridCoord cell : cells) path.push_back(Centre(cell));
    return path;
}

// A 20 x 20 map: a band of cost-9 mud down the middle, open at both ends, and
// a few walls.
WallGrid MudMap() {
    WallGrid grid(20, 20);
    // Rows 0 to 2 and 17 to 19 stay plain, which leaves a way round. From (10,1) to (9,18) the
    // direct way enters four mud cells and costs about 13 + 4 * 9 = 49, while the detour over row
    // 2 costs about 24.
    for (int row = 3; row <= 16; ++row)
        for (int col = 8; col <= 11; ++col) grid.SetCost(row, col, 9);
    grid.SetWall(10, 4, true);
    grid.SetWall(11, 15, true);
    return grid;
}

// The same walls without the mud.
WallGrid WallsOf(const WallGrid& grid) {
    // Costs are not copied, so a pass given this grid judges by walls alone.
    WallGrid walls(grid.GetRows(), grid.GetColumns());
    for (int r = 0; r < grid.GetRows(); ++r)
        for (int c = 0; c < grid.GetColumns(); ++c) walls.SetWall(r, c, grid.IsWall(r, c));
    return walls;
}

// The cell left behind is not charged, although half the segment lies in it: from (2,2) at cost 1
// to (2,3) at cost 4 the price is 4, not 2.5. The diagonal to (1,3) costs the plain root of 2,
// though it touches the corners of both dear cells.
TEST(SegmentCost, UnitStepsBetweenCentresCostTheirLengthTimesTheCellEntered) {
    WallGrid grid(5, 5);
    grid.SetCost(2, 3, 4);
    grid.SetCost(1, 2, 7);
    const GridCoord from{2, 2};
    for (int direction = 0; direction < 8; ++direction) {
        const GridCoord to = from.Neighbor(direction);
        const double expected = static_cast<double>(StepCost(direction)) * grid.GetCost(to.row, to.col);
        // SegmentCost takes x before y, so the column comes first, and a cell's centre lies at its
        // index plus 0.5.
        EXPECT_NEAR(SegmentCost(grid, from.col + 0.5, from.row + 0.5, to.col + 0.5, to.row + 0.5), expected, 1e-6)
            << "direction " << direction;
    }
}

TEST(SegmentCost, LongerSegmentsChargeEachCellForItsPiece) {
    const WallGrid grid = WallGrid::FromPicture({".5..", "..3.", "...."});
    struct Case {
        const char* name;
        double ax, ay, bx, by;
        double cost;
    };
    const double r2 = std::sqrt(2.0);
    // The piece in the start cell is charged at the cost of the next cell entered. Along row 0
    // that makes 1.5 * 5 + 1 + 0.5 = 9, where three single steps would add up to 5 + 1 + 1 = 7. A
    // segment that stays in one cell pays that cell's own cost, and one that ends on the boundary
    // x = 2 pays nothing for the cell beyond.
    const Case cases[] = {
        // 1.5 c1 + c2 + 0.5 c3: longer segments are not sums of their steps.
        {"along row 0 through the mud", 0.5, 0.5, 3.5, 0.5, 1.5 * 5.0 + 1.0 + 0.5 * 1.0},
        {"diagonal through a corner", 0.5, 0.5, 2.5, 2.5, r2 * 1.0 + r2 * 1.0},  // (1,1) and (2,2) are plain
        {"diagonal into the cost-3 cell", 1.5, 0.5, 2.5, 1.5, r2 * 3.0},
        {"inside one cell", 1.2, 0.3, 1.8, 0.7, std::hypot(0.6, 0.4) * 5.0},
        {"to the far side of the mud", 0.5, 0.5, 2.0, 0.5, 0.5 * 5.0 + 1.0 * 5.0},
        {"missing a corner by rounding", 0.5, 0.5, 2.5, 2.5 + 1e-9, r2 * 1.0 + r2 * 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(SegmentCost(grid, c.ax, c.ay, c.bx, c.by), c.cost, 1e-9) << c.name;
}

TEST(SegmentCells, ACornerCrossingVisitsTheCellsBesideIt) {
    std::set<std::pair<int, int>> cells;
    // The line meets two grid corners, (1,1) and (2,2), and each adds the two cells beside it to
    // the three on the diagonal. A set keeps the check free of visiting order and repeats.
    ForEachCellOnSegment(0.5, 0.5, 2.5, 2.5, [&](GridCoord cell, double, double) { cells.insert({cell.row, cell.col}); });
    const std::set<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}};
    EXPECT_EQ(cells, expected);
}

TEST(PathCosts, ThroughCellCentresAPolylineCostsWhatItsCellRouteCosts) {
    const WallGrid grid = MudMap();
    GridAStar<> search;
    const GridRoute route = search.Search(grid, GridCoord{10, 1}, {GridCoord{9, 18}, 1.0f, 1});
    ASSERT_TRUE(route.found);
    // Each segment here is a single step between centres, the case where segment price and step
    // price agree. The tolerance leaves room for centres stored as floats.
    EXPECT_NEAR(WaypointRouteCost(DemoPlacement(grid), Waypoints(route.cells)), route.cost, 1e-4);
}

TEST(PathCosts, RubberbandingOnTheMudMapTakesNoShortcutAcrossTheMud) {
    const WallGrid grid = MudMap();
    GridAStar<> search;
    const GridRoute route = search.Search(grid, GridCoord{10, 1}, {GridCoord{9, 18}, 1.0f, 1});
    ASSERT_TRUE(route.found);
    const double before = WaypointRouteCost(DemoPlacement(grid), Waypoints(route.cells));

    // Blind to the mud, rubberbanding cuts straight across it: much dearer.
    WaypointList blind = Waypoints(route.cells);
    Rubberband(blind, DemoPlacement(WallsOf(grid)));
    // Proves that the map offers a tempting shortcut; without it the checks below could pass on a
    // map where costs never mattered.
    ASSERT_GT(WaypointRouteCost(DemoPlacement(grid), blind), before + 1.0);

    WaypointList path = Waypoints(route.cells);
    Rubberband(path, DemoPlacement(grid));
    EXPECT_LE(WaypointRouteCost(DemoPlacement(grid), path), before + 1e-9);
    EXPECT_LT(path.size(), route.cells.size()) << "the shortcuts on plain ground are still taken";

    WaypointList smoothed = path;
    Smooth(smoothed, DemoPlacement(grid));
    EXPECT_LE(WaypointRouteCost(DemoPlacement(grid), smoothed), WaypointRouteCost(DemoPlacement(grid), path) + 1e-9);
}

TEST(PathCosts, SmoothingKeepsTheRouteWhereTheSplineWouldCrossMud) {
    // A route that turns at the mud's corner: the spline swings into the mud.
    WallGrid grid(20, 20);
    for (int row = 5; row < 20; ++row)
        for (int col = 5; col < 20; ++col) grid.SetCost(row, col, 9);
    // The route runs along row 4 and down column 4, right beside the mud that starts at (5,5),
    // without entering it.
    const WaypointList turn = Waypoints({{4, 1}, {4, 4}, {6, 4}, {9, 4}, {12, 4}});
    WaypointList plain = turn;
    Smooth(plain);
    ASSERT_GT(WaypointRouteCost(DemoPlacement(grid), plain), WaypointRouteCost(DemoPlacement(grid), turn)) << "the case needs a dearer spline";
    WaypointList smoothed = turn;
    Smooth(smoothed, DemoPlacement(grid));
    // Exact equality: a refused spline must leave the input waypoints themselves, with no points
    // added or moved.
    EXPECT_EQ(std::vector<Vector3>(smoothed.begin(), smoothed.end()), std::vector<Vector3>(turn.begin(), turn.end()));

    // Where the spline stays on plain ground it is kept.
    const WallGrid plainGround(20, 20);
    // The same turn on a grid without mud gives exactly the unguarded spline, so the refusal above
    // comes from the costs and not from the shape of the turn.
    WaypointList open = turn;
    Smooth(open, DemoPlacement(plainGround));
    EXPECT_EQ(std::vector<Vector3>(open.begin(), open.end()), std::vector<Vector3>(plain.begin(), plain.end()));
}

TEST(PathCosts, RubberbandingAndSmoothingAreNeverDearerOnRandomMuddyMaps) {
    std::mt19937 rng(77);
    GridAStar<> search;
    int routes = 0;
    for (int map = 0; map < 8; ++map) {
        WallGrid grid = test::RandomGrid(20, 20, 0.12, 300 + static_cast<uint32_t>(map));
        // About half the floor cells get a cost from 2 to 9; walls are passed over.
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 20; ++c)
                if (!grid.IsWall(r, c) && rng() % 2 == 0) grid.SetCost(r, c, 2 + static_cast<int>(rng() % 8));
        for (int query = 0; query < 8; ++query) {
            const GridCoord start{static_cast<int>(rng() % 20), static_cast<int>(rng() % 20)};
            const GridCoord goal{static_cast<int>(rng() % 20), static_cast<int>(rng() % 20)};
            if (grid.IsWall(start.row, start.col) || grid.IsWall(goal.row, goal.col)) continue;
            const GridRoute route = search.Search(grid, start, {goal, 1.0f, 1});
            if (!route.found) continue;
            // Queries that start or end in a wall, or find no route, are skipped, so the count
            // guards against a test that passes by checking almost nothing: more than 30 of the 64
            // must get this far.
            ++routes;
            const double before = WaypointRouteCost(DemoPlacement(grid), Waypoints(route.cells));
            WaypointList path = Waypoints(route.cells);
            Rubberband(path, DemoPlacement(grid));
            const double rubberbanded = WaypointRouteCost(DemoPlacement(grid), path);
            EXPECT_LE(rubberbanded, before + 1e-6) << "map " << map << " query " << query;
            // Smoothing works on the rubberbanded list, so its result is held against that list's
            // cost and not against the cell route's.
            Smooth(path, DemoPlacement(grid));
            EXPECT_LE(WaypointRouteCost(DemoPlacement(grid), path), rubberbanded + 1e-6) << "map " << map << " query " << query;
        }
    }
    EXPECT_GT(routes, 30);
}

}  // namespace
}  // namespace astar
