#pragma once
// What every planner of the library shares: its name, the figures it
// reports for one query, the optional painter hooks beyond Opened/Closed,
// and the cost rule for grids with dearer cells.
//
// The planners (one file each, all on the engine of planners.h):
//   astar           the hero's weighted A* (grid_astar.h)
//   dijkstra        uniform-cost search, optimal under the cost rule (dijkstra.h)
//   best-first      greedy best-first on the heuristic alone (best_first.h)
//   jps             jump point search without corner cutting (jps.h)
//   theta           Theta*, any-angle (theta_star.h)
//   jps+            jump point search over jump distances worked out once per map (jps_plus.h)
//   sg              subgoal graphs with a contraction hierarchy, built once per map (subgoal_graph.h)
//   floyd-warshall  a route read from the all-pairs table (floyd_warshall.h)
// planners.h runs any of them by name on one grid, whole or step by step.
//
// The cost rule (grid_search.h, StepCostInto and HasDearCells): a grid may
// have `int GetCost(int row, int col) const` (1 plain floor, 2..9 dearer).
// A step costs its length (1 straight, kSqrt2 diagonal, float) times the
// cost of the cell it enters. Grids without GetCost cost 1 everywhere.
//
// Painters: besides Opened(GridCoord) and Closed(GridCoord) a painter may
// have Scanned(GridCoord) (a cell that jump point search passed over while
// jumping) and ParentLine(GridCoord child, GridCoord parent) (a Theta*
// parent, possibly far away). Painters without them are simply not told.

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "path/grid_search.h"

namespace astar {

enum class PlannerKind { kAStar, kDijkstra, kBestFirst, kJps, kTheta, kJpsPlus, kSubgoalGraph, kFloydWarshall };

// The planners that search the grid as it is, without preprocessing: the
// rows of a planner comparison.
inline constexpr PlannerKind kPlannerCycle[] = {PlannerKind::kAStar, PlannerKind::kJps, PlannerKind::kTheta,
                                                PlannerKind::kDijkstra, PlannerKind::kBestFirst};

// Every planner, in the order a user of the demo cycles through them (G):
// the five above, then the two that preprocess the map.
inline constexpr PlannerKind kAllPlanners[] = {PlannerKind::kAStar,    PlannerKind::kJps,       PlannerKind::kTheta,
                                               PlannerKind::kDijkstra, PlannerKind::kBestFirst, PlannerKind::kJpsPlus,
                                               PlannerKind::kSubgoalGraph};

// The planner's name on command lines and in reports: "astar", "dijkstra",
// "best-first", "jps", "theta", "jps+", "sg".
inline const char* PlannerName(PlannerKind kind) {
    switch (kind) {
        case PlannerKind::kAStar: return "astar";
        case PlannerKind::kDijkstra: return "dijkstra";
        case PlannerKind::kBestFirst: return "best-first";
        case PlannerKind::kJps: return "jps";
        case PlannerKind::kTheta: return "theta";
        case PlannerKind::kJpsPlus: return "jps+";
        case PlannerKind::kSubgoalGraph: return "sg";
        case PlannerKind::kFloydWarshall: return "floyd-warshall";
    }
    return "astar";
}

// The searching planner of a name; nothing for an unknown name (exact,
// lower case). "floyd-warshall" is not among them: the table is a mode.
inline std::optional<PlannerKind> PlannerFromName(std::string_view name) {
    for (PlannerKind kind : kAllPlanners)
        if (name == PlannerName(kind)) return kind;
    return std::nullopt;
}

// Whether a planner may plan on a grid with dearer cells.
constexpr bool NeedsUniformCost(PlannerKind kind) {
    return kind == PlannerKind::kJps || kind == PlannerKind::kTheta || kind == PlannerKind::kJpsPlus ||
           kind == PlannerKind::kSubgoalGraph;
}

// Whether a planner works on the whole map once before its queries (and
// again after every change of the map).
constexpr bool NeedsPreprocessing(PlannerKind kind) {
    return kind == PlannerKind::kJpsPlus || kind == PlannerKind::kSubgoalGraph;
}

enum class PlanStatus {
    kPlanned,          // the planner asked for planned the query
    kFellBackToAStar,  // it needs uniform costs, the grid has dearer cells: A* planned instead
    kNoTable,          // floyd-warshall on a grid too large for its table: PlanOptions::fallback planned
    kPreprocessing,    // jps+ or sg still preprocessing the grid as it is: JPS planned instead
};

// How a query is planned.
struct PlanOptions {
    float weight = 1.0f;    // the hero's A*: factor on the heuristic
    int heuristicCalc = 1;  // the hero's A*: kHeuristicEuclidean or octile
    // The planner that plans when floyd-warshall has no table (a grid of
    // more than Planners::kMaxTableCells cells); it may fall back to A* in turn.
    PlannerKind fallback = PlannerKind::kAStar;
};

// The outcome of one query, the same figures for every planner.
struct PlanResult {
    PlannerKind requested = PlannerKind::kAStar;  // the planner asked for
    PlannerKind plannedBy = PlannerKind::kAStar;  // the planner that ran (A* after a fallback)
    PlanStatus status = PlanStatus::kPlanned;
    bool found = false;                  // a route from start to goal was found
    double cost = 0.0;                   // the route's cost (cells: the cost rule; theta: Euclidean lengths)
    std::vector<GridCoord> cells;        // the route cell by cell, start to goal; empty when not found
    std::vector<GridCoord> waypoints;    // its corners, start and goal included (jps: jump points and
                                         // turning cells; theta: line-of-sight parents)
    long expansions = 0;                 // cells taken off the open list, the goal included
    long touched = 0;                    // pushes onto the open list, the start's included
    long scanned = 0;                    // jps: cells passed over while jumping; 0 for the others
    int steps = 0;                       // calls that advanced the query (frames, when sliced)
    double microseconds = 0.0;           // real time spent in the planner, summed over its steps
};

// The line callers print when the planner asked for could not plan, e.g.
// "jps needs uniform costs: the map has dearer cells; planned with astar".
// Empty when it planned.
inline std::string PlanStatusMessage(const PlanResult& result) {
    if (result.status == PlanStatus::kPlanned) return {};
    if (result.status == PlanStatus::kPreprocessing)
        return std::string(PlannerName(result.requested)) + " is preprocessing the map; planned with " +
               PlannerName(result.plannedBy);
    if (result.status == PlanStatus::kNoTable)
        return std::string(PlannerName(result.requested)) + ": the map is too large for its table; planned with " +
               PlannerName(result.plannedBy);
    return std::string(PlannerName(result.requested)) + " needs uniform costs: the map has dearer cells; planned with " +
           PlannerName(result.plannedBy);
}

// --- route costs -------------------------------------------------------------

// The cost of one step in a direction into `to`: StepCostInto (grid_search.h).
template <class Grid>
float MoveCost(const Grid& grid, GridCoord to, int direction) {
    return StepCostInto(grid, direction, to);
}

// The direction (0..7) of a step between two adjacent cells.
inline int StepDirection(GridCoord from, GridCoord to) {
    for (int direction = 0; direction < 8; ++direction)
        if (from.Neighbor(direction) == to) return direction;
    return -1;
}

// Sum of the (float) step costs of a chain of adjacent cells, in double:
// the one route cost of every cell route (planners, the movement's
// statistics, the lab).
template <class Grid>
double CellRouteCost(const Grid& grid, const std::vector<GridCoord>& cells) {
    double cost = 0.0;
    for (size_t i = 1; i < cells.size(); ++i)
        cost += static_cast<double>(MoveCost(grid, cells[i], StepDirection(cells[i - 1], cells[i])));
    return cost;
}

// Sum of the Euclidean lengths between consecutive cell centres, in double.
inline double SegmentRouteCost(const std::vector<GridCoord>& waypoints) {
    double cost = 0.0;
    for (size_t i = 1; i < waypoints.size(); ++i) {
        const double dr = waypoints[i].row - waypoints[i - 1].row;
        const double dc = waypoints[i].col - waypoints[i - 1].col;
        cost += std::sqrt(dr * dr + dc * dc);
    }
    return cost;
}

// The corners of a chain of adjacent cells: its ends and every cell where
// the direction changes.
inline std::vector<GridCoord> RouteCorners(const std::vector<GridCoord>& cells) {
    std::vector<GridCoord> corners;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i == 0 || i + 1 == cells.size() ||
            StepDirection(cells[i - 1], cells[i]) != StepDirection(cells[i], cells[i + 1]))
            corners.push_back(cells[i]);
    }
    return corners;
}

