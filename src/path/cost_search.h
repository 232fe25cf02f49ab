#pragma once
// The one-cell-at-a-time search behind Dijkstra's search and greedy
// best-first search: the hero's eight moves (IsValidMove, no corner
// cutting), the cost rule of planner_result.h, and a priority that the
// policy chooses (the given cost, or the heuristic alone).
//
//   CostSearch<Grid, DijkstraPolicy> search(grid);
//   search.Start(start, goal);
//   while (!search.IsFinished()) search.Step(painter);  // one expansion a call
//   PlanResult result = search.Result();
//
// A closed node is never reopened: with Dijkstra's priority its cost is
// final when it is closed; best-first makes no promise on cost.

#include "path/grid_search.h"
#include "path/planner_result.h"
#include "path/search_records.h"

namespace astar {

template <class Grid, class Policy>
class CostSearch {
public:
    explicit CostSearch(const Grid& grid) : m_grid(grid) {}

    void Start(GridCoord start, GridCoord goal) {
        m_records.Begin(m_grid.GetRows(), m_grid.GetColumns(), start, goal);
        if (!IsPlannableQuery(m_grid, start, goal)) {
            m_records.FinishWithoutRoute();
            return;
        }
        m_records.Push(m_records.Node(start), 0.0f, Policy::Key(0.0f, start, goal), kNoCell);
    }

    // One expansion: pops the cheapest node; ends at the goal, or relaxes
    // the node's moves in direction order and closes it.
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
        for (int direction = 0; direction < 8; ++direction) {
            const GridCoord next = cell.Neighbor(direction);
            if (!IsValidMove(m_grid, cell, next)) continue;
            PathNode& neighbor = m_records.Node(next);
            if (neighbor.m_onClosedList) continue;
            const float given = node->m_givenCost + MoveCost(m_grid, next, direction);
            if (neighbor.m_onOpenList) {
                if (given < neighbor.m_givenCost) {
                    if constexpr (Policy::kKeyIsCost) {
                        m_records.Lower(neighbor, given, given, cell);
                    } else {
                        // The key (the heuristic) stays: only the route to it is cheaper.
                        neighbor.m_givenCost = given;
                        neighbor.m_parent = cell;
                    }
                }
            } else {
                m_records.Push(neighbor, given, Policy::Key(given, next, goal), cell);
                painter.Opened(next);
            }
        }
        painter.Closed(cell);
        return SearchStep::kExpanded;
    }

    bool IsFinished() const { return m_records.IsFinished(); }

    PlanResult Result() const {
        PlanResult result = m_records.Figures(Policy::kKind);
        result.cells = m_records.ParentChain();
        result.cost = CellRouteCost(m_grid, result.cells);
        result.waypoints = RouteCorners(result.cells);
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
