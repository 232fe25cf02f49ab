#pragma once
// Jump point search on the hero's moves (eight directions, a diagonal step
// needs both orthogonal neighbours open), optimal on grids of uniform cost:
// the same costs as A* with weight 1 and the octile heuristic.
//
//   JpsSearch<WallGrid> jps(grid);          // builds the bit rows once
//   PlanResult result = jps.Run(start, goal);
// (or through Planners, planners.h, as kind PlannerKind::kJps).
//
// How it jumps. The grid is kept as bit rows (bit set = blocked: a wall or
// outside the grid) and, for vertical jumps, as transposed bit columns, so
// a straight jump tests 64 cells at a time (block-based jumping, after
// Harabor and Grastien, "Improving Jump Point Search", 2014): the cells
// where a jump along a line must stop are worked out once per line and
// direction as bits, and a jump finds the next one with a count of
// trailing (or leading) zeros, one word at a time. Without corner
// cutting the pruning rules are these:
//   - Moving straight, say east along row r, a cell x is a jump point when a
//     wall beside the path ends: (r-1, x) is open and (r-1, x-1) is a wall
//     (or the same one row below). From x the search turns into that side
//     row, straight and diagonally forward. A wall in the row ends the jump
//     with nothing.
//   - Moving diagonally, no neighbour is ever forced (the step needed both
//     side cells open). Each diagonal cell starts the two straight jumps
//     along its components; what they find is pushed at once with the
//     diagonal cell as its turning point (the "intermediate" diagonal jump
//     points of the paper are never put onto the open list), and the
//     diagonal goes on until a step is blocked.
// The goal is a jump point wherever a jump meets it.
//
// Expansions count jump points taken off the open list; the cells passed
// over while jumping are counted apart (PlanResult::scanned) and painted
// with Scanned when the painter has it.
//
// Build the search for a grid and rebuild it when the grid changes: the bit
// rows are a copy.

#include <bit>
#include <cstdint>
#include <vector>

#include "path/grid_astar.h"
#include "path/grid_search.h"
#include "path/planner_result.h"
#include "path/search_engine.h"
#include "path/search_space.h"

namespace astar {

// Lines of blocked bits (rows, or columns when transposed). Positions run
// from -1 to length inclusive and lines from -1 to count inclusive; the
// ones outside the grid are blocked, so no scan needs a range test.
class BitLines {
public:
    // blocked(line, position) for the cells inside.
    template <class Blocked>
    void Build(int count, int length, Blocked&& blocked) {
        m_words = (length + 2 + 63) / 64;
        m_bits.assign(static_cast<size_t>(count + 2) * static_cast<size_t>(m_words), ~uint64_t{0});
        for (int line = 0; line < count; ++line) {
            uint64_t* bits = Line(line);
            for (int pos = 0; pos < length; ++pos)
                if (!blocked(line, pos)) bits[(pos + 1) >> 6] &= ~(uint64_t{1} << ((pos + 1) & 63));
        }
        // Where a jump along each line must stop, worked out once per
        // direction: a blocked cell, or a side cell that is open where the
        // one before it (in the direction of the jump) is blocked, so that
        // a wall beside the path ends there.
        m_forwardStops.assign(static_cast<size_t>(count) * static_cast<size_t>(m_words), 0);
        m_backwardStops.assign(m_forwardStops.size(), 0);
        const int last = m_words - 1;
        for (int line = 0; line < count; ++line) {
            const uint64_t* here = Line(line);
            uint64_t* forward = m_forwardStops.data() + static_cast<size_t>(line) * static_cast<size_t>(m_words);
            uint64_t* backward = m_backwardStops.data() + static_cast<size_t>(line) * static_cast<size_t>(m_words);
            for (int word = 0; word < m_words; ++word) {
                forward[word] = here[word];
                backward[word] = here[word];
                for (const uint64_t* side : {Line(line - 1), Line(line + 1)}) {
                    const uint64_t beforeForward = (side[word] << 1) | (word > 0 ? side[word - 1] >> 63 : 1);
                    const uint64_t beforeBackward = (side[word] >> 1) | (word < last ? side[word + 1] << 63 : 0);
                    forward[word] |= ~side[word] & beforeForward;
                    backward[word] |= ~side[word] & beforeBackward;
                }
            }
        }
    }

