// The step rule on maps with dearer cells: a step costs its length times the
// cost of the cell it enters. A* with every weight and heuristic, on the
// plain and on the move-mask grid, and the Floyd-Warshall table, checked
// against an independent Dijkstra; and the lab's scen command on such a map.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "reference_astar.h"
#include "path/floyd_warshall.h"
#include "path/grid_astar.h"
#include "path/move_mask_grid.h"
#include "terrain/moving_ai_map.h"
#include "test_lab_support.h"
#include "test_search_support.h"

namespace astar {
namespace {

// Walls at `wallShare`, and a third of the floor dearer (2..9).
WallGrid MuddyGrid(int rows, int columns, double wallShare, uint32_t seed) {
    // The walls come from the seed first; costs are laid on the remaining floor afterwards.
    WallGrid grid = test::RandomGrid(rows, columns, wallShare, seed);
    // The costs have a generator of their own, seeded from the map's seed (31 gives 218), so the
    // same arguments give the same map on a given standard library.
    std::mt19937 rng(seed * 7 + 1);
    // Both ends are included, so a cell that gets a cost here is always dearer than plain floor.
    std::uniform_int_distribution<int> cost(2, 9);
    // The wall test comes first and short-circuits, so a wall takes no number from the generator.
    // Floor cells take one draw for the one-in-three choice and more for the cost if chosen;
    // another loop order would give a different map for the same seed.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (!grid.IsWall(r, c) && rng() % 3 == 0) grid.SetCost(r, c, cost(rng));
    return grid;
}

// Five maps, up to twelve queries each, and eight weight and heuristic pairs a query. Each route
// is held against the plain reference search for identical behaviour and against Dijkstra for its
// cost.
TEST(CostRule, AStarOfEveryWeightAndHeuristicAgainstIndependentDijkstra) {
    std::mt19937 rng(2024);
    // One search object serves all maps and queries, so state left over from an earlier search
    // would show as a difference from the reference.
    GridAStar<> search;
    test::ScanningAStar plainSearch;
    int checked = 0;
    for (int map = 0; map < 5; ++map) {
        // The wall share rises from 0.10 to 0.26 over the five maps, with seeds 700 to 704.
        const WallGrid grid = MuddyGrid(36, 44, 0.1 + 0.04 * map, 700 + static_cast<uint32_t>(map));
        // Without dearer cells the rest of the test would pass without trying the cost rule.
        ASSERT_TRUE(grid.HasCosts());
        // Built after the costs are set, from the same grid that the reference search reads
        // directly.
        const MoveMaskGrid moves(grid);
        for (int query = 0; query < 12; ++query) {
            // Braced initialisers are evaluated left to right, so the row is drawn before the
            // column and the queries repeat from run to run.
            const GridCoord start{static_cast<int>(rng() % 36), static_cast<int>(rng() % 44)};
            const GridCoord goal{static_cast<int>(rng() % 36), static_cast<int>(rng() % 44)};
            if (grid.IsWall(start.row, start.col) || grid.IsWall(goal.row, goal.col)) continue;
            // Dijkstra's costs are stored row by row in 44 columns: cell (2, 5) is at 2 * 44 + 5 =
            // 93. An unreachable goal has an infinite cost.
            const double best = test::DijkstraCosts(grid, start.row, start.col)[static_cast<size_t>(goal.row * 44 + goal.col)];
            // Weights up to 1 must give the cheapest route; 1.5 and 3 may cost up to that many
            // times as much.
            for (const float weight : {0.0f, 1.0f, 1.5f, 3.0f}) {
                for (const int calc : {kHeuristicEuclidean, 1}) {
                    const GridRoute route = search.Search(moves, start, {goal, weight, calc});
                    const GridRoute plain = plainSearch.Search(grid, start, {goal, weight, calc});
                    ASSERT_EQ(route.found, std::isfinite(best));
                    // Equal expansion counts and equal cells mean that the two searches also
                    // settle ties alike, not merely that they reach the same cost.
                    EXPECT_EQ(route.expansions, plain.expansions);
                    EXPECT_TRUE(route.cells == plain.cells);
                    if (!route.found) continue;
                    ++checked;
                    // The search's own float total agrees with the route's cost.
                    EXPECT_NEAR(search.GetNode(goal).m_givenCost, route.cost, 1e-3 * (1.0 + route.cost));
                    // The cost is added up again from the cells alone, so the reported figure must
                    // belong to the reported route.
                    EXPECT_NEAR(RouteCost(grid, route.cells), route.cost, 1e-9);
                    // The tolerance has a fixed and a relative part, so it also works when start
                    // and goal coincide and the cost is 0. With best 10 and weight 1.5, a route
                    // may cost up to 15.0011.
                    if (weight <= 1.0f)
                        EXPECT_NEAR(route.cost, best, 1e-4 * (1.0 + best)) << "weight " << weight << " calc " << calc;
                    else
                        EXPECT_LE(route.cost, weight * best + 1e-4 * (1.0 + best));
                }
            }
        }
    }
    // At most 5 * 12 * 8 = 480 routes can be counted. The floor of 200 fails the test if walls and
    // unreachable goals leave too few queries to mean anything.
    EXPECT_GT(checked, 200);
}

// The start cell is not charged, each entered cell is. Straight through the cost-5 mud is 1 + 5 +
// 1 + 1 = 8, while two diagonals and two straight steps round it cost about 4.83. Through the
// cost-2 mud it is 1 + 2 + 1 + 1 = 5, and with walls above and below 1 + 9 + 1 + 1 = 12.
TEST(CostRule, MudIsWalkedRoundWhenThatIsCheaperAndCrossedWhenNot) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        double cost;
    };
    // From the left end of the middle row to its right end.
    const Case cases[] = {
        {"round cost-5 mud", {".....", "..5..", "....."}, 2.0 + 2.0 * static_cast<double>(kSqrt2)},
        {"through cost-2 mud between dearer cells", {"..9..", "..2..", "..9.."}, 5.0},
        {"no way round", {"#####", "..9..", "#####"}, 12.0},
    };
    GridAStar<> search;
    for (const Case& c : cases) {
        const WallGrid grid = WallGrid::FromPicture(c.picture);
        const GridRoute route = search.Search(grid, GridCoord{1, 0}, {GridCoord{1, 4}, 1.0f, 1});
        ASSERT_TRUE(route.found) << c.name;
        EXPECT_NEAR(route.cost, c.cost, 1e-6) << c.name;
    }
}

