// The planners side by side on 512 x 512 maps of four kinds (random with
// 20 % walls, rooms, a maze, a game-like map of caverns): the same queries
// for each, reported as time per query (the "per_query" counter, in
// seconds). "astar" is our A* as the other benchmarks run it (GridAStar on
// the move-mask grid, weight 1, octile heuristic); the others run on the
// plain wall grid. Before timing, every optimal planner's costs are checked
// against A*'s; a disagreement stops that benchmark with an error.

#include "bench_support.h"  // first: it sets the warning state for Boost

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "path/generated_maps.h"
#include "path/planners.h"

namespace astar::bench {
namespace {

constexpr int kMapSize = 512;
constexpr int kQueries = 32;

struct PlannerMap {
    WallGrid grid;
    MoveMaskGrid moves;
    std::vector<std::pair<GridCoord, GridCoord>> queries;  // reachable, at least a quarter of the map apart
    std::vector<double> astarCosts;

    explicit PlannerMap(WallGrid walls) : grid(std::move(walls)), moves(grid) {
        std::mt19937 rng(4242);
        GridAStar<> search;
        while (queries.size() < kQueries) {
            const GridCoord start{static_cast<int>(rng() % kMapSize), static_cast<int>(rng() % kMapSize)};
            const GridCoord goal{static_cast<int>(rng() % kMapSize), static_cast<int>(rng() % kMapSize)};
            if (grid.IsWall(start.row, start.col) || grid.IsWall(goal.row, goal.col)) continue;
            if (Heuristic(start, goal, 1) < kMapSize / 4) continue;
            const GridSearchOutcome outcome = search.Run(moves, start, {goal, 1.0f, 1});
            if (!outcome.found) continue;
            queries.push_back({start, goal});
            astarCosts.push_back(outcome.goal->m_givenCost);
        }
    }
};

const PlannerMap& MapOf(int kind) {
    static const PlannerMap maps[] = {
        PlannerMap(MakeRandomMap(kMapSize, kMapSize, 20, 512)),
        PlannerMap(MakeRoomsMap(kMapSize, 31, 513)),
        PlannerMap(MakeMazeMap(kMapSize, 1, 514)),
        PlannerMap(MakeGameLikeMap(kMapSize, 4, 515)),
    };
    return maps[kind];
}

void Finish(benchmark::State& state) {
    state.counters["per_query"] = benchmark::Counter(static_cast<double>(kQueries),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void OurAStar(benchmark::State& state, int kind) {
    const PlannerMap& map = MapOf(kind);
    GridAStar<> search;
    double total = 0.0;
    for (auto _ : state) {
        for (const auto& [start, goal] : map.queries) total += search.Run(map.moves, start, {goal, 1.0f, 1}).goal->m_givenCost;
        benchmark::DoNotOptimize(total);
    }
    Finish(state);
}

// What a planner promises against A*'s optimum.
enum class Promise { kOptimal, kNoDearer, kFound };

template <class Search>
void Planner(benchmark::State& state, int kind, Promise promise) {
    const PlannerMap& map = MapOf(kind);
    Search search(map.grid);
    for (size_t i = 0; i < map.queries.size(); ++i) {
        const PlanResult result = search.Run(map.queries[i].first, map.queries[i].second);
        const double expected = map.astarCosts[i];
        const bool agrees = promise == Promise::kOptimal    ? std::fabs(result.cost - expected) <= 1e-4 * expected
                            : promise == Promise::kNoDearer ? result.cost <= expected * (1 + 1e-4)
                                                            : true;
        if (!result.found || !agrees) {
            state.SkipWithError(("query " + std::to_string(i) + ": cost " + std::to_string(result.cost) + ", A* " +
                                 std::to_string(expected))
                                    .c_str());
            return;
        }
    }
    double total = 0.0;
    for (auto _ : state) {
        for (const auto& [start, goal] : map.queries) {
            search.Start(start, goal);
            search.Step(NoPainter(), kWholeQuery);
            total += search.Result().cost;
        }
        benchmark::DoNotOptimize(total);
    }
    Finish(state);
}

// The memory a Planners holds on a 512 x 512 map after an A* query, and
// what a JPS query adds (counters, in bytes).
void PlannersMemory(benchmark::State& state) {
    const PlannerMap& map = MapOf(0);
    size_t astar = 0, jps = 0;
    for (auto _ : state) {
        Planners<WallGrid> planners(map.grid);
        planners.Plan(PlannerKind::kAStar, map.queries[0].first, map.queries[0].second);
        astar = planners.GetMemoryBytes();
        planners.Plan(PlannerKind::kJps, map.queries[0].first, map.queries[0].second);
        jps = planners.GetMemoryBytes() - astar;
        benchmark::DoNotOptimize(jps);
    }
    state.counters["astar_bytes"] = static_cast<double>(astar);
    state.counters["jps_more_bytes"] = static_cast<double>(jps);
}

const char* const kMapNames[] = {"random20", "rooms", "maze", "gamelike"};

void RegisterAll() {
    benchmark::RegisterBenchmark("PlannersMemory/512", PlannersMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
    for (int kind = 0; kind < 4; ++kind) {
        const std::string prefix = std::string("Planners512/") + kMapNames[kind] + "/";
        benchmark::RegisterBenchmark((prefix + "astar").c_str(), OurAStar, kind)->Unit(benchmark::kMillisecond)->Apply(Repeated);
        benchmark::RegisterBenchmark((prefix + "jps").c_str(), Planner<JpsSearch<WallGrid>>, kind, Promise::kOptimal)
            ->Unit(benchmark::kMillisecond)
            ->Apply(Repeated);
        benchmark::RegisterBenchmark((prefix + "dijkstra").c_str(), Planner<DijkstraSearch<WallGrid>>, kind, Promise::kOptimal)
            ->Unit(benchmark::kMillisecond)
            ->Apply(Repeated);
        benchmark::RegisterBenchmark((prefix + "best-first").c_str(), Planner<BestFirstSearch<WallGrid>>, kind, Promise::kFound)
            ->Unit(benchmark::kMillisecond)
            ->Apply(Repeated);
        benchmark::RegisterBenchmark((prefix + "theta").c_str(), Planner<ThetaStarSearch<WallGrid>>, kind, Promise::kNoDearer)
            ->Unit(benchmark::kMillisecond)
            ->Apply(Repeated);
    }
}

const bool kRegistered = (RegisterAll(), true);

}  // namespace
}  // namespace astar::bench
