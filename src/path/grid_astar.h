#pragma once
// The search loop of the planners that step from cell to neighbouring cell:
// the hero's weighted A*, Dijkstra's uniform-cost search and greedy
// best-first search. One loop (CellSearch::Run), on the engine's storage
// (search_space.h), resumable after any number of expansions, so that a
// whole query and one expansion a frame are the same code.
//
// Whole queries on any grid:
//
//   GridAStar<> search;
//   GridRoute route = search.Search(grid, start, SearchGoal{goal, 1.0f, 1});
//   // route.found, route.cells (start to goal), route.cost, route.expansions
//
// Step by step, or any planner by name: planners.h.
//
// The hero's A*, expansion by expansion (what the demo's Movement runs):
//   - pop the node of least total (open_list.h: the heap's exact order
//     among equal totals, no second key); if it is the goal, stop;
//   - for each allowed move in direction order 0..7: g = given + step cost,
//     total = g + heuristic x weight (32-bit floats); a closed neighbour
//     whose total is strictly greater is reopened; an open one whose total
//     is strictly greater gets g, the total and the parent and rises in the
//     heap; one on neither list gets them, is pushed and painted Opened;
//   - close the node and paint it Closed.
// A node's total is not stored: it is recomputed as given + the weighted
// heuristic of its cell, the same two float values added the same way (or,
// after the weight or heuristic changed during a search, read from stored
// totals, so that nodes reached before the change keep theirs). After such
// a change the totals of nodes reached before and after it are not
// comparable, and a node may look cheaper through its own descendant: that
// update is refused, since it would close a loop of parents and the route
// could never be walked back from the goal.
// Dijkstra orders by the given cost alone, best-first by the octile
// distance alone; neither reopens a closed node, and best-first lowers a
// listed node's cost without moving it in the heap.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "path/grid_search.h"
#include "path/open_list.h"
#include "path/planner_result.h"
#include "path/search_engine.h"
#include "path/search_space.h"

namespace astar {

enum class CellOrder {
    kAStar,      // given + weighted heuristic; closed nodes reopened
    kDijkstra,   // given cost
    kBestFirst,  // octile distance to the goal
};

// Whether a query's ends can be planned at all: both inside the grid and
// the goal a floor cell (the start may be a wall, as for the hero's A*).
template <class Grid>
bool IsPlannableQuery(const Grid& grid, GridCoord start, GridCoord goal) {
    return IsInside(grid, start) && IsInside(grid, goal) && !grid.IsWall(goal.row, goal.col);
}

// A node index's cell. The row without a division where it can be exact:
// floor(index * m / 2^32) with m = floor(2^32 / columns) + 1 is
// floor(index / columns) while index * columns < 2^32, the error term
// index * (m * columns - 2^32) / 2^32 staying below one.
class IndexToCell {
public:
    IndexToCell(int rows, int columns)
        : m_columns(static_cast<uint32_t>(columns)),
          m_multiplier((uint64_t{1} << 32) / m_columns + 1),
          m_exact(static_cast<uint64_t>(rows) * m_columns * m_columns < (uint64_t{1} << 32)) {}
    GridCoord Cell(uint32_t index) const {
        const uint32_t row = m_exact ? static_cast<uint32_t>((index * m_multiplier) >> 32) : index / m_columns;
        return GridCoord{static_cast<int>(row), static_cast<int>(index - row * m_columns)};
    }

private:
    uint32_t m_columns;
    uint64_t m_multiplier;
    bool m_exact;
};

// A node of the space as a PathNode, for displays and tests: its total as
// the loop of this order compares it (stored totals when `stored`).
template <CellOrder kOrder>
PathNode ViewCellNode(const SearchSpace& space, GridCoord cell, const SearchGoal& goal, bool stored) {
    PathNode node;
    node.Reset(cell);
    if (!space.Covers(cell)) return node;
    const uint32_t index = space.Index(cell);
    if (!space.IsTouched(index)) return node;
    const CompactNode& c = space.Nodes()[index];
    const uint32_t parent = CompactNode::ParentOf(c.state);
    node.m_givenCost = c.given;
    node.m_parent = parent == CompactNode::kNoParent    ? kNoCell
                    : parent == CompactNode::kFarParent ? space.CellOf(space.Parents()[index])
                                                        : cell.Neighbor(static_cast<int>(parent));
    node.m_onOpenList = (c.state & CompactNode::kOpen) != 0;
    node.m_onClosedList = (c.state & CompactNode::kClosed) != 0;
    if constexpr (kOrder == CellOrder::kDijkstra) {
        node.m_totalCost = c.given;
    } else {
        const float toGoal = Heuristic(cell, goal.cell, goal.heuristicCalc) * goal.weight;
        if (kOrder == CellOrder::kBestFirst)
            node.m_totalCost = toGoal;
        else if (stored)
            node.m_totalCost = space.Totals()[index];
        else  // the start node's total is the weighted heuristic itself (no add)
            node.m_totalCost = parent == CompactNode::kNoParent ? toGoal : c.given + toGoal;
    }
    return node;
}

template <class Grid, CellOrder kOrder>
class CellSearch {
public:
    static constexpr PlannerKind kKind = kOrder == CellOrder::kAStar      ? PlannerKind::kAStar
                                         : kOrder == CellOrder::kDijkstra ? PlannerKind::kDijkstra
                                                                          : PlannerKind::kBestFirst;