// The table covers all 143 * 143 pairs of cells; those with a wall at either end are skipped.
TEST(CostRule, FloydWarshallAgainstIndependentDijkstraForEveryPair) {
    const WallGrid grid = MuddyGrid(11, 13, 0.2, 31);
    const int n = grid.GetCellCount();
    const std::vector<int32_t> table = BuildFloydWarshallTable(grid);
    for (int s = 0; s < n; ++s) {
        const GridCoord start{s / 13, s % 13};
        if (grid.IsWall(start.row, start.col)) continue;
        // One Dijkstra run from the start gives the expected cost of every goal in the inner loop.
        const std::vector<double> oracle = test::DijkstraCosts(grid, start.row, start.col);
        for (int t = 0; t < n; ++t) {
            const GridCoord goal{t / 13, t % 13};
            if (grid.IsWall(goal.row, goal.col)) continue;
            const std::vector<int> vertices = FloydWarshallRoute(table.data(), n, s, t);
            // An empty vertex list stands for no route. A cell to itself has a finite cost, so
            // that route must hold at least one vertex.
            ASSERT_EQ(!vertices.empty(), std::isfinite(oracle[static_cast<size_t>(t)])) << s << " -> " << t;
            std::vector<GridCoord> cells;
            for (int v : vertices) cells.push_back({v / 13, v % 13});
            // The cost is taken from the rebuilt cells rather than from the table, so a wrong step
            // in the route shows as well. An unreachable pair gives no cells and must cost 0.
            EXPECT_NEAR(RouteCost(grid, cells), vertices.empty() ? 0.0 : oracle[static_cast<size_t>(t)], 1e-4)
                << s << " -> " << t;
        }
    }
}

