/*
 * Copies the plan statistics, settings and counters of a Movement into a SearchSnapshot, with the
 * planning method and movement mode turned into display text. SnapshotSearches takes the objects
 * from the Database, runs SnapshotSearch on those that have a Movement and adds each one's
 * identity. Figures that belong to an A* search stay 0 for other methods.
 */
#include "snapshot/search_snapshot.h"

#include "path/movement.h"
#include "path/planner_title.h"
#include "world/database.h"
#include "world/game_object.h"

namespace astar::inspect {

const char* PlanMethodText(PlanMethod method) {
    switch (method) {
        case PlanMethod::kNone: return "none";
        case PlanMethod::kAStar: return "A*";
        case PlanMethod::kFloydWarshall: return "Floyd-Warshall";
    }
    // Reached by a value outside the enumerators, so the result is never null and can be assigned
    // to a std::string.
    return "?";
}

namespace {

const char* ModeText(MovementMode mode) {
    switch (mode) {
        case MOVE_Idle: return "idle";
        case MOVE_FollowPath: return "following";
        case MOVE_Searching: return "searching";
    }
    return "?";
}

}  // namespace

SearchSnapshot SnapshotSearch(const Movement& movement) {
    SearchSnapshot snapshot;
    snapshot.plan = movement.GetPlanStatistics();
    snapshot.method = PlanMethodText(snapshot.plan.method);
    // A plain A* request keeps "A*". Any other request shows the title of the planner that ran
    // and, if that was not the one asked for, the requested title in brackets with the reason.
    if (snapshot.plan.method == PlanMethod::kAStar && snapshot.plan.requested != PlannerKind::kAStar) {
        snapshot.method = PlannerTitle(snapshot.plan.plannedBy);
        if (snapshot.plan.plannedBy != snapshot.plan.requested)
            snapshot.method += std::string(" (") + PlannerTitle(snapshot.plan.requested) + " needs uniform costs)";
    }
    snapshot.mode = ModeText(movement.GetMode());
    snapshot.searching = movement.GetMode() == MOVE_Searching;
    snapshot.expansions = snapshot.plan.method == PlanMethod::kAStar ? movement.GetExpansionCount() : 0;
    if (snapshot.plan.method == PlanMethod::kAStar) {
        // The lists as the last search left them (400 flags on a built-in map).
        snapshot.openListSize = static_cast<int>(movement.GetOpenListSize());
        snapshot.closedListSize = movement.CountClosedNodes();
    }
    snapshot.waypoints = static_cast<int>(movement.GetPath().size());
    snapshot.floydWarshallOn = movement.IsFloydWarshallOn();
    snapshot.heuristicWeight = movement.GetHeuristicWeight();
    snapshot.heuristicCalc = movement.GetHeuristicCalc();
    snapshot.singleStep = movement.IsSingleStep();
    snapshot.smoothing = movement.IsSmoothing();
    snapshot.rubberbanding = movement.IsRubberbanding();
    return snapshot;
}

std::vector<SearchSnapshot> SnapshotSearches() {
    std::vector<SearchSnapshot> searches;
    // Without a Database the result is empty; GetSingleton must not be reached then.
    if (!Database::HasSingleton()) return searches;
    std::vector<GameObject*> objects;
    Database::GetSingleton().ComposeList(objects, 0);
    for (const GameObject* object : objects) {
        if (!object->HasMovement()) continue;
        SearchSnapshot snapshot = SnapshotSearch(*object->GetMovement());
        // SnapshotSearch sees only the Movement, so its direct callers get INVALID_OBJECT_ID and
        // an empty name.
        snapshot.object = object->GetID();
        snapshot.objectName = object->GetName();
        searches.push_back(std::move(snapshot));
    }
    return searches;
}

}  // namespace astar::inspect
