// Floyd-Warshall: the fast relaxation leaves every table entry exactly as
// the plain triple loop does, and its routes cost what weight-0 A* finds.

#include <gtest/gtest.h>

#include <vector>

#include "path/floyd_warshall.h"
#include "path/grid_astar.h"
#include "path/terrain_grid.h"
#include "path/wall_grid.h"
#include "terrain/terrain.h"
#include "test_search_support.h"

namespace astar {
namespace {

// The textbook loop, k outermost, strict comparison, no shortcuts.
std::vector<int32_t> PlainFloydWarshall(const WallGrid& grid) {
    const int n = grid.GetCellCount();
    const size_t size = static_cast<size_t>(n) * static_cast<size_t>(n);
    std::vector<float> d(size);
    std::vector<int32_t> t(size);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) d[i * n + j] = (i == j) ? 0.0f : kNoRoute;
    for (int row = 0; row < grid.GetRows(); ++row)
        for (int col = 0; col < grid.GetColumns(); ++col)
            for (int dir = 0; dir < 8; ++dir) {
                const GridCoord from{row, col}, to = from.Neighbor(dir);
                if (IsValidMove(grid, from, to))
                    d[(row * grid.GetColumns() + col) * n + to.row * grid.GetColumns() + to.col] = StepCost(dir);
            }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) t[i * n + j] = (i == j || d[i * n + j] == kNoRoute) ? -1 : i;
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const float s = d[i * n + k] + d[k * n + j];
                if (d[i * n + j] > s) {
                    d[i * n + j] = s;
                    t[i * n + j] = t[k * n + j];
                }
            }
    return t;
}

TEST(FloydWarshallTable, EveryEntryEqualsThePlainTripleLoop) {
    struct Case {
        const char* name;
        WallGrid grid;
    };
    const Case cases[] = {
        {"demo map 3", MakeDemoMapGrid(3)},
        {"7 x 9, width not a multiple of the vector", test::RandomGrid(7, 9, 0.25, 3)},
        {"5 x 13 with many walls", test::RandomGrid(5, 13, 0.45, 4)},
        {"open 6 x 6: many equal routes", WallGrid(6, 6)},
    };
    const std::vector<FloydWarshallKernel> kernels = AvailableFloydWarshallKernels();
    ASSERT_EQ(kernels.front(), FloydWarshallKernel::kScalar);
    for (const Case& c : cases) {
        const std::vector<int32_t> plain = PlainFloydWarshall(c.grid);
        for (const FloydWarshallKernel kernel : kernels) {
            const std::vector<int32_t> fast = BuildFloydWarshallTable(c.grid, kernel);
            ASSERT_EQ(fast.size(), plain.size()) << c.name;
            size_t differences = 0;
            for (size_t i = 0; i < fast.size(); ++i) differences += fast[i] != plain[i] ? 1 : 0;
            EXPECT_EQ(differences, 0u) << c.name << ", kernel " << static_cast<int>(kernel);
        }
    }
}

struct StepCounts {
    int straight = 0, diagonal = 0;
    bool operator==(const StepCounts&) const = default;
};

StepCounts CountSteps(const std::vector<GridCoord>& cells) {
    StepCounts counts;
    for (size_t i = 1; i < cells.size(); ++i) (IsDiagonalStep(cells[i - 1], cells[i]) ? counts.diagonal : counts.straight)++;
    return counts;
}

// Both are cheapest routes in the same graph, so they have the same numbers
// of straight and diagonal steps, though the cells may differ.
TEST(FloydWarshallTable, RoutesMatchWeightZeroSearchOnEveryMap) {
    GridAStar<> search;
    for (int map = 0; map < Terrain::kMapCount; ++map) {
        const WallGrid grid = MakeDemoMapGrid(map);
        const std::vector<int32_t> table = BuildFloydWarshallTable(grid);
        const int n = grid.GetCellCount();
        // Two sources per map (near a corner and near the middle), every target.
        for (const int s : {map % 5, n / 2 + map}) {
            const GridCoord start{s / GRID_SIZE, s % GRID_SIZE};
            for (int t = 0; t < n; ++t) {
                const GridCoord goal{t / GRID_SIZE, t % GRID_SIZE};
                if (grid.IsWall(goal.row, goal.col)) continue;
                const GridRoute route = search.Search(grid, start, {goal, 0.0f, kHeuristicEuclidean});
                const std::vector<int> vertices = FloydWarshallRoute(table.data(), n, s, t);
                ASSERT_EQ(!vertices.empty(), route.found) << "map " << map << " " << s << "->" << t;
                std::vector<GridCoord> cells;
                for (int v : vertices) cells.push_back({v / GRID_SIZE, v % GRID_SIZE});
                ASSERT_EQ(CountSteps(cells), CountSteps(route.cells)) << "map " << map << " " << s << "->" << t;
                for (size_t i = 1; i < cells.size(); ++i)
                    ASSERT_TRUE(IsValidMove(grid, cells[i - 1], cells[i])) << "map " << map;
            }
        }
    }
}

TEST(FloydWarshallTable, RouteReading) {
    const WallGrid grid = WallGrid::FromPicture({
        "...#",
        "...#",
        "####",
        "....",
    });
    const std::vector<int32_t> table = BuildFloydWarshallTable(grid);
    const int n = grid.GetCellCount();
    EXPECT_EQ(FloydWarshallRoute(table.data(), n, 0, 0), std::vector<int>{0});
    EXPECT_TRUE(FloydWarshallRoute(table.data(), n, 0, 12).empty());  // behind the wall row
    // Two routes of equal cost: the one through vertex 1, found when k = 1,
    // stays, since k = 5 only equals it.
    EXPECT_EQ(FloydWarshallRoute(table.data(), n, 0, 6), (std::vector<int>{0, 1, 6}));
    // A wall cell has outgoing edges but no incoming one.
    EXPECT_EQ(FloydWarshallRoute(table.data(), n, 3, 2), (std::vector<int>{3, 2}));
    EXPECT_TRUE(FloydWarshallRoute(table.data(), n, 2, 3).empty());
}

}  // namespace
}  // namespace astar
