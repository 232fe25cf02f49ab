#pragma once
// The storage every planner searches in, and the figures it counts: one
// SearchSpace per search under way. It holds, for a grid of a given size,
//   - one CompactNode per cell (8 bytes: given cost and a stamped state),
//   - the open list: a binary heap of (key, node) entries with the heap
//     position of every listed node in an array of its own,
//   - on demand, far parents (a parent that is not a neighbour: jump point
//     search, Theta*), a turning cell per node (jump point search) and
//     stored totals (an A* whose weight changed during the search),
//   - the table of the weighted heuristic by cell difference (grids up to
//     512 x 512), built once per grid size, heuristic and weight,
//   - the counts of the query under way: expansions, pushes, scanned cells.
// Nothing is reset between queries: a node belongs to the current query only
// when its stamp is the query's (Begin makes a new stamp), so a query costs
// in proportion to the cells it touches.
//
// A SearchSpace is sized to the grid at Begin and serves one query at a
// time. It may be shared: a Planners or a Movement can borrow one (see
// planners.h), so that many searchers that plan in turn need one space
// each per search under way, not one each. A query keeps the space from its
// Start to its end; a borrower that lets another query use the space in
// between must start its own query again.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "path/grid_search.h"
#include "path/open_list.h"

namespace astar {

// The search record of one cell. A node counts as untouched (the reset
// state of PathNode) unless the stamp in its state is the current query's.
// The parent is kept as the direction from the node to it, or as kFarParent
// with the parent's index in SearchSpace::Parents(). The total is not kept:
// a planner recomputes it from the given cost and the cell (or reads it
// from SearchSpace::Totals()).
struct CompactNode {
    float given;     // PathNode::m_givenCost
    uint32_t state;  // stamp << kStampShift | parent << 2 | kOpen | kClosed

    static constexpr uint32_t kOpen = 1;
    static constexpr uint32_t kClosed = 2;
    static constexpr uint32_t kFlags = kOpen | kClosed;
    static constexpr uint32_t kNoParent = 8;   // a direction no move has: the start
    static constexpr uint32_t kFarParent = 9;  // the parent is in SearchSpace::Parents()
    static constexpr int kStampShift = 6;
    static constexpr uint32_t kStampLimit = uint32_t{1} << (32 - kStampShift);

    static uint32_t ParentOf(uint32_t state) { return (state >> 2) & 0xFu; }
};

// An open list entry: the key the node was pushed or raised with, and the
// node's index.
struct HeapEntry {
    float key;
    uint32_t node;
};

// The open list of one step of a search, over the space's arrays: the same
// heap algorithms as OpenList (open_list.h), so the same order among equal
// keys. The size lives in a local while the step runs (End writes it back).
class OpenHeap {
public:
    OpenHeap(HeapEntry* heap, size_t size, uint32_t* position) : m_heap(heap), m_size(size), m_policy{position} {}

    bool IsEmpty() const { return m_size == 0; }
    size_t Size() const { return m_size; }
    const HeapEntry& Front() const { return m_heap[0]; }
    void Push(float key, uint32_t node) { open_list_detail::Push(m_heap, m_size, HeapEntry{key, node}, m_policy); }
    // After a listed node's key decreased.
    void Raise(float key, uint32_t node) {
        open_list_detail::SiftUp(m_heap, m_policy.position[node], HeapEntry{key, node}, m_policy);
    }
    uint32_t Pop() { return open_list_detail::Pop(m_heap, m_size, m_policy).node; }

private:
    struct Policy {
        uint32_t* position;
        static float Key(const HeapEntry& entry) { return entry.key; }
        void Placed(const HeapEntry& entry, size_t index) const { position[entry.node] = static_cast<uint32_t>(index); }
    };
    HeapEntry* m_heap;
    size_t m_size;
    Policy m_policy;
};

// The figures the engine counts for a query, the same way for every planner.
struct SearchCounts {
    long expansions = 0;  // nodes taken off the open list, the goal included
    long touched = 0;     // pushes onto the open list, the start's included
    long scanned = 0;     // cells passed over between nodes (jump point search)
};

class SearchSpace {
public:
    static constexpr uint32_t kNone = ~uint32_t{0};  // no far parent, no turn
    // The heuristic table covers grids whose differences fit 2^21 entries
    // (4 bytes each: 8 MiB at most, enough for 512 x 512).
    static constexpr size_t kMaxTableEntries = size_t{1} << 21;

