#include "shell/route_notices.h"

#include <cstdio>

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
        if (plan.method == PlanMethod::kAStar && plan.requested != plan.plannedBy)
            lines.push_back(std::string(PlannerTitle(plan.requested)) +
                            " needs uniform costs: the map has dearer cells; A* plans");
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
