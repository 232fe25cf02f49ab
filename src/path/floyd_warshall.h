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

#include <chrono>
#include <cstdint>
#include <vector>

#include "path/grid_astar.h"
#include "path/grid_search.h"
#include "path/planner_result.h"
#include "path/search_space.h"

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

// The table as a planner of the engine (planners.h, PlannerKind::
// kFloydWarshall): built once for the grid when the planner is made (n^2
// entries of 4 bytes and n^3 relaxations, n = cells: for grids of at most
// kMaxCells cells), then every query reads its route in one step without
// expanding anything.
template <class Grid>
class FloydWarshallPlanner {
public:
    static constexpr PlannerKind kKind = PlannerKind::kFloydWarshall;
    static constexpr int kMaxCells = 40 * 40;  // 6.4 MB of table, about 0.1 s to build

    FloydWarshallPlanner(const Grid& grid, SearchSpace&) : m_grid(grid) {
        const auto start = std::chrono::steady_clock::now();
        m_vertices = grid.GetRows() * grid.GetColumns();
        if (m_vertices <= kMaxCells) m_table = BuildFloydWarshallTable(grid);
        m_buildMicroseconds = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }

    void Start(GridCoord start, GridCoord goal, const PlanOptions&, bool) {
        m_start = start;
        m_goal = goal;
        m_route.clear();
        m_finished = false;
        if (!IsPlannableQuery(m_grid, start, goal) || !HasTable()) m_finished = true;
    }

    // Reads the route.
    template <class Painter>
    SearchStep Step(Painter&, long) {
        if (!m_finished) {
            const int columns = m_grid.GetColumns();
            m_route = FloydWarshallRoute(m_table.data(), m_vertices, m_start.row * columns + m_start.col,
                                         m_goal.row * columns + m_goal.col);
            m_finished = true;
        }
        return m_route.empty() ? SearchStep::kExhausted : SearchStep::kGoalReached;
    }

    bool IsFinished() const { return m_finished; }

    void FillRoute(PlanResult& result) const {
        result.found = !m_route.empty();
        const int columns = m_grid.GetColumns();
        for (int v : m_route) result.cells.push_back(GridCoord{v / columns, v % columns});
        result.cost = CellRouteCost(m_grid, result.cells);
        result.waypoints = RouteCorners(result.cells);
    }

    // Whether the grid was small enough for a table.
    bool HasTable() const { return !m_table.empty(); }
    // [from * n + to] = predecessor of `to`, or -1; null without a table.
    const int32_t* GetTable() const { return m_table.empty() ? nullptr : m_table.data(); }
    int GetVertexCount() const { return HasTable() ? m_vertices : 0; }
    double GetBuildMicroseconds() const { return m_buildMicroseconds; }
    size_t GetMemoryBytes() const { return m_table.capacity() * sizeof(int32_t); }

private:
    const Grid& m_grid;
    int m_vertices = 0;
    std::vector<int32_t> m_table;
    double m_buildMicroseconds = 0.0;
    GridCoord m_start = kNoCell;
    GridCoord m_goal = kNoCell;
    std::vector<int> m_route;
    bool m_finished = true;
};

}  // namespace astar
