// Rubberbanding and smoothing of waypoint lists.

#include <gtest/gtest.h>

#include <vector>

#include "path/path_smoothing.h"
#include "path/wall_grid.h"

namespace astar {
namespace {

// Runs Smooth and Rubberband on short hand-made waypoint lists and compares the resulting points.
// Smooth adds points of a Catmull-Rom curve between the given ones, and the curve function is also
// tested by itself. Rubberband removes waypoints, and its cases show when a middle one may go: the
// whole rectangle of cells between its neighbours has to be free, and both must lie on the grid.
// Both functions change the list in place, so tests that need the input later keep a copy.
std::vector<Vector3> ToVector(const WaypointList& path) { return {path.begin(), path.end()}; }

Vector3 Centre(int row, int col) {
    return Vector3(static_cast<float>(col) / 20.0f + 0.025f, 0.0f, static_cast<float>(row) / 20.0f + 0.025f);
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, int index) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "waypoint " << index;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "waypoint " << index;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "waypoint " << index;
}

TEST(PathSmoothing, RightAngleTurn) {
    WaypointList path = {{0.0f, 0.0f, 0.0f}, {0.05f, 0.0f, 0.0f}, {0.05f, 0.0f, 0.05f}};
    Smooth(path);
    // The end points count twice as control points. Half way along the second leg x is (0 + 9 *
    // 0.05 + 9 * 0.05 - 0.05) / 16 = 0.0531 and z is (9 * 0.05 - 0.05) / 16 = 0.025. The first leg
    // gains one point and the second two, which puts the corner at index 2.
    const std::vector<Vector3> expected = {
        {0.0f, 0.0f, 0.0f},       {0.0398f, 0.0f, -0.0035f}, {0.05f, 0.0f, 0.0f},
        {0.0535f, 0.0f, 0.0102f}, {0.0531f, 0.0f, 0.0250f},  {0.05f, 0.0f, 0.05f},
    };
    const std::vector<Vector3> result = ToVector(path);
    ASSERT_EQ(result.size(), expected.size());
    for (size_t i = 0; i < result.size(); ++i) ExpectNear(result[i], expected[i], 0.00005f, static_cast<int>(i));
    // The three input points survive exactly.
    EXPECT_EQ(result.front(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(result[2], Vector3(0.05f, 0.0f, 0.0f));
    EXPECT_EQ(result.back(), Vector3(0.05f, 0.0f, 0.05f));
}

TEST(PathSmoothing, AStraightSegmentKeepsOnlyItsEnds) {
    WaypointList path = {{0.1f, 0.0f, 0.3f}, {0.3f, 0.0f, 0.3f}};
    Smooth(path);
    const std::vector<Vector3> result = ToVector(path);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0], Vector3(0.1f, 0.0f, 0.3f));
    EXPECT_EQ(result[1], Vector3(0.3f, 0.0f, 0.3f));
}

TEST(PathSmoothing, CatmullRomPassesThroughItsInnerControlPoints) {
    const Vector3 p0(0, 0, 0), p1(1, 0, 0), p2(1, 0, 1), p3(3, 0, 2);
    EXPECT_EQ(CatmullRom(p0, p1, p2, p3, 0.0f), p1);
    EXPECT_EQ(CatmullRom(p0, p1, p2, p3, 1.0f), p2);
    // Half way the uniform Catmull-Rom spline is (-p0 + 9 p1 + 9 p2 - p3) / 16,
    // which another interpolating cubic need not meet.
    const Vector3 middle = CatmullRom(p0, p1, p2, p3, 0.5f);
    // With these points x is (9 + 9 - 3) / 16 = 0.9375 and z is (9 - 2) / 16 = 0.4375.
    const Vector3 expected((-p0.x + 9 * p1.x + 9 * p2.x - p3.x) / 16, (-p0.y + 9 * p1.y + 9 * p2.y - p3.y) / 16,
                           (-p0.z + 9 * p1.z + 9 * p2.z - p3.z) / 16);
    ExpectNear(middle, expected, 1e-6f, 0);
}

TEST(PathSmoothing, ShortListsAreLeftAlone) {
    const WallGrid grid(20, 20);
    for (const WaypointList& original : {WaypointList{}, WaypointList{{0.3f, 0.0f, 0.4f}}}) {
        WaypointList smoothed = original;
        Smooth(smoothed);
        EXPECT_EQ(ToVector(smoothed), ToVector(original));
        WaypointList rubberbanded = original;
        Rubberband(rubberbanded, DemoPlacement(grid));
        EXPECT_EQ(ToVector(rubberbanded), ToVector(original));
    }
}

TEST(PathRubberbanding, OpenGroundShrinksToBothEnds) {
    const WallGrid grid(20, 20);
    const Vector3 agent(0.11f, 0.0f, 0.13f);
    WaypointList path = {agent, Centre(2, 3), Centre(3, 4), Centre(4, 5), Centre(4, 6), Centre(5, 7), Centre(6, 7)};
    Rubberband(path, DemoPlacement(grid));
    EXPECT_EQ(ToVector(path), (std::vector<Vector3>{agent, Centre(6, 7)}));
}

TEST(PathRubberbanding, AWallAnywhereInTheRectangleKeepsTheMiddle) {
    // The segment from (2, 2) to (4, 5) misses the cell (2, 5), but the
    // rectangle between the two cells contains it.
    WallGrid grid(20, 20);
    grid.SetWall(2, 5, true);
    WaypointList path = {Centre(2, 2), Centre(3, 3), Centre(4, 4), Centre(4, 5)};
    Rubberband(path, DemoPlacement(grid));
    // (2,2)-(4,4) is free, so (3,3) goes; (2,2)-(4,5) holds the wall, so (4,4) stays.
    EXPECT_EQ(ToVector(path), (std::vector<Vector3>{Centre(2, 2), Centre(4, 4), Centre(4, 5)}));
}

TEST(PathRubberbanding, AWaypointOffTheGridIsNeverSkippedPast) {
    const WallGrid grid(20, 20);
    // An agent position exactly on the far edge maps to column 20.
    WaypointList path = {Vector3(1.0f, 0.0f, 0.5f), Centre(10, 19), Centre(10, 18)};
    Rubberband(path, DemoPlacement(grid));
    EXPECT_EQ(path.size(), 3u);
}

// A game's own grid, 100 x 100 cells of one world unit each.
struct UnitCellGrid {
    WallGrid walls{100, 100};
    int GetRows() const { return walls.GetRows(); }
    int GetColumns() const { return walls.GetColumns(); }
    bool IsWall(int row, int col) const { return walls.IsWall(row, col); }
    GridCoord CellOfPosition(const Vector3& position) const {
        if (!(position.x >= 0.0f && position.z >= 0.0f && position.x < 100.0f && position.z < 100.0f)) return kNoCell;
        return GridCoord{static_cast<int>(position.z), static_cast<int>(position.x)};
    }
    void ToCellUnits(const Vector3& position, double& x, double& y) const {
        x = position.x;
        y = position.z;
    }
};

// Without the hooks a grid's waypoints have no cells, and the passes could
// only leave every route alone: such a grid does not compile with them.
static_assert(PlacedGrid<UnitCellGrid> && PlacedGrid<DemoPlacement<WallGrid>>);
static_assert(!PlacedGrid<WallGrid>);

TEST(PathRubberbanding, AGridOfItsOwnPlacementRubberbandsAtItsScale) {
    const UnitCellGrid grid;
    WaypointList path;
    for (int i = 0; i < 55; ++i) path.push_back(Vector3(10.5f + static_cast<float>(i), 0.0f, 20.5f + static_cast<float>(i / 2)));
    Rubberband(path, grid);
    EXPECT_EQ(ToVector(path), (std::vector<Vector3>{Vector3(10.5f, 0.0f, 20.5f), Vector3(64.5f, 0.0f, 47.5f)}));
}

}  // namespace
}  // namespace astar
