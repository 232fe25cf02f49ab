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

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "path/grid_astar.h"
#include "path/grid_search.h"
#include "path/planner_result.h"
#include "path/search_engine.h"
#include "path/search_space.h"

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

// The planner (the engine's interface, planners.h).
template <class Grid>
class ThetaStarPlanner {
public:
    static constexpr PlannerKind kKind = PlannerKind::kTheta;

    ThetaStarPlanner(const Grid& grid, SearchSpace& space) : m_grid(grid), m_space(&space) {}

    void Start(GridCoord start, GridCoord goal, const PlanOptions&, bool) {
        m_goal = goal;
        m_finished = m_found = false;
        if (!IsPlannableQuery(m_grid, start, goal)) {
            m_finished = true;
            return;
        }
        m_nodes = FarParentNodes(*m_space, false);
        const uint32_t index = m_space->Index(start);
        m_nodes.Write(index, 0.0f, kNoCell);
        OpenHeap open = m_space->BeginStep();
        open.Push(Heuristic(start, goal, kHeuristicEuclidean), index);
        m_space->EndStep(open);
        ++m_space->Counts().touched;
    }

    template <class Painter>
    SearchStep Step(Painter& painter, long budget) {
        if (m_finished) return m_found ? SearchStep::kGoalReached : SearchStep::kExhausted;
        OpenHeap open = m_space->BeginStep();
        SearchStep outcome = SearchStep::kExpanded;
        for (long done = 0; done < budget; ++done) {
            if (open.IsEmpty()) {
                m_finished = true;
                outcome = SearchStep::kExhausted;
                break;
            }
            const uint32_t index = open.Pop();
            ++m_space->Counts().expansions;
            m_nodes.Close(index);
            const GridCoord cell = m_space->CellOf(index);
            if (cell == m_goal) {
                m_finished = m_found = true;
                outcome = SearchStep::kGoalReached;
                break;
            }
            Expand(index, cell, open, painter);
            painter.Closed(cell);
        }
        m_space->EndStep(open);
        return outcome;
    }

    bool IsFinished() const { return m_finished; }

    void FillRoute(PlanResult& result) const {
        result.found = m_found;
        if (!m_found) return;
        for (GridCoord cell = m_goal; cell != kNoCell; cell = m_nodes.Parent(cell)) result.waypoints.push_back(cell);
        std::reverse(result.waypoints.begin(), result.waypoints.end());
        result.cost = SegmentRouteCost(result.waypoints);
        for (size_t i = 0; i < result.waypoints.size(); ++i) {
            if (i == 0) {
                result.cells.push_back(result.waypoints[0]);
                continue;
            }
            const std::vector<GridCoord> segment = CellsOnLine(result.waypoints[i - 1], result.waypoints[i]);
            result.cells.insert(result.cells.end(), segment.begin() + 1, segment.end());
        }
    }

private:
    // The eight moves of the hero's A*; a neighbour is reached from the
    // node's own parent instead when that parent sees it and the line is
    // cheaper. A closed node reached more cheaply is reopened.
    template <class Painter>
    void Expand(uint32_t index, GridCoord cell, OpenHeap& open, Painter& painter) {
        const GridCoord grandparent = m_nodes.Parent(cell);
        const float nodeGiven = m_nodes.Given(index);
        for (int direction = 0; direction < 8; ++direction) {
            const GridCoord next = cell.Neighbor(direction);
            if (!IsValidMove(m_grid, cell, next)) continue;
            // The line from the grandparent is tried only where it would be
            // taken and would improve the neighbour.
            const uint32_t nextIndex = m_space->Index(next);
            const bool listed = m_nodes.IsReached(nextIndex);
            GridCoord parent = cell;
            float given = nodeGiven + StepCost(direction);
            if (grandparent != kNoCell) {
                const float viaGrandparent = m_nodes.Given(m_space->Index(grandparent)) +
                                             Heuristic(grandparent, next, kHeuristicEuclidean);
                if (viaGrandparent < given && (!listed || viaGrandparent < m_nodes.Given(nextIndex)) &&
                    LineOfSight(m_grid, grandparent, next)) {
                    parent = grandparent;
                    given = viaGrandparent;
                }
            }
            if (listed && !(given < m_nodes.Given(nextIndex))) continue;
            const float total = given + Heuristic(next, m_goal, kHeuristicEuclidean);
            const bool wasOpen = m_nodes.IsOpen(nextIndex);
            m_nodes.Write(nextIndex, given, parent);
            if (wasOpen) {
                open.Raise(total, nextIndex);
            } else {
                open.Push(total, nextIndex);  // new, or reopened
                ++m_space->Counts().touched;
                painter.Opened(next);
            }
            PaintParentLine(painter, next, parent);
        }
    }

    const Grid& m_grid;
    SearchSpace* m_space;
    FarParentNodes m_nodes;
    GridCoord m_goal = kNoCell;
    bool m_finished = true;
    bool m_found = false;
};

// Theta* with a search space of its own.
template <class Grid>
using ThetaStarSearch = EngineSearch<ThetaStarPlanner<Grid>>;

}  // namespace astar
