#include "shell/planner_views.h"

#include <cstdlib>
#include <vector>

#include "draw/debug_drawing.h"
#include "path/jps_plus.h"
#include "path/jump_table.h"
#include "path/movement.h"
#include "path/subgoal_graph.h"
#include "terrain/terrain.h"

namespace astar::front {
namespace {

// Above the tiles (0.005), below the route's parent lines (0.008).
constexpr float kViewHeight = 0.007f;

Vector3 CentreOf(const Terrain& terrain, GridCoord cell) {
    Vector3 centre = terrain.GetCoordinates(cell.row, cell.col);
    centre.y = kViewHeight;
    return centre;
}

}  // namespace

void DrawSubgoalView(DebugDrawing& drawing, const Terrain& terrain, const SubgoalGraph& graph,
                     const Matrix4& viewProjection) {
    const std::vector<GridCoord> subgoals = graph.GetSubgoals();
    for (const SubgoalGraph::Edge& edge : graph.GetEdges())
        drawing.DrawLine(nullptr, viewProjection, CentreOf(terrain, subgoals[static_cast<size_t>(edge.from)]),
                         CentreOf(terrain, subgoals[static_cast<size_t>(edge.to)]), DEBUG_COLOR_CYAN, false);
    const float radius = kSubgoalRingRadius * terrain.GetCellSize();
    for (const GridCoord& subgoal : subgoals)
        drawing.DrawCircle(nullptr, viewProjection, CentreOf(terrain, subgoal), radius, DEBUG_COLOR_MAGENTA);
}

void DrawJumpView(DebugDrawing& drawing, const Terrain& terrain, const JumpTable& table, GridCoord cell,
                  const Matrix4& viewProjection) {
    if (!table.IsOpen(cell.row, cell.col)) return;
    const size_t index =
        static_cast<size_t>(cell.row) * static_cast<size_t>(table.GetColumns()) + static_cast<size_t>(cell.col);
    const Vector3 from = CentreOf(terrain, cell);
    for (int direction = 0; direction < 8; ++direction) {
        // d > 0 stops at a jump point d steps on, d <= 0 before a wall -d steps on.
        const int distance = table.Distance(index, direction);
        const int steps = std::abs(distance);
        if (steps == 0) continue;
        const GridCoord step = GridCoord{0, 0}.Neighbor(direction);
        const GridCoord end{cell.row + step.row * steps, cell.col + step.col * steps};
        drawing.DrawLine(nullptr, viewProjection, from, CentreOf(terrain, end),
                         distance > 0 ? DEBUG_COLOR_GREEN : DEBUG_COLOR_RED, false);
    }
}

void DrawPlannerView(DebugDrawing& drawing, const Terrain& terrain, const Movement& movement, GridCoord pointer,
                     const Matrix4& viewProjection) {
    if (movement.GetPlanner() == PlannerKind::kSubgoalGraph) {
        const SubgoalGraph* graph = movement.GetSubgoalGraph();
        if (graph && graph->GetRows() == terrain.GetRows() && graph->GetColumns() == terrain.GetColumns())
            DrawSubgoalView(drawing, terrain, *graph, viewProjection);
    } else if (movement.GetPlanner() == PlannerKind::kJpsPlus && pointer != kNoCell) {
        const JpsPlusSearch* search = movement.GetJpsPlus();
        if (search && search->GetTable().GetRows() == terrain.GetRows() &&
            search->GetTable().GetColumns() == terrain.GetColumns())
            DrawJumpView(drawing, terrain, search->GetTable(), pointer, viewProjection);
    }
}

}  // namespace astar::front
