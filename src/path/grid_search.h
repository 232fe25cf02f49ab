#pragma once
// Weighted A* on a grid of floor and wall cells: the one search used by the
// agent's Movement (the 20 x 20 terrain, a fixed node array) and by the lab
// and benchmarks (maps of any size).
//
// This header holds what the search is made of: cells, the eight moves and
// their test, step costs and the cost rule, the heuristics, and the node
// record as displays read it (PathNode). The search itself runs in the
// engine: grid_astar.h (its loop), planners.h (every planner by name).
//
// The grid is any type with
//   int GetRows() const; int GetColumns() const; bool IsWall(int row, int col) const;
// (optionally also GetMoveMask, see move_mask_grid.h, and
//   int GetCost(int row, int col) const; bool HasCosts() const;
// for floor that costs more than 1 to enter). A painter
// with Opened(GridCoord) and Closed(GridCoord) sees every cell put onto the
// open list and every cell expanded (the demo colours them blue and yellow).
//
// Every cost is a 32-bit float and every operation is rounded to float (the
// simulation is compiled without fused multiply-add), so totals, and with
// them the order among equal totals, are the same on every machine.
//
// Where to look next: open_list.h (the heap and its exact order),
// grid_astar.h (the search loop, whole queries), planners.h (the engine),
// path/movement.h (the demo's use, one expansion per frame).

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace astar {

// A cell: row along world +z, column along world +x.
struct GridCoord {
    int row;  // 0 .. rows-1 inside the grid
    int col;  // 0 .. columns-1 inside the grid

    // The neighbour in direction 0..7: 0 is row-1, then clockwise through
    // column+1 (2), row+1 (4) and column-1 (6). Even directions are straight
    // moves, odd ones diagonal. No range check.
    GridCoord Neighbor(int direction) const {
        static constexpr int kRowOffset[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        static constexpr int kColOffset[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        return GridCoord{row + kRowOffset[direction], col + kColOffset[direction]};
    }

    friend bool operator==(GridCoord a, GridCoord b) { return a.row == b.row && a.col == b.col; }
    friend bool operator!=(GridCoord a, GridCoord b) { return !(a == b); }
};

constexpr GridCoord kNoCell{-1, -1};

// The search record of one cell.
struct PathNode {
    float m_totalCost;    // f: given cost plus weighted heuristic; the open list's key
    GridCoord m_cell;     // the node's own cell
    GridCoord m_parent;   // cell this node was last reached from; (-1, -1) when none
    float m_givenCost;    // g: cost of the best known route from the start cell
    bool m_onOpenList;    // the node is in the open list
    bool m_onClosedList;  // expanded and not reopened since

    // The state before a search: nothing known, own cell set.
    void Reset(GridCoord cell) {
        m_totalCost = 0.0f;
        m_cell = cell;
        m_parent = kNoCell;
        m_givenCost = 0.0f;
        m_onOpenList = false;
        m_onClosedList = false;
    }
};

// The single-precision square root of 2 (the literal rounds to the same
// float as sqrtf(2)).
constexpr float kSqrt2 = 1.41421356237309504880f;

// Cost of one step in a direction: 1 straight, sqrt(2) diagonal. Read from
// a table by the direction's parity: in the search loops the parity is a
// coin toss, so a branch on it would often be mispredicted.
inline constexpr float kStepCostByParity[2] = {1.0f, kSqrt2};
constexpr float StepCost(int direction) { return kStepCostByParity[direction & 1]; }

// The cost of entering a cell: the grid's GetCost where it has one, else 1.
template <class Grid>
int CellCost(const Grid& grid, int row, int col) {
    if constexpr (requires { grid.GetCost(row, col); })
        return grid.GetCost(row, col);
    else
        return 1;
}

// The "has dear cells" test: whether some floor cell of the grid costs
// more than 1 to enter. A grid's HasCosts answers where it has one; a grid
// with GetCost alone is scanned; a grid without GetCost has none. Every
// planner, the route post-processing and the fall back of JPS and Theta*
// ask this.
template <class Grid>
bool HasDearCells(const Grid& grid) {
    if constexpr (requires { grid.HasCosts(); }) {
        return grid.HasCosts();
    } else if constexpr (requires { grid.GetCost(0, 0); }) {
        for (int row = 0; row < grid.GetRows(); ++row)
            for (int col = 0; col < grid.GetColumns(); ++col)
                if (!grid.IsWall(row, col) && grid.GetCost(row, col) != 1) return true;
        return false;
    } else {
        (void)grid;
        return false;
    }
}

// The step rule: a step costs its length (1 straight, sqrt(2) diagonal)
// times the cost of the cell it enters. With cost 1 the product is exact, so
// a map without dearer cells costs exactly what StepCost says.
template <class Grid>
float StepCostInto(const Grid& grid, int direction, GridCoord to) {
    return StepCost(direction) * static_cast<float>(CellCost(grid, to.row, to.col));
}

// The heuristics, by the value of a heuristic setting. Euclidean, octile
// and Chebyshev never overestimate a route of the hero's moves (straight
// steps cost 1, diagonal ones sqrt 2, dearer cells more); Manhattan does
// wherever a diagonal step saves, so weighted by 1 it may miss the shortest
// route.
constexpr int kHeuristicEuclidean = 0;
constexpr int kHeuristicOctile = 1;  // Cardinal/Intercardinal; also any value not named here
constexpr int kHeuristicManhattan = 2;
constexpr int kHeuristicChebyshev = 3;

// The heuristic a setting's value stands for (one of the four above).
constexpr int HeuristicOf(int calc) {
    return calc == kHeuristicEuclidean || calc == kHeuristicManhattan || calc == kHeuristicChebyshev
               ? calc
               : kHeuristicOctile;
}

// Distance estimate in cells between two cells.
inline float Heuristic(GridCoord from, GridCoord to, int calc) {
    const int dc = std::abs(to.col - from.col);
    const int dr = std::abs(to.row - from.row);
    if (calc == kHeuristicManhattan) return static_cast<float>(int64_t{dc} + dr);
    if (calc == kHeuristicChebyshev) return static_cast<float>(dc < dr ? dr : dc);
    if (calc == kHeuristicEuclidean) {
        // The squares are summed in 64 bits, exactly for any two cells of a
        // grid (in int they overflow once the cells are 46341 apart), and the
        // sum is converted to float before the root.
        const int64_t squares = int64_t{dc} * dc + int64_t{dr} * dr;
        return std::sqrt(static_cast<float>(squares));
    }
    const int lo = dc < dr ? dc : dr;
    const int hi = dc < dr ? dr : dc;
    // Evaluated left to right as written: sqrt2 * min + max - min.
    return kSqrt2 * static_cast<float>(lo) + static_cast<float>(hi) - static_cast<float>(lo);
}

// One unsigned comparison per axis: a negative index wraps to a huge one.
template <class Grid>
bool IsInside(const Grid& grid, GridCoord cell) {
    return static_cast<unsigned>(cell.row) < static_cast<unsigned>(grid.GetRows()) &&
           static_cast<unsigned>(cell.col) < static_cast<unsigned>(grid.GetColumns());
}

// Whether one step from `from` (a cell inside the grid) to `to` is allowed:
// `to` inside the grid (tested before any wall lookup) and not a wall, and
// no corner cut: when the column changes, (from.row, to.col) must be open;
// when the row changes, (to.row, from.col) must be open.
template <class Grid>
bool IsValidMove(const Grid& grid, GridCoord from, GridCoord to) {
    if (!IsInside(grid, to)) return false;
    if (grid.IsWall(to.row, to.col)) return false;
    if (to.col != from.col && grid.IsWall(from.row, to.col)) return false;
    if (to.row != from.row && grid.IsWall(to.row, from.col)) return false;
    return true;
}

// What the search is looking for and how it weighs the heuristic. Read at
// every expansion, so a change during a search applies from the next one.
struct SearchGoal {
    GridCoord cell;     // the goal cell
    float weight;       // factor on the heuristic only; 0 makes a uniform-cost search
    int heuristicCalc;  // kHeuristicEuclidean or octile
};

enum class SearchStep {
    kExhausted,    // the open list was empty: no route
    kGoalReached,  // the goal node was popped
    kExpanded,     // one node was expanded
};

// A painter that paints nothing.
struct NoPainter {
    void Opened(GridCoord) {}
    void Closed(GridCoord) {}
};

// Calls visit(direction, neighbour cell, step cost) for every allowed move
// from a cell, lowest direction first. Grids that know their moves
// (move_mask_grid.h) give them as a bit set (MovesOf); all others run the
// move test on all eight.
// On a grid with dearer cells each step costs StepCostInto; on one without
// (kCosts false) the loop is compiled without the cost lookup.
template <class Grid>
unsigned MovesOf(const Grid& grid, GridCoord cell) {
    if constexpr (requires { grid.GetMoveMask(cell); })
        return grid.GetMoveMask(cell);
    else
        return 0xFFu;
}

// `moves` is MovesOf(grid, cell).
template <bool kCosts, class Grid, class Visit>
inline void ForEachMove(const Grid& grid, GridCoord cell, unsigned moves, Visit&& visit) {
    for (; moves != 0; moves &= moves - 1) {
        const int direction = std::countr_zero(moves);
        const GridCoord next = cell.Neighbor(direction);
        if constexpr (!requires { grid.GetMoveMask(cell); }) {
            if (!IsValidMove(grid, cell, next)) continue;
        }
        float step = StepCost(direction);
        if constexpr (kCosts) step = StepCostInto(grid, direction, next);
        visit(direction, next, step);
    }
}

// Whether a step between two adjacent cells is diagonal.
inline bool IsDiagonalStep(GridCoord a, GridCoord b) { return a.row != b.row && a.col != b.col; }

}  // namespace astar
