// The planners that preprocess the map (jps+, sg) beside our JPS on the
// real benchmark maps (ASTAR_MOVINGAI_DIR): every query of each scenario
// file, one thread, the map read and preprocessed before timing. Reported
// as mean time a query ("per_query", seconds); the preprocessing as its own
// benchmark with the memory it keeps ("bytes"). Before timing, every
// query's cost is checked against the file's optimum (to one unit of its
// last written decimal); a disagreement stops that benchmark with an error.
//
//   astar-bench --benchmark_filter='MovingAi/'          # queries
//   astar-bench --benchmark_filter='MovingAiPreprocess/'

#include "bench_support.h"  // first: it sets the warning state for Boost

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "moving_ai_files.h"
#include "path/jps.h"
#include "path/jps_plus.h"
#include "path/subgoal_graph.h"

namespace astar::bench {
namespace {

const test::MovingAiCase* CaseOf(const std::string& name) {
    static std::map<std::string, std::unique_ptr<test::MovingAiCase>> cases;
    auto& slot = cases[name];
    if (!slot) {
        slot = std::make_unique<test::MovingAiCase>();
        std::string error;
        if (!test::ReadMovingAiCase(ASTAR_MOVINGAI_DIR, name, *slot, error)) slot->queries.clear();
    }
    return slot->queries.empty() ? nullptr : slot.get();
}

// One unit of the optimum's last written decimal (the files cut it off).
double Tolerance(const Scenario& query) {
    const size_t point = query.optimalText.find('.');
    if (point == std::string::npos) return 1.0;
    return std::max(1e-4, std::pow(10.0, -static_cast<double>(query.optimalText.size() - point - 1)));
}

template <class Search>
void Queries(benchmark::State& state, const std::string& name, Search& search) {
    const test::MovingAiCase* map = CaseOf(name);
    if (map == nullptr) {
        state.SkipWithError(("cannot read " + name + " in " ASTAR_MOVINGAI_DIR).c_str());
        return;
    }
    for (const Scenario& query : map->queries) {
        const PlanResult result = search.Run({query.startY, query.startX}, {query.goalY, query.goalX});
        if (!result.found || std::fabs(result.cost - query.optimal) > Tolerance(query)) {
            state.SkipWithError(("line " + std::to_string(query.line) + ": cost " + std::to_string(result.cost) +
                                 ", optimum " + query.optimalText)
                                    .c_str());
            return;
        }
    }
    double total = 0.0;
    for (auto _ : state) {
        for (const Scenario& query : map->queries) total += search.Run({query.startY, query.startX}, {query.goalY, query.goalX}).cost;
        benchmark::DoNotOptimize(total);
    }
    state.counters["per_query"] = benchmark::Counter(static_cast<double>(map->queries.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void OurJps(benchmark::State& state, std::string name) {
    const test::MovingAiCase* map = CaseOf(name);
    static const WallGrid kNoMap;
    JpsSearch<WallGrid> search(map != nullptr ? map->grid : kNoMap);
    Queries(state, name, search);
}

template <class Search>
void Preprocessed(benchmark::State& state, std::string name) {
    const test::MovingAiCase* map = CaseOf(name);
    Search search;
    if (map != nullptr) search.Preprocess(map->grid);
    Queries(state, name, search);
}

template <class Search>
void Preprocessing(benchmark::State& state, std::string name) {
    const test::MovingAiCase* map = CaseOf(name);
    if (map == nullptr) {
        state.SkipWithError(("cannot read " + name + " in " ASTAR_MOVINGAI_DIR).c_str());
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        Search search;
        search.Preprocess(map->grid);
        bytes = search.GetPreprocessFigures().bytes;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void RegisterAll() {
    for (const std::string& name : test::MovingAiNames()) {
        benchmark::RegisterBenchmark(("MovingAi/" + name + "/jps").c_str(), OurJps, name)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("MovingAi/" + name + "/jps+").c_str(), Preprocessed<JpsPlusSearch>, name)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("MovingAi/" + name + "/sg").c_str(), Preprocessed<SubgoalGraph>, name)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("MovingAiPreprocess/" + name + "/jps+").c_str(), Preprocessing<JpsPlusSearch>, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("MovingAiPreprocess/" + name + "/sg").c_str(), Preprocessing<SubgoalGraph>, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3);
    }
}

const bool kRegistered = (RegisterAll(), true);

}  // namespace
}  // namespace astar::bench
