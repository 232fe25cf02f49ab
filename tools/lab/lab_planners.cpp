/*
 * Turns planner options into planner kinds, times single queries and judges their results.
 * ParseQueryOption fills a QueryOptions one argument at a time, and CheckQueryOptions then looks
 * at the finished set, because --planner may come after --weight. QuerySolver runs a query and
 * reports which planner really planned it; KeepsPromise takes that planner, not the requested one,
 * so a query that fell back to A* is held to the promise of A*.
 */
#include "lab_planners.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "lab_text.h"

namespace astar::lab {

std::string PlannerNameList() {
    std::string names;
    for (PlannerKind kind : kAllPlanners) names += (names.empty() ? "" : ", ") + std::string(PlannerName(kind));
    return names;
}

// On failure `kind` keeps its old value and only `error` is set.
bool ParsePlannerOption(std::string_view option, std::string_view value, PlannerKind& kind, std::string& error) {
    if (const std::optional<PlannerKind> named = PlannerFromName(value)) {
        kind = *named;
        return true;
    }
    error = Expects(option, "one of " + PlannerNameList(), value);
    return false;
}

double WrittenTolerance(std::string_view optimalText) {
    // Digits after the point, then the exponent if any: the last written
    // digit's unit is 10^(exponent - decimals).
    const size_t exponentAt = optimalText.find_first_of("eE");
    // Without an exponent `exponentAt` is npos, and substr then takes the whole text.
    const std::string_view mantissa = optimalText.substr(0, exponentAt);
    const size_t point = mantissa.find('.');
    const long decimals = point == std::string_view::npos ? 0 : static_cast<long>(mantissa.size() - point - 1);
    long exponent = 0;
    if (exponentAt != std::string_view::npos && !ParseLong(optimalText.substr(exponentAt + 1), exponent)) exponent = 0;
    // The clamp keeps the power a finite, nonzero double however large the exponent in the file.
    // For "1.5e2" there is one decimal and the exponent is 2, so the unit is 10^1 and the
    // tolerance 5.
    const double unit = std::pow(10.0, static_cast<double>(std::clamp(exponent - decimals, -300L, 300L)));
    return std::max(0.5 * unit, 1e-4);
}

// The tolerance widens each bound outwards. With weight 2, an optimum of 10 and the text "10.0",
// A* may cost up to 20.05.
bool KeepsPromise(PlannerKind plannedBy, float weight, const Scenario& query, bool found, double cost) {
    if (!found) return false;
    const double optimum = query.optimal;
    const double tolerance = WrittenTolerance(query.optimalText);
    switch (plannedBy) {
        case PlannerKind::kBestFirst: return true;
        case PlannerKind::kTheta: {
            const double dx = query.goalX - query.startX, dy = query.goalY - query.startY;
            // Theta* is not tied to grid directions, so it may undercut the file's optimum but not
            // the straight line.
            return cost >= std::sqrt(dx * dx + dy * dy) - tolerance && cost <= optimum + tolerance;
        }
        case PlannerKind::kAStar:
            if (weight > 1.0f) return cost <= static_cast<double>(weight) * optimum + tolerance;
            [[fallthrough]];
        case PlannerKind::kDijkstra:
        case PlannerKind::kFloydWarshall:
        case PlannerKind::kJps:
        case PlannerKind::kJpsPlus:
        // The difference counts both ways: a route cheaper than the optimum fails as a dearer one
        // does.
        case PlannerKind::kSubgoalGraph: return std::fabs(cost - optimum) <= tolerance;
    }
    return false;
}

QueryOutcome QuerySolver::Solve(PlannerKind kind, const Scenario& query, float weight, int heuristicCalc) {
    // A scenario gives x before y, while GridCoord takes the row first, so each pair is swapped
    // here.
    const GridCoord start{query.startY, query.startX}, goal{query.goalY, query.goalX};
    QueryOutcome outcome;
    const auto begin = std::chrono::steady_clock::now();
    const PlanResult result = m_planners.Plan(kind, start, goal, PlanOptions{weight, heuristicCalc});
    outcome.plannedBy = result.plannedBy;
    outcome.found = result.found;
    outcome.cost = result.cost;
    outcome.expansions = result.expansions;
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return outcome;
}

PreprocessFigures QuerySolver::Preprocess(PlannerKind kind) { return m_planners.Preprocess(kind); }

int DefaultThreadCount() {
    // The standard library returns 0 when it cannot tell the number of cores; one thread is used
    // then.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

// When `taken` is false, `i` has not moved. Otherwise `i` ends on the value, so the caller's own
// loop step goes on to the next argument.
std::string ParseQueryOption(int argc, char** argv, int& i, bool& taken, QueryOptions& options) {
    const std::string_view argument = argv[i];
    taken = argument == "--planner" || argument == "--threads" || argument == "--weight" || argument == "--heuristic";
    if (!taken) return {};
    if (i + 1 >= argc) return std::string(argument) + " needs a value";
    const std::string_view value = argv[++i];
    std::string error;
    if (argument == "--planner") {
        // compare takes a comma-separated list, scen one name.
        options.planners.clear();
        // The <= lets the piece after a trailing comma, and an empty value, reach the name check
        // as an empty name. For "astar,jps" the pieces are [0, 5) and [6, 9); then `begin` is 10
        // and the loop ends.
        for (size_t begin = 0; begin <= value.size();) {
            const size_t end = options.listOfPlanners ? std::min(value.find(',', begin), value.size()) : value.size();
            if (!ParsePlannerOption(argument, value.substr(begin, end - begin), options.planners.emplace_back(), error))
                return error;
            begin = end + 1;
        }
        return {};
    }
    if (argument == "--threads") {
        if (!ParseInt(value, options.threads) || options.threads < 1 || options.threads > kMaxThreads)
            return Expects(argument, "a whole number from 1 to " + std::to_string(kMaxThreads), value);
        return {};
    }
    options.weightOrHeuristicGiven = true;
    if (argument == "--weight") {
        if (!ParseFloat(value, options.weight) || options.weight < 0.0f)
            return Expects(argument, "a number of at least 0", value);
    } else if (!ParseHeuristic(value, options.heuristicCalc)) {
        return Expects(argument, kHeuristicNames, value);
    }
    return {};
}

std::string CheckQueryOptions(const QueryOptions& options) {
    if (!options.weightOrHeuristicGiven) return {};
    for (PlannerKind kind : options.planners)
        if (kind != PlannerKind::kAStar)
            return std::string("--weight and --heuristic apply to astar only, not to ") + PlannerName(kind);
    return {};
}

void WarnOfFallback(const char* command, const MoveMaskGrid& moves, PlannerKind kind) {
    // The engine decides the fall back (Planners::Resolve); this only says it.
    Planners<MoveMaskGrid> planners(moves);
    PlanResult said;
    said.requested = kind;
    std::tie(said.plannedBy, said.status) = planners.Resolve(kind);
    if (said.status == PlanStatus::kPlanned) return;
    std::fprintf(stderr, "astar-lab %s: %s\n", command, PlanStatusMessage(said).c_str());
}

}  // namespace astar::lab
