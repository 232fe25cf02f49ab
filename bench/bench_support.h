#pragma once
// Shared pieces of the pathfinding benchmarks: the demo maps and random
// grids, the same graph as a Boost Graph Library adjacency list, and the
// query sets. Every benchmark compares "ours" with "boost" on identical
// inputs; bench_main.cpp checks that both agree on every cost before
// anything is timed.

// GCC 12 reports a false "may be used uninitialized" inside Boost's edge
// iterator wherever the graph code is inlined into the benchmarks; the
// warning concerns Boost's code, so it is off for the benchmark sources.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/graph/adjacency_list.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "path/grid_astar.h"
#include "path/grid_search.h"
#include "path/move_mask_grid.h"
#include "path/terrain_grid.h"
#include "path/wall_grid.h"
#include "terrain/terrain.h"

namespace astar::bench {

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, float>>;
using BoostVertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

inline WallGrid RandomGrid(int size, double wallShare, uint32_t seed) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution wall(wallShare);
    WallGrid grid(size, size);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) grid.SetWall(r, c, wall(rng));
    return grid;
}

// One vertex per cell (row * columns + col) and one edge per valid move,
// weighted like the search: 1 straight, sqrt(2) diagonal.
inline BoostGraph ToBoostGraph(const WallGrid& grid) {
    BoostGraph graph(static_cast<size_t>(grid.GetCellCount()));
    for (int row = 0; row < grid.GetRows(); ++row)
        for (int col = 0; col < grid.GetColumns(); ++col)
            for (int d = 0; d < 8; ++d) {
                const GridCoord from{row, col}, to = from.Neighbor(d);
                if (!IsValidMove(grid, from, to)) continue;
                boost::add_edge(static_cast<BoostVertex>(row * grid.GetColumns() + col),
                                static_cast<BoostVertex>(to.row * grid.GetColumns() + to.col), StepCost(d), graph);
            }
    return graph;
}

struct Query {
    const WallGrid* grid;
    GridCoord start, goal;
};

// A grid, its Boost twin and a set of start and goal pairs on it.
// Both sides get their grid preprocessed once: Boost as an adjacency list,
// ours as a table of allowed moves.
struct QuerySet {
    std::vector<WallGrid> grids;
    std::vector<BoostGraph> graphs;
    std::vector<MoveMaskGrid> moveGrids;
    std::vector<std::pair<size_t, std::pair<GridCoord, GridCoord>>> pairs;  // grid index, (start, goal)
};

// Fixed pairs on the demo maps: corners, edges and the hero's start cell,
// where both ends are floor and a route exists.
inline const QuerySet& DemoQueries() {
    static const QuerySet set = [] {
        QuerySet s;
        const int maps[] = {0, 3, 5, 9, 12, 13};
        const std::pair<GridCoord, GridCoord> candidates[] = {
            {{0, 0}, {19, 19}}, {{19, 0}, {0, 19}}, {{2, 2}, {17, 15}}, {{10, 0}, {10, 19}},
            {{0, 10}, {19, 10}}, {{1, 18}, {18, 1}}, {{5, 5}, {14, 16}}, {{0, 7}, {19, 12}},
        };
        GridAStar<> check;
        for (int map : maps) {
            s.grids.push_back(MakeDemoMapGrid(map));
        }
        for (size_t g = 0; g < s.grids.size(); ++g) {
            const WallGrid& grid = s.grids[g];
            s.graphs.push_back(ToBoostGraph(grid));
            s.moveGrids.emplace_back(grid);
            for (const auto& [start, goal] : candidates) {
                if (grid.IsWall(start.row, start.col) || grid.IsWall(goal.row, goal.col)) continue;
                if (!check.Search(grid, start, {goal, 1.0f, 1}).found) continue;
                s.pairs.push_back({g, {start, goal}});
            }
        }
        return s;
    }();
    return set;
}

// Seeded 512 x 512 grid with 20 % walls and random reachable pairs.
inline const QuerySet& LargeQueries() {
    static const QuerySet set = [] {
        QuerySet s;
        constexpr int kSize = 512;
        s.grids.push_back(RandomGrid(kSize, 0.2, 512));
        s.graphs.push_back(ToBoostGraph(s.grids[0]));
        s.moveGrids.emplace_back(s.grids[0]);
        std::mt19937 rng(20240512);
        std::uniform_int_distribution<int> coord(0, kSize - 1);
        GridAStar<> check;
        while (s.pairs.size() < 16) {
            const GridCoord start{coord(rng), coord(rng)}, goal{coord(rng), coord(rng)};
            if (s.grids[0].IsWall(start.row, start.col) || s.grids[0].IsWall(goal.row, goal.col)) continue;
            if (!check.Search(s.grids[0], start, {goal, 1.0f, 1}).found) continue;
            s.pairs.push_back({0, {start, goal}});
        }
        return s;
    }();
    return set;
}

// The Floyd-Warshall input: map 3 of the demo.
inline const WallGrid& FloydWarshallMap() {
    static const WallGrid grid = MakeDemoMapGrid(3);
    return grid;
}

// Every benchmark runs five times and reports, besides mean and median, the
// fastest run: on a shared machine the minimum is the steadiest figure.
inline void Repeated(benchmark::internal::Benchmark* b) {
    b->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });
}

// Costs of every query of a set, by each side (bench_astar.cpp).
std::vector<double> OurCosts(const QuerySet& set);
std::vector<double> BoostCosts(const QuerySet& set);
// All-pairs distances (n x n, kNoRoute / infinity where none), by each side
// (bench_floyd_warshall.cpp).
std::vector<float> OurAllPairs(const WallGrid& grid);
std::vector<float> BoostAllPairs(const WallGrid& grid);

}  // namespace astar::bench
