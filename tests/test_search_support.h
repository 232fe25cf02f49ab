#pragma once
// Helpers of the pathfinding tests: an independent shortest-route oracle
// (plain Dijkstra in double precision, written without the project's search
// code) and seeded random grids.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "path/wall_grid.h"

namespace astar::test {

// Cheapest route costs from one cell to every cell on an eight-way grid
// without corner cutting (straight 1, diagonal sqrt 2, each times
// cellCost of the cell entered, 1 when none is given); infinity where no
// route exists. isWall(row, col) describes the grid.
inline std::vector<double> DijkstraCosts(int rows, int cols, const std::function<bool(int, int)>& isWall,
                                         int startRow, int startCol,
                                         const std::function<int(int, int)>& cellCost = {}) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> cost(static_cast<size_t>(rows * cols), inf);
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    cost[static_cast<size_t>(startRow * cols + startCol)] = 0.0;
    queue.push({0.0, startRow * cols + startCol});
    auto open = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < cols && !isWall(r, c); };
    while (!queue.empty()) {
        const auto [d, v] = queue.top();
        queue.pop();
        if (d > cost[static_cast<size_t>(v)]) continue;
        const int r = v / cols, c = v % cols;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                if (dr == 0 && dc == 0) continue;
                const int nr = r + dr, nc = c + dc;
                if (!open(nr, nc)) continue;
                if (dr != 0 && dc != 0 && (!open(r, nc) || !open(nr, c))) continue;  // no corner cutting
                const double length = (dr != 0 && dc != 0) ? std::sqrt(2.0) : 1.0;
                const double nd = d + length * (cellCost ? cellCost(nr, nc) : 1);
                double& best = cost[static_cast<size_t>(nr * cols + nc)];
                if (nd < best) {
                    best = nd;
                    queue.push({nd, nr * cols + nc});
                }
            }
        }
    }
    return cost;
}

inline std::vector<double> DijkstraCosts(const WallGrid& grid, int startRow, int startCol) {
    return DijkstraCosts(
        grid.GetRows(), grid.GetColumns(), [&](int r, int c) { return grid.IsWall(r, c); }, startRow, startCol,
        [&](int r, int c) { return grid.GetCost(r, c); });
}

// A grid with each cell a wall with the given probability.
inline WallGrid RandomGrid(int rows, int cols, double wallShare, uint32_t seed) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution wall(wallShare);
    WallGrid grid(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) grid.SetWall(r, c, wall(rng));
    return grid;
}

}  // namespace astar::test
