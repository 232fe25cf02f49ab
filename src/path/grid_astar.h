#pragma once
// Whole-route A* queries on grids of any size, for the lab and the
// benchmarks: the same search as the demo's Movement (grid_search.h), with
// node storage that grows with the grid and is never reset as a whole (each
// node carries the query that last wrote it), so a query costs in
// proportion to the cells it touches, not to the grid's size.
//
//   GridAStar<> search;
//   GridRoute route = search.Search(grid, start, goal, {goal, 1.0f, 1});
//
// OpenListType is IndexedOpenList by default; OpenList (the linear-scan
// update of the demo) gives the same expansions and routes, only slower on
// large grids.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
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

// The node storage as the search sees it: a node by cell, or the
// neighbour of a node in a direction, one add away.
class NeighborNodes {
public:
    NeighborNodes(PathNode* base, int columns) : m_base(base), m_columns(static_cast<size_t>(columns)) {
        for (int direction = 0; direction < 8; ++direction) {
            const GridCoord step = GridCoord{0, 0}.Neighbor(direction);
            m_offset[direction] = static_cast<ptrdiff_t>(step.row) * columns + step.col;
        }
    }
    PathNode& operator()(GridCoord cell) const {
        return m_base[static_cast<size_t>(cell.row) * m_columns + static_cast<size_t>(cell.col)];
    }
    PathNode& operator()(PathNode* node, int direction) const { return node[m_offset[direction]]; }

private:
    PathNode* m_base;
    size_t m_columns;
    ptrdiff_t m_offset[8];
};

// The hot search record of GridAStar's own loop: 8 bytes, eight to a cache
// line. A node counts as untouched (the reset state of PathNode) unless the
// stamp in its state is the current query's, so nothing is reset between
// queries. The parent is kept as the direction from the node to it. The
// total is not kept: it is always given + the weighted heuristic of the
// node's cell, the same two float values added the same way, so the loop
// recomputes it where it needs it. A listed node's heap position lives in an
// array of its own, which the heap's sifts write densely.
struct CompactNode {
    float given;     // PathNode::m_givenCost
    uint32_t state;  // stamp << kStampShift | parent direction << 2 | kOpen | kClosed

    static constexpr uint32_t kOpen = 1;
    static constexpr uint32_t kClosed = 2;
    static constexpr uint32_t kFlags = kOpen | kClosed;
    static constexpr uint32_t kNoParent = 8;  // a direction no move has
    static constexpr int kStampShift = 6;
    static constexpr uint32_t kStampLimit = uint32_t{1} << (32 - kStampShift);

    static uint32_t ParentDir(uint32_t state) { return (state >> 2) & 0xFu; }
};

template <class OpenListType = IndexedOpenList>
class GridAStar {
    // With the indexed open list (the default) the search runs on compact
    // nodes of its own; any other open list runs the generic loop on PathNodes.
    static constexpr bool kCompact = std::is_same_v<OpenListType, IndexedOpenList>;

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
        for (GridCoord cell = outcome.goal->m_cell; cell != kNoCell; cell = GetNode(cell).m_parent)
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

    // The node of a cell as the last search left it (or, during a search,
    // as it is now).
    PathNode GetNode(GridCoord cell) const {
        PathNode node;
        node.Reset(cell);
        if (!OnLastGrid(cell)) return node;
        if constexpr (kCompact) {
            const CompactNode& c = m_compact[CompactIndex(cell)];
            if ((c.state >> CompactNode::kStampShift) != m_stamp) return node;
            const uint32_t parentDir = CompactNode::ParentDir(c.state);
            const float toGoal = Heuristic(cell, m_goal.cell, m_goal.heuristicCalc) * m_goal.weight;
            // The start node's total is the weighted heuristic itself (no add).
            node.m_totalCost = parentDir == CompactNode::kNoParent ? toGoal : c.given + toGoal;
            node.m_givenCost = c.given;
            node.m_parent = parentDir == CompactNode::kNoParent ? kNoCell : cell.Neighbor(static_cast<int>(parentDir));
            node.m_onOpenList = (c.state & CompactNode::kOpen) != 0;
            node.m_onClosedList = (c.state & CompactNode::kClosed) != 0;
            return node;
        } else {
            return m_nodes.At(cell);
        }
    }

private:
    template <bool kCosts, class Grid, class Painter>
    GridSearchOutcome RunWith(const Grid& grid, GridCoord start, const SearchGoal& goal, Painter& painter) {
        if constexpr (kCompact)
            return RunCompact<kCosts>(grid, start, goal, painter);
        else
            return RunGeneric<kCosts>(grid, start, goal, painter);
    }

