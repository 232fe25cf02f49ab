#pragma once
// Post-processing of a planned route, in place on the waypoint list:
// rubberbanding drops waypoints that a straight walk can skip without
// touching a wall cell; smoothing turns the chain into a Catmull-Rom spline
// with points at most 0.075 apart and thins out nearly straight runs.
// Waypoints are world positions on the ground (y = 0); the grid's cells are
// 1/20 of a world unit wide, row = z * 20 and column = x * 20 truncated.

#include <iterator>
#include <list>

#include "core/vector.h"
#include "path/grid_search.h"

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

// One sweep with a window P, Q, R: Q is erased when the rectangle of cells
// between P and R holds no wall (P then meets the waypoint after Q);
// otherwise the window moves on to Q. Conservative: the whole rectangle
// must be free, not only the cells the segment crosses.
template <class Grid>
void Rubberband(WaypointList& path, const Grid& grid) {
    WaypointList::iterator p = path.begin(), q, r;
    while (GetThreeAfter(path, p, p, q, r)) {
        if (IsRectangleFree(grid, CellOfWaypoint(*p), CellOfWaypoint(*r)))
            path.erase(q);
        else
            p = q;
    }
}

}  // namespace astar