    bool IsBlocked(int line, int pos) const {
        const int bit = pos + 1;
        return (Line(line)[bit >> 6] >> (bit & 63)) & 1u;
    }

    // Where a straight jump from `pos` (an open cell of `line`) stops,
    // moving towards higher positions (forward) or lower ones: the first
    // jump point (a forced turn, or `goalPos` when the goal lies on this
    // line; any negative value when not), or kNoJumpPoint when a blocked
    // cell comes first. `passed` receives the cells moved over.
    static constexpr int kNoJumpPoint = -1;
    int JumpForward(int line, int pos, int goalPos, int& passed) const {
        const uint64_t* stops = m_forwardStops.data() + static_cast<size_t>(line) * static_cast<size_t>(m_words);
        int bit = pos + 2;  // the bit of the first cell to test
        int word = bit >> 6;
        uint64_t found = stops[word] & (~uint64_t{0} << (bit & 63));
        while (found == 0) found = stops[++word];
        const int stop = word * 64 + std::countr_zero(found) - 1;
        const bool blocked = IsBlocked(line, stop);
        if (goalPos > pos && (goalPos < stop || (goalPos == stop && !blocked))) {
            passed = goalPos - pos;
            return goalPos;
        }
        passed = blocked ? stop - pos - 1 : stop - pos;
        return blocked ? kNoJumpPoint : stop;
    }

    int JumpBackward(int line, int pos, int goalPos, int& passed) const {
        const uint64_t* stops = m_backwardStops.data() + static_cast<size_t>(line) * static_cast<size_t>(m_words);
        int bit = pos;  // the bit of the first cell to test (pos - 1)
        int word = bit >> 6;
        uint64_t found = stops[word] & ((bit & 63) == 63 ? ~uint64_t{0} : (uint64_t{1} << ((bit & 63) + 1)) - 1);
        while (found == 0) found = stops[--word];
        const int stop = word * 64 + 63 - std::countl_zero(found) - 1;
        const bool blocked = IsBlocked(line, stop);
        if (goalPos >= 0 && goalPos < pos && (goalPos > stop || (goalPos == stop && !blocked))) {
            passed = pos - goalPos;
            return goalPos;
        }
        passed = blocked ? pos - stop - 1 : pos - stop;
        return blocked ? kNoJumpPoint : stop;
    }

private:
    uint64_t* Line(int line) { return m_bits.data() + static_cast<size_t>(line + 1) * static_cast<size_t>(m_words); }
    const uint64_t* Line(int line) const {
        return m_bits.data() + static_cast<size_t>(line + 1) * static_cast<size_t>(m_words);
    }

public:
    size_t GetMemoryBytes() const {
        return (m_bits.capacity() + m_forwardStops.capacity() + m_backwardStops.capacity()) * sizeof(uint64_t);
    }

private:
    int m_words = 1;
    std::vector<uint64_t> m_bits;  // (count + 2) lines of m_words words; line -1 first
    std::vector<uint64_t> m_forwardStops;   // count lines: where a jump towards higher positions stops
    std::vector<uint64_t> m_backwardStops;  // count lines: where a jump towards lower positions stops
};

// The planner (the engine's interface, planners.h): jump points live in the
// search space with far parents and turning cells.
template <class Grid>
class JpsPlanner {
public:
    static constexpr PlannerKind kKind = PlannerKind::kJps;

    // Builds the bit rows: a copy of the grid's walls.
    JpsPlanner(const Grid& grid, SearchSpace& space) : m_grid(grid), m_space(&space) {
        const int rows = grid.GetRows(), columns = grid.GetColumns();
        m_rowBits.Build(rows, columns, [&](int row, int col) { return grid.IsWall(row, col); });
        m_columnBits.Build(columns, rows, [&](int col, int row) { return grid.IsWall(row, col); });
    }

