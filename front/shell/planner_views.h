#pragma once
// What the preprocessing planners worked out, drawn over the grid in the
// drawing lists while one of them plans for the hero: sg's subgoals (small
// rings) and the edges of its graph (thin lines); jps+'s jump distances of
// the cell under the pointer (a line in each of the eight directions to the
// cell where that jump stops, at a jump point or before a wall). Nothing
// for the other planners, so their pictures stay as they are.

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

void DrawSubgoalView(DebugDrawing& drawing, const Terrain& terrain, const SubgoalGraph& graph,
                     const Matrix4& viewProjection);
// The eight jumps from `cell`; none for a wall or a cell off the table.
void DrawJumpView(DebugDrawing& drawing, const Terrain& terrain, const JumpTable& table, GridCoord cell,
                  const Matrix4& viewProjection);
// The view of the movement's planner when its build is done for the map in
// force (and of the same size as the terrain); `pointer` may be kNoCell.
void DrawPlannerView(DebugDrawing& drawing, const Terrain& terrain, const Movement& movement, GridCoord pointer,
                     const Matrix4& viewProjection);

}  // namespace astar::front
