#pragma once
// Jump point search over jump distances worked out once per map (JPS+,
// jump_table.h): a straight jump is one table read, a diagonal one a read
// per jump point on the way. The hero's moves (a diagonal step needs both
// orthogonal neighbours open), optimal on grids of uniform cost: the same
// costs as A* with weight 1 and the octile heuristic.
//
//   JpsPlusSearch search;
//   search.Preprocess(grid);                   // once per map (and after every change)
//   PlanResult r = search.Run(start, goal);    // as many queries as wanted
//
// As in jps.h, diagonal jump points are never put onto the open list: at
// each one the diagonal passes, the straight jumps along its two
// components are read, and what they find is pushed at once with that cell
// as its turning point. The goal is met wherever a jump passes it: a jump
// whose line or quadrant holds the goal stops at the goal or at the cell
// of the diagonal in line with it.
//
// Expansions count jump points taken off the open list; the cells jumped
// over are counted apart (PlanResult::scanned) and painted with Scanned
// when the painter has it.

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "path/grid_search.h"
#include "path/jump_table.h"
#include "path/planner_result.h"
#include "path/preprocess_figures.h"
#include "path/preprocess_progress.h"

namespace astar {

class JpsPlusSearch {
public:
    // Builds the jump distances for a grid (kept as a copy: preprocess
    // again after the grid changes). With `progress`, says how far it has
    // got as it goes, and Done at the end.
    template <class Grid>
    void Preprocess(const Grid& grid, PreprocessProgress* progress = nullptr) {
        const auto began = std::chrono::steady_clock::now();
        m_table.Build(grid, progress);
        Prepare(began);
        if (progress) progress->Done();
    }
    // Searches on a table built before (kept in a file, JumpTable::Adopt)
    // instead of building one.
    void UseTable(JumpTable table) {
        const auto began = std::chrono::steady_clock::now();
        m_table = std::move(table);
        Prepare(began);
    }
    const PreprocessFigures& GetPreprocessFigures() const { return m_figures; }
    const JumpTable& GetTable() const { return m_table; }

    void Start(GridCoord start, GridCoord goal) {
        m_heap.clear();
        m_start = start;
        m_goal = goal;
        m_found = false;
        m_finished = false;
        m_expansions = m_touched = m_scanned = 0;
        if (++m_search > kLastSearch) {  // the stamps wrapped: forget them all
            for (Node& node : m_nodes) node.stamp = 0;
            m_search = 1;
        }
        // Both ends floor cells inside the grid, or no route (a start on a
        // wall has no jump distances to leave by).
        if (!IsInside(m_table, start) || !IsInside(m_table, goal) || !m_table.IsOpen(goal.row, goal.col) ||
            !m_table.IsOpen(start.row, start.col)) {
            m_finished = true;
            return;
        }
        Relax(start, -1, -1, 0.0);
        m_pendingOpened = -1;  // the start is not painted
    }

    // One expansion: pops the cheapest jump point; ends at the goal, or
    // jumps in each of its pruned directions and closes it. Compiled as
    // one function (flatten): the jumps are short and called by the
    // thousand.
    template <class Painter = NoPainter>
    __attribute__((flatten)) SearchStep Step(Painter&& painter = Painter()) {
        if (m_finished) return m_found ? SearchStep::kGoalReached : SearchStep::kExhausted;
        for (;;) {
            if (m_heap.empty()) {
                m_finished = true;
                return SearchStep::kExhausted;
            }
            const Entry entry = PopEntry();
            Node& node = m_nodes[entry.Index()];
            // A node is listed again each time its cost falls, and the
            // cheapest of its entries comes off first: the others find it
            // closed.
            if (node.stamp == ClosedStamp()) continue;
            ++m_expansions;
            const int32_t index = static_cast<int32_t>(entry.Index());
            if (index == Index(m_goal)) {
                m_finished = m_found = true;
                return SearchStep::kGoalReached;
            }
            node.stamp = ClosedStamp();
            Expand(index, painter);
            painter.Closed(CellOf(index));
            return SearchStep::kExpanded;
        }
    }

    bool IsFinished() const { return m_finished; }

