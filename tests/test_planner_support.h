#pragma once
// Helpers of the planner tests, written without the library's search code:
// a grid with dearer cells, a Dijkstra oracle under the cost rule (double
// precision, its own priority queue), a geometric line-of-sight oracle, and
// the generated maps the tests plan on.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "path/generated_maps.h"
#include "path/grid_search.h"
#include "path/wall_grid.h"

namespace astar::test {

// Walls and a cost per cell (1 plain, 2..9 dearer).
struct CostlyGrid {
    WallGrid walls;
    std::vector<int> costs;  // row-major

    int GetRows() const { return walls.GetRows(); }
    int GetColumns() const { return walls.GetColumns(); }
    bool IsWall(int row, int col) const { return walls.IsWall(row, col); }
    int GetCost(int row, int col) const { return costs[static_cast<size_t>(row) * GetColumns() + col]; }
};

// The walls of `walls`, and every cell dearer (2..9) with probability
// dearPercent / 100; with 0 every cell costs 1.
inline CostlyGrid WithCosts(const WallGrid& walls, int dearPercent, uint32_t seed) {
    std::mt19937 rng(seed);
    CostlyGrid grid{walls, std::vector<int>(static_cast<size_t>(walls.GetRows()) * walls.GetColumns(), 1)};
    for (int& cost : grid.costs)
        if (static_cast<int>(rng() % 100) < dearPercent) cost = 2 + static_cast<int>(rng() % 8);
    return grid;
}

// Cheapest costs from a cell to every cell: eight moves, a diagonal needs
// both side cells open, a step costs its length times the entered cell's
// cost. Infinity where no route exists.
inline std::vector<double> OracleCosts(int rows, int cols, const std::function<bool(int, int)>& isWall,
                                       const std::function<int(int, int)>& costOf, GridCoord start) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> best(static_cast<size_t>(rows) * cols, inf);
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    best[static_cast<size_t>(start.row) * cols + start.col] = 0.0;
    queue.push({0.0, start.row * cols + start.col});
    const auto open = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < cols && !isWall(r, c); };
    while (!queue.empty()) {
        const auto [d, v] = queue.top();
        queue.pop();
        if (d > best[static_cast<size_t>(v)]) continue;
        const int r = v / cols, c = v % cols;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int nr = r + dr, nc = c + dc;
                if ((dr == 0 && dc == 0) || !open(nr, nc)) continue;
                if (dr != 0 && dc != 0 && (!open(r, nc) || !open(nr, c))) continue;
                const double step = (dr != 0 && dc != 0) ? std::sqrt(2.0) : 1.0;
                const double nd = d + step * costOf(nr, nc);
                if (nd < best[static_cast<size_t>(nr) * cols + nc]) {
                    best[static_cast<size_t>(nr) * cols + nc] = nd;
                    queue.push({nd, nr * cols + nc});
                }
            }
        }
    }
    return best;
}

template <class Grid>
std::vector<double> OracleCosts(const Grid& grid, GridCoord start) {
    std::function<int(int, int)> costOf = [](int, int) { return 1; };
    if constexpr (requires { grid.GetCost(0, 0); }) costOf = [&](int r, int c) { return grid.GetCost(r, c); };
    return OracleCosts(
        grid.GetRows(), grid.GetColumns(), [&](int r, int c) { return grid.IsWall(r, c); }, costOf, start);
}

// Line of sight by geometry rather than by walking: the segment between the
// two cell centres may meet the open interior of no wall cell, and at every
// grid corner point it passes through, the two cells it does not enter may
// not both be walls. Exact: coordinates are doubled so that centres are odd
// integers, and parameters along the segment are compared as fractions.
inline bool GeometricSight(const WallGrid& grid, GridCoord a, GridCoord b) {
    const int64_t x0 = 2 * a.col + 1, y0 = 2 * a.row + 1;
    const int64_t dx = 2 * (b.col - a.col), dy = 2 * (b.row - a.row);
    struct Fraction {
        int64_t num, den;  // den > 0
    };
    const auto less = [](Fraction p, Fraction q) { return p.num * q.den < q.num * p.den; };
    // The open parameter interval in which x0 + t*d lies strictly inside (lo, hi).
    const auto inside = [](int64_t start, int64_t d, int64_t lo, int64_t hi, Fraction& from, Fraction& to) {
        if (d == 0) {
            if (start > lo && start < hi) return true;
            return false;
        }
        Fraction p{lo - start, d}, q{hi - start, d};
        if (d < 0) {
            p = {start - lo, -d};
            q = {start - hi, -d};
            std::swap(p, q);
        }
        from = p;
        to = q;
        return true;
    };
    const int r0 = std::min(a.row, b.row), r1 = std::max(a.row, b.row);
    const int c0 = std::min(a.col, b.col), c1 = std::max(a.col, b.col);
    const auto enters = [&](int r, int c) {
        Fraction lo{0, 1}, hi{1, 1};
        Fraction from{0, 1}, to{1, 1};
        if (!inside(x0, dx, 2 * c, 2 * c + 2, from, to)) return false;
        if (dx != 0) {
            if (less(lo, from)) lo = from;
            if (less(to, hi)) hi = to;
        }
        if (!inside(y0, dy, 2 * r, 2 * r + 2, from, to)) return false;
        if (dy != 0) {
            if (less(lo, from)) lo = from;
            if (less(to, hi)) hi = to;
        }
        return less(lo, hi);
    };
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (grid.IsWall(r, c) && enters(r, c)) return false;
    // Corner points (2c, 2r) on the segment, strictly between its ends.
    for (int r = r0 + 1; r <= r1; ++r) {
        for (int c = c0 + 1; c <= c1; ++c) {
            if ((2 * c - x0) * dy != (2 * r - y0) * dx) continue;
            int untouchedWalls = 0;
            for (int rr = r - 1; rr <= r; ++rr)
                for (int cc = c - 1; cc <= c; ++cc)
                    if (!enters(rr, cc) && grid.IsWall(rr, cc)) ++untouchedWalls;
            if (untouchedWalls == 2) return false;
        }
    }
    return true;
}

// A named map for table-driven tests.
struct NamedMap {
    std::string name;
    WallGrid grid;
};

inline std::vector<NamedMap> TestMaps() {
    return {
        {"random 20 %", MakeRandomMap(40, 48, 20, 7)},
        {"random 35 %", MakeRandomMap(40, 40, 35, 8)},
        {"rooms of 7", MakeRoomsMap(48, 7, 9)},
        {"rooms of 12", MakeRoomsMap(52, 12, 10)},
        {"maze, corridors 1", MakeMazeMap(41, 1, 11)},
        {"maze, corridors 3", MakeMazeMap(48, 3, 12)},
        {"game-like", MakeGameLikeMap(64, 4, 13)},
        {"open", MakeRandomMap(40, 40, 0, 14)},
    };
}

// Seeded pairs of floor cells (reachable or not).
template <class Grid>
std::vector<std::pair<GridCoord, GridCoord>> FloorPairs(const Grid& grid, int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::pair<GridCoord, GridCoord>> pairs;
    const auto floorCell = [&] {
        for (;;) {
            const GridCoord cell{static_cast<int>(rng() % static_cast<uint32_t>(grid.GetRows())),
                                 static_cast<int>(rng() % static_cast<uint32_t>(grid.GetColumns()))};
            if (!grid.IsWall(cell.row, cell.col)) return cell;
        }
    };
    while (static_cast<int>(pairs.size()) < count) {
        const GridCoord start = floorCell();
        pairs.push_back({start, floorCell()});
    }
    return pairs;
}

}  // namespace astar::test