TEST(CostRule, LabScenarioRunFollowsTheRuleOnAMapWithDigits) {
    const WallGrid grid = MuddyGrid(24, 30, 0.15, 5);
    const std::string base = test::LabTempBase();
    ASSERT_TRUE([&] {
        std::string error;
        return WriteMovingAiMap(base + ".map", grid, error);
    }());
    std::string scen = "version 1\n";
    int queries = 0;
    // Starts and goals follow fixed strides, wrapped to the map; i = 0 goes from (0, 0) to (13,
    // 17). Forty tries are allowed to collect twelve usable queries.
    for (int i = 0; i < 40 && queries < 12; ++i) {
        const GridCoord start{(i * 7) % 24, (i * 11) % 30}, goal{(i * 5 + 13) % 24, (i * 3 + 17) % 30};
        if (grid.IsWall(start.row, start.col) || grid.IsWall(goal.row, goal.col)) continue;
        const double best = test::DijkstraCosts(grid, start.row, start.col)[static_cast<size_t>(goal.row * 30 + goal.col)];
        // The scenario line states the optimal length as a number, so unreachable goals are left
        // out.
        if (!std::isfinite(best)) continue;
        char line[160];
        // The file puts width before height and column before row, the reverse of GridCoord.
        std::snprintf(line, sizeof line, "0\tm.map\t30\t24\t%d\t%d\t%d\t%d\t%.8f\n", start.col, start.row, goal.col,
                      goal.row, best);
        scen += line;
        ++queries;
    }
    test::WriteFile(base + ".scen", scen);
    const test::LabResult result = test::RunLab("scen " + base + ".map " + base + ".scen");
    // Removed before the assertions, since a failed ASSERT returns at once and would leave the
    // files behind.
    std::remove((base + ".map").c_str());
    std::remove((base + ".scen").c_str());
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> lines = test::Lines(result.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::to_string(queries) + " passed, 0 failed");
}

}  // namespace
}  // namespace astar

namespace astar {
namespace {

// Cells on the command line are column, then line counted from the top of the file: 2,3 lies in
// the bottom line of walls, and 5,0 is one past the last of five columns.
TEST(CostRule, LabPlanOnAMapFileTakesAndGivesFileCellsAndGoesRoundTheMud) {
    const std::string base = test::LabTempBase();
    const std::string map = base + ".map";
    test::WriteFile(map, "type octile\nheight 4\nwidth 5\nmap\n.....\n..9..\n.....\n@@@@@\n");
    struct Case {
        const char* name;
        std::string options;
        int exitCode;
        std::string expected;  // in the output (exit 0) or the error (exit 2)
    };
    // Round the mud the steps cost 1 + 1.414 + 1 + 1.414 = 4.828, against 1 + 9 + 1 + 1 = 12
    // straight through. The diagonals pass beside the mud cell, which is dear but no wall, so no
    // corner is cut.
    const Case cases[] = {
        {"round the mud", "--from 0,1 --to 4,1", 0,
         "\"cost\": 4.828427076339722, \"expansions\": 9, \"cells\": [[0, 1], [1, 1], [2, 0], [3, 0], [4, 1]]"},
        {"the table agrees", "--from 0,1 --to 4,1 --floyd-warshall", 0, "\"cost\": 4.828427076339722"},
        {"along the bottom line", "--from 0,2 --to 4,2", 0, "\"cost\": 4, "},
        {"a wall", "--from 0,1 --to 2,3", 2, "--to cell 2,3 is a wall in " + map},
        {"off the map", "--from 5,0 --to 0,0", 2, "--from cell 5,0 is outside the map's 5 x 4 cells"},
        {"both maps", "--map 1 --from 0,0 --to 1,1", 2, "--map and --map-file exclude each other"},
    };
    for (const Case& c : cases) {
        const test::LabResult result = test::RunLab("plan --map-file " + map + " " + c.options);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        // Results are looked for in the standard output, refusals in the error output.
        const std::string& text = c.exitCode == 0 ? result.out : result.err;
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << ": " << text;
    }
    const test::LabResult missing = test::RunLab("plan --map-file " + base + "-missing.map --from 0,0 --to 1,1");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find(base + "-missing.map: cannot be read"), std::string::npos) << missing.err;
    std::remove(map.c_str());
}

}  // namespace
}  // namespace astar
