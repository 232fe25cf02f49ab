#pragma once
// What the preprocessing planners worked out, drawn over the grid in the
// drawing lists while one of them plans for the hero: sg's subgoals (small
// rings) and the edges of its graph (thin lines); jps+'s jump distances of
// the cell under the pointer (a line in each of the eight directions to the
// cell where that jump stops, at a jump point or before a wall). Nothing
// for the other planners, so their pictures stay as they are.
//
// On a big map sg's graph has hundreds of thousands of edges: the view
// records only the edges and subgoals in sight of the camera, and at most
// kMaxSubgoalViewEdges and kMaxSubgoalViewRings of them a frame, thinned
// evenly (every k-th) past that, with a note saying so for the screen.

#include <cstddef>
#include <string>

#include "world/render_context.h"
#include "path/grid_search.h"

namespace astar {
class DebugDrawing;
class JumpTable;
class Movement;
class SubgoalGraph;
class Terrain;
}  // namespace astar

namespace astar::front {

// A subgoal's ring, in cells; edges and jumps in their own colours.
constexpr float kSubgoalRingRadius = 0.25f;
// The most edges and rings the subgoal view records a frame.
constexpr size_t kMaxSubgoalViewEdges = 20000;
constexpr size_t kMaxSubgoalViewRings = 4000;

// Empty, or the note of a view thinned out: "Subgoal view: 20000 of 204564
// edges and 4000 of 85721 subgoals in sight shown; zoom in for all".
std::string DrawSubgoalView(DebugDrawing& drawing, const Terrain& terrain, const SubgoalGraph& graph,
                            const Matrix4& viewProjection);
// The eight jumps from `cell`; none for a wall or a cell off the table.
void DrawJumpView(DebugDrawing& drawing, const Terrain& terrain, const JumpTable& table, GridCoord cell,
                  const Matrix4& viewProjection);
// The view of the movement's planner when its build is done for the map in
// force (and of the same size as the terrain); `pointer` may be kNoCell.
// Returns the subgoal view's note (empty for the others).
std::string DrawPlannerView(DebugDrawing& drawing, const Terrain& terrain, const Movement& movement, GridCoord pointer,
                     const Matrix4& viewProjection);

}  // namespace astar::front