    CellSearch(const Grid& grid, SearchSpace& space) : m_grid(&grid), m_space(&space) {}

    // Begins a query (the space has been begun for the grid): the start
    // node goes onto the open list; nothing is expanded. dearCells is
    // HasDearCells(grid), which the caller asks once per grid.
    void Start(GridCoord start, GridCoord goal, const PlanOptions& options, bool dearCells) {
        m_costs = dearCells;
        m_goal = SearchGoal{goal, options.weight, options.heuristicCalc};
        if constexpr (kOrder == CellOrder::kBestFirst) m_goal = SearchGoal{goal, 1.0f, 1};
        m_finished = m_found = false;
        m_storedTotals = false;
        if (!IsPlannableQuery(*m_grid, start, goal)) {
            m_finished = true;
            return;
        }
        PrepareHeuristic();
        SearchSpace& space = *m_space;
        const uint32_t startIndex = space.Index(start);
        CompactNode& node = space.Nodes()[startIndex];
        node.given = 0.0f;
        node.state = space.StampBits() | CompactNode::kNoParent << 2 | CompactNode::kOpen;
        float key = 0.0f;
        if constexpr (kOrder != CellOrder::kDijkstra) key = Heuristic(start, goal, m_goal.heuristicCalc) * m_goal.weight;
        OpenHeap open = space.BeginStep();
        open.Push(key, startIndex);
        space.EndStep(open);
        ++space.Counts().touched;
    }

    // The hero's A*: the weight and heuristic of the expansions from now on
    // (nodes already reached keep their totals).
    void SetWeighting(float weight, int heuristicCalc) {
        if constexpr (kOrder == CellOrder::kAStar) {
            const SearchGoal next{m_goal.cell, weight, heuristicCalc};
            if (std::bit_cast<uint32_t>(weight) == std::bit_cast<uint32_t>(m_goal.weight) &&
                HeuristicOf(heuristicCalc) == HeuristicOf(m_goal.heuristicCalc)) {
                m_goal = next;
                return;
            }
            if (!m_finished && !m_storedTotals) StoreTotals();
            m_goal = next;
            if (!m_finished) PrepareHeuristic();
        }
    }

    // Whether steps cost by the grid's cells (the grid changed during the query).
    void SetDearCells(bool dearCells) { m_costs = dearCells; }

    // Up to `budget` expansions (at least one); kExpanded when the query
    // goes on, else how it ended.
    template <class Painter>
    SearchStep Step(Painter& painter, long budget) {
        if (m_finished) return m_found ? SearchStep::kGoalReached : SearchStep::kExhausted;
        if (m_costs) return StepWith<true>(painter, budget);
        return StepWith<false>(painter, budget);
    }

