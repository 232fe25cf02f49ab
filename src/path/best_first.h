#pragma once
// Greedy best-first search: the eight moves of the hero's A*, ordered by
// the octile distance to the goal alone. It finds a route whenever one
// exists (every reachable cell is opened before the list runs dry), with no
// promise on its cost; the cost it reports follows the cost rule of
// planner_result.h along the route it took. It runs the loop of the hero's
// A* (grid_astar.h, CellOrder::kBestFirst): a closed node is never reopened.
//
//   BestFirstSearch<WallGrid> search(grid);
//   PlanResult result = search.Run(start, goal);
// (or through Planners, planners.h, as kind PlannerKind::kBestFirst).

#include "path/grid_astar.h"
#include "path/search_engine.h"

namespace astar {

template <class Grid>
using BestFirstSearch = EngineSearch<BestFirstPlanner<Grid>>;

}  // namespace astar
