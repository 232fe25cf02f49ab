#pragma once
// The planners' names as people read them, for panels and tables ("A*",
// "JPS", "Theta*", "Dijkstra", "Best-first"); command lines and reports use
// PlannerName.

#include "path/planner_result.h"

namespace astar {

inline const char* PlannerTitle(PlannerKind kind) {
    switch (kind) {
        case PlannerKind::kAStar: return "A*";
        case PlannerKind::kDijkstra: return "Dijkstra";
        case PlannerKind::kBestFirst: return "Best-first";
        case PlannerKind::kJps: return "JPS";
        case PlannerKind::kTheta: return "Theta*";
        case PlannerKind::kJpsPlus: return "JPS+";
        case PlannerKind::kSubgoalGraph: return "Subgoal graph";
        case PlannerKind::kFloydWarshall: return "Floyd-Warshall";
    }
    return "A*";
}

// The planner after `kind` in the order a user cycles through them (G in
// the demo): A*, JPS, Theta*, Dijkstra, best-first, JPS+, subgoal graph,
// and back to A*.
inline PlannerKind NextPlanner(PlannerKind kind) {
    constexpr int count = static_cast<int>(sizeof kAllPlanners / sizeof kAllPlanners[0]);
    for (int i = 0; i < count; ++i)
        if (kAllPlanners[i] == kind) return kAllPlanners[(i + 1) % count];
    return PlannerKind::kAStar;
}

}  // namespace astar