    // Starts a query on a grid of this size: every node untouched, the open
    // list empty, the counts zero.
    void Begin(int rows, int columns) {
        if (rows != m_rows || columns != m_columns) {
            m_rows = rows;
            m_columns = columns;
            const size_t cells = CellCount();
            m_nodes.assign(cells, CompactNode{});
            // A node is listed at most once, so the heap never holds more
            // entries than there are cells.
            m_heap.resize(cells);
            m_position.resize(cells);
            if (!m_parents.empty()) m_parents.assign(cells, kNone);
            if (!m_turns.empty()) m_turns.assign(cells, kNone);
            if (!m_totals.empty()) m_totals.assign(cells, 0.0f);
            m_stamp = 0;
        }
        if (++m_stamp == CompactNode::kStampLimit) {
            for (CompactNode& node : m_nodes) node.state = 0;
            m_stamp = 1;
        }
        m_heapSize = 0;
        m_counts = SearchCounts{};
        ++m_queries;
    }

    // How many queries the space has begun: a query that notes it at its
    // start knows whether another has taken the space since.
    uint64_t GetQuerySerial() const { return m_queries; }

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    size_t CellCount() const {
        return m_rows > 0 && m_columns > 0 ? static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns) : 0;
    }
    bool Covers(GridCoord cell) const {
        return cell.row >= 0 && cell.col >= 0 && cell.row < m_rows && cell.col < m_columns;
    }
    uint32_t Index(GridCoord cell) const {
        return static_cast<uint32_t>(static_cast<size_t>(cell.row) * static_cast<size_t>(m_columns) +
                                     static_cast<size_t>(cell.col));
    }
    GridCoord CellOf(uint32_t index) const {
        return GridCoord{static_cast<int>(index / static_cast<uint32_t>(m_columns)),
                         static_cast<int>(index % static_cast<uint32_t>(m_columns))};
    }

    // The current query's stamp, and the state bits it puts in a node.
    uint32_t Stamp() const { return m_stamp; }
    uint32_t StampBits() const { return m_stamp << CompactNode::kStampShift; }
    bool IsTouched(uint32_t index) const { return (m_nodes[index].state >> CompactNode::kStampShift) == m_stamp; }

    CompactNode* Nodes() { return m_nodes.data(); }
    const CompactNode* Nodes() const { return m_nodes.data(); }
    uint32_t* Positions() { return m_position.data(); }

    // The open list for one step; EndStep keeps its size for the next.
    OpenHeap BeginStep() { return OpenHeap(m_heap.data(), m_heapSize, m_position.data()); }
    void EndStep(const OpenHeap& open) { m_heapSize = open.Size(); }
    size_t OpenListSize() const { return m_heapSize; }

    // Far parents and turning cells by node index (kNone when none), made
    // on first use and valid for touched nodes only.
    uint32_t* Parents() {
        if (m_parents.size() != CellCount()) m_parents.assign(CellCount(), kNone);
        return m_parents.data();
    }
    const uint32_t* Parents() const { return m_parents.empty() ? nullptr : m_parents.data(); }
    uint32_t* Turns() {
        if (m_turns.size() != CellCount()) m_turns.assign(CellCount(), kNone);
        return m_turns.data();
    }
    const uint32_t* Turns() const { return m_turns.empty() ? nullptr : m_turns.data(); }
    // Stored totals by node index, for searches whose totals cannot be
    // recomputed (valid for touched nodes only).
    float* Totals() {
        if (m_totals.size() != CellCount()) m_totals.assign(CellCount(), 0.0f);
        return m_totals.data();
    }
    const float* Totals() const { return m_totals.empty() ? nullptr : m_totals.data(); }

    // The weighted heuristic of every cell difference (rows and columns from
    // -(size - 1) to size - 1) for this grid size: each entry is exactly
    // Heuristic(...) * weight, the two float operations a search would do,
    // done once. Kept while the size, the heuristic and the weight stay the
    // same. Null when the grid is too large for a table. The entry of the
    // difference (dr, dc) is at [(dr + rows - 1) * (2 * columns - 1) + dc + columns - 1].
    const float* HeuristicTable(int heuristicCalc, float weight) {
        const size_t width = 2 * static_cast<size_t>(m_columns) - 1;
        const size_t height = 2 * static_cast<size_t>(m_rows) - 1;
        if (width * height > kMaxTableEntries) return nullptr;
        const int calc = HeuristicOf(heuristicCalc);
        const uint32_t weightBits = std::bit_cast<uint32_t>(weight);
        if (m_tableRows == m_rows && m_tableColumns == m_columns && m_tableCalc == calc && m_tableWeight == weightBits)
            return m_table.data();
        m_table.resize(width * height);
        for (int dr = -(m_rows - 1); dr <= m_rows - 1; ++dr)
            for (int dc = -(m_columns - 1); dc <= m_columns - 1; ++dc)
                m_table[static_cast<size_t>(dr + m_rows - 1) * width + static_cast<size_t>(dc + m_columns - 1)] =
                    Heuristic(GridCoord{0, 0}, GridCoord{dr, dc}, calc) * weight;
        m_tableRows = m_rows;
        m_tableColumns = m_columns;
        m_tableCalc = calc;
        m_tableWeight = weightBits;
        return m_table.data();
    }
    // A per-query copy of the table's entries for one goal, by node index.
    std::vector<float>& GoalCopy() { return m_toGoal; }

