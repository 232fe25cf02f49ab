#pragma once
// Whole-route A* queries on grids of any size, for the lab and the
// benchmarks: the same search as the demo's Movement (grid_search.h), with
// node storage that grows with the grid and is reset only where the last
// query wrote, so a query costs in proportion to the cells it touches, not
// to the grid's size.
//
//   GridAStar<> search;
//   GridRoute route = search.Search(grid, start, goal, {goal, 1.0f, 1});
//
// OpenListType is IndexedOpenList by default; OpenList (the linear-scan
// update of the demo) gives the same expansions and routes, only slower on
// large grids.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "path/grid_search.h"
#include "path/open_list.h"

namespace astar {

// One PathNode per cell, row-major. Instead of resetting the whole grid for
// every search, it resets only the nodes the previous search wrote, which
// are exactly the start node and the nodes put onto the open list.
class NodePool {
public:
    // Starts a search on a grid of this size: every node is in its reset state.
    void Begin(int rows, int columns) {
        if (rows != m_rows || columns != m_columns) {
            m_rows = rows;
            m_columns = columns;
            m_nodes.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns));
            for (size_t i = 0; i < m_nodes.size(); ++i) m_nodes[i].Reset(CellOf(i));
        } else {
            for (uint32_t i : m_written) m_nodes[i].Reset(m_nodes[i].m_cell);  // a node's cell never changes
        }
        m_written.clear();
    }

    PathNode& At(GridCoord cell) { return m_nodes[Index(cell)]; }
    const PathNode& At(GridCoord cell) const { return m_nodes[Index(cell)]; }
    // Notes a node that the search is about to write, for the next Begin.
    void MarkWritten(GridCoord cell) { m_written.push_back(static_cast<uint32_t>(Index(cell))); }

    PathNode* Data() { return m_nodes.data(); }
    size_t Size() const { return m_nodes.size(); }
    // The size of the last Begin (-1 before the first).
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }

private:
    size_t Index(GridCoord cell) const {
        return static_cast<size_t>(cell.row) * static_cast<size_t>(m_columns) + static_cast<size_t>(cell.col);
    }
    GridCoord CellOf(size_t index) const {
        return GridCoord{static_cast<int>(index / static_cast<size_t>(m_columns)),
                         static_cast<int>(index % static_cast<size_t>(m_columns))};
    }

    std::vector<PathNode> m_nodes;
    std::vector<uint32_t> m_written;  // nodes written since the last Begin (repeats allowed)
    int m_rows = -1;
    int m_columns = -1;
};

// The outcome of one query.
struct GridRoute {
    bool found = false;
    long expansions = 0;           // nodes popped, the goal included
    std::vector<GridCoord> cells;  // start to goal inclusive; empty when not found
    double cost = 0.0;             // sum of the route's (float) step costs under the grid's step rule
};

// Sum of the step costs along a chain of adjacent cells.
inline double RouteCost(const std::vector<GridCoord>& cells) {
    double cost = 0.0;
    for (size_t i = 1; i < cells.size(); ++i)
        cost += IsDiagonalStep(cells[i - 1], cells[i]) ? static_cast<double>(kSqrt2) : 1.0;
    return cost;
}

// The same under the step rule of the grid: each step's length times the
// cost of the cell it enters (the plain sum on grids without costs).
template <class Grid>
double RouteCost(const Grid& grid, const std::vector<GridCoord>& cells) {
    double cost = 0.0;
    for (size_t i = 1; i < cells.size(); ++i) {
        const double length = IsDiagonalStep(cells[i - 1], cells[i]) ? static_cast<double>(kSqrt2) : 1.0;
        cost += length * CellCost(grid, cells[i].row, cells[i].col);
    }
    return cost;
}

// The outcome of a query without the route: enough for costs alone.
struct GridSearchOutcome {
    bool found = false;
    long expansions = 0;           // nodes popped, the goal included
    const PathNode* goal = nullptr;  // the popped goal node when found; its parents lead to the start
};

template <class OpenListType = IndexedOpenList>
class GridAStar {
public:
    // Plans from start to goal.cell (both inside the grid; the goal a floor
    // cell) and returns the route's cells. The painter sees every opened and
    // every expanded cell.
    template <class Grid, class Painter = NoPainter>
    GridRoute Search(const Grid& grid, GridCoord start, const SearchGoal& goal, Painter&& painter = Painter()) {
        const GridSearchOutcome outcome = Run(grid, start, goal, painter);
        GridRoute route;
        route.found = outcome.found;
        route.expansions = outcome.expansions;
        if (!outcome.found) return route;
        for (GridCoord cell = outcome.goal->m_cell; cell != kNoCell; cell = m_nodes.At(cell).m_parent)
            route.cells.push_back(cell);
        std::reverse(route.cells.begin(), route.cells.end());
        route.cost = RouteCost(grid, route.cells);
        return route;
    }

    // The same search, leaving the route in the nodes. Whether the grid has
    // dearer cells is asked once, and the loop compiled for either case.
    template <class Grid, class Painter = NoPainter>
    GridSearchOutcome Run(const Grid& grid, GridCoord start, const SearchGoal& goal, Painter&& painter = Painter()) {
        if constexpr (requires { grid.GetCost(0, 0); }) {
            if (GridHasCosts(grid)) return RunWith<true>(grid, start, goal, painter);
        }
        return RunWith<false>(grid, start, goal, painter);
    }

    // The node of a cell as the last search left it.
    const PathNode& GetNode(GridCoord cell) const { return m_nodes.At(cell); }

private:
    // The whole loop, heap operations included, is compiled as one function
    // (flatten): the calls would otherwise cost a fifth of the time on small
    // grids.
    template <bool kCosts, class Grid, class Painter>
    __attribute__((flatten)) GridSearchOutcome RunWith(const Grid& grid, GridCoord start, const SearchGoal& goal,
                                                       Painter& painter) {
        m_nodes.Begin(grid.GetRows(), grid.GetColumns());
        m_open.Clear();
        PrepareOpenList();
        auto nodeAt = [this](GridCoord cell) -> PathNode& { return m_nodes.At(cell); };
        // Every node put onto the open list is noted for the next reset.
        struct NotingPainter {
            NodePool& nodes;
            Painter& painter;
            void Opened(GridCoord cell) {
                nodes.MarkWritten(cell);
                painter.Opened(cell);
            }
            void Closed(GridCoord cell) { painter.Closed(cell); }
        } noting{m_nodes, painter};
        m_nodes.MarkWritten(start);
        OpenStartNode(m_nodes.At(start), goal, m_open);
        GridSearchOutcome outcome;
        for (;;) {
            PathNode* popped = nullptr;
            const SearchStep step = ExpandNextNodeWith<kCosts>(grid, nodeAt, m_open, goal, noting, popped);
            if (step == SearchStep::kExhausted) return outcome;
            ++outcome.expansions;
            if (step == SearchStep::kGoalReached) {
                outcome.found = true;
                outcome.goal = popped;
                return outcome;
            }
        }
    }

    void PrepareOpenList() {
        if constexpr (requires(OpenListType& o) { o.SetNodeArray(nullptr, 0); })
            m_open.SetNodeArray(m_nodes.Data(), m_nodes.Size());
    }

    NodePool m_nodes;
    OpenListType m_open;
};

}  // namespace astar
