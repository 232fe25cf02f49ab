#pragma once
// What the lab's plan, scen and compare share about the planners: their
// names on the command line, the promise each makes on a benchmark query
// and the check against it, and one runner that solves queries on several
// threads and hands the outcomes back in the order of the file.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "moving_ai.h"
#include "path/grid_astar.h"
#include "path/move_mask_grid.h"
#include "path/planner_result.h"
#include "path/planners.h"
#include "path/preprocess_figures.h"

namespace astar::lab {

// "astar, jps, theta, dijkstra, best-first": every name, in the cycle's order.
std::string PlannerNameList();

// The planner of a name on the command line, or false with the message
// "OPTION expects one of astar, jps, ..., not 'VALUE'".
bool ParsePlannerOption(std::string_view option, std::string_view value, PlannerKind& kind, std::string& error);

// The tolerance a file's optimum is checked to: half a unit of its last
// written decimal ("1.41" 0.005, "12" 0.5, "1.5e2" 5), and at least 1e-4.
double WrittenTolerance(std::string_view optimalText);

// Whether a query's result keeps the promise of the planner that ran it:
//   astar with a weight above 1: found, at most weight x optimum;
//   astar otherwise, dijkstra, jps: found, the optimum;
//   theta: found, between the straight line and the optimum;
//   best-first: found.
// All within WrittenTolerance of the file's optimum.
bool KeepsPromise(PlannerKind plannedBy, float weight, const Scenario& query, bool found, double cost);

// One query's outcome under a planner, timed on the thread that ran it.
struct QueryOutcome {
    PlannerKind plannedBy = PlannerKind::kAStar;
    bool found = false;
    double cost = 0.0;
    long expansions = 0;
    double seconds = 0.0;  // the search alone (no reading, no output)
};

// Solves scenario queries on one grid; one solver a thread. Every planner
// runs through Planners, on one engine (JPS and Theta* fall back to A* on
// dearer ground).
class QuerySolver {
public:
    explicit QuerySolver(const MoveMaskGrid& moves) : m_planners(moves) {}
    QueryOutcome Solve(PlannerKind kind, const Scenario& query, float weight, int heuristicCalc);
    // Runs the planner's preprocessing of this solver's grid, if it has
    // any (jps+, sg), before its first query, so that no query's time
    // includes it, and returns its time and memory (zero for a planner that
    // searches without preprocessing). The one place compare's
    // preprocessing columns come from.
    PreprocessFigures Preprocess(PlannerKind kind);

private:
    Planners<MoveMaskGrid> m_planners;
};

// Threads to use without --threads: every core the machine has.
int DefaultThreadCount();
constexpr int kMaxThreads = 1024;

// The options scen and compare share.
struct QueryOptions {
    bool listOfPlanners = false;  // compare: --planner takes a comma-separated list
    std::vector<PlannerKind> planners{PlannerKind::kAStar};
    int threads = DefaultThreadCount();  // compare: 1 (a query's time on a busy machine is inflated)
    float weight = 1.0f;
    int heuristicCalc = kHeuristicEuclidean;
    bool weightOrHeuristicGiven = false;
};

// Takes --planner, --threads, --weight or --heuristic (and its value) at
// argv[i]: `taken` says whether it was one of them; returns the error text.
std::string ParseQueryOption(int argc, char** argv, int& i, bool& taken, QueryOptions& options);
// The error text when --weight or --heuristic is given to another planner than astar.
std::string CheckQueryOptions(const QueryOptions& options);
// Says on standard error that jps or theta plans with astar on a map with dearer cells.
void WarnOfFallback(const char* command, const MoveMaskGrid& moves, PlannerKind kind);

// Runs work(state, index) for every index in [0, count) on `states.size()`
// threads (each thread its own state), and calls emit(index, result) on the
// calling thread in index order, whatever the threads' pace. When emit
// returns false no further results are emitted and the threads stop after
// the query each is on. One state runs everything on the calling thread.
template <class State, class Work, class Emit>
void RunInOrder(std::vector<State>& states, size_t count, Work&& work, Emit&& emit) {
    using Result = decltype(work(states.front(), size_t{0}));
    if (states.size() <= 1 || count <= 1) {
        for (size_t i = 0; i < count; ++i)
            if (!emit(i, work(states.front(), i))) return;
        return;
    }
    std::vector<std::optional<Result>> results(count);
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::thread> threads;
    const size_t threadCount = std::min(states.size(), count);
    for (size_t t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (size_t i = next++; i < count && !stop; i = next++) {
                Result result = work(states[t], i);
                const std::lock_guard<std::mutex> lock(mutex);
                results[i] = std::move(result);
                ready.notify_all();
            }
        });
    }
    for (size_t i = 0; i < count; ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [&] { return results[i].has_value(); });
        Result result = std::move(*results[i]);
        results[i].reset();
        lock.unlock();
        if (!emit(i, std::move(result))) {
            stop = true;
            break;
        }
    }
    for (std::thread& thread : threads) thread.join();
}

}  // namespace astar::lab
