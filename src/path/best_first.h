#pragma once
// Greedy best-first search: the eight moves of the hero's A*, ordered by
// the octile distance to the goal alone. It finds a route whenever one
// exists (every reachable cell is opened before the list runs dry), with no
// promise on its cost; the cost it reports follows the cost rule of
// planner_result.h along the route it took.
//
//   BestFirstSearch<WallGrid> search(grid);
//   PlanResult result = search.Run(start, goal);

#include "path/cost_search.h"

namespace astar {

struct BestFirstPolicy {
    static constexpr PlannerKind kKind = PlannerKind::kBestFirst;
    static constexpr bool kKeyIsCost = false;
    static float Key(float, GridCoord cell, GridCoord goal) { return Heuristic(cell, goal, 1); }
};

template <class Grid>
using BestFirstSearch = CostSearch<Grid, BestFirstPolicy>;

}  // namespace astar
