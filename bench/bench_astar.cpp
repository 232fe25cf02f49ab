// A* queries: our generic grid search against Boost's astar_search with the
// same octile heuristic, on the demo maps and on a 512 x 512 grid.

#include "bench_support.h"  // first: it sets the warning state for Boost

#include <benchmark/benchmark.h>

#include <boost/graph/astar_search.hpp>

#include <limits>


namespace astar::bench {
namespace {

// Stops Boost's search when the goal is taken off its queue.
struct GoalReached {};
// Throwing is how a visitor ends Boost's search early, since its events return nothing. goal has
// no default value and must be set before the visitor is passed on.
struct StopAtGoal : boost::default_astar_visitor {
    BoostVertex goal;
    template <class Graph>
    void examine_vertex(BoostVertex v, const Graph&) {
        // The test belongs here and not where a vertex is first discovered: a cheaper route to the
        // goal may still be queued then. With a consistent heuristic such as octile distance, its
        // distance is final once it leaves the queue.
        if (v == goal) throw GoalReached{};
    }
};

class OctileToGoal : public boost::astar_heuristic<BoostGraph, float> {
public:
    OctileToGoal(GridCoord goal, int columns) : m_goal(goal), m_columns(columns) {}
    float operator()(BoostVertex v) const {
        // Undoes the row * columns + col numbering of ToBoostGraph, so m_columns must be that
        // grid's width. With 20 columns, vertex 355 gives row 17 and column 15.
        const GridCoord cell{static_cast<int>(v) / m_columns, static_cast<int>(v) % m_columns};
        return Heuristic(cell, m_goal, 1);
    }

private:
    GridCoord m_goal;
    int m_columns;
};

// Property storage reused by every Boost query of a set.
struct BoostScratch {
    // Boost's search initialises all four for every vertex before it starts, so values left by an
    // earlier query do no harm.
    std::vector<BoostVertex> predecessor;
    std::vector<float> distance, cost;
    std::vector<boost::default_color_type> color;
};

// Returns the cost of the cheapest route, or infinity if there is none. graph must have been built
// from grid, because the vertex numbers are computed from the grid's width.
double BoostQuery(const BoostGraph& graph, const WallGrid& grid, GridCoord start, GridCoord goal,
                  BoostScratch& scratch) {
    const size_t n = boost::num_vertices(graph);
    // Resizing comes before the property maps are made, since they hold iterators that a
    // reallocation would invalidate. Once the largest graph has been seen, these calls no longer
    // allocate.
    scratch.predecessor.resize(n);
    scratch.distance.resize(n);
    scratch.cost.resize(n);
    scratch.color.resize(n);
    const auto index = boost::get(boost::vertex_index, graph);
    const BoostVertex s = static_cast<BoostVertex>(start.row * grid.GetColumns() + start.col);
    const BoostVertex t = static_cast<BoostVertex>(goal.row * grid.GetColumns() + goal.col);
    StopAtGoal visitor;
    visitor.goal = t;
    try {
        boost::astar_search(
            graph, s, OctileToGoal(goal, grid.GetColumns()),
            boost::visitor(visitor)
                .predecessor_map(boost::make_iterator_property_map(scratch.predecessor.begin(), index))
                .distance_map(boost::make_iterator_property_map(scratch.distance.begin(), index))
                .rank_map(boost::make_iterator_property_map(scratch.cost.begin(), index))
                .color_map(boost::make_iterator_property_map(scratch.color.begin(), index)));
    } catch (const GoalReached&) {
        // distance holds the cost from the start alone, while cost also includes the heuristic. If
        // start and goal are the same cell, the first vertex examined throws and this is 0.
        return scratch.distance[t];
    }
    // A normal return means the queue ran empty without meeting the goal.
    return std::numeric_limits<double>::infinity();
}

// Reads outcome.goal without testing found, so every pair in the set must be reachable;
// DemoQueries and LargeQueries admit only such pairs.
void OursOnSet(benchmark::State& state, const QuerySet& set) {
    GridAStar<> search;
    double total = 0.0;
    for (auto _ : state) {
        for (const auto& [g, ends] : set.pairs) {
            const GridSearchOutcome outcome = search.Run(set.moveGrids[g], ends.first, {ends.second, 1.0f, 1});
            total += outcome.goal->m_givenCost;
        }
        benchmark::DoNotOptimize(total);
    }
    // One iteration runs the whole set, so items are single queries: 10 iterations over 16 pairs
    // count as 160.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * set.pairs.size()));
}

// The timing includes the throw and catch that end each successful query.
void BoostOnSet(benchmark::State& state, const QuerySet& set) {
    BoostScratch scratch;
    double total = 0.0;
    for (auto _ : state) {
        for (const auto& [g, ends] : set.pairs) total += BoostQuery(set.graphs[g], set.grids[g], ends.first, ends.second, scratch);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * set.pairs.size()));
}

// The set is built on first use and is evaluated as an argument, so its construction stays outside
// the timed loop.
void AStar20Ours(benchmark::State& state) { OursOnSet(state, DemoQueries()); }
void AStar20Boost(benchmark::State& state) { BoostOnSet(state, DemoQueries()); }
void AStar512Ours(benchmark::State& state) { OursOnSet(state, LargeQueries()); }
void AStar512Boost(benchmark::State& state) { BoostOnSet(state, LargeQueries()); }

BENCHMARK(AStar20Ours)->Name("AStar20/ours")->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(AStar20Boost)->Name("AStar20/boost")->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(AStar512Ours)->Name("AStar512/ours")->Unit(benchmark::kMillisecond)->Apply(Repeated);
BENCHMARK(AStar512Boost)->Name("AStar512/boost")->Unit(benchmark::kMillisecond)->Apply(Repeated);

}  // namespace

// Costs come back in the order of set.pairs, which CheckQueries relies on to name the query that
// differs. Unlike the timed loop, this handles a missing route.
std::vector<double> OurCosts(const QuerySet& set) {
    GridAStar<> search;
    std::vector<double> costs;
    for (const auto& [g, ends] : set.pairs) {
        const GridSearchOutcome outcome = search.Run(set.moveGrids[g], ends.first, {ends.second, 1.0f, 1});
        costs.push_back(outcome.found ? outcome.goal->m_givenCost : std::numeric_limits<double>::infinity());
    }
    return costs;
}

std::vector<double> BoostCosts(const QuerySet& set) {
    BoostScratch scratch;
    std::vector<double> costs;
    for (const auto& [g, ends] : set.pairs)
        costs.push_back(BoostQuery(set.graphs[g], set.grids[g], ends.first, ends.second, scratch));
    return costs;
}

}  // namespace astar::bench