    // The whole loop, heap operations included, is compiled as one function
    // (flatten): the calls would otherwise cost a fifth of the time on small
    // grids.
    template <bool kCosts, class Grid, class Painter>
    __attribute__((flatten)) GridSearchOutcome RunGeneric(const Grid& grid, GridCoord start, const SearchGoal& goal,
                                                          Painter& painter) {
        m_nodes.Begin(grid.GetRows(), grid.GetColumns());
        m_open.Clear();
        PrepareOpenList();
        // The node array in locals (not reloaded from the pool after every
        // store to a node), and each direction's offset in it.
        const NeighborNodes nodeAt(m_nodes.Data(), grid.GetColumns());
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

    // Heap entries: the key (the node's total when pushed or updated) and
    // the node's index; the position array keeps every listed node's heap
    // index.
    struct HeapEntry {
        float key;
        uint32_t node;
    };
    struct HeapPolicy {
        uint32_t* position;
        static float Key(const HeapEntry& entry) { return entry.key; }
        void Placed(const HeapEntry& entry, size_t index) const {
            position[entry.node] = static_cast<uint32_t>(index);
        }
    };

    // The allowed moves of a cell, by node index where the grid can tell
    // them so (no row and column needed).
    template <class Grid>
    static unsigned MovesAt(const Grid& grid, uint32_t index, GridCoord cell) {
        if constexpr (requires { grid.GetMoveMaskAt(size_t{0}); })
            return grid.GetMoveMaskAt(index);
        else
            return MovesOf(grid, cell);
    }

    // A node index's cell. The row without a division where it can be
    // exact: floor(index * m / 2^32) with m = floor(2^32 / columns) + 1 is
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

    // Starts a query on the compact nodes: sized for the grid, every node
    // untouched (a new stamp; all stamps cleared when they wrap around).
    void BeginCompact(int rows, int columns) {
        if (rows != m_rows || columns != m_columns) {
            m_rows = rows;
            m_columns = columns;
            const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
            m_compact.assign(cells, CompactNode{});
            // A node is listed at most once, so the heap never holds more
            // entries than there are cells.
            m_heap.resize(cells);
            m_position.resize(cells);
            m_stamp = 0;
        }
        if (++m_stamp == CompactNode::kStampLimit) {
            for (CompactNode& node : m_compact) node.state = 0;
            m_stamp = 1;
        }
    }

    // Before any search, or for a cell off the last search's grid, GetNode
    // gives a node that no search has reached.
    bool OnLastGrid(GridCoord cell) const {
        const int rows = kCompact ? m_rows : m_nodes.GetRows();
        const int columns = kCompact ? m_columns : m_nodes.GetColumns();
        return cell.row >= 0 && cell.col >= 0 && cell.row < rows && cell.col < columns;
    }

    size_t CompactIndex(GridCoord cell) const {
        return static_cast<size_t>(cell.row) * static_cast<size_t>(m_columns) + static_cast<size_t>(cell.col);
    }

    // The same search as ExpandNextNodeWith, step for step: the same float
    // operations in the same order, the same comparisons, the same heap
    // algorithms (open_list.h) on the same keys, so the same expansions in
    // the same order.
    template <bool kCosts, class Grid, class Painter>
    GridSearchOutcome RunCompact(const Grid& grid, GridCoord start, const SearchGoal& goal, Painter& painter) {
        BeginCompact(grid.GetRows(), grid.GetColumns());
        if (!PrepareHeuristicTable(goal)) return RunCompactWith<kCosts, kComputed>(grid, start, goal, painter);
        if (m_compact.size() <= kMaxCellsByIndex) return RunCompactWith<kCosts, kByIndex>(grid, start, goal, painter);
        return RunCompactWith<kCosts, kByDifference>(grid, start, goal, painter);
    }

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

    // The weighted heuristic of every cell difference (rows and columns from
    // -(size - 1) to size - 1), for grids small enough: each entry is exactly
    // Heuristic(...) * weight, the same two float operations the loop would
    // do, done once. Kept while the grid's size, the heuristic and the weight
    // stay the same. Returns whether the table is in use.
    bool PrepareHeuristicTable(const SearchGoal& goal) {
        const size_t width = 2 * static_cast<size_t>(m_columns) - 1;
        const size_t height = 2 * static_cast<size_t>(m_rows) - 1;
        if (width * height > kMaxTableEntries) return false;
        const int calc = HeuristicOf(goal.heuristicCalc);
        const uint32_t weightBits = std::bit_cast<uint32_t>(goal.weight);
        if (m_tableRows == m_rows && m_tableColumns == m_columns && m_tableCalc == calc && m_tableWeight == weightBits)
            return true;
        m_table.resize(width * height);
        for (int dr = -(m_rows - 1); dr <= m_rows - 1; ++dr)
            for (int dc = -(m_columns - 1); dc <= m_columns - 1; ++dc)
                m_table[static_cast<size_t>(dr + m_rows - 1) * width + static_cast<size_t>(dc + m_columns - 1)] =
                    Heuristic(GridCoord{0, 0}, GridCoord{dr, dc}, calc) * goal.weight;
        m_tableRows = m_rows;
        m_tableColumns = m_columns;
        m_tableCalc = calc;
        m_tableWeight = weightBits;
        return true;
    }

    template <bool kCosts, int kHeuristicFrom, class Grid, class Painter>
    __attribute__((flatten)) GridSearchOutcome RunCompactWith(const Grid& grid, GridCoord start,
                                                              const SearchGoal& goalIn, Painter& painter) {
        CompactNode* const nodes = m_compact.data();
        HeapEntry* const heap = m_heap.data();
        size_t heapSize = 0;
        HeapPolicy policy{m_position.data()};
        const uint32_t stamp = m_stamp;
        const uint32_t stampBits = stamp << CompactNode::kStampShift;
        const int columns = m_columns;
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
        const SearchGoal goal = goalIn;
        m_goal = goal;
        const IndexToCell rowOf(m_rows, columns);
        const uint32_t goalIndex = static_cast<uint32_t>(CompactIndex(goal.cell));
        // By index: the weighted heuristic of every cell of this grid to this
        // goal; row r is the table's row of difference goal.row - r, columns
        // in increasing order (the heuristic depends only on the differences'
        // sizes).
        // By difference: the entry of difference (goal - cell) is
        // toGoal[-(row * width + col)] for cell (row, col), and a neighbour's
        // entry lies a fixed step away from its cell's in each direction.
        const float* toGoal = nullptr;
        ptrdiff_t tableOffset[8] = {};
        const ptrdiff_t tableWidth = 2 * static_cast<ptrdiff_t>(columns) - 1;
        if constexpr (kHeuristicFrom == kByIndex) {
            m_toGoal.resize(m_compact.size());
            for (int row = 0; row < m_rows; ++row) {
                const float* from = m_table.data() + (goal.cell.row - row + m_rows - 1) * tableWidth +
                                    (columns - 1 - goal.cell.col);
                std::copy(from, from + columns, m_toGoal.begin() + static_cast<ptrdiff_t>(row) * columns);
            }
            toGoal = m_toGoal.data();
        } else if constexpr (kHeuristicFrom == kByDifference) {
            toGoal = m_table.data() + (goal.cell.row + m_rows - 1) * tableWidth + (goal.cell.col + columns - 1);
            for (int direction = 0; direction < 8; ++direction) {
                const GridCoord step = GridCoord{0, 0}.Neighbor(direction);
                tableOffset[direction] = -(static_cast<ptrdiff_t>(step.row) * tableWidth + step.col);
            }
        }
        const uint32_t startIndex = static_cast<uint32_t>(CompactIndex(start));
        {
            CompactNode& s = nodes[startIndex];
            s.given = 0.0f;
            s.state = stampBits | CompactNode::kNoParent << 2 | CompactNode::kOpen;
            const float total = Heuristic(start, goal.cell, goal.heuristicCalc) * goal.weight;
            open_list_detail::Push(heap, heapSize, HeapEntry{total, startIndex}, policy);
        }
        GridSearchOutcome outcome;
        while (heapSize != 0) {
            const uint32_t index = open_list_detail::Pop(heap, heapSize, policy).node;
            // The new front is most often the next node expanded: its
            // neighbours' rows start coming into the cache while this node is
            // expanded.
            if (heapSize != 0) {
                const CompactNode* front = nodes + heap[0].node;
                __builtin_prefetch(front - columns);
                __builtin_prefetch(front + columns);
            }
            CompactNode& node = nodes[index];
            node.state &= ~CompactNode::kOpen;
            ++outcome.expansions;
            const GridCoord cell = rowOf.Cell(index);
            if (index == goalIndex) {
                outcome.found = true;
                m_goalNode = GetNode(goal.cell);
                outcome.goal = &m_goalNode;
                return outcome;
            }
            const float nodeGiven = node.given;
            const float* const toGoalNear =
                kHeuristicFrom == kByDifference ? toGoal - (cell.row * tableWidth + cell.col) : nullptr;
            ForEachMove<kCosts>(grid, cell, MovesAt(grid, index, cell), [&](int direction, GridCoord next, float step) {
                const float given = nodeGiven + step;
                const uint32_t neighborIndex = static_cast<uint32_t>(static_cast<ptrdiff_t>(index) + offset[direction]);
                float toGoalHere;
                if constexpr (kHeuristicFrom == kByIndex)
                    toGoalHere = toGoal[neighborIndex];
                else if constexpr (kHeuristicFrom == kByDifference)
                    toGoalHere = toGoalNear[tableOffset[direction]];
                else
                    toGoalHere = Heuristic(next, goal.cell, goal.heuristicCalc) * goal.weight;
                const float total = given + toGoalHere;
                CompactNode& neighbor = nodes[neighborIndex];
                const uint32_t state = neighbor.state;
                const bool touched = (state >> CompactNode::kStampShift) == stamp;
                const bool listed = touched && (state & CompactNode::kOpen);
                // A listed or closed neighbour is written again only when
                // reached more cheaply than its total, as computed when it was
                // last written (the start node's total equals it, its given
                // cost being 0): a listed one moves up in the heap, a closed
                // one is reopened. One branch decides, as the outcome is hard
                // to predict.
                if (touched & !(neighbor.given + toGoalHere > total)) return;
                neighbor.given = given;
                neighbor.state = written[direction];
                const HeapEntry entry{total, neighborIndex};
                if (listed) {
                    open_list_detail::SiftUp(heap, m_position[neighborIndex], entry, policy);
                } else {
                    open_list_detail::Push(heap, heapSize, entry, policy);
                    painter.Opened(next);
                }
            });
            node.state |= CompactNode::kClosed;
            painter.Closed(cell);
        }
        return outcome;
    }

    void PrepareOpenList() {
        if constexpr (requires(OpenListType& o) { o.SetNodeArray(nullptr, 0); })
            m_open.SetNodeArray(m_nodes.Data(), m_nodes.Size());
    }

    // The generic loop's storage (open lists other than IndexedOpenList).
    NodePool m_nodes;
    OpenListType m_open;
    // The compact loop's storage.
    std::vector<CompactNode> m_compact;
    std::vector<HeapEntry> m_heap;      // room for one entry per cell
    std::vector<uint32_t> m_position;   // heap index of each listed node
    SearchGoal m_goal{kNoCell, 0.0f, 0};  // the last query's, for the totals GetNode gives
    PathNode m_goalNode{};  // the goal as the last found route left it
    // The heuristic table (PrepareHeuristicTable) and what it was built for.
    // 4 bytes an entry: 8 MiB at most, enough for 512 x 512 grids.
    static constexpr size_t kMaxTableEntries = size_t{1} << 21;
    std::vector<float> m_table;
    std::vector<float> m_toGoal;  // the table's entries for the current goal, by node index
    int m_tableRows = -1;
    int m_tableColumns = -1;
    int m_tableCalc = -1;
    uint32_t m_tableWeight = 0;
    int m_rows = -1;
    int m_columns = -1;
    uint32_t m_stamp = 0;
};

}  // namespace astar
