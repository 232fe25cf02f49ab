#pragma once
// The search state every planner beside the A* keeps: one PathNode per cell
// (reset only where the last query wrote, see NodePool), the indexed open
// list, the goal, the figures of the query and whether it has ended. Each
// planner adds its own expansion step; this holds what they do alike.

#include <algorithm>
#include <vector>

#include "path/grid_astar.h"
#include "path/grid_search.h"
#include "path/open_list.h"
#include "path/planner_result.h"

namespace astar {

class SearchRecords {
public:
    // Starts a query on a grid of this size: every node reset, the open
    // list empty, the figures zero.
    void Begin(int rows, int columns, GridCoord start, GridCoord goal) {
        m_nodes.Begin(rows, columns);
        m_open.Clear();
        m_open.SetNodeArray(m_nodes.Data(), m_nodes.Size());
        m_start = start;
        m_goal = goal;
        m_finished = false;
        m_found = false;
        m_expansions = m_touched = m_scanned = 0;
    }

    PathNode& Node(GridCoord cell) { return m_nodes.At(cell); }
    const PathNode& Node(GridCoord cell) const { return m_nodes.At(cell); }

    // Puts a node onto the open list with these values.
    void Push(PathNode& node, float given, float total, GridCoord parent) {
        m_nodes.MarkWritten(node.m_cell);
        node.m_givenCost = given;
        node.m_totalCost = total;
        node.m_parent = parent;
        node.m_onOpenList = true;
        node.m_onClosedList = false;
        m_open.Push(&node);
        ++m_touched;
    }

    // Lowers the values of a node on the open list.
    void Lower(PathNode& node, float given, float total, GridCoord parent) {
        node.m_givenCost = given;
        node.m_totalCost = total;
        node.m_parent = parent;
        m_open.Update(&node);
    }

    // For a search that runs its own expansion on these records (the
    // hero's A*): the open list, a node about to be pushed, an expansion.
    IndexedOpenList& Open() { return m_open; }
    void NoteWritten(GridCoord cell) {
        m_nodes.MarkWritten(cell);
        ++m_touched;
    }
    void CountExpansion() { ++m_expansions; }

    // Takes the cheapest node off the open list and counts the expansion;
    // nullptr (and the query ended without a route) when the list is empty.
    PathNode* PopOrFinish() {
        if (m_open.IsEmpty()) {
            m_finished = true;
            return nullptr;
        }
        PathNode* node = m_open.Pop();
        node->m_onOpenList = false;
        ++m_expansions;
        return node;
    }

    // Ends a query whose inputs cannot be planned (an end outside the grid,
    // the goal a wall): no route, nothing expanded.
    void FinishWithoutRoute() { m_finished = true; }
    void FinishAtGoal() { m_finished = m_found = true; }

    bool IsFinished() const { return m_finished; }
    bool IsFound() const { return m_found; }
    GridCoord Start() const { return m_start; }
    GridCoord Goal() const { return m_goal; }
    void CountScanned(long cells) { m_scanned += cells; }

    // The parent chain from the goal back to the start, start first.
    std::vector<GridCoord> ParentChain() const {
        std::vector<GridCoord> chain;
        if (!m_found) return chain;
        for (GridCoord cell = m_goal; cell != kNoCell; cell = m_nodes.At(cell).m_parent) chain.push_back(cell);
        std::reverse(chain.begin(), chain.end());
        return chain;
    }

    // The figures of the query so far, route fields empty.
    PlanResult Figures(PlannerKind kind) const {
        PlanResult result;
        result.requested = result.plannedBy = kind;
        result.found = m_found;
        result.expansions = m_expansions;
        result.touched = m_touched;
        result.scanned = m_scanned;
        return result;
    }

private:
    NodePool m_nodes;
    IndexedOpenList m_open;
    GridCoord m_start = kNoCell;
    GridCoord m_goal = kNoCell;
    bool m_finished = true;
    bool m_found = false;
    long m_expansions = 0;
    long m_touched = 0;
    long m_scanned = 0;
};

// Whether a query's ends can be planned at all: both inside the grid and
// the goal a floor cell (the start may be a wall, as for the hero's A*).
template <class Grid>
bool IsPlannableQuery(const Grid& grid, GridCoord start, GridCoord goal) {
    return IsInside(grid, start) && IsInside(grid, goal) && !grid.IsWall(goal.row, goal.col);
}

// Runs a started search to its end and returns its result.
template <class Search, class Painter>
PlanResult RunToEnd(Search& search, Painter&& painter) {
    while (!search.IsFinished()) search.Step(painter);
    return search.Result();
}

}  // namespace astar
