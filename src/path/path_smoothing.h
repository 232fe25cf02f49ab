#pragma once
// Post-processing of a planned route, in place on the waypoint list:
// rubberbanding drops waypoints that a straight walk can skip without
// touching a wall cell; smoothing turns the chain into a Catmull-Rom spline
// with points at most 0.075 apart and thins out nearly straight runs.
// Waypoints are world positions on the ground (y = 0). The passes that read
// the grid need to know where its cells lie, so the grid must say (a
// PlacedGrid):
//   GridCoord CellOfPosition(const Vector3&) const;   // kNoCell off the grid
//   void ToCellUnits(const Vector3&, double& x, double& y) const;
// TerrainGrid does, for maps of any size; DemoPlacement places any grid the
// way the built-in 20 x 20 maps lie (cells 1/20 of a world unit wide from
// the origin: row = z * 20 and column = x * 20 truncated). A grid without
// the hooks is refused at compile time: without them no waypoint of a map
// larger than 20 x 20 has a cell, and rubberbanding would silently do
// nothing.
//
// On a grid with dearer cells (HasDearCells) neither makes a route dearer
// under the step rule, as measured by SegmentCost (segment_cells.h) along
// the waypoints: rubberbanding takes a shortcut only when it is no dearer
// than the two segments it replaces, and smoothing keeps the smoothed route
// only when it is no dearer than the route it was given, else leaves that
// route as it was. On grids without costs both behave exactly as before.

#include <concepts>
#include <iterator>
#include <list>

#include "core/vector.h"
#include "path/grid_search.h"
#include "path/segment_cells.h"

