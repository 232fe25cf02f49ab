// The regions of connected floor: labelled under the hero's moves (no
// corner cutting), the largest among them, and the cell of a region nearest
// to a place on or off the grid.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "path/wall_grid.h"
#include "terrain/floor_regions.h"

namespace astar {
namespace {

// '#' a wall; grid row 0 is the picture's first line.
WallGrid Picture(const std::vector<std::string>& lines) { return WallGrid::FromPicture(lines); }

TEST(FloorRegions, CellsTouchingOnlyAtACornerLieInSeparateRegions) {
    // The hero cannot step from (0, 0) to (1, 1): both cells beside the step are walls.
    const FloorRegions regions(Picture({".#..", "#...", "####", "...."}));
    EXPECT_EQ(regions.GetRegionCount(), 3);
    EXPECT_FALSE(regions.AreConnected({0, 0}, {1, 1}));
    EXPECT_TRUE(regions.AreConnected({0, 2}, {1, 1}));
    EXPECT_FALSE(regions.AreConnected({1, 3}, {3, 3}));
    EXPECT_EQ(regions.GetSize(regions.GetRegion({0, 0})), 1);
    EXPECT_EQ(regions.GetSize(regions.GetRegion({1, 1})), 5);
    EXPECT_EQ(regions.GetLargestRegion(), regions.GetRegion({1, 1}));
    // Walls and cells outside the grid belong to no region.
    EXPECT_EQ(regions.GetRegion({0, 1}), FloorRegions::kNoRegion);
    EXPECT_EQ(regions.GetRegion({-1, 0}), FloorRegions::kNoRegion);
    EXPECT_EQ(regions.GetRegion({0, 4}), FloorRegions::kNoRegion);
    EXPECT_FALSE(regions.AreConnected({0, 1}, {0, 1}));
}

TEST(FloorRegions, TheLargestRegionsNearestCellPassesOverASealedPocket) {
    // From the wall at (2, 2) the pocket's cell (2, 1) is nearest; the large
    // region's nearest cell is (2, 5).
    const WallGrid grid = Picture({
        "#####.....",
        "#...#.....",
        "#.###.....",
        "#####.....",
        "#####.....",
    });
    const FloorRegions regions(grid);
    EXPECT_EQ(regions.GetRegionCount(), 2);
    EXPECT_EQ(regions.GetSize(regions.GetLargestRegion()), 25);
    EXPECT_EQ(regions.GetSize(regions.GetRegion({1, 1})), 4);
    EXPECT_EQ(NearestCellOfLargestRegion(grid, {2, 2}), (GridCoord{2, 5}));
    // The first in row-major order among equals: (1, 2) before (2, 1).
    EXPECT_EQ(regions.NearestCellOf(regions.GetRegion({1, 1}), {2, 2}), (GridCoord{1, 2}));
    // From outside the grid: measured from the place itself.
    EXPECT_EQ(NearestCellOfLargestRegion(grid, {-3, 7}), (GridCoord{0, 7}));
    EXPECT_EQ(NearestCellOfLargestRegion(grid, {9, 7}), (GridCoord{4, 7}));
    EXPECT_EQ(NearestCellOfLargestRegion(grid, {2, 12}), (GridCoord{2, 9}));
}

TEST(FloorRegions, AMapWithoutFloorHasNoRegionAndNoCell) {
    const WallGrid grid = Picture({"##", "##"});
    const FloorRegions regions(grid);
    EXPECT_EQ(regions.GetRegionCount(), 0);
    EXPECT_EQ(regions.GetLargestRegion(), FloorRegions::kNoRegion);
    EXPECT_EQ(NearestCellOfLargestRegion(grid, {0, 0}), kNoCell);
}

TEST(FloorRegions, AnOpenMillionCellMapIsOneRegion) {
    const FloorRegions regions(WallGrid(1024, 1024));
    EXPECT_EQ(regions.GetRegionCount(), 1);
    EXPECT_EQ(regions.GetSize(0), 1024L * 1024L);
}

}  // namespace
}  // namespace astar
