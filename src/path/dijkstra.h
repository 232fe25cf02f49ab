#pragma once
// Dijkstra's uniform-cost search: the eight moves of the hero's A*, ordered
// by the given cost alone (no heuristic, no weight). Optimal under the cost
// rule of planner_result.h, dearer cells included.
//
//   DijkstraSearch<WallGrid> dijkstra(grid);
//   PlanResult result = dijkstra.Run(start, goal);

#include "path/cost_search.h"

namespace astar {

struct DijkstraPolicy {
    static constexpr PlannerKind kKind = PlannerKind::kDijkstra;
    static constexpr bool kKeyIsCost = true;
    static float Key(float given, GridCoord, GridCoord) { return given; }
};

template <class Grid>
using DijkstraSearch = CostSearch<Grid, DijkstraPolicy>;

}  // namespace astar
