// The 400-cell Floyd-Warshall table of demo map 3: ours (predecessor table
// and distances) against Boost's floyd_warshall_all_pairs_shortest_paths;
// and ours on a 40 x 40 map of a third walls, the largest map the demo's
// Movement builds a table for (Movement::kMaxFloydWarshallCells).

#include "bench_support.h"  // first: it sets the warning state for Boost

#include <benchmark/benchmark.h>

#include <boost/graph/floyd_warshall_shortest.hpp>

#include <limits>

#include "path/floyd_warshall.h"
#include "path/movement.h"

namespace astar::bench {
namespace {

using DistanceMatrix = std::vector<std::vector<float>>;

// distance must already be n x n. Boost refills it on every call, with 0 on the diagonal and the
// largest float where no route exists, so one matrix can serve repeated runs.
void BoostFloydWarshall(const BoostGraph& graph, DistanceMatrix& distance) {
    boost::floyd_warshall_all_pairs_shortest_paths(graph, distance,
                                                   boost::weight_map(boost::get(boost::edge_weight, graph)));
}

void FloydWarshallOn(benchmark::State& state, const WallGrid& grid) {
    const size_t n = static_cast<size_t>(grid.GetCellCount());
    // Both buffers are allocated once, outside the timing. They grow with the square of the cell
    // count: 400 cells need 160,000 entries each, 1600 cells need 2,560,000.
    std::vector<int32_t> table(n * n);
    std::vector<float> distance(n * n);
    for (auto _ : state) {
        BuildFloydWarshall(grid, table.data(), distance.data());
        // Exposing the pointer and then clobbering memory makes the compiler treat the table as
        // read, so its writes cannot be dropped.
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
}

void FloydWarshallOurs(benchmark::State& state) { FloydWarshallOn(state, FloydWarshallMap()); }

void FloydWarshallLargest(benchmark::State& state) {
    // Static, so the repetitions share one grid. The first 40 is the side length and the last is
    // the seed.
    static const WallGrid grid = RandomGrid(40, 1.0 / 3.0, 40);
    // Breaks the build if the limit changes, so this case cannot silently stop being the largest
    // map.
    static_assert(40 * 40 == Movement::kMaxFloydWarshallCells);
    FloydWarshallOn(state, grid);
}

void FloydWarshallBoost(benchmark::State& state) {
    // The conversion to an edge list is left out of the timing, but Boost's refill of the matrix
    // is included.
    const BoostGraph graph = ToBoostGraph(FloydWarshallMap());
    const size_t n = boost::num_vertices(graph);
    DistanceMatrix distance(n, std::vector<float>(n));
    for (auto _ : state) {
        BoostFloydWarshall(graph, distance);
        benchmark::DoNotOptimize(distance.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(FloydWarshallOurs)->Name("FloydWarshall/ours")->Unit(benchmark::kMillisecond)->Apply(Repeated);
// Fixed at one iteration per repetition, so the library does not search for an iteration count on
// this largest case.
BENCHMARK(FloydWarshallLargest)->Name("FloydWarshall/ours-40x40")->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(Repeated);
BENCHMARK(FloydWarshallBoost)->Name("FloydWarshall/boost")->Unit(benchmark::kMillisecond)->Apply(Repeated);

}  // namespace

// The predecessor table is built only because the call fills it too; just the distances are
// returned.
std::vector<float> OurAllPairs(const WallGrid& grid) {
    const size_t n = static_cast<size_t>(grid.GetCellCount());
    std::vector<int32_t> table(n * n);
    std::vector<float> distance(n * n);
    BuildFloydWarshall(grid, table.data(), distance.data());
    return distance;
}

std::vector<float> BoostAllPairs(const WallGrid& grid) {
    const BoostGraph graph = ToBoostGraph(grid);
    const size_t n = boost::num_vertices(graph);
    DistanceMatrix distance(n, std::vector<float>(n));
    BoostFloydWarshall(graph, distance);
    std::vector<float> flat;
    // Joined row by row, so the pair (i, j) lands at i * n + j: with 400 cells, 2 to 5 is entry
    // 805. CheckAllPairs compares both sides index by index.
    for (const auto& row : distance) flat.insert(flat.end(), row.begin(), row.end());
    return flat;
}

}  // namespace astar::bench