    SearchCounts& Counts() { return m_counts; }
    const SearchCounts& Counts() const { return m_counts; }

    // Bytes held by the space's arrays.
    size_t GetMemoryBytes() const {
        return m_nodes.capacity() * sizeof(CompactNode) + m_heap.capacity() * sizeof(HeapEntry) +
               (m_position.capacity() + m_parents.capacity() + m_turns.capacity()) * sizeof(uint32_t) +
               (m_totals.capacity() + m_table.capacity() + m_toGoal.capacity()) * sizeof(float);
    }

private:
    std::vector<CompactNode> m_nodes;
    std::vector<HeapEntry> m_heap;      // room for one entry per cell
    std::vector<uint32_t> m_position;   // heap index of each listed node
    std::vector<uint32_t> m_parents;    // far parents, on demand
    std::vector<uint32_t> m_turns;      // turning cells, on demand
    std::vector<float> m_totals;        // stored totals, on demand
    std::vector<float> m_table;         // the weighted heuristic by difference
    std::vector<float> m_toGoal;        // the table's entries for one goal, by node index
    int m_tableRows = -1;
    int m_tableColumns = -1;
    int m_tableCalc = -1;
    uint32_t m_tableWeight = 0;
    size_t m_heapSize = 0;
    int m_rows = -1;
    int m_columns = -1;
    uint32_t m_stamp = 0;
    uint64_t m_queries = 0;
    SearchCounts m_counts;
};

// The nodes of planners whose parents may lie far away (jump points,
// Theta*'s lines of sight): a node's parent is the index in Parents(), its
// turning cell (jump point search) the index in Turns(). A view for one
// query, made after the space's Begin.
class FarParentNodes {
public:
    FarParentNodes() = default;
    explicit FarParentNodes(SearchSpace& space, bool withTurns = true)
        : m_space(&space),
          m_nodes(space.Nodes()),
          m_parents(space.Parents()),
          m_turns(withTurns ? space.Turns() : nullptr),
          m_stamp(space.Stamp()) {}

    bool IsReached(uint32_t index) const { return (m_nodes[index].state >> CompactNode::kStampShift) == m_stamp; }
    bool IsOpen(uint32_t index) const { return IsReached(index) && (m_nodes[index].state & CompactNode::kOpen); }
    bool IsClosed(uint32_t index) const { return IsReached(index) && (m_nodes[index].state & CompactNode::kClosed); }
    float Given(uint32_t index) const { return m_nodes[index].given; }

    // Lists the node with this given cost and parent (kNoCell for the start).
    void Write(uint32_t index, float given, GridCoord parent) {
        m_nodes[index].given = given;
        const bool none = parent == kNoCell;
        m_nodes[index].state = (m_stamp << CompactNode::kStampShift) |
                               (none ? CompactNode::kNoParent : CompactNode::kFarParent) << 2 | CompactNode::kOpen;
        m_parents[index] = none ? SearchSpace::kNone : m_space->Index(parent);
    }
    // Takes a popped node off the open list onto the closed one.
    void Close(uint32_t index) { m_nodes[index].state = (m_nodes[index].state & ~CompactNode::kOpen) | CompactNode::kClosed; }

    GridCoord Parent(GridCoord cell) const {
        const uint32_t index = m_space->Index(cell);
        if (!IsReached(index) || CompactNode::ParentOf(m_nodes[index].state) != CompactNode::kFarParent) return kNoCell;
        return m_space->CellOf(m_parents[index]);
    }
    void SetTurn(uint32_t index, GridCoord turn) { m_turns[index] = turn == kNoCell ? SearchSpace::kNone : m_space->Index(turn); }
    GridCoord Turn(GridCoord cell) const {
        const uint32_t index = m_space->Index(cell);
        if (!IsReached(index) || m_turns[index] == SearchSpace::kNone) return kNoCell;
        return m_space->CellOf(m_turns[index]);
    }

private:
    SearchSpace* m_space = nullptr;
    CompactNode* m_nodes = nullptr;
    uint32_t* m_parents = nullptr;
    uint32_t* m_turns = nullptr;
    uint32_t m_stamp = 0;
};

}  // namespace astar
