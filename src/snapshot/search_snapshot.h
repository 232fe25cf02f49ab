#pragma once
// The planner's figures for the current or last route of every object that
// has a Movement: expansions, open and closed list sizes, the route's cell
// count and cost, planning time and the Floyd-Warshall table's build time.

#include <string>
#include <vector>

#include "path/plan_statistics.h"
#include "world/object_id.h"

namespace astar {
class Movement;
}

namespace astar::inspect {

struct SearchSnapshot {
    objectID object = INVALID_OBJECT_ID;
    std::string objectName;
    std::string method;          // "none", "A*", "Floyd-Warshall"
    std::string mode;            // "idle", "following", "searching"
    bool searching = false;      // a search is under way (the figures grow)
    PlanStatistics plan;         // start, goal, route cells and cost, times
    long expansions = 0;         // nodes popped by the current or last search
    int openListSize = 0;        // nodes on the open list now
    int closedListSize = 0;      // nodes on the closed list now
    int waypoints = 0;           // points left on the route being walked
    bool floydWarshallOn = false;
    float heuristicWeight = 1.0f;
    int heuristicCalc = 0;
    bool singleStep = true;
    bool smoothing = false;
    bool rubberbanding = false;
};

SearchSnapshot SnapshotSearch(const Movement& movement);

// Every stored object with a Movement, in registration order.
std::vector<SearchSnapshot> SnapshotSearches();

const char* PlanMethodText(PlanMethod method);

}  // namespace astar::inspect
