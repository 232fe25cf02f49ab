// The planners' geometry and their single steps: Theta*'s line of sight
// against a geometric oracle, jump point search at the word edges of its
// bit rows, and every planner advanced one expansion a call with a painter
// that records what a display would paint, which also shows best-first's
// order of expansion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "path/planners.h"
#include "test_planner_support.h"

namespace astar {
namespace {

using test::FloorPairs;
using test::GeometricSight;
using test::OracleCosts;

TEST(LineOfSight, AgreesWithGeometryOnRandomGrids) {
    for (const auto& [share, seed] : {std::pair{25, 1u}, std::pair{40, 2u}, std::pair{10, 3u}}) {
        const WallGrid grid = MakeRandomMap(13, 17, share, seed);
        int seen = 0, blocked = 0;
        for (const auto& [a, b] : FloorPairs(grid, 3000, seed)) {
            const bool expected = GeometricSight(grid, a, b);
            ASSERT_EQ(LineOfSight(grid, a, b), expected)
                << share << " % walls: (" << a.row << "," << a.col << ")-(" << b.row << "," << b.col << ")";
            ASSERT_EQ(LineOfSight(grid, b, a), expected) << "not symmetric";
            (expected ? seen : blocked)++;
        }
        EXPECT_GT(seen, 100);
        EXPECT_GT(blocked, 100);
    }
}

TEST(LineOfSight, NamedCases) {
    const WallGrid grid = WallGrid::FromPicture({
        ".....",
        ".#...",
        "..#..",
        ".....",
        "...#.",
    });
    struct Case {
        const char* name;
        GridCoord a, b;
        bool sight;
    } const cases[] = {
        {"between two walls that touch diagonally", {1, 2}, {2, 1}, false},
        {"past one wall's corner", {1, 0}, {0, 1}, true},
        {"a shallow line into a wall on its way", {0, 0}, {1, 2}, false},
        {"along a free row", {3, 0}, {3, 4}, true},
        {"across a wall", {1, 0}, {1, 4}, false},
        {"through the corner between the two walls", {0, 3}, {3, 0}, false},
        {"a steep line grazing no wall", {0, 0}, {4, 1}, true},
        {"into a wall", {4, 0}, {4, 3}, false},
        {"one cell", {3, 3}, {3, 3}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeometricSight(grid, c.a, c.b), c.sight) << "oracle: " << c.name;
        EXPECT_EQ(LineOfSight(grid, c.a, c.b), c.sight) << c.name;
    }
}

TEST(LineOfSight, CellsOnLineAreTheCellsItPasses) {
    // Every cell of the walk is adjacent to the one before, and they run
    // from one end to the other.
    const WallGrid open(20, 20);
    for (const auto& [a, b] : FloorPairs(open, 200, 5)) {
        const std::vector<GridCoord> cells = CellsOnLine(a, b);
        ASSERT_EQ(cells.front(), a);
        ASSERT_EQ(cells.back(), b);
        for (size_t i = 1; i < cells.size(); ++i) ASSERT_GE(StepDirection(cells[i - 1], cells[i]), 0);
    }
}

WallGrid Transposed(const WallGrid& grid) {
    WallGrid t(grid.GetColumns(), grid.GetRows());
    for (int r = 0; r < grid.GetRows(); ++r)
        for (int c = 0; c < grid.GetColumns(); ++c) t.SetWall(c, r, grid.IsWall(r, c));
    return t;
}

TEST(JumpPointSearch, IsOptimalAcrossTheWordEdgesOfItsBitRows) {
    // Widths and heights around 64 put walls, forced turns and goals on
    // the first and last bits of a word, in rows and (transposed) in columns.
    for (int width : {1, 2, 62, 63, 64, 65, 66, 127, 128, 129}) {
        for (int share : {0, 15, 30}) {
            const WallGrid wide = MakeRandomMap(width % 7 + 9, width, share, static_cast<uint32_t>(width * 100 + share));
            for (const WallGrid& grid : {wide, Transposed(wide)}) {
                const std::string what = std::to_string(grid.GetRows()) + " x " + std::to_string(grid.GetColumns()) +
                                         ", " + std::to_string(share) + " %";
                JpsSearch<WallGrid> jps(grid);
                for (const auto& [start, goal] : FloorPairs(grid, 30, 77)) {
                    const double optimum =
                        OracleCosts(grid, start)[static_cast<size_t>(goal.row) * grid.GetColumns() + goal.col];
                    const PlanResult result = jps.Run(start, goal);
                    ASSERT_EQ(result.found, std::isfinite(optimum)) << what;
                    if (result.found) {
                        EXPECT_NEAR(result.cost, optimum, 1e-4 * std::max(1.0, optimum)) << what;
                    }
                }
            }
        }
    }
}

TEST(JumpPointSearch, CrossesAnOpenMapInOneJump) {
    // From a corner the diagonal jump meets the goal in the far corner:
    // the start and the goal are the only expansions and the only corners;
    // every cell of the diagonal and of the straight jumps from it is scanned.
    const WallGrid open(40, 40);
    JpsSearch<WallGrid> jps(open);
    RecordingPainter painter;
    const PlanResult result = jps.Run({0, 0}, {39, 39}, painter);
    EXPECT_EQ(result.expansions, 2);
    EXPECT_EQ(result.waypoints, (std::vector<GridCoord>{{0, 0}, {39, 39}}));
    EXPECT_EQ(result.cells.size(), 40u);
    // Every cell but the two ends is painted as scanned, once; the count
    // includes the goal, where the diagonal ended.
    std::set<std::pair<int, int>> scanned;
    for (const PaintEvent& event : painter.events) {
        if (event.kind != PaintEvent::kScanned) continue;
        EXPECT_TRUE(scanned.insert({event.cell.row, event.cell.col}).second) << "scanned twice";
    }
    EXPECT_EQ(scanned.size(), 40u * 40u - 2u);
    EXPECT_EQ(scanned.count({0, 0}) + scanned.count({39, 39}), 0u);
    EXPECT_EQ(result.scanned, 40 * 40 - 1);
    // A wall beside the path that ends makes a jump point where it ends.
    const WallGrid ledge = WallGrid::FromPicture({
        ".........",
        "###......",
        ".........",
    });
    JpsSearch<WallGrid> jumps(ledge);
    const PlanResult around = jumps.Run({2, 0}, {0, 0});
    ASSERT_TRUE(around.found);
    EXPECT_EQ(around.waypoints, (std::vector<GridCoord>{{2, 0}, {2, 3}, {0, 3}, {0, 0}}));
    EXPECT_DOUBLE_EQ(around.cost, 8.0);
}

// Every planner, one expansion a call: the step results, the figures and
// the painted events fit together as a display would replay them.
TEST(PlannerSteps, EachCallExpandsOneNodeAndPaintsIt) {
    const WallGrid grid = MakeGameLikeMap(48, 3, 21);
    Planners<WallGrid> planners(grid);
    const auto pairs = FloorPairs(grid, 12, 8);
    for (PlannerKind kind : kAllPlanners) {
        int routes = 0;
        for (const auto& [start, goal] : pairs) {
            const std::string what = PlannerName(kind);
            planners.Start(kind, start, goal);
            RecordingPainter painter;
            if (kind == PlannerKind::kSubgoalGraph) {
                // The subgoal graph answers a query whole in its first step and
                // paints the subgoals its searches settled.
                const SearchStep step = planners.Step(painter);
                EXPECT_TRUE(planners.IsFinished()) << what;
                const PlanResult result = planners.Result();
                EXPECT_EQ(result.found, step == SearchStep::kGoalReached) << what;
                for (const PaintEvent& event : painter.events) EXPECT_EQ(event.kind, PaintEvent::kClosed) << what;
                routes += result.found;
                continue;
            }
            long expandedCalls = 0;
            SearchStep last = SearchStep::kExpanded;
            while (!planners.IsFinished()) {
                const size_t before = painter.events.size();
                last = planners.Step(painter);
                if (last != SearchStep::kExpanded) break;
                ++expandedCalls;
                // A frame's events end with the one cell it closed.
                ASSERT_GT(painter.events.size(), before) << what;
                ASSERT_EQ(painter.events.back().kind, PaintEvent::kClosed) << what;
                for (size_t i = before; i + 1 < painter.events.size(); ++i)
                    ASSERT_NE(painter.events[i].kind, PaintEvent::kClosed) << what << ": two cells closed in one step";
                EXPECT_EQ(planners.Result().expansions, expandedCalls) << what << ": figures lag the steps";
            }
            const PlanResult result = planners.Result();
            // Stepping a finished search changes nothing.
            EXPECT_EQ(planners.Step(painter), last) << what;
            EXPECT_EQ(planners.Result().expansions, result.expansions) << what;
            EXPECT_EQ(result.found, last == SearchStep::kGoalReached) << what;
            EXPECT_EQ(result.expansions, expandedCalls + (result.found ? 1 : 0)) << what;
            long opened = 0, scanned = 0;
            std::set<std::tuple<int, int, int, int>> lines;  // child row, col, parent row, col
            for (const PaintEvent& event : painter.events) {
                opened += event.kind == PaintEvent::kOpened;
                scanned += event.kind == PaintEvent::kScanned;
                if (event.kind == PaintEvent::kParentLine) {
                    lines.insert({event.cell.row, event.cell.col, event.parent.row, event.parent.col});
                    EXPECT_TRUE(GeometricSight(grid, event.cell, event.parent)) << what << ": a parent out of sight";
                }
                EXPECT_FALSE(grid.IsWall(event.cell.row, event.cell.col)) << what << ": a wall painted";
            }
            EXPECT_EQ(opened, result.touched - 1) << what << ": every push but the start's is painted";
            if (kind == PlannerKind::kJps || kind == PlannerKind::kJpsPlus) {
                EXPECT_GT(scanned, 0) << what;
                EXPECT_LE(scanned, result.scanned) << what;
            } else {
                EXPECT_EQ(scanned, 0) << what;
                EXPECT_EQ(result.scanned, 0) << what;
            }
            if (kind == PlannerKind::kTheta && result.found) {
                // Every segment of the route was painted as a parent line.
                for (size_t i = 1; i < result.waypoints.size(); ++i)
                    EXPECT_EQ(lines.count({result.waypoints[i].row, result.waypoints[i].col,
                                           result.waypoints[i - 1].row, result.waypoints[i - 1].col}),
                              1u)
                        << what;
            } else if (kind != PlannerKind::kTheta) {
                EXPECT_TRUE(lines.empty()) << what;
            }
            routes += result.found;
        }
        EXPECT_GT(routes, 4) << PlannerName(kind);
    }
}

// Greedy best-first's order, replayed from what it paints: each cell it
// closes has the least octile distance to the goal among the cells open at
// that moment (the start, then every opened cell not yet closed). A node
// reached again more cheaply keeps its distance as its key.
TEST(PlannerSteps, BestFirstClosesTheOpenCellNearestTheGoal) {
    const auto distance = [](GridCoord cell, GridCoord goal) { return Heuristic(cell, goal, 1); };  // octile
    long checked = 0;
    for (const test::NamedMap& map : test::TestMaps()) {
        Planners<WallGrid> planners(map.grid);
        for (const auto& [start, goal] : FloorPairs(map.grid, 12, 5)) {
            planners.Start(PlannerKind::kBestFirst, start, goal);
            RecordingPainter painter;
            std::set<std::pair<int, int>> open{{start.row, start.col}};
            while (!planners.IsFinished()) {
                const size_t before = painter.events.size();
                if (planners.Step(painter) != SearchStep::kExpanded) break;
                const GridCoord closed = painter.events.back().cell;
                ASSERT_EQ(open.count({closed.row, closed.col}), 1u) << map.name << ": closed a cell not open";
                for (const auto& [row, col] : open)
                    ASSERT_LE(distance(closed, goal), distance({row, col}, goal))
                        << map.name << ": closed (" << closed.row << "," << closed.col << ") before (" << row << ","
                        << col << "), nearer the goal";
                open.erase({closed.row, closed.col});
                for (size_t i = before; i < painter.events.size(); ++i)
                    if (painter.events[i].kind == PaintEvent::kOpened)
                        open.insert({painter.events[i].cell.row, painter.events[i].cell.col});
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace astar