    bool IsFinished() const { return m_finished; }
    bool IsFound() const { return m_found; }
    GridCoord GetGoal() const { return m_goal.cell; }

    // The node of a cell as the query left it (or, during it, as it is
    // now); a node no search reached for a cell the query did not touch.
    PathNode GetNode(GridCoord cell) const { return ViewCellNode<kOrder>(*m_space, cell, m_goal, m_storedTotals); }
    bool HasStoredTotals() const { return m_storedTotals; }

    // The route of an ended query: its cells start to goal, their corners
    // and their cost under the cost rule.
    void FillRoute(PlanResult& result) const {
        result.found = m_found;
        if (!m_found) return;
        GridCoord cell = m_goal.cell;
        for (; cell != kNoCell && result.cells.size() <= m_space->CellCount(); cell = GetNode(cell).m_parent)
            result.cells.push_back(cell);
        if (cell != kNoCell) {  // a loop of parents: no route to walk (never, with the refusal above)
            result.found = false;
            result.cells.clear();
            return;
        }
        std::reverse(result.cells.begin(), result.cells.end());
        result.cost = CellRouteCost(*m_grid, result.cells);
        result.waypoints = RouteCorners(result.cells);
    }

private:
    // Where the loop takes a cell's weighted heuristic from: computed for
    // every neighbour; from the table's entries for this goal copied per
    // query into an array by node index (small grids, where the copy is
    // cheap); or straight from the table, at the entry of the difference
    // between the cell and the goal (larger grids: no copy, but the popped
    // node's row and column are needed).
    static constexpr int kComputed = 0;
    static constexpr int kByIndex = 1;
    static constexpr int kByDifference = 2;
    static constexpr size_t kMaxCellsByIndex = size_t{1} << 14;

    void PrepareHeuristic() {
        m_from = kComputed;
        if constexpr (kOrder == CellOrder::kDijkstra) return;
        SearchSpace& space = *m_space;
        m_table = space.HeuristicTable(m_goal.heuristicCalc, m_goal.weight);
        if (m_table == nullptr) return;
        if (space.CellCount() > kMaxCellsByIndex) {
            m_from = kByDifference;
            return;
        }
        // Row r of the copy is the table's row of difference goal.row - r,
        // columns in increasing order (the heuristic depends only on the
        // differences' sizes).
        const int rows = space.GetRows(), columns = space.GetColumns();
        const ptrdiff_t tableWidth = 2 * static_cast<ptrdiff_t>(columns) - 1;
        std::vector<float>& toGoal = space.GoalCopy();
        toGoal.resize(space.CellCount());
        for (int row = 0; row < rows; ++row) {
            const float* from = m_table + (m_goal.cell.row - row + rows - 1) * tableWidth + (columns - 1 - m_goal.cell.col);
            std::copy(from, from + columns, toGoal.begin() + static_cast<ptrdiff_t>(row) * columns);
        }
        m_from = kByIndex;
    }

    // Before the weighting changes during a query: every touched node's
    // total, as it stands, into the stored totals.
    void StoreTotals() {
        SearchSpace& space = *m_space;
        float* totals = space.Totals();
        const size_t cells = space.CellCount();
        for (uint32_t index = 0; index < cells; ++index)
            if (space.IsTouched(index))
                totals[index] = ViewCellNode<kOrder>(space, space.CellOf(index), m_goal, false).m_totalCost;
        m_storedTotals = true;
    }

    template <bool kCosts, class Painter>
    SearchStep StepWith(Painter& painter, long budget) {
        if constexpr (kOrder == CellOrder::kAStar) {
            if (m_storedTotals) return StepFrom<kCosts, true>(painter, budget);
        }
        return StepFrom<kCosts, false>(painter, budget);
    }

    template <bool kCosts, bool kStored, class Painter>
    SearchStep StepFrom(Painter& painter, long budget) {
        if (m_from == kByIndex) return Run<kCosts, kByIndex, kStored>(painter, budget);
        if (m_from == kByDifference) return Run<kCosts, kByDifference, kStored>(painter, budget);
        return Run<kCosts, kComputed, kStored>(painter, budget);
    }