    PlanResult Result() const {
        PlanResult result;
        result.requested = result.plannedBy = PlannerKind::kJpsPlus;
        result.found = m_found;
        result.expansions = m_expansions;
        result.touched = m_touched;
        result.scanned = m_scanned;
        if (!m_found) return result;
        std::vector<GridCoord> corners;
        for (int32_t index = Index(m_goal); index >= 0; index = m_links[static_cast<size_t>(index)].parent) {
            corners.push_back(CellOf(index));
            const int32_t turn = m_links[static_cast<size_t>(index)].turn;
            if (turn >= 0) corners.push_back(CellOf(turn));
        }
        result.waypoints.assign(corners.rbegin(), corners.rend());
        result.cells = CellsAlongRuns(result.waypoints);
        result.cost = CellRouteCost(m_table, result.cells);
        return result;
    }

    template <class Painter = NoPainter>
    PlanResult Run(GridCoord start, GridCoord goal, Painter&& painter = Painter()) {
        Start(start, goal);
        while (!IsFinished()) Step(painter);
        return Result();
    }

private:
    // The nodes for the table's grid, and the preprocessing's figures.
    void Prepare(std::chrono::steady_clock::time_point began) {
        const size_t cells = static_cast<size_t>(m_table.GetRows()) * static_cast<size_t>(m_table.GetColumns());
        m_nodes.assign(cells, Node{});
        m_links.assign(cells, Link{});
        m_search = 0;
        m_figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        m_figures.bytes = m_table.GetBytes();
    }

    // What a search reads of every cell it reaches, kept apart from the
    // links it only writes, so that more of it stays in the cache.
    struct Node {
        float given = 0.0f;
        uint32_t stamp = 0;  // twice the search that last wrote it, plus 1 once that search closed it
    };
    struct Link {
        int32_t parent = -1;  // the jump point it was reached from
        int32_t turn = -1;    // the diagonal cell where the jump to it turned; -1 when straight
    };
    // An open list entry: the total's float bits (which order as the values
    // for positive floats) in the high half, the node in the low half.
    struct Entry {
        uint64_t key;
        uint32_t Index() const { return static_cast<uint32_t>(key); }
    };
    static Entry MakeEntry(float total, uint32_t index) {
        return Entry{(uint64_t{std::bit_cast<uint32_t>(total)} << 32) | index};
    }
    static constexpr double kDiagonal = 1.4142135623730951;
    static constexpr uint32_t kLastSearch = 0x7FFFFFFFu;
    uint32_t ClosedStamp() const { return (m_search << 1) | 1u; }

    int32_t Index(GridCoord cell) const { return cell.row * m_table.GetColumns() + cell.col; }
    GridCoord CellOf(int32_t index) const {
        return GridCoord{index / m_table.GetColumns(), index % m_table.GetColumns()};
    }
    static bool IsInside(const JumpTable& table, GridCoord cell) {
        return static_cast<unsigned>(cell.row) < static_cast<unsigned>(table.GetRows()) &&
               static_cast<unsigned>(cell.col) < static_cast<unsigned>(table.GetColumns());
    }
    double Octile(GridCoord cell) const {
        const int dr = std::abs(cell.row - m_goal.row), dc = std::abs(cell.col - m_goal.col);
        const int lo = dr < dc ? dr : dc, hi = dr < dc ? dc : dr;
        return kDiagonal * lo + (hi - lo);
    }
    // Whether `a` comes off the heap after `b`: a larger total (equal
    // totals by node index, an arbitrary but fixed order).
    static bool After(const Entry& a, const Entry& b) { return a.key > b.key; }
    // A four-way heap: half the depth of a binary one, and the four
    // children of a node share a cache line or two.
    void PushEntry(Entry entry) {
        size_t hole = m_heap.size();
        m_heap.push_back(entry);
        while (hole > 0) {
            const size_t parent = (hole - 1) / 4;
            if (!After(m_heap[parent], entry)) break;
            m_heap[hole] = m_heap[parent];
            hole = parent;
        }
        m_heap[hole] = entry;
    }
    Entry PopEntry() {
        const Entry top = m_heap.front();
        const Entry last = m_heap.back();
        m_heap.pop_back();
        const size_t count = m_heap.size();
        if (count == 0) return top;
        Entry* const heap = m_heap.data();
        size_t hole = 0;
        for (;;) {
            const size_t first = 4 * hole + 1;
            size_t best = first;
            if (first + 4 <= count) {
                // All four children: the least of them chosen without a
                // branch (which of them it is is a coin toss).
                const size_t left = first + (heap[first + 1].key < heap[first].key);
                const size_t right = first + 2 + (heap[first + 3].key < heap[first + 2].key);
                best = heap[right].key < heap[left].key ? right : left;
            } else {
                if (first >= count) break;
                for (size_t child = first + 1; child < count; ++child)
                    if (After(heap[best], heap[child])) best = child;
            }
            if (!After(last, heap[best])) break;
            heap[hole] = heap[best];
            hole = best;
        }
        heap[hole] = last;
        return top;
    }

