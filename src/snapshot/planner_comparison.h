#pragma once
// Every planner on one query, side by side: the inspector's comparison
// table. The query is a copy of the map (so that it can be planned off the
// main thread while the world goes on) with the hero's start, goal and A*
// options; planning it never touches the world, so the hero does what it
// would have done without it.
//
//   PlannerComparison comparison;
//   comparison.Request(query);           // when a route is planned
//   comparison.Poll();                   // each frame: true once the rows are in
//   for (const PlannerRow& row : comparison.GetRows()) ...

#include <cstdint>
#include <future>
#include <optional>
#include <vector>

#include "path/planner_result.h"
#include "path/planners.h"
#include "path/wall_grid.h"

namespace astar {
class Terrain;
}

namespace astar::inspect {

struct PlannerQuery {
    WallGrid grid{1, 1};  // walls and costs of the map, in grid orientation
    GridCoord start = kNoCell;
    GridCoord goal = kNoCell;
    PlanOptions options;  // the hero's A*: weight and heuristic
    // What tells two queries apart without comparing maps: the terrain and
    // its revision when the copy was taken.
    const void* terrain = nullptr;
    uint64_t revision = 0;

    bool SameQuery(const PlannerQuery& other) const {
        return start == other.start && goal == other.goal && options.weight == other.options.weight &&
               options.heuristicCalc == other.options.heuristicCalc && terrain == other.terrain &&
               revision == other.revision;
    }
};

// The query of a route from start to goal on the terrain in force.
PlannerQuery QueryOnTerrain(const Terrain& terrain, GridCoord start, GridCoord goal, const PlanOptions& options);

struct PlannerRow {
    PlannerKind requested = PlannerKind::kAStar;
    PlannerKind plannedBy = PlannerKind::kAStar;  // A* when jps or theta met dearer cells
    bool found = false;
    double cost = 0.0;       // the planner's cost (theta: the length of its segments)
    int routeCells = 0;      // cells of the cell route, both ends included; 0 without a route
    long expansions = 0;
    long scanned = 0;        // jps: cells passed over while jumping
    double microseconds = 0.0;  // planning time, steady clock
};

// One row per planner, in the order G cycles through them.
std::vector<PlannerRow> ComparePlanners(const PlannerQuery& query);

class PlannerComparison {
public:
    PlannerComparison() = default;
    ~PlannerComparison();
    PlannerComparison(const PlannerComparison&) = delete;
    PlannerComparison& operator=(const PlannerComparison&) = delete;

    // Starts planning a query on a thread of its own, unless it is the
    // query of the rows shown or of the work under way. With `wait` the
    // rows are planned before it returns (reproducible runs).
    void Request(PlannerQuery query, bool wait = false);
    // Whether a query (its key: start, goal, options, terrain, revision) is
    // the one of the rows, of the work under way or of the work to come.
    bool IsCurrent(const PlannerQuery& key) const {
        if (m_pending) return m_pending->SameQuery(key);
        if (m_work.valid()) return m_workQuery.SameQuery(key);
        return m_hasRows && m_rowsQuery.SameQuery(key);
    }
    // Takes the rows of finished work; true when new rows came in.
    bool Poll();
    // Whether work is under way.
    bool IsBusy() const { return m_work.valid(); }
    // The rows of the last finished query (empty before the first).
    const std::vector<PlannerRow>& GetRows() const { return m_rows; }
    // The query those rows are for.
    const PlannerQuery* GetRowsQuery() const { return m_hasRows ? &m_rowsQuery : nullptr; }

private:
    static PlannerQuery KeyOf(const PlannerQuery& query);  // the query without its map
    void Launch(PlannerQuery query);

    std::future<std::vector<PlannerRow>> m_work;
    std::optional<PlannerQuery> m_pending;  // asked for while older work was under way
    PlannerQuery m_workQuery;  // start, goal and key of the work under way (its grid is the thread's)
    PlannerQuery m_rowsQuery;  // likewise of the rows
    bool m_hasRows = false;
    std::vector<PlannerRow> m_rows;
};

}  // namespace astar::inspect
