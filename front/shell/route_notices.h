#pragma once
// What the demo says on the screen about the hero's planning, so that no
// failure is silent:
//   a goal clicked on a wall:   "(12, 7) is a wall" (the goal stays);
//   a search without a route:   "no route from (3, 17) to (12, 2): they lie
//                               in separate regions", and the goal stays
//                               marked unreachable until the next plan;
//   a planner that could not plan and left it to A*: JPS and Theta* on a map
//   with dearer cells, the Floyd-Warshall table on a map too large for it.
// Cells are named as map files and reports count them: (x, y), x the column
// and y the line from the top.
//
// RouteNotices looks at the hero's Movement once a frame (after the move
// step) and returns the lines for what happened since its last look.

#include <cstdint>
#include <string>
#include <vector>

#include "path/grid_search.h"

#include "world/render_context.h"

namespace astar {
class DebugDrawing;
class Movement;
class Terrain;
}  // namespace astar

namespace astar::front {

// "(x, y)" of a grid cell in the map file's coordinates.
std::string FileCellName(const Terrain& terrain, GridCoord cell);
// "(x, y) is a wall".
std::string WallClickMessage(const Terrain& terrain, GridCoord cell);
// "no route from (x, y) to (x, y): they lie in separate regions", or
// without the reason when the two cells are connected after all.
std::string NoRouteMessage(const Terrain& terrain, GridCoord from, GridCoord to);

// Records the mark of a goal without a route in the drawing lists: the
// goal's rings (as the Movement draws them) in red and white, crossed out.
void DrawUnreachableGoal(DebugDrawing& drawing, const Terrain& terrain, GridCoord goal,
                         const Matrix4& viewProjection);

class RouteNotices {
public:
    // The lines to show for the plans begun or ended since the last call.
    // Null (no hero) says nothing and forgets the unreachable goal.
    std::vector<std::string> Observe(const Movement* movement, const Terrain& terrain);

    // The goal of the last plan when it ended without a route; kNoCell
    // otherwise (and after the next plan begins).
    GridCoord UnreachableGoal() const { return m_unreachable; }
    // The no-route line of that plan; empty when the last plan found a route.
    const std::string& NoRoute() const { return m_noRoute; }

private:
    uint64_t m_seenPlans = 0;       // the Movement's plan count at the last look
    bool m_endSeen = true;          // the end of the plan seen last was looked at
    GridCoord m_unreachable = kNoCell;
    std::string m_noRoute;
};

}  // namespace astar::front