    // The allowed moves of a cell, by node index where the grid can tell
    // them so (no row and column needed).
    static unsigned MovesAt(const Grid& grid, uint32_t index, GridCoord cell) {
        if constexpr (requires { grid.GetMoveMaskAt(size_t{0}); })
            return grid.GetMoveMaskAt(index);
        else
            return MovesOf(grid, cell);
    }

    // Whether `candidate` is `node` or lies on its parent chain.
    static bool IsAncestor(const CompactNode* nodes, const ptrdiff_t* offset, uint32_t candidate, uint32_t node) {
        for (uint32_t at = node;;) {
            if (at == candidate) return true;
            const uint32_t parent = CompactNode::ParentOf(nodes[at].state);
            if (parent >= 8) return false;
            at = static_cast<uint32_t>(static_cast<ptrdiff_t>(at) + offset[parent]);
        }
    }

    // The loop. The whole of it, heap operations included, is compiled as
    // one function (flatten): the calls would otherwise cost a fifth of the
    // time on small grids. Everything it reads often is in locals, which
    // the stores to nodes cannot change.
    template <bool kCosts, int kHeuristicFrom, bool kStored, class Painter>
    __attribute__((flatten)) SearchStep Run(Painter& painter, long budget) {
        SearchSpace& space = *m_space;
        const Grid& grid = *m_grid;
        CompactNode* const nodes = space.Nodes();
        float* const totals = kStored ? space.Totals() : nullptr;
        OpenHeap open = space.BeginStep();
        const uint32_t stamp = space.Stamp();
        const uint32_t stampBits = space.StampBits();
        const int rows = space.GetRows();
        const int columns = space.GetColumns();
        // Per direction: the neighbour's offset in the node array and the
        // state a node reached in that direction gets (listed, parent back
        // the other way).
        ptrdiff_t offset[8];
        uint32_t written[8];
        for (int direction = 0; direction < 8; ++direction) {
            const GridCoord step = GridCoord{0, 0}.Neighbor(direction);
            offset[direction] = static_cast<ptrdiff_t>(step.row) * columns + step.col;
            written[direction] = stampBits | static_cast<uint32_t>((direction + 4) & 7) << 2 | CompactNode::kOpen;
        }
        const SearchGoal goal = m_goal;
        const IndexToCell rowOf(rows, columns);
        const uint32_t goalIndex = space.Index(goal.cell);
        // By index: the copy of the table for this goal. By difference: the
        // entry of difference (goal - cell) is toGoal[-(row * width + col)]
        // for cell (row, col), and a neighbour's entry lies a fixed step
        // away from its cell's in each direction.
        const float* toGoal = nullptr;
        ptrdiff_t tableOffset[8] = {};
        const ptrdiff_t tableWidth = 2 * static_cast<ptrdiff_t>(columns) - 1;
        if constexpr (kHeuristicFrom == kByIndex) {
            toGoal = space.GoalCopy().data();
        } else if constexpr (kHeuristicFrom == kByDifference) {
            toGoal = m_table + (goal.cell.row + rows - 1) * tableWidth + (goal.cell.col + columns - 1);
            for (int direction = 0; direction < 8; ++direction) {
                const GridCoord step = GridCoord{0, 0}.Neighbor(direction);
                tableOffset[direction] = -(static_cast<ptrdiff_t>(step.row) * tableWidth + step.col);
            }
        }
        long expansions = 0, touched = 0;
        SearchStep outcome = SearchStep::kExpanded;
        for (long done = 0; done < budget; ++done) {
            if (open.IsEmpty()) {
                m_finished = true;
                outcome = SearchStep::kExhausted;
                break;
            }
            const uint32_t index = open.Pop();
            // The new front is most often the next node expanded: its
            // neighbours' rows start coming into the cache while this node is
            // expanded.
            if (!open.IsEmpty()) {
                const CompactNode* front = nodes + open.Front().node;
                __builtin_prefetch(front - columns);
                __builtin_prefetch(front + columns);
            }
            CompactNode& node = nodes[index];
            node.state &= ~CompactNode::kOpen;
            ++expansions;
            const GridCoord cell = rowOf.Cell(index);
            if (index == goalIndex) {
                m_finished = m_found = true;
                outcome = SearchStep::kGoalReached;
                break;
            }
            const float nodeGiven = node.given;
            const float* const toGoalNear =
                kHeuristicFrom == kByDifference ? toGoal - (cell.row * tableWidth + cell.col) : nullptr;
            ForEachMove<kCosts>(grid, cell, MovesAt(grid, index, cell), [&](int direction, GridCoord next, float step) {
                const float given = nodeGiven + step;
                const uint32_t neighborIndex = static_cast<uint32_t>(static_cast<ptrdiff_t>(index) + offset[direction]);
                float toGoalHere = 0.0f;
                if constexpr (kOrder != CellOrder::kDijkstra) {
                    if constexpr (kHeuristicFrom == kByIndex)
                        toGoalHere = toGoal[neighborIndex];
                    else if constexpr (kHeuristicFrom == kByDifference)
                        toGoalHere = toGoalNear[tableOffset[direction]];
                    else
                        toGoalHere = Heuristic(next, goal.cell, goal.heuristicCalc) * goal.weight;
                }
                CompactNode& neighbor = nodes[neighborIndex];
                const uint32_t state = neighbor.state;
                const bool reached = (state >> CompactNode::kStampShift) == stamp;
                const bool listed = reached && (state & CompactNode::kOpen);
                if constexpr (kOrder == CellOrder::kAStar) {
                    const float total = given + toGoalHere;
                    // A listed or closed neighbour is written again only when
                    // reached more cheaply than its total (the start node's
                    // total equals its recomputed one, its given cost being
                    // 0): a listed one rises in the heap, a closed one is
                    // reopened. One branch decides, as the outcome is hard to
                    // predict.
                    const float before = kStored ? totals[neighborIndex] : neighbor.given + toGoalHere;
                    if (reached & !(before > total)) return;
                    if constexpr (kStored) {
                        // Totals of before and after the weighting changed
                        // are not comparable: a node may look cheaper through
                        // its own descendant. Taking that parent would close a
                        // loop of parents, so it is refused.
                        if (reached && IsAncestor(nodes, offset, neighborIndex, index)) return;
                    }
                    neighbor.given = given;
                    neighbor.state = written[direction];
                    if constexpr (kStored) totals[neighborIndex] = total;
                    if (listed) {
                        open.Raise(total, neighborIndex);
                    } else {
                        open.Push(total, neighborIndex);
                        ++touched;
                        painter.Opened(next);
                    }
                } else if constexpr (kOrder == CellOrder::kDijkstra) {
                    if (reached && ((state & CompactNode::kClosed) || !(neighbor.given > given))) return;
                    neighbor.given = given;
                    neighbor.state = written[direction];
                    if (listed) {
                        open.Raise(given, neighborIndex);
                    } else {
                        open.Push(given, neighborIndex);
                        ++touched;
                        painter.Opened(next);
                    }
                } else {
                    // Best-first: a listed node keeps its key (the heuristic);
                    // only the route to it gets cheaper.
                    if (reached && ((state & CompactNode::kClosed) || !(given < neighbor.given))) return;
                    neighbor.given = given;
                    neighbor.state = written[direction];
                    if (!listed) {
                        open.Push(toGoalHere, neighborIndex);
                        ++touched;
                        painter.Opened(next);
                    }
                }
            });
            node.state |= CompactNode::kClosed;
            painter.Closed(cell);
        }
        space.EndStep(open);
        space.Counts().expansions += expansions;
        space.Counts().touched += touched;
        return outcome;
    }