    void Start(GridCoord start, GridCoord goal, const PlanOptions&, bool) {
        m_goal = goal;
        m_finished = m_found = false;
        if (!IsPlannableQuery(m_grid, start, goal)) {
            m_finished = true;
            return;
        }
        m_nodes = FarParentNodes(*m_space);
        OpenHeap open = m_space->BeginStep();
        m_open = &open;
        Relax(start, kNoCell, kNoCell, 0.0f, m_noPainter);
        m_open = nullptr;
        m_space->EndStep(open);
    }

    // Up to `budget` expansions: pops the cheapest jump point; ends at the
    // goal, or jumps in each of its pruned directions and closes it.
    // Compiled as one function (flatten): the jumps are short and called by
    // the thousand.
    template <class Painter>
    __attribute__((flatten)) SearchStep Step(Painter& painter, long budget) {
        if (m_finished) return m_found ? SearchStep::kGoalReached : SearchStep::kExhausted;
        OpenHeap open = m_space->BeginStep();
        m_open = &open;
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
            Expand(index, cell, painter);
            painter.Closed(cell);
        }
        m_open = nullptr;
        m_space->EndStep(open);
        return outcome;
    }

    bool IsFinished() const { return m_finished; }

    void FillRoute(PlanResult& result) const {
        result.found = m_found;
        if (!m_found) return;
        // Goal, its turning cell, its parent, the parent's turning cell, ...
        std::vector<GridCoord> corners;
        for (GridCoord cell = m_goal; cell != kNoCell; cell = m_nodes.Parent(cell)) {
            corners.push_back(cell);
            const GridCoord turn = m_nodes.Turn(cell);
            if (turn != kNoCell) corners.push_back(turn);
        }
        result.waypoints.assign(corners.rbegin(), corners.rend());
        result.cells = CellsAlongRuns(result.waypoints);
        result.cost = CellRouteCost(m_grid, result.cells);
    }

    // The memory of the bit rows and columns.
    size_t GetMemoryBytes() const { return m_rowBits.GetMemoryBytes() + m_columnBits.GetMemoryBytes(); }

private:
    bool IsOpen(int row, int col) const { return !m_rowBits.IsBlocked(row, col); }

    // The directions to jump in from a node, pruned by the way it was reached.
    template <class Painter>
    void Expand(uint32_t index, GridCoord cell, Painter& painter) {
        const GridCoord turn = m_nodes.Turn(cell);
        const GridCoord from = turn != kNoCell ? turn : m_nodes.Parent(cell);
        const float given = m_nodes.Given(index);
        if (from == kNoCell) {  // the start: every direction
            for (int direction = 0; direction < 8; ++direction) {
                const GridCoord step = GridCoord{0, 0}.Neighbor(direction);
                if (direction & 1)
                    JumpDiagonal(cell, given, step.row, step.col, painter);
                else
                    JumpStraight(cell, cell, given, kNoCell, step.row, step.col, painter);
            }
            return;
        }
        const int dr = (cell.row > from.row) - (cell.row < from.row);
        const int dc = (cell.col > from.col) - (cell.col < from.col);
        const int r = cell.row, c = cell.col;
        if (dr == 0) {
            JumpStraight(cell, cell, given, kNoCell, 0, dc, painter);
            for (int side : {-1, 1}) {
                if (IsOpen(r + side, c) && !IsOpen(r + side, c - dc)) {
                    JumpStraight(cell, cell, given, kNoCell, side, 0, painter);
                    JumpDiagonal(cell, given, side, dc, painter);
                }
            }
        } else if (dc == 0) {
            JumpStraight(cell, cell, given, kNoCell, dr, 0, painter);
            for (int side : {-1, 1}) {
                if (IsOpen(r, c + side) && !IsOpen(r - dr, c + side)) {
                    JumpStraight(cell, cell, given, kNoCell, 0, side, painter);
                    JumpDiagonal(cell, given, dr, side, painter);
                }
            }
        } else {
            JumpStraight(cell, cell, given, kNoCell, 0, dc, painter);
            JumpStraight(cell, cell, given, kNoCell, dr, 0, painter);
            JumpDiagonal(cell, given, dr, dc, painter);
        }
    }

