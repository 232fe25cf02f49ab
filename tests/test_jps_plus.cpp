// Jump point search over preprocessed jump distances: optimal routes of
// allowed moves on generated maps against the independent Dijkstra, and the
// jump distances themselves on small pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "path/jps_plus.h"
#include "test_planner_support.h"

namespace astar {
namespace {

TEST(JumpTable, DistancesStopAtJumpPointsAndWalls) {
    // Row 1 moving east from (1,0): the wall above at (0,2) ends at column 3,
    // so (1,3) is a jump point 3 steps away; westward from (1,5) the wall
    // below at (2,4) ends at column 3: 2 steps.
    const WallGrid grid = WallGrid::FromPicture({
        "..#...",
        "......",
        "....#.",
    });
    JumpTable table;
    table.Build(grid);
    const auto at = [&](int row, int col) { return static_cast<size_t>(row * 6 + col); };
    EXPECT_EQ(table.Distance(at(1, 0), 2), 3);
    EXPECT_EQ(table.Distance(at(1, 5), 6), 2);
    EXPECT_EQ(table.Distance(at(2, 0), 2), -3);  // the wall at (2,4) after 3 steps
    EXPECT_EQ(table.Distance(at(0, 1), 2), 0);   // a wall right ahead
    // Diagonally south-east from (0,0): (1,1) starts the jump east to (1,3).
    EXPECT_EQ(table.Distance(at(0, 0), 3), 1);
    // South-east from (1,3): (2,4) is a wall, no step.
    EXPECT_EQ(table.Distance(at(1, 3), 3), 0);
}

TEST(JumpTable, DistancesLongerThanAByteReadWhole) {
    // Row 1 is walled up to column 199: moving east along row 0, (0,200)
    // is the jump point; row 1 runs on to the edge.
    const WallGrid grid = WallGrid::FromPicture({std::string(300, '.'), std::string(200, '#') + std::string(100, '.')});
    JumpTable table;
    table.Build(grid);
    EXPECT_EQ(table.Distance(0, 2), 200);
    EXPECT_EQ(table.Distance(299, 6), -299);
    EXPECT_EQ(table.Distance(300 + 200, 2), -99);
}

TEST(JumpTable, KeptBytesAreTakenBackOnlyWhenEveryJumpStaysInside) {
    const WallGrid grid = WallGrid::FromPicture({
        "..#...",
        "......",
        "....#.",
    });
    JumpTable built;
    built.Build(grid);
    std::vector<uint8_t> blocked;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col) blocked.push_back(grid.IsWall(row, col) ? 1 : 0);
    std::string error;
    JumpTable kept;
    ASSERT_TRUE(kept.Adopt(3, 6, blocked, built.GetStored(), error)) << error;
    for (size_t cell = 0; cell < 18; ++cell)
        for (int direction = 0; direction < 8; ++direction)
            EXPECT_EQ(kept.Distance(cell, direction), built.Distance(cell, direction)) << cell << " " << direction;

    const struct {
        const char* what;
        size_t byte;  // cell * 8 + direction
        int value;
    } kDamaged[] = {
        {"east off the grid from (0,5)", 5 * 8 + 2, 1},
        {"a long part south off the grid from (0,0)", 0 * 8 + 4, JumpTable::kFar},
        {"a jump from the wall at (0,2)", 2 * 8 + 4, 1},
    };
    for (const auto& damaged : kDamaged) {
        std::vector<int8_t> stored = built.GetStored();
        stored[damaged.byte] = static_cast<int8_t>(damaged.value);
        EXPECT_FALSE(JumpTable().Adopt(3, 6, blocked, stored, error)) << damaged.what;
    }
    std::vector<int8_t> oneShort = built.GetStored();
    oneShort.pop_back();
    EXPECT_FALSE(JumpTable().Adopt(3, 6, blocked, oneShort, error)) << "a byte short";
}

TEST(JpsPlus, OptimalRoutesOfAllowedMovesOnGeneratedMaps) {
    for (const test::NamedMap& map : test::TestMaps()) {
        JpsPlusSearch search;
        search.Preprocess(map.grid);
        for (const auto& [start, goal] : test::FloorPairs(map.grid, 60, 31)) {
            const double optimum =
                test::OracleCosts(map.grid, start)[static_cast<size_t>(goal.row) * map.grid.GetColumns() + goal.col];
            const std::string what = map.name + " (" + std::to_string(start.row) + "," + std::to_string(start.col) +
                                     ")->(" + std::to_string(goal.row) + "," + std::to_string(goal.col) + ")";
            const PlanResult result = search.Run(start, goal);
            ASSERT_EQ(result.found, std::isfinite(optimum)) << what;
            if (!result.found) continue;
            ASSERT_EQ(result.cells.front(), start) << what;
            ASSERT_EQ(result.cells.back(), goal) << what;
            for (size_t i = 1; i < result.cells.size(); ++i)
                ASSERT_TRUE(IsValidMove(map.grid, result.cells[i - 1], result.cells[i])) << what << " step " << i;
            EXPECT_NEAR(result.cost, optimum, 1e-4 * std::max(1.0, optimum)) << what;
        }
    }
}

// A grid that notes how far the build says it is each time a row is read.
struct WatchedGrid {
    const WallGrid& grid;
    const PreprocessProgress& progress;
    std::vector<double>* seen;
    int GetRows() const { return grid.GetRows(); }
    int GetColumns() const { return grid.GetColumns(); }
    bool IsWall(int row, int col) const {
        if (col == 0) seen->push_back(progress.Get());
        return grid.IsWall(row, col);
    }
};

TEST(JpsPlus, PreprocessingSaysHowFarItIsAndEndsDone) {
    const std::vector<test::NamedMap> maps = test::TestMaps();
    const test::NamedMap& map = maps.front();
    PreprocessProgress progress;
    std::vector<double> seen;
    JpsPlusSearch search;
    search.Preprocess(WatchedGrid{map.grid, progress, &seen}, &progress);
    ASSERT_EQ(seen.size(), static_cast<size_t>(map.grid.GetRows()));
    EXPECT_GT(seen.back(), seen.front()) << "the figure grows as the grid is read";
    EXPECT_LT(seen.back(), 1.0) << "not done before the table is built";
    EXPECT_EQ(progress.GetPercent(), 100);
}

}  // namespace
}  // namespace astar