// The cells of a route made of straight and diagonal runs between corners
// (each pair of consecutive corners in one row, one column or on one
// diagonal), start to goal.
inline std::vector<GridCoord> CellsAlongRuns(const std::vector<GridCoord>& corners) {
    std::vector<GridCoord> cells;
    if (corners.empty()) return cells;
    cells.push_back(corners.front());
    for (size_t i = 1; i < corners.size(); ++i) {
        GridCoord cell = corners[i - 1];
        const int dr = (corners[i].row > cell.row) - (corners[i].row < cell.row);
        const int dc = (corners[i].col > cell.col) - (corners[i].col < cell.col);
        while (cell != corners[i]) {
            cell = GridCoord{cell.row + dr, cell.col + dc};
            cells.push_back(cell);
        }
    }
    return cells;
}

// --- painting ----------------------------------------------------------------

// What a planner paints with: Opened(cell) for every cell put onto the open
// list, Closed(cell) for every cell expanded; optionally Scanned and
// ParentLine (below).
template <class Painter>
concept SearchPainter = requires(Painter& painter, GridCoord cell) {
    painter.Opened(cell);
    painter.Closed(cell);
};

template <class Painter>
void PaintScanned(Painter& painter, GridCoord cell) {
    if constexpr (requires { painter.Scanned(cell); }) painter.Scanned(cell);
}

template <class Painter>
constexpr bool kPaintsScans = requires(Painter& painter) { painter.Scanned(GridCoord{}); };

template <class Painter>
void PaintParentLine(Painter& painter, GridCoord child, GridCoord parent) {
    if constexpr (requires { painter.ParentLine(child, parent); }) painter.ParentLine(child, parent);
}

// A painter that keeps every event in order: what a display replays frame
// by frame, and what the tests look at.
struct PaintEvent {
    enum Kind { kOpened, kClosed, kScanned, kParentLine } kind;
    GridCoord cell;    // the cell painted (the child for a parent line)
    GridCoord parent;  // the parent of a parent line; kNoCell otherwise

    friend bool operator==(const PaintEvent&, const PaintEvent&) = default;
};

struct RecordingPainter {
    std::vector<PaintEvent> events;
    void Opened(GridCoord cell) { events.push_back({PaintEvent::kOpened, cell, kNoCell}); }
    void Closed(GridCoord cell) { events.push_back({PaintEvent::kClosed, cell, kNoCell}); }
    void Scanned(GridCoord cell) { events.push_back({PaintEvent::kScanned, cell, kNoCell}); }
    void ParentLine(GridCoord child, GridCoord parent) { events.push_back({PaintEvent::kParentLine, child, parent}); }
};

}  // namespace astar
