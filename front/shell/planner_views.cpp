#include "shell/planner_views.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw/debug_drawing.h"
#include "path/jps_plus.h"
#include "path/jump_table.h"
#include "path/movement.h"
#include "path/subgoal_graph.h"
#include "shell/lh_math.h"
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

// Whether a segment between two points (clip coordinates, (x, y, z, w):
// in sight where |x|, |y| <= w and 0 <= z <= w) may show: false only when
// both ends lie beyond the same side of the view (with a margin of a tenth
// of it, for the rings' width). An end behind the eye (w <= 0) counts as
// in sight; the renderer clips what is not.
bool MayBeInSight(const glm::vec4& a, const glm::vec4& b) {
    if (a.w <= 0.0f || b.w <= 0.0f) return true;
    constexpr float kMargin = 1.1f;
    if (a.x > kMargin * a.w && b.x > kMargin * b.w) return false;
    if (a.x < -kMargin * a.w && b.x < -kMargin * b.w) return false;
    if (a.y > kMargin * a.w && b.y > kMargin * b.w) return false;
    if (a.y < -kMargin * a.w && b.y < -kMargin * b.w) return false;
    if (a.z > a.w && b.z > b.w) return false;
    if (a.z < 0.0f && b.z < 0.0f) return false;
    return true;
}

// Every k-th of `count` things so that at most `most` are shown.
size_t Stride(size_t count, size_t most) { return count <= most ? 1 : (count + most - 1) / most; }

}  // namespace

std::string DrawSubgoalView(DebugDrawing& drawing, const Terrain& terrain, const SubgoalGraph& graph,
                            const Matrix4& viewProjection) {
    const std::vector<GridCoord>& subgoals = graph.GetSubgoals();
    const std::vector<SubgoalGraph::Edge>& edges = graph.GetEdges();
    std::vector<Vector3> centres(subgoals.size());
    std::vector<glm::vec4> clips(subgoals.size());
    for (size_t i = 0; i < subgoals.size(); ++i) {
        centres[i] = CentreOf(terrain, subgoals[i]);
        clips[i] = Vec3Transform(centres[i], viewProjection);
    }
    std::vector<uint32_t> edgesInSight, ringsInSight;
    for (uint32_t i = 0; i < edges.size(); ++i)
        if (MayBeInSight(clips[static_cast<size_t>(edges[i].from)], clips[static_cast<size_t>(edges[i].to)]))
            edgesInSight.push_back(i);
    for (uint32_t i = 0; i < subgoals.size(); ++i)
        if (MayBeInSight(clips[i], clips[i])) ringsInSight.push_back(i);

    const size_t edgeStride = Stride(edgesInSight.size(), kMaxSubgoalViewEdges);
    const size_t ringStride = Stride(ringsInSight.size(), kMaxSubgoalViewRings);
    size_t edgesShown = 0, ringsShown = 0;
    for (size_t k = 0; k < edgesInSight.size(); k += edgeStride, ++edgesShown) {
        const SubgoalGraph::Edge& edge = edges[edgesInSight[k]];
        drawing.DrawLine(nullptr, viewProjection, centres[static_cast<size_t>(edge.from)],
                         centres[static_cast<size_t>(edge.to)], DEBUG_COLOR_CYAN, false);
    }
    const float radius = kSubgoalRingRadius * terrain.GetCellSize();
    for (size_t k = 0; k < ringsInSight.size(); k += ringStride, ++ringsShown)
        drawing.DrawCircle(nullptr, viewProjection, centres[ringsInSight[k]], radius, DEBUG_COLOR_MAGENTA);
    if (edgeStride == 1 && ringStride == 1) return {};
    return "Subgoal view: " + std::to_string(edgesShown) + " of " + std::to_string(edgesInSight.size()) +
           " edges and " + std::to_string(ringsShown) + " of " + std::to_string(ringsInSight.size()) +
           " subgoals in sight shown; zoom in for all";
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

std::string DrawPlannerView(DebugDrawing& drawing, const Terrain& terrain, const Movement& movement,
                            GridCoord pointer, const Matrix4& viewProjection) {
    if (movement.GetPlanner() == PlannerKind::kSubgoalGraph) {
        const SubgoalGraph* graph = movement.GetSubgoalGraph();
        if (graph && graph->GetRows() == terrain.GetRows() && graph->GetColumns() == terrain.GetColumns())
            return DrawSubgoalView(drawing, terrain, *graph, viewProjection);
    } else if (movement.GetPlanner() == PlannerKind::kJpsPlus && pointer != kNoCell) {
        const JpsPlusSearch* search = movement.GetJpsPlus();
        if (search && search->GetTable().GetRows() == terrain.GetRows() &&
            search->GetTable().GetColumns() == terrain.GetColumns())
            DrawJumpView(drawing, terrain, search->GetTable(), pointer, viewProjection);
    }
    return {};
}

}  // namespace astar::front