namespace astar {

using WaypointList = std::list<Vector3>;

constexpr float kSubdivideLength = 0.075f;  // longest segment before the spline
constexpr float kStraightDot = 0.995f;      // cosine above which a waypoint is dropped
constexpr float kCellsPerUnit = 20.0f;

// v / |v|; the zero vector stays zero (it has no direction).
inline Vector3 Normalize(const Vector3& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : Vector3(0.0f);
}

// The point at t of the uniform Catmull-Rom segment from p1 to p2.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t);

// From `position`, the element there and the next two; false when fewer
// than three elements remain (the outputs are then not all set).
bool GetThreeAfter(WaypointList& path, WaypointList::iterator position, WaypointList::iterator& a,
                   WaypointList::iterator& b, WaypointList::iterator& c);

// Smooths the list (Catmull-Rom spline, then thinning). Lists of fewer than
// two waypoints are left alone.
void Smooth(WaypointList& path);

// Whether every cell of the rectangle spanned by two cells (corners and
// edges included) is floor. Cells outside the grid count as walls.
template <class Grid>
bool IsRectangleFree(const Grid& grid, GridCoord a, GridCoord b) {
    if (!IsInside(grid, a) || !IsInside(grid, b)) return false;
    const int rowStep = a.row < b.row ? 1 : -1;
    const int colStep = a.col < b.col ? 1 : -1;
    for (int row = a.row;; row += rowStep) {
        for (int col = a.col;; col += colStep) {
            if (grid.IsWall(row, col)) return false;
            if (col == b.col) break;
        }
        if (row == b.row) break;
    }
    return true;
}

// The cell of a waypoint; (-1, -1) for a position off the unit square.
inline GridCoord CellOfWaypoint(const Vector3& position) {
    if (!(position.x >= 0.0f && position.x <= 1.0f && position.z >= 0.0f && position.z <= 1.0f)) return kNoCell;
    return GridCoord{static_cast<int>(position.z * kCellsPerUnit), static_cast<int>(position.x * kCellsPerUnit)};
}

// A grid that says where its cells lie on the ground.
template <class Grid>
concept PlacedGrid = requires(const Grid& grid, const Vector3& position, double& x, double& y) {
    { grid.CellOfPosition(position) } -> std::same_as<GridCoord>;
    grid.ToCellUnits(position, x, y);
};

// Any grid placed as the built-in maps are: cells 1/20 of a world unit
// wide, cell (0, 0) at the origin. Holds a reference to the grid.
template <class Grid>
class DemoPlacement {
public:
    explicit DemoPlacement(const Grid& grid) : m_grid(grid) {}
    int GetRows() const { return m_grid.GetRows(); }
    int GetColumns() const { return m_grid.GetColumns(); }
    bool IsWall(int row, int col) const { return m_grid.IsWall(row, col); }
    int GetCost(int row, int col) const { return CellCost(m_grid, row, col); }
    bool HasCosts() const { return HasDearCells(m_grid); }
    GridCoord CellOfPosition(const Vector3& position) const { return CellOfWaypoint(position); }
    void ToCellUnits(const Vector3& position, double& x, double& y) const {
        x = static_cast<double>(position.x) * kCellsPerUnit;
        y = static_cast<double>(position.z) * kCellsPerUnit;
    }

private:
    const Grid& m_grid;
};

// The cost under the grid's step rule of walking straight from a to b.
template <PlacedGrid Grid>
double WaypointSegmentCost(const Grid& grid, const Vector3& a, const Vector3& b) {
    double ax, ay, bx, by;
    grid.ToCellUnits(a, ax, ay);
    grid.ToCellUnits(b, bx, by);
    return SegmentCost(grid, ax, ay, bx, by);
}

// Whether a cost is at most another, up to the rounding of the sums (so
// that a shortcut along a straight line of equal cost is taken).
inline bool IsNoDearer(double cost, double than) { return cost <= than + 1e-9 * (1.0 + than); }

// The cost of walking the whole list, segment by segment.
template <PlacedGrid Grid>
double WaypointRouteCost(const Grid& grid, const WaypointList& path) {
    double cost = 0.0;
    for (auto a = path.begin(), b = a; a != path.end() && ++b != path.end(); ++a) cost += WaypointSegmentCost(grid, *a, *b);
    return cost;
}

// Smooths the list as Smooth does; on a grid with dearer cells the smoothed
// list is kept only when it is no dearer than the one given.
template <class Grid>
void Smooth(WaypointList& path, const Grid& grid) {
    if constexpr (!PlacedGrid<Grid>) {
        static_assert(PlacedGrid<Grid>,
                      "Smooth(path, grid) needs the grid's position hooks CellOfPosition and ToCellUnits "
                      "(path_smoothing.h); wrap a grid of the built-in maps' placement in DemoPlacement");
    } else {
        if (!HasDearCells(grid)) {
            Smooth(path);
            return;
        }
        WaypointList smoothed = path;
        Smooth(smoothed);
        if (IsNoDearer(WaypointRouteCost(grid, smoothed), WaypointRouteCost(grid, path))) path.swap(smoothed);
    }
}

// One sweep with a window P, Q, R: Q is erased when the rectangle of cells
// between P and R holds no wall (P then meets the waypoint after Q), and,
// on a grid with dearer cells, the segment P-R is no dearer than P-Q and
// Q-R together; otherwise the window moves on to Q. Conservative: the whole
// rectangle must be free, not only the cells the segment crosses.
template <class Grid>
void Rubberband(WaypointList& path, const Grid& grid) {
    if constexpr (!PlacedGrid<Grid>) {
        static_assert(PlacedGrid<Grid>,
                      "Rubberband(path, grid) needs the grid's position hooks CellOfPosition and ToCellUnits "
                      "(path_smoothing.h); wrap a grid of the built-in maps' placement in DemoPlacement");
    } else {
        const bool costs = HasDearCells(grid);
        WaypointList::iterator p = path.begin(), q, r;
        while (GetThreeAfter(path, p, p, q, r)) {
            bool shortcut = IsRectangleFree(grid, grid.CellOfPosition(*p), grid.CellOfPosition(*r));
            if (shortcut && costs)
                shortcut = IsNoDearer(WaypointSegmentCost(grid, *p, *r),
                                      WaypointSegmentCost(grid, *p, *q) + WaypointSegmentCost(grid, *q, *r));
            if (shortcut)
                path.erase(q);
            else
                p = q;
        }
    }
}

}  // namespace astar