    // A straight jump from `from` (the node itself, or a diagonal cell on
    // the way from it, `turn`), whose given cost is `given`.
    template <class Painter>
    void JumpStraight(GridCoord node, GridCoord from, float given, GridCoord turn, int dr, int dc, Painter& painter) {
        const GridCoord goal = m_goal;
        int passed = 0, stop;
        if (dr == 0) {
            const int goalPos = goal.row == from.row ? goal.col : -2;
            stop = dc > 0 ? m_rowBits.JumpForward(from.row, from.col, goalPos, passed)
                          : m_rowBits.JumpBackward(from.row, from.col, goalPos, passed);
        } else {
            const int goalPos = goal.col == from.col ? goal.row : -2;
            stop = dr > 0 ? m_columnBits.JumpForward(from.col, from.row, goalPos, passed)
                          : m_columnBits.JumpBackward(from.col, from.row, goalPos, passed);
        }
        m_space->Counts().scanned += passed;
        if constexpr (kPaintsScans<Painter>) {
            const int scannedCells = stop == BitLines::kNoJumpPoint ? passed : passed - 1;
            for (int i = 1; i <= scannedCells; ++i) painter.Scanned(GridCoord{from.row + dr * i, from.col + dc * i});
        }
        if (stop == BitLines::kNoJumpPoint) return;
        const GridCoord found = dr == 0 ? GridCoord{from.row, stop} : GridCoord{stop, from.col};
        Relax(found, node, turn, given + static_cast<float>(passed), painter);
    }

    // A diagonal jump from a node: every cell on the way starts the two
    // straight jumps along its components.
    template <class Painter>
    void JumpDiagonal(GridCoord node, float given, int dr, int dc, Painter& painter) {
        const GridCoord goal = m_goal;
        GridCoord cell = node;
        for (int steps = 1;; ++steps) {
            if (!IsOpen(cell.row, cell.col + dc) || !IsOpen(cell.row + dr, cell.col) ||
                !IsOpen(cell.row + dr, cell.col + dc))
                return;
            cell = GridCoord{cell.row + dr, cell.col + dc};
            ++m_space->Counts().scanned;
            const float here = given + static_cast<float>(steps) * kSqrt2;
            if (cell == goal) {
                Relax(cell, node, kNoCell, here, painter);
                return;
            }
            PaintScanned(painter, cell);
            JumpStraight(node, cell, here, cell, 0, dc, painter);
            JumpStraight(node, cell, here, cell, dr, 0, painter);
        }
    }

    // A jump point reached from `parent` (turning at `turn`, or straight
    // from it) with this given cost.
    template <class Painter>
    void Relax(GridCoord cell, GridCoord parent, GridCoord turn, float given, Painter& painter) {
        const uint32_t index = m_space->Index(cell);
        const bool reached = m_nodes.IsReached(index);
        if (reached && m_nodes.IsClosed(index)) return;
        const float total = given + Heuristic(cell, m_goal, 1);
        if (reached) {
            // Listed: its total is its given cost plus the same heuristic.
            if (!(m_nodes.Given(index) + Heuristic(cell, m_goal, 1) > total)) return;
            m_nodes.Write(index, given, parent);
            m_open->Raise(total, index);
        } else {
            m_nodes.Write(index, given, parent);
            m_open->Push(total, index);
            ++m_space->Counts().touched;
            painter.Opened(cell);
        }
        m_nodes.SetTurn(index, turn);
    }

    const Grid& m_grid;
    SearchSpace* m_space;
    FarParentNodes m_nodes;
    OpenHeap* m_open = nullptr;  // the open list of the step under way
    NoPainter m_noPainter;
    GridCoord m_goal = kNoCell;
    bool m_finished = true;
    bool m_found = false;
    BitLines m_rowBits;     // line = row, position = column
    BitLines m_columnBits;  // line = column, position = row
};

// Jump point search with a search space of its own.
template <class Grid>
using JpsSearch = EngineSearch<JpsPlanner<Grid>>;

}  // namespace astar
