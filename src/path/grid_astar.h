#pragma once
// Whole-route A* queries on grids of any size, for the lab and the
// benchmarks: the same search as the demo's Movement (grid_search.h), with
// node storage that grows with the grid and is reset lazily, so a query
// costs in proportion to the cells it touches, not to the grid's size.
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

// One PathNode per cell, row-major; a node not yet touched in the current
// search reads as freshly reset.
class NodePool {
public:
    // Starts a search on a grid of this size: every node counts as reset.
    void Begin(int rows, int columns) {
        m_columns = columns;
        const size_t count = static_cast<size_t>(rows) * static_cast<size_t>(columns);
        if (m_nodes.size() < count) {
            m_nodes.resize(count);
            m_stamp.resize(count, 0);
        }
        if (++m_generation == 0) {  // wrapped: forget every old stamp
            std::fill(m_stamp.begin(), m_stamp.end(), 0);
            m_generation = 1;
        }
    }

    PathNode& At(GridCoord cell) {
        const size_t index = static_cast<size_t>(cell.row) * static_cast<size_t>(m_columns) +
                             static_cast<size_t>(cell.col);
        PathNode& node = m_nodes[index];
        if (m_stamp[index] != m_generation) {
            m_stamp[index] = m_generation;
            node.Reset(cell);
        }
        return node;
    }

    // The node of a cell if the current search has touched it, else null.
    const PathNode* Find(GridCoord cell) const {
        const size_t index = static_cast<size_t>(cell.row) * static_cast<size_t>(m_columns) +
                             static_cast<size_t>(cell.col);
        return index < m_nodes.size() && m_stamp[index] == m_generation ? &m_nodes[index] : nullptr;
    }

    PathNode* Data() { return m_nodes.data(); }
    size_t Size() const { return m_nodes.size(); }

private:
    std::vector<PathNode> m_nodes;
    std::vector<uint32_t> m_stamp;  // generation in which each node was last reset
    uint32_t m_generation = 0;
    int m_columns = 0;
};

// The outcome of one query.
struct GridRoute {
    bool found = false;
    long expansions = 0;           // nodes popped, the goal included
    std::vector<GridCoord> cells;  // start to goal inclusive; empty when not found
    double cost = 0.0;             // sum of the route's (float) step costs
};

// Sum of the step costs along a chain of adjacent cells.
inline double RouteCost(const std::vector<GridCoord>& cells) {
    double cost = 0.0;
    for (size_t i = 1; i < cells.size(); ++i)
        cost += IsDiagonalStep(cells[i - 1], cells[i]) ? static_cast<double>(kSqrt2) : 1.0;
    return cost;
}

template <class OpenListType = IndexedOpenList>
class GridAStar {
public:
    // Plans from start to goal.cell (both inside the grid; the goal a floor
    // cell). The painter sees every opened and every expanded cell.
    template <class Grid, class Painter = NoPainter>
    GridRoute Search(const Grid& grid, GridCoord start, const SearchGoal& goal, Painter&& painter = Painter()) {
        GridRoute route;
        m_nodes.Begin(grid.GetRows(), grid.GetColumns());
        m_open.Clear();
        PrepareOpenList();
        auto nodeAt = [this](GridCoord cell) -> PathNode& { return m_nodes.At(cell); };
        OpenStartNode(m_nodes.At(start), goal, m_open);
        for (;;) {
            PathNode* popped = nullptr;
            const SearchStep step = ExpandNextNode(grid, nodeAt, m_open, goal, painter, popped);
            if (step == SearchStep::kExhausted) return route;
            ++route.expansions;
            if (step == SearchStep::kGoalReached) {
                route.found = true;
                for (GridCoord cell = popped->m_cell; cell != kNoCell; cell = m_nodes.At(cell).m_parent)
                    route.cells.push_back(cell);
                std::reverse(route.cells.begin(), route.cells.end());
                route.cost = RouteCost(route.cells);
                return route;
            }
        }
    }

    // A node of the last search, or null for a cell it never touched.
    const PathNode* FindNode(GridCoord cell) const { return m_nodes.Find(cell); }

private:
    void PrepareOpenList() {
        if constexpr (requires(OpenListType& o) { o.SetNodeArray(nullptr, 0); })
            m_open.SetNodeArray(m_nodes.Data(), m_nodes.Size());
    }

    NodePool m_nodes;
    OpenListType m_open;
};

}  // namespace astar
