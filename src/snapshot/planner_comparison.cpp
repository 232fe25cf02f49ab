/*
 * Times each planner of kPlannerCycle on a copied map and keeps the rows of the last accepted run.
 * Request starts ComparePlanners on another thread through Launch, and Poll collects the rows
 * later. At most one run is under way; a different query meanwhile waits in m_pending, where a
 * still newer one replaces it.
 */
#include "snapshot/planner_comparison.h"

#include <chrono>
#include <utility>

#include "terrain/terrain.h"

namespace astar::inspect {

PlannerQuery QueryOnTerrain(const Terrain& terrain, GridCoord start, GridCoord goal, const PlanOptions& options) {
    PlannerQuery query;
    query.grid = WallGrid(terrain.GetRows(), terrain.GetColumns());
    for (int row = 0; row < terrain.GetRows(); ++row)
        for (int col = 0; col < terrain.GetColumns(); ++col) {
            // A wall's cost is not copied, and cells of cost 1 stay as the new WallGrid has them.
            if (terrain.IsWall(row, col))
                query.grid.SetWall(row, col, true);
            else if (terrain.GetCost(row, col) != 1)
                query.grid.SetCost(row, col, terrain.GetCost(row, col));
        }
    query.start = start;
    query.goal = goal;
    query.options = options;
    query.terrain = &terrain;
    query.revision = terrain.GetRevision();
    return query;
}

std::vector<PlannerRow> ComparePlanners(const PlannerQuery& query) {
    std::vector<PlannerRow> rows;
    Planners<WallGrid> planners(query.grid);
    for (PlannerKind kind : kPlannerCycle) {
        // The clock spans Plan alone, not the building of the Planners object.
        const auto begin = std::chrono::steady_clock::now();
        const PlanResult result = planners.Plan(kind, query.start, query.goal, NoPainter(), query.options);
        const auto end = std::chrono::steady_clock::now();
        PlannerRow row;
        row.requested = kind;
        row.plannedBy = result.plannedBy;
        row.found = result.found;
        row.cost = result.found ? result.cost : 0.0;
        row.routeCells = static_cast<int>(result.cells.size());
        row.expansions = result.expansions;
        row.scanned = result.scanned;
        row.microseconds = std::chrono::duration<double, std::micro>(end - begin).count();
        rows.push_back(row);
    }
    return rows;
}

PlannerComparison::~PlannerComparison() {
    // Waiting on a future without shared state is undefined, hence the valid() test.
    if (m_work.valid()) m_work.wait();
}

void PlannerComparison::Request(PlannerQuery query, bool wait) {
    // With A running and B pending, asking for A again drops B; otherwise Poll would discard A's
    // rows and start B.
    if (m_work.valid() && m_workQuery.SameQuery(query)) {
        m_pending.reset();
        if (wait) {
            m_work.wait();
            Poll();
        }
        return;
    }
    if (!m_work.valid() && m_hasRows && m_rowsQuery.SameQuery(query)) return;
    if (wait) {
        if (m_work.valid()) m_work.wait();  // its rows are for an older query
        m_work = {};
        m_pending.reset();
        m_rows = ComparePlanners(query);
        m_rowsQuery = KeyOf(query);
        m_hasRows = true;
        return;
    }
    if (m_work.valid()) {
        // The work under way finishes first (a future of std::async would
        // wait for it when dropped); this query starts after it.
        m_pending = std::move(query);
        return;
    }
    Launch(std::move(query));
}

// The grid stays 1 x 1, which SameQuery never looks at, so keeping a key costs no map copy.
PlannerQuery PlannerComparison::KeyOf(const PlannerQuery& query) {
    PlannerQuery key;
    key.start = query.start;
    key.goal = query.goal;
    key.options = query.options;
    key.terrain = query.terrain;
    key.revision = query.revision;
    return key;
}

void PlannerComparison::Launch(PlannerQuery query) {
    // The key must be taken before the move below hands the map to the worker.
    m_workQuery = KeyOf(query);
    m_work = std::async(std::launch::async, [owned = std::move(query)]() { return ComparePlanners(owned); });
}

bool PlannerComparison::Poll() {
    if (!m_work.valid()) return false;
    // A wait of zero only asks for the state, so Poll doesn't block a frame.
    if (m_work.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    // get() leaves m_work invalid, so IsBusy turns false and Launch can assign a new future
    // without waiting.
    std::vector<PlannerRow> rows = m_work.get();
    if (m_pending) {
        // Rows for a query no longer current: the newer one starts now.
        PlannerQuery next = std::move(*m_pending);
        m_pending.reset();
        Launch(std::move(next));
        return false;
    }
    m_rows = std::move(rows);
    m_rowsQuery = m_workQuery;
    m_hasRows = true;
    return true;
}

}  // namespace astar::inspect
