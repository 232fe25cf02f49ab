#pragma once
// Theta* (Nash and colleagues): any-angle routes on grids of uniform cost.
// The search moves like the hero's A* (eight moves, no corner cutting), but
// a node's parent may be any node in line of sight: when the parent of the
// expanded node sees the neighbour, the neighbour is reached from that
// parent in one straight segment. Costs are Euclidean lengths between cell
// centres; the heuristic is the Euclidean distance.
//
//   ThetaStarSearch<WallGrid> theta(grid);
//   PlanResult result = theta.Run(start, goal);   // waypoints: the parents
//
// Promises: the route is never dearer than the octile optimum (the
// neighbour is always offered the grid step as well, and a closed node that
// is reached more cheaply is reopened, so the argument of A* holds with the
// octile route as the witness), and never shorter than the straight line.
// Each segment between waypoints passes LineOfSight.
//
// The painter's ParentLine(child, parent) sees every parent given to a node.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "path/grid_search.h"
#include "path/planner_result.h"
#include "path/search_records.h"

namespace astar {

// Whether the straight line between the centres of two cells inside the
// grid stays clear: it crosses no wall cell (the end cells included) and
// never passes between two walls that touch diagonally (through a corner
// point whose two cells beside the line are both walls). Touching one
// wall's corner is allowed. Walks the cells the line passes through, in
// exact integer arithmetic.
template <class Grid>
bool LineOfSight(const Grid& grid, GridCoord from, GridCoord to) {
    if (grid.IsWall(from.row, from.col) || grid.IsWall(to.row, to.col)) return false;
    const int64_t dr = std::abs(to.row - from.row), dc = std::abs(to.col - from.col);
    const int sr = to.row > from.row ? 1 : -1, sc = to.col > from.col ? 1 : -1;
    int row = from.row, col = from.col;
    // The line leaves the current cell across column boundary i + 1/2 at
    // parameter (2i+1)/(2dc), across row boundary j + 1/2 at (2j+1)/(2dr);
    // compare the two by cross-multiplication.
    int64_t i = 0, j = 0;
    while (i < dc || j < dr) {
        const int64_t acrossColumn = i < dc ? (2 * i + 1) * dr : INT64_MAX;
        const int64_t acrossRow = j < dr ? (2 * j + 1) * dc : INT64_MAX;
        if (acrossColumn < acrossRow) {
            col += sc;
            ++i;
        } else if (acrossRow < acrossColumn) {
            row += sr;
            ++j;
        } else {  // through a corner point
            if (grid.IsWall(row + sr, col) && grid.IsWall(row, col + sc)) return false;
            row += sr;
            col += sc;
            ++i;
            ++j;
        }
        if (grid.IsWall(row, col)) return false;
    }
    return true;
}

// The cells the line between two cell centres passes through, in order
// (a corner point is passed diagonally), both ends included.
inline std::vector<GridCoord> CellsOnLine(GridCoord from, GridCoord to) {
    const int64_t dr = std::abs(to.row - from.row), dc = std::abs(to.col - from.col);
    const int sr = to.row > from.row ? 1 : -1, sc = to.col > from.col ? 1 : -1;
    std::vector<GridCoord> cells{from};
    GridCoord cell = from;
    int64_t i = 0, j = 0;
    while (i < dc || j < dr) {
        const int64_t acrossColumn = i < dc ? (2 * i + 1) * dr : INT64_MAX;
        const int64_t acrossRow = j < dr ? (2 * j + 1) * dc : INT64_MAX;
        if (acrossColumn <= acrossRow) {
            cell.col += sc;
            ++i;
        }
        if (acrossRow <= acrossColumn) {
            cell.row += sr;
            ++j;
        }
        cells.push_back(cell);
    }
    return cells;
}

template <class Grid>
class ThetaStarSearch {
public:
    explicit ThetaStarSearch(const Grid& grid) : m_grid(grid) {}

    void Start(GridCoord start, GridCoord goal) {
        m_records.Begin(m_grid.GetRows(), m_grid.GetColumns(), start, goal);
        if (!IsPlannableQuery(m_grid, start, goal)) {
            m_records.FinishWithoutRoute();
            return;
        }
        m_records.Push(m_records.Node(start), 0.0f, Heuristic(start, goal, kHeuristicEuclidean), kNoCell);
    }

    template <class Painter = NoPainter>
    SearchStep Step(Painter&& painter = Painter()) {
        if (m_records.IsFinished()) return m_records.IsFound() ? SearchStep::kGoalReached : SearchStep::kExhausted;
        PathNode* node = m_records.PopOrFinish();
        if (node == nullptr) return SearchStep::kExhausted;
        const GridCoord cell = node->m_cell;
        const GridCoord goal = m_records.Goal();
        if (cell == goal) {
            m_records.FinishAtGoal();
            return SearchStep::kGoalReached;
        }
        node->m_onClosedList = true;
        const GridCoord grandparent = node->m_parent;
        for (int direction = 0; direction < 8; ++direction) {
            const GridCoord next = cell.Neighbor(direction);
            if (!IsValidMove(m_grid, cell, next)) continue;
            if (next == grandparent) continue;
            // The segment from the expanded node's parent, when it sees the
            // neighbour; otherwise the grid step. The segment is never
            // longer (triangle inequality), so taking it keeps the bound.
            // The line test, the dear part, runs only when its segment
            // would be taken and would improve the neighbour.
            PathNode& neighbor = m_records.Node(next);
            const bool listed = neighbor.m_onOpenList || neighbor.m_onClosedList;
            GridCoord parent = cell;
            float given = node->m_givenCost + StepCost(direction);
            if (grandparent != kNoCell) {
                const float viaGrandparent =
                    m_records.Node(grandparent).m_givenCost + Heuristic(grandparent, next, kHeuristicEuclidean);
                if (viaGrandparent < given && (!listed || viaGrandparent < neighbor.m_givenCost) &&
                    LineOfSight(m_grid, grandparent, next)) {
                    parent = grandparent;
                    given = viaGrandparent;
                }
            }
            if (listed && !(given < neighbor.m_givenCost)) continue;
            const float total = given + Heuristic(next, goal, kHeuristicEuclidean);
            if (neighbor.m_onOpenList) {
                m_records.Lower(neighbor, given, total, parent);
            } else {
                m_records.Push(neighbor, given, total, parent);  // new, or reopened
                painter.Opened(next);
            }
            PaintParentLine(painter, next, parent);
        }
        painter.Closed(cell);
        return SearchStep::kExpanded;
    }

    bool IsFinished() const { return m_records.IsFinished(); }

    PlanResult Result() const {
        PlanResult result = m_records.Figures(PlannerKind::kTheta);
        result.waypoints = m_records.ParentChain();
        result.cost = SegmentRouteCost(result.waypoints);
        for (size_t i = 0; i < result.waypoints.size(); ++i) {
            if (i == 0) {
                result.cells.push_back(result.waypoints[0]);
                continue;
            }
            const std::vector<GridCoord> segment = CellsOnLine(result.waypoints[i - 1], result.waypoints[i]);
            result.cells.insert(result.cells.end(), segment.begin() + 1, segment.end());
        }
        return result;
    }

    template <class Painter = NoPainter>
    PlanResult Run(GridCoord start, GridCoord goal, Painter&& painter = Painter()) {
        Start(start, goal);
        return RunToEnd(*this, painter);
    }

private:
    const Grid& m_grid;
    SearchRecords m_records;
};

}  // namespace astar
