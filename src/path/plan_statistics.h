#pragma once
// What the planner of a Movement did for its current or last route: kept by
// the Movement as it plans (a few additions per search step), read by
// displays and tools. Times are real (steady clock) microseconds spent in
// the planner itself, summed over the frames a single-step search takes.

#include <chrono>

#include "path/grid_search.h"
#include "path/planner_result.h"

namespace astar {

enum class PlanMethod {
    kNone,           // nothing planned yet
    kAStar,          // a search on the terrain
    kFloydWarshall,  // a route read from the all-pairs table
};

struct PlanStatistics {
    PlanMethod method = PlanMethod::kNone;
    GridCoord start = kNoCell;           // the cell the route starts from
    GridCoord goal = kNoCell;            // the goal cell
    bool finished = false;               // the search has ended (a table read ends at once)
    bool found = false;                  // a route exists (valid once finished)
    int searchSteps = 0;                 // calls that advanced the search (frames, in single-step mode)
    int routeCells = 0;                  // cells from start to goal, both included; 0 without a route
    double routeCost = 0.0;              // sum of the route's step costs (1 straight, sqrt 2 diagonal)
    double planningMicroseconds = 0.0;   // time spent planning this route
    double tableBuildMicroseconds = 0.0; // the last Floyd-Warshall table build; 0 when never built
    PlannerKind requested = PlannerKind::kAStar;  // the planner in force when the search began
    PlannerKind plannedBy = PlannerKind::kAStar;  // the one that ran (A* when jps or theta met dearer cells)
    long scanned = 0;                    // jps: cells passed over while jumping
};

// Adds the real time from its construction to its destruction to a total.
// A steady clock, independent of the game clock, so that it measures the
// work even in headless runs driven by a manual clock.
class ScopedPlanTime {
public:
    explicit ScopedPlanTime(double& totalMicroseconds)
        : m_total(totalMicroseconds), m_start(std::chrono::steady_clock::now()) {}
    ~ScopedPlanTime() {
        m_total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - m_start).count();
    }
    ScopedPlanTime(const ScopedPlanTime&) = delete;
    ScopedPlanTime& operator=(const ScopedPlanTime&) = delete;

private:
    double& m_total;
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace astar
