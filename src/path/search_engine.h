#pragma once
// The engine every planner runs on: a planner searches in a SearchSpace
// (search_space.h) and the engine starts it, steps it and gives its result,
// counting the same figures the same way for every planner (PlanResult:
// expansions and pushes as the space counts them, scanned cells, steps and
// real time).
//
// A planner is a class with
//   static constexpr PlannerKind kKind;
//   Planner(const Grid& grid, SearchSpace& space);      // per grid (may preprocess)
//   void Start(GridCoord start, GridCoord goal, const PlanOptions& options, bool dearCells);
//   template <SearchPainter P> SearchStep Step(P& painter, long budget);
//   bool IsFinished() const;
//   void FillRoute(PlanResult& result) const;           // found, cells, waypoints, cost
// Start is called after the space's Begin for the grid: the planner puts
// its start onto the open list (OpenHeap from SearchSpace::BeginStep,
// counting the push in Counts().touched) and expands nothing. Step expands
// up to `budget` nodes (at least one), counting each node taken off the open
// list in Counts().expansions (the goal included), each push in touched and
// the cells it passes over between nodes in scanned; it returns kExpanded
// while the query goes on, kGoalReached or kExhausted once it ended (and
// again on every later call). A planner that needs uniform costs says so in
// NeedsUniformCost (planner_result.h); Planners never starts it on a grid
// with dear cells (it plans with A* instead), while an EngineSearch runs the
// one planner it was made with.
//
//   JpsSearch<WallGrid> jps(grid);            // EngineSearch<JpsPlanner<WallGrid>>
//   PlanResult result = jps.Run(start, goal);
//
// Planners (planners.h) runs every planner by kind on one grid with one
// shared space.

#include <chrono>
#include <limits>
#include <utility>

#include "path/grid_search.h"
#include "path/planner_result.h"
#include "path/preprocess_figures.h"
#include "path/search_space.h"

namespace astar {

// A step's budget that no query reaches: run to the end.
inline constexpr long kWholeQuery = std::numeric_limits<long>::max();

// The engine's figures of the query under way: the space's counts, and
// the steps and real time that the engine measured.
class QueryFigures {
public:
    void Begin() {
        m_steps = 0;
        m_microseconds = 0.0;
    }

    // Runs one step of a planner, timed (steady clock, independent of any
    // game clock) and counted.
    template <class Planner, class Painter>
    SearchStep Step(Planner& planner, Painter& painter, long budget) {
        if (planner.IsFinished()) return planner.Step(painter, budget);
        const auto start = std::chrono::steady_clock::now();
        const SearchStep step = planner.Step(painter, budget < 1 ? 1 : budget);
        m_microseconds += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++m_steps;
        return step;
    }
    int GetSteps() const { return m_steps; }
    double GetMicroseconds() const { return m_microseconds; }
    // Time spent outside a step (a table build counted in a query's time).
    void AddMicroseconds(double microseconds) { m_microseconds += microseconds; }

    // The counts and times into a result.
    void Fill(PlanResult& result, const SearchSpace& space) const {
        result.expansions = space.Counts().expansions;
        result.touched = space.Counts().touched;
        result.scanned = space.Counts().scanned;
        result.steps = m_steps;
        result.microseconds = m_microseconds;
    }

private:
    int m_steps = 0;
    double m_microseconds = 0.0;
};

// A planner that works on the map once before its queries and keeps its
// own storage (jps+, sg: jps_plus.h, subgoal_graph.h), on the engine's
// interface: it is preprocessed when made, and its counts are copied into
// the space's after every step. Search has
// Preprocess(grid), Start(start, goal), Step(painter), IsFinished(),
// Result() and GetPreprocessFigures().
template <class Search, PlannerKind kPlannerKind>
class PreprocessingPlanner {
public:
    static constexpr PlannerKind kKind = kPlannerKind;

    template <class Grid>
    PreprocessingPlanner(const Grid& grid, SearchSpace& space) : m_space(&space) {
        m_search.Preprocess(grid);
    }
    // One on a search preprocessed elsewhere (background_preprocess.h).
    PreprocessingPlanner(Search&& built, SearchSpace& space) : m_space(&space), m_search(std::move(built)) {}

    void Start(GridCoord start, GridCoord goal, const PlanOptions&, bool) {
        m_search.Start(start, goal);
        m_result = PlanResult{};
        if (m_search.IsFinished()) Collect();
    }

    template <class Painter>
    SearchStep Step(Painter& painter, long budget) {
        for (long done = 0; done < budget && !m_search.IsFinished(); ++done) m_search.Step(painter);
        Collect();
        if (!m_search.IsFinished()) return SearchStep::kExpanded;
        return m_result.found ? SearchStep::kGoalReached : SearchStep::kExhausted;
    }

    bool IsFinished() const { return m_search.IsFinished(); }

    void FillRoute(PlanResult& result) const {
        result.found = m_result.found;
        result.cost = m_result.cost;
        result.cells = m_result.cells;
        result.waypoints = m_result.waypoints;
    }

    const PreprocessFigures& GetPreprocessFigures() const { return m_search.GetPreprocessFigures(); }
    size_t GetMemoryBytes() const { return m_search.GetPreprocessFigures().bytes; }
    const Search& GetSearch() const { return m_search; }

private:
    void Collect() {
        m_result = m_search.Result();
        m_space->Counts().expansions = m_result.expansions;
        m_space->Counts().touched = m_result.touched;
        m_space->Counts().scanned = m_result.scanned;
    }

    SearchSpace* m_space;
    Search m_search;
    PlanResult m_result;
};

// One planner with a search space of its own (or a borrowed one).
template <class Planner>
class EngineSearch {
public:
    template <class Grid>
    explicit EngineSearch(const Grid& grid) : m_rows(grid.GetRows()), m_columns(grid.GetColumns()),
                                              m_dearCells(HasDearCells(grid)), m_planner(grid, m_ownSpace) {}
    template <class Grid>
    EngineSearch(const Grid& grid, SearchSpace& space)
        : m_rows(grid.GetRows()), m_columns(grid.GetColumns()), m_dearCells(HasDearCells(grid)),
          m_space(&space), m_planner(grid, space) {}
    EngineSearch(const EngineSearch&) = delete;
    EngineSearch& operator=(const EngineSearch&) = delete;

    void Start(GridCoord start, GridCoord goal, const PlanOptions& options = PlanOptions()) {
        m_space->Begin(m_rows, m_columns);
        m_figures.Begin();
        m_planner.Start(start, goal, options, m_dearCells);
    }

    template <SearchPainter Painter = NoPainter>
    SearchStep Step(Painter&& painter = Painter(), long budget = 1) {
        return m_figures.Step(m_planner, painter, budget);
    }

    bool IsFinished() const { return m_planner.IsFinished(); }

    PlanResult Result() const {
        PlanResult result;
        result.requested = result.plannedBy = Planner::kKind;
        m_planner.FillRoute(result);
        m_figures.Fill(result, *m_space);
        return result;
    }

    template <SearchPainter Painter = NoPainter>
    PlanResult Run(GridCoord start, GridCoord goal, Painter&& painter = Painter()) {
        Start(start, goal);
        Step(painter, kWholeQuery);
        return Result();
    }

    Planner& GetPlanner() { return m_planner; }
    SearchSpace& GetSpace() { return *m_space; }

private:
    int m_rows;
    int m_columns;
    bool m_dearCells;
    SearchSpace m_ownSpace;
    SearchSpace* m_space = &m_ownSpace;
    Planner m_planner;
    QueryFigures m_figures;
};

}  // namespace astar