    // A jump point reached from `parent` (turning at `turn`) with this cost.
    void Relax(GridCoord cell, int32_t parent, int32_t turn, double cost) {
        const int32_t index = Index(cell);
        Node& node = m_nodes[static_cast<size_t>(index)];
        const float given = static_cast<float>(cost);
        if ((node.stamp >> 1) == m_search) {
            if (node.stamp & 1u || !(given < node.given)) return;
        } else {
            node.stamp = m_search << 1;
        }
        node.given = given;
        m_links[static_cast<size_t>(index)] = Link{parent, turn};
        ++m_touched;
        PushEntry(MakeEntry(given + static_cast<float>(Octile(cell)), static_cast<uint32_t>(index)));
        m_pendingOpened = index;
    }

    template <class Painter>
    void Opened(Painter& painter) {
        if (m_pendingOpened >= 0) painter.Opened(CellOf(m_pendingOpened));
        m_pendingOpened = -1;
    }

    // Counts and paints the cells a jump passes over.
    template <class Painter>
    void PaintRun(Painter& painter, GridCoord from, int direction, int cells) {
        m_scanned += cells;
        if constexpr (kPaintsScans<Painter>) {
            GridCoord cell = from;
            for (int i = 0; i < cells; ++i) {
                cell = cell.Neighbor(direction);
                painter.Scanned(cell);
            }
        } else {
            (void)painter, (void)from, (void)direction, (void)cells;
        }
    }

    // The directions to jump in from a jump point, pruned by the way it was reached.
    template <class Painter>
    void Expand(int32_t index, Painter& painter) {
        const Node& node = m_nodes[static_cast<size_t>(index)];
        const double given = node.given;
        const Link& link = m_links[static_cast<size_t>(index)];
        const int32_t from = link.turn >= 0 ? link.turn : link.parent;
        const GridCoord cell = CellOf(index);
        if (from < 0) {  // the start: every direction
            for (int direction = 0; direction < 8; ++direction) Jump(index, cell, given, direction, painter);
            return;
        }
        const GridCoord back = CellOf(from);
        const int dr = (cell.row > back.row) - (cell.row < back.row);
        const int dc = (cell.col > back.col) - (cell.col < back.col);
        const int r = cell.row, c = cell.col;
        if (dr == 0) {
            Jump(index, cell, given, DirectionOf(0, dc), painter);
            for (int side : {-1, 1}) {
                if (m_table.IsOpen(r + side, c) && !m_table.IsOpen(r + side, c - dc)) {
                    Jump(index, cell, given, DirectionOf(side, 0), painter);
                    Jump(index, cell, given, DirectionOf(side, dc), painter);
                }
            }
        } else if (dc == 0) {
            Jump(index, cell, given, DirectionOf(dr, 0), painter);
            for (int side : {-1, 1}) {
                if (m_table.IsOpen(r, c + side) && !m_table.IsOpen(r - dr, c + side)) {
                    Jump(index, cell, given, DirectionOf(0, side), painter);
                    Jump(index, cell, given, DirectionOf(dr, side), painter);
                }
            }
        } else {
            Jump(index, cell, given, DirectionOf(0, dc), painter);
            Jump(index, cell, given, DirectionOf(dr, 0), painter);
            Jump(index, cell, given, DirectionOf(dr, dc), painter);
        }
    }

