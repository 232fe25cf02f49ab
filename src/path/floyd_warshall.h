#pragma once
// All-pairs cheapest routes with Floyd-Warshall, on the same graph as the
// A* search: one vertex per cell (row * columns + col), eight-way moves
// without corner cutting, each edge costing the step's length (1 straight,
// sqrt(2) diagonal) times the cost of the cell it enters.
//
// The result is a predecessor table: table[s * n + t] is the vertex visited
// just before t on the cheapest route from s to t, or -1 when s == t or t
// cannot be reached. The relaxation runs k, i, j with a strict comparison,
// so among routes of equal cost the first one found in that order stays.
// The implementation vectorises the j loop and skips rows that cannot
// improve, without changing a single entry of the table.

#include <cstdint>
#include <vector>

#include "path/grid_search.h"

namespace astar {

constexpr float kNoRoute = 999999.0f;  // distance meaning "no route"

// The row kernels of the relaxation. kAuto picks the widest one the
// processor runs; the others exist so that each can be tested on any machine
// that runs it. All give the same table.
enum class FloydWarshallKernel { kAuto, kScalar, kSse2, kAvx2 };

// The kernels this machine can run, kScalar first.
std::vector<FloydWarshallKernel> AvailableFloydWarshallKernels();

// Relaxes `distance` (n x n, row-major) in place for k, i, j in that order,
// copying table[k][j] into table[i][j] whenever distance[i][j] strictly
// exceeds distance[i][k] + distance[k][j] (one float addition). A kernel
// this machine cannot run falls back to kAuto.
void RelaxFloydWarshall(int vertexCount, float* distance, int32_t* table,
                        FloydWarshallKernel kernel = FloydWarshallKernel::kAuto);

// Builds the table for a grid into `table` (n x n entries, n = cells) using
// `distance` (n x n floats) as scratch; both are written completely.
template <class Grid>
void BuildFloydWarshall(const Grid& grid, int32_t* table, float* distance,
                        FloydWarshallKernel kernel = FloydWarshallKernel::kAuto) {
    const int rows = grid.GetRows();
    const int columns = grid.GetColumns();
    const int n = rows * columns;
    const size_t stride = static_cast<size_t>(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) distance[i * stride + j] = (i == j) ? 0.0f : kNoRoute;
    // Edges out of every cell, walls included; a wall never gets an incoming one.
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const GridCoord from{row, col};
            const size_t f = static_cast<size_t>(row * columns + col);
            for (int direction = 0; direction < 8; ++direction) {
                const GridCoord to = from.Neighbor(direction);
                if (!IsValidMove(grid, from, to)) continue;
                distance[f * stride + static_cast<size_t>(to.row * columns + to.col)] = StepCostInto(grid, direction, to);
            }
        }
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            table[i * stride + j] = (i == j || distance[i * stride + j] == kNoRoute) ? -1 : i;
    RelaxFloydWarshall(n, distance, table, kernel);
}

// Convenience for callers that want the table alone.
template <class Grid>
std::vector<int32_t> BuildFloydWarshallTable(const Grid& grid,
                                             FloydWarshallKernel kernel = FloydWarshallKernel::kAuto) {
    const size_t n = static_cast<size_t>(grid.GetRows()) * static_cast<size_t>(grid.GetColumns());
    std::vector<int32_t> table(n * n);
    std::vector<float> distance(n * n);
    BuildFloydWarshall(grid, table.data(), distance.data(), kernel);
    return table;
}

// The vertices of the route from s to t read from a table of n vertices,
// s first and t last; {s} when s == t; empty when t cannot be reached.
inline std::vector<int> FloydWarshallRoute(const int32_t* table, int n, int s, int t) {
    std::vector<int> route;
    if (s == t) {
        route.push_back(s);
        return route;
    }
    const size_t row = static_cast<size_t>(s) * static_cast<size_t>(n);
    if (table[row + static_cast<size_t>(t)] == -1) return route;
    for (int v = t; v != -1; v = table[row + static_cast<size_t>(v)]) route.push_back(v);
    for (size_t a = 0, b = route.size() - 1; a < b; ++a, --b) std::swap(route[a], route[b]);
    return route;
}

}  // namespace astar