    const Grid* m_grid;
    SearchSpace* m_space;
    SearchGoal m_goal{kNoCell, 1.0f, 1};
    bool m_costs = false;         // the grid has dear cells: the loop with the cost lookup
    bool m_finished = true;
    bool m_found = false;
    bool m_storedTotals = false;  // the weighting changed during the query
    int m_from = kComputed;
    const float* m_table = nullptr;  // the space's heuristic table for m_goal's weighting
};

// The hero's A*, Dijkstra and best-first as planners of the engine.
template <class Grid>
using AStarPlanner = CellSearch<Grid, CellOrder::kAStar>;
template <class Grid>
using DijkstraPlanner = CellSearch<Grid, CellOrder::kDijkstra>;
template <class Grid>
using BestFirstPlanner = CellSearch<Grid, CellOrder::kBestFirst>;

// --- whole queries -------------------------------------------------------------

// The outcome of one query.
struct GridRoute {
    bool found = false;
    long expansions = 0;           // nodes popped, the goal included
    std::vector<GridCoord> cells;  // start to goal inclusive; empty when not found
    double cost = 0.0;             // CellRouteCost of the cells
};

// The cost of a chain of adjacent cells under the grid's cost rule: the
// one route cost, CellRouteCost (planner_result.h).
template <class Grid>
double RouteCost(const Grid& grid, const std::vector<GridCoord>& cells) {
    return CellRouteCost(grid, cells);
}

// The same on plain floor.
inline double RouteCost(const std::vector<GridCoord>& cells) {
    struct Plain {};
    return CellRouteCost(Plain{}, cells);
}

// The outcome of a query without the route: enough for costs alone.
struct GridSearchOutcome {
    bool found = false;
    long expansions = 0;             // nodes popped, the goal included
    const PathNode* goal = nullptr;  // the popped goal node when found; its parents lead to the start
};

// The hero's A* as whole queries on any grid, with a search space of its
// own (or a borrowed one): Search gives the route, Run leaves it in the
// nodes (GetNode). The grid's dear cells are asked once a query. The
// parameter names the open list, which is the engine's indexed heap: it is
// kept so that GridAStar<> reads as it always has.
template <class OpenListType = IndexedOpenList>
class GridAStar {
    static_assert(std::is_same_v<OpenListType, IndexedOpenList>, "GridAStar searches with the engine's indexed heap");

public:
    GridAStar() : m_space(&m_ownSpace) {}
    // Searches in a space that outlives this object.
    explicit GridAStar(SearchSpace& space) : m_space(&space) {}
    GridAStar(const GridAStar&) = delete;
    GridAStar& operator=(const GridAStar&) = delete;