    static int DirectionOf(int dr, int dc) {
        static constexpr int kDirection[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
        return kDirection[dr + 1][dc + 1];
    }

    template <class Painter>
    void Jump(int32_t node, GridCoord cell, double given, int direction, Painter& painter) {
        if (direction & 1)
            JumpDiagonal(node, cell, given, direction, painter);
        else
            JumpStraight(node, cell, given, -1, direction, painter);
    }

    // A straight jump from `from` (the node itself, or a diagonal cell on
    // the way from it, `turn`), whose cost so far is `given`.
    template <class Painter>
    void JumpStraight(int32_t node, GridCoord from, double given, int32_t turn, int direction, Painter& painter) {
        const int distance = m_table.Distance(static_cast<size_t>(Index(from)), direction);
        const int reach = distance > 0 ? distance : -distance;
        // The goal on this line, ahead and within reach.
        int toGoal = -1;
        switch (direction) {
            case 0: toGoal = m_goal.col == from.col ? from.row - m_goal.row : -1; break;
            case 2: toGoal = m_goal.row == from.row ? m_goal.col - from.col : -1; break;
            case 4: toGoal = m_goal.col == from.col ? m_goal.row - from.row : -1; break;
            default: toGoal = m_goal.row == from.row ? from.col - m_goal.col : -1; break;
        }
        if (toGoal > 0 && toGoal <= reach) {
            PaintRun(painter, from, direction, toGoal - 1);
            Relax(m_goal, node, turn, given + toGoal);
            Opened(painter);
            return;
        }
        if (distance <= 0) {
            PaintRun(painter, from, direction, reach);
            return;
        }
        PaintRun(painter, from, direction, reach - 1);
        const GridCoord step = GridCoord{0, 0}.Neighbor(direction);
        Relax(GridCoord{from.row + step.row * reach, from.col + step.col * reach}, node, turn, given + reach);
        Opened(painter);
    }

    // A diagonal jump from a node: at each jump point on the way the two
    // straight jumps along its components; at the cell in line with the
    // goal, the straight jump towards it.
    template <class Painter>
    void JumpDiagonal(int32_t node, GridCoord cell, double given, int direction, Painter& painter) {
        const GridCoord step = GridCoord{0, 0}.Neighbor(direction);
        const int vertical = step.row < 0 ? 0 : 4, horizontal = step.col > 0 ? 2 : 6;
        double cost = given;
        for (;;) {
            const int distance = m_table.Distance(static_cast<size_t>(Index(cell)), direction);
            const int reach = distance > 0 ? distance : -distance;
            const int toRow = (m_goal.row - cell.row) * step.row, toCol = (m_goal.col - cell.col) * step.col;
            if (toRow > 0 && toCol > 0) {
                const int inLine = toRow < toCol ? toRow : toCol;
                if (inLine <= reach) {
                    const GridCoord aligned{cell.row + step.row * inLine, cell.col + step.col * inLine};
                    const double alignedCost = cost + kDiagonal * inLine;
                    if (aligned == m_goal) {
                        PaintRun(painter, cell, direction, inLine - 1);
                        Relax(aligned, node, -1, alignedCost);
                        Opened(painter);
                        return;
                    }
                    if (inLine < reach || distance <= 0) {  // not a jump point: only the way to the goal
                        PaintRun(painter, cell, direction, inLine);
                        JumpStraight(node, aligned, alignedCost, Index(aligned), toRow < toCol ? horizontal : vertical,
                                     painter);
                    }
                }
            }
            PaintRun(painter, cell, direction, reach);
            if (distance <= 0) return;
            cell = GridCoord{cell.row + step.row * reach, cell.col + step.col * reach};
            cost += kDiagonal * reach;
            const int32_t turn = Index(cell);
            JumpStraight(node, cell, cost, turn, horizontal, painter);
            JumpStraight(node, cell, cost, turn, vertical, painter);
        }
    }

    JumpTable m_table;
    std::vector<Node> m_nodes;
    std::vector<Link> m_links;
    std::vector<Entry> m_heap;
    uint32_t m_search = 0;
    GridCoord m_start = kNoCell;
    GridCoord m_goal = kNoCell;
    bool m_found = false;
    bool m_finished = true;
    long m_expansions = 0;
    long m_touched = 0;
    long m_scanned = 0;
    int32_t m_pendingOpened = -1;
    PreprocessFigures m_figures;
};

}  // namespace astar
