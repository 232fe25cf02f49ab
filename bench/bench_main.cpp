// astar-bench: checks that our side and Boost agree on every cost, then
// runs the benchmarks. A disagreement stops the program before any timing.

#include "bench_support.h"  // first: it sets the warning state for Boost

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "path/floyd_warshall.h"

namespace astar::bench {
namespace {

// Float sums along long routes differ in the last bits depending on the
// order of addition; anything beyond that is a real disagreement.
bool SameCost(double a, double b) {
    if (std::isinf(a) || std::isinf(b)) return std::isinf(a) && std::isinf(b);
    return std::fabs(a - b) <= 1e-5 * std::fmax(1.0, std::fabs(a));
}

bool CheckQueries(const char* name, const QuerySet& set) {
    const std::vector<double> ours = OurCosts(set);
    const std::vector<double> boost = BoostCosts(set);
    for (size_t i = 0; i < ours.size(); ++i) {
        if (!SameCost(ours[i], boost[i])) {
            const auto& ends = set.pairs[i].second;
            std::fprintf(stderr, "%s: query %zu (%d,%d)->(%d,%d): ours %.9g, boost %.9g\n", name, i,
                         ends.first.row, ends.first.col, ends.second.row, ends.second.col, ours[i], boost[i]);
            return false;
        }
    }
    std::fprintf(stderr, "%s: %zu queries agree\n", name, ours.size());
    return true;
}

bool CheckAllPairs() {
    const std::vector<float> ours = OurAllPairs(FloydWarshallMap());
    const std::vector<float> boost = BoostAllPairs(FloydWarshallMap());
    const float boostNone = std::numeric_limits<float>::max();
    for (size_t i = 0; i < ours.size(); ++i) {
        const double a = ours[i] == kNoRoute ? std::numeric_limits<double>::infinity() : ours[i];
        const double b = boost[i] == boostNone ? std::numeric_limits<double>::infinity() : boost[i];
        if (!SameCost(a, b)) {
            std::fprintf(stderr, "FloydWarshall: pair %zu: ours %.9g, boost %.9g\n", i, a, b);
            return false;
        }
    }
    std::fprintf(stderr, "FloydWarshall: %zu pairs agree\n", ours.size());
    return true;
}

}  // namespace
}  // namespace astar::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    using namespace astar::bench;
    if (!CheckAllPairs() || !CheckQueries("AStar20", DemoQueries()) || !CheckQueries("AStar512", LargeQueries()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
