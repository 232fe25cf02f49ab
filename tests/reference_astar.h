#pragma once
// The hero's A* written out literally, one PathNode per cell and the
// scanning open list (open_list.h), one call per expansion: the reference
// the tests and the fuzzer hold the engine's loop (grid_astar.h) to, node
// for node. Not used by the library.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "path/grid_astar.h"
#include "path/grid_search.h"
#include "path/open_list.h"

namespace astar::test {

// Puts the start node onto an empty open list: given 0, total = weighted
// heuristic. The start cell is not painted.
template <class OpenList>
void OpenStartNode(PathNode& start, const SearchGoal& goal, OpenList& open) {
    start.m_givenCost = 0.0f;
    start.m_onOpenList = true;
    start.m_totalCost = Heuristic(start.m_cell, goal.cell, goal.heuristicCalc) * goal.weight;
    open.Push(&start);
}

// One iteration of the search: pops the cheapest node into `popped`; if it
// is the goal, stops there; otherwise relaxes its eight neighbours in
// direction order and closes it. A closed neighbour reached more cheaply is
// reopened (taken off the closed list and pushed again); an open one is
// updated in place; a neighbour whose total is equal or lower keeps its values.
//
// On a grid with dearer cells each step costs StepCostInto; on one without
// (or a grid with no GetCost) the loop is compiled without the cost lookup.
template <bool kCosts, class Grid, class NodeAt, class OpenList, class Painter>
SearchStep ExpandNextNodeWith(const Grid& grid, NodeAt&& nodeAt, OpenList& open, const SearchGoal& goal,
                              Painter&& painter, PathNode*& popped, bool refuseCycles = false) {
    popped = nullptr;
    if (open.IsEmpty()) return SearchStep::kExhausted;
    PathNode* node = open.Pop();
    node->m_onOpenList = false;
    popped = node;
    const GridCoord cell = node->m_cell;
    // The goal and the node's own given cost are read once per expansion:
    // kept in locals, they need not be reloaded after every store to a
    // neighbour (which the compiler must otherwise assume could change
    // them). A neighbour is never the node itself.
    const SearchGoal target = goal;
    const float nodeGiven = node->m_givenCost;
    if (cell == target.cell) return SearchStep::kGoalReached;

    ForEachMove<kCosts>(grid, cell, MovesOf(grid, cell), [&](int direction, GridCoord next, float step) {
        const float given = nodeGiven + step;
        const float total = given + Heuristic(next, target.cell, target.heuristicCalc) * target.weight;
        // Node storage that knows its layout finds a neighbour from the node
        // itself (one add); any other is asked by cell.
        PathNode& neighbor = [&]() -> PathNode& {
            if constexpr (requires { nodeAt(node, direction); })
                return nodeAt(node, direction);
            else
                return nodeAt(next);
        }();
        // After the weighting changed, a node is never made a child of its
        // own descendant (refuseCycles; see CellSearch in grid_astar.h).
        if (refuseCycles && (neighbor.m_onOpenList || neighbor.m_onClosedList) && neighbor.m_totalCost > total) {
            for (GridCoord at = cell; at != kNoCell; at = nodeAt(at).m_parent)
                if (at == next) return;
        }
        if (neighbor.m_onClosedList && neighbor.m_totalCost > total) neighbor.m_onClosedList = false;
        if (neighbor.m_onOpenList) {
            if (neighbor.m_totalCost > total) {
                neighbor.m_givenCost = given;
                neighbor.m_totalCost = total;
                neighbor.m_parent = cell;
                open.Update(&neighbor);
            }
        } else if (!neighbor.m_onClosedList) {
            neighbor.m_givenCost = given;
            neighbor.m_totalCost = total;
            neighbor.m_parent = cell;
            neighbor.m_onOpenList = true;
            open.Push(&neighbor);
            painter.Opened(next);
        }
    });
    node->m_onClosedList = true;
    painter.Closed(cell);
    return SearchStep::kExpanded;
}

template <class Grid, class NodeAt, class OpenList, class Painter>
SearchStep ExpandNextNode(const Grid& grid, NodeAt&& nodeAt, OpenList& open, const SearchGoal& goal,
                          Painter&& painter, PathNode*& popped, bool refuseCycles = false) {
    if (HasDearCells(grid)) return ExpandNextNodeWith<true>(grid, nodeAt, open, goal, painter, popped, refuseCycles);
    return ExpandNextNodeWith<false>(grid, nodeAt, open, goal, painter, popped, refuseCycles);
}

// Whole queries with the literal expansion: the API of GridAStar.
class ScanningAStar {
public:
    template <class Grid, class Painter = NoPainter>
    GridRoute Search(const Grid& grid, GridCoord start, const SearchGoal& goal, Painter&& painter = Painter()) {
        const GridSearchOutcome outcome = Run(grid, start, goal, painter);
        GridRoute route;
        route.found = outcome.found;
        route.expansions = outcome.expansions;
        if (!outcome.found) return route;
        for (GridCoord cell = goal.cell; cell != kNoCell; cell = GetNode(cell).m_parent) route.cells.push_back(cell);
        std::reverse(route.cells.begin(), route.cells.end());
        route.cost = RouteCost(grid, route.cells);
        return route;
    }

    template <class Grid, class Painter = NoPainter>
    GridSearchOutcome Run(const Grid& grid, GridCoord start, const SearchGoal& goal, Painter&& painter = Painter()) {
        m_rows = grid.GetRows();
        m_columns = grid.GetColumns();
        m_nodes.resize(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns));
        for (size_t i = 0; i < m_nodes.size(); ++i)
            m_nodes[i].Reset(GridCoord{static_cast<int>(i / static_cast<size_t>(m_columns)),
                                       static_cast<int>(i % static_cast<size_t>(m_columns))});
        m_open.Clear();
        auto nodeAt = [this](GridCoord cell) -> PathNode& { return m_nodes[Index(cell)]; };
        OpenStartNode(nodeAt(start), goal, m_open);
        GridSearchOutcome outcome;
        for (;;) {
            PathNode* popped = nullptr;
            const SearchStep step = ExpandNextNode(grid, nodeAt, m_open, goal, painter, popped);
            if (step == SearchStep::kExhausted) return outcome;
            ++outcome.expansions;
            if (step == SearchStep::kGoalReached) {
                outcome.found = true;
                outcome.goal = popped;
                return outcome;
            }
        }
    }

    PathNode GetNode(GridCoord cell) const {
        if (cell.row >= 0 && cell.col >= 0 && cell.row < m_rows && cell.col < m_columns) return m_nodes[Index(cell)];
        PathNode node;
        node.Reset(cell);
        return node;
    }

private:
    size_t Index(GridCoord cell) const {
        return static_cast<size_t>(cell.row) * static_cast<size_t>(m_columns) + static_cast<size_t>(cell.col);
    }
    std::vector<PathNode> m_nodes;
    OpenList m_open;
    int m_rows = -1;
    int m_columns = -1;
};

}  // namespace astar::test