    // Plans from start to goal.cell (both inside the grid; the goal a floor
    // cell) and returns the route's cells. The painter sees every opened and
    // every expanded cell.
    template <class Grid, SearchPainter Painter = NoPainter>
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

    template <class Grid, SearchPainter Painter = NoPainter>
    GridSearchOutcome Run(const Grid& grid, GridCoord start, const SearchGoal& goal, Painter&& painter = Painter()) {
        m_space->Begin(grid.GetRows(), grid.GetColumns());
        CellSearch<Grid, CellOrder::kAStar> search(grid, *m_space);
        search.Start(start, goal.cell, PlanOptions{goal.weight, goal.heuristicCalc}, HasDearCells(grid));
        search.Step(painter, kWholeQuery);
        m_goal = goal;
        m_searched = true;
        GridSearchOutcome outcome;
        outcome.found = search.IsFound();
        outcome.expansions = m_space->Counts().expansions;
        if (outcome.found) {
            m_goalNode = search.GetNode(goal.cell);
            outcome.goal = &m_goalNode;
        }
        return outcome;
    }

    // The node of a cell as the last search left it; before any search, or
    // off the last search's grid, a node no search reached.
    PathNode GetNode(GridCoord cell) const {
        if (!m_searched) {
            PathNode node;
            node.Reset(cell);
            return node;
        }
        return ViewCellNode<CellOrder::kAStar>(*m_space, cell, m_goal, false);
    }

    SearchSpace& GetSpace() { return *m_space; }

private:
    SearchSpace m_ownSpace;
    SearchSpace* m_space;
    SearchGoal m_goal{kNoCell, 1.0f, 1};
    bool m_searched = false;  // GetNode reads the space only after a search of this object's
    PathNode m_goalNode{};
};

}  // namespace astar
