#include "shell/route_notices.h"

#include <cstdio>

#include "draw/debug_drawing.h"
#include "path/movement.h"
#include "path/planner_title.h"
#include "terrain/floor_regions.h"
#include "terrain/terrain.h"

namespace astar::front {

std::string FileCellName(const Terrain& terrain, GridCoord cell) {
    const FileCell file = terrain.GridCellToFile(cell);
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d)", file.x, file.y);
    return text;
}

std::string WallClickMessage(const Terrain& terrain, GridCoord cell) {
    return FileCellName(terrain, cell) + " is a wall";
}

std::string NoRouteMessage(const Terrain& terrain, GridCoord from, GridCoord to) {
    std::string text = "no route from " + FileCellName(terrain, from) + " to " + FileCellName(terrain, to);
    // Every search here is complete, so a route is missing only between
    // regions; the labelling says so rather than assuming it.
    if (!FloorRegions(terrain).AreConnected(from, to)) text += ": they lie in separate regions";
    return text;
}

void DrawUnreachableGoal(DebugDrawing& drawing, const Terrain& terrain, GridCoord goal,
                         const Matrix4& viewProjection) {
    static constexpr float kRadii[5] = {0.005f, 0.01f, 0.015f, 0.02f, 0.025f};
    static constexpr DebugDrawingColor kColors[5] = {DEBUG_COLOR_WHITE, DEBUG_COLOR_RED, DEBUG_COLOR_WHITE,
                                                     DEBUG_COLOR_RED, DEBUG_COLOR_WHITE};
    Vector3 centre = terrain.GetCoordinates(goal.row, goal.col);
    centre.y = 0.006f;
    for (int i = 0; i < 5; ++i) drawing.DrawCircle(nullptr, viewProjection, centre, kRadii[i], kColors[i]);
    // The cross reaches past the outer ring and is drawn three lines thick.
    const float r = kRadii[4] * 1.2f * 0.7071f;
    for (const float side : {1.0f, -1.0f})
        for (const float offset : {-0.0015f, 0.0f, 0.0015f})
            drawing.DrawLine(nullptr, viewProjection, Vector3(centre.x - r + offset, 0.007f, centre.z - side * r),
                             Vector3(centre.x + r + offset, 0.007f, centre.z + side * r), DEBUG_COLOR_RED, false);
}

std::vector<std::string> RouteNotices::Observe(const Movement* movement, const Terrain& terrain) {
    std::vector<std::string> lines;
    if (!movement) {
        m_unreachable = kNoCell;
        m_noRoute.clear();
        return lines;
    }
    const PlanStatistics& plan = movement->GetPlanStatistics();
    if (movement->GetPlanCount() != m_seenPlans) {
        // A new plan: the old goal's mark goes, and what the planner could
        // not do is said at once.
        m_seenPlans = movement->GetPlanCount();
        m_endSeen = false;
        m_unreachable = kNoCell;
        m_noRoute.clear();
        const long cells = static_cast<long>(terrain.GetRows()) * terrain.GetColumns();
        if (movement->IsFloydWarshallOn() && plan.method == PlanMethod::kAStar &&
            cells > Movement::kMaxFloydWarshallCells) {
            char text[128];
            std::snprintf(text, sizeof text,
                          "Floyd-Warshall: the map has %ld cells, more than the %d of its table; A* plans", cells,
                          Movement::kMaxFloydWarshallCells);
            lines.emplace_back(text);
        }
        // A planner that left the search to another: A* stands in on dearer
        // cells, JPS while jps+ or sg preprocess the map as it is now.
        if (plan.method == PlanMethod::kAStar && plan.requested != plan.plannedBy) {
            if (plan.plannedBy == PlannerKind::kAStar)
                lines.push_back(std::string(PlannerTitle(plan.requested)) +
                                " needs uniform costs: the map has dearer cells; A* plans");
            else
                lines.push_back(std::string(PlannerTitle(plan.requested)) + " is preprocessing the map; " +
                                PlannerTitle(plan.plannedBy) + " plans until it is done");
        }
    }
    if (!m_endSeen && plan.finished) {
        m_endSeen = true;
        if (!plan.found && plan.start != kNoCell && plan.goal != kNoCell) {
            m_unreachable = plan.goal;
            m_noRoute = NoRouteMessage(terrain, plan.start, plan.goal);
            lines.push_back(m_noRoute);
        }
    }
    // A teleport ends the plan without a route and without a goal.
    if (movement->GetPlanStatistics().method == PlanMethod::kNone) {
        m_unreachable = kNoCell;
        m_noRoute.clear();
    }
    return lines;
}

}  // namespace astar::front
