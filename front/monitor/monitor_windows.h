#pragma once
// The bodies of the inspector's windows, each drawn from a fresh snapshot
// of the world inside an ImGui window that is already begun.

#include "frame_time_history.h"
#include "snapshot/log_rows.h"
#include "snapshot/planner_comparison.h"

namespace astar::front::inspector {

void DrawMachinesBody();
void DrawMessagesBody();
// measuredTimes false: the planning row names its steps without the
// measured time, and the table build shows no time either. With a
// comparison, the hero's current query is planned by every planner (off
// the main thread; at once when measuredTimes is false, so that a run shows
// the same picture every time, or without threads) and shown as a table.
//
// With measured times each of the two figures says what it measures, in a
// dim line under it: the planning row is the hero's own search as it ran
// (its steps in the frames, painting the grid), the table's time each
// planner alone on a copy of the map, from making its memory for the map
// to the route, painting nothing.
extern const char* const kHeroPlanningNote;
extern const char* const kPlannerTimeNote;
void DrawSearchBody(const FrameTimeHistory& frameTimes, bool measuredTimes = true,
                    inspect::PlannerComparison* comparison = nullptr, bool threads = true);

// The table of log rows (already filtered); follow keeps the newest in view.
void DrawLogTable(const std::vector<inspect::LogRow>& rows, bool follow);

}  // namespace astar::front::inspector
