#pragma once
// Dijkstra's uniform-cost search: the eight moves of the hero's A*, ordered
// by the given cost alone (no heuristic, no weight). Optimal under the cost
// rule of planner_result.h, dearer cells included. It runs the loop of the
// hero's A* (grid_astar.h, CellOrder::kDijkstra): a closed node is never
// reopened, its cost being final when it is closed.
//
//   DijkstraSearch<WallGrid> dijkstra(grid);
//   PlanResult result = dijkstra.Run(start, goal);
// (or through Planners, planners.h, as kind PlannerKind::kDijkstra).

#include "path/grid_astar.h"
#include "path/search_engine.h"

namespace astar {

template <class Grid>
using DijkstraSearch = EngineSearch<DijkstraPlanner<Grid>>;

}  // namespace astar
