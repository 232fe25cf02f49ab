#pragma once
// Every planner of the library behind one interface, chosen by name, on one
// grid: whole queries for tools and benchmarks, or one expansion a call for
// a display that paints the search frame by frame.
//
//   Planners<WallGrid> planners(grid);           // the grid must outlive it
//   PlanResult r = planners.Plan(PlannerKind::kJps, start, goal);
//
//   planners.Start(*PlannerFromName("theta"), start, goal);
//   while (!planners.IsFinished()) planners.Step(painter);   // one a frame
//   PlanResult r = planners.Result();
//
// "astar" is the hero's weighted A* exactly as the demo runs it
// (ExpandNextNode of grid_search.h), weight and heuristic from PlanOptions
// (default 1 and octile). JPS and Theta* need uniform costs: on a grid with
// dearer cells they do not run, A* plans instead, and the result says so
// (PlanStatus::kFellBackToAStar, PlanStatusMessage).
//
// Each planner's search state (node storage, JPS's bit rows) is made on
// first use and kept for the next query. Make a new Planners after the grid
// changes.

#include <memory>

#include "path/best_first.h"
#include "path/dijkstra.h"
#include "path/grid_search.h"
#include "path/jps.h"
#include "path/jps_plus.h"
#include "path/planner_result.h"
#include "path/preprocess_figures.h"
#include "path/search_records.h"
#include "path/subgoal_graph.h"
#include "path/theta_star.h"

namespace astar {

struct PlanOptions {
    float weight = 1.0f;  // the hero's A*: factor on the heuristic
    int heuristicCalc = 1;  // the hero's A*: kHeuristicEuclidean or octile
};

// The hero's A* (ExpandNextNode, unchanged) with the step interface of the
// other planners.
template <class Grid>
class HeroAStarSearch {
public:
    explicit HeroAStarSearch(const Grid& grid) : m_grid(grid) {}

    void Start(GridCoord start, GridCoord goal, const PlanOptions& options = PlanOptions()) {
        m_records.Begin(m_grid.GetRows(), m_grid.GetColumns(), start, goal);
        m_goal = SearchGoal{goal, options.weight, options.heuristicCalc};
        if (!IsPlannableQuery(m_grid, start, goal)) {
            m_records.FinishWithoutRoute();
            return;
        }
        m_records.NoteWritten(start);
        OpenStartNode(m_records.Node(start), m_goal, m_records.Open());
    }

    template <class Painter = NoPainter>
    SearchStep Step(Painter&& painter = Painter()) {
        if (m_records.IsFinished()) return m_records.IsFound() ? SearchStep::kGoalReached : SearchStep::kExhausted;
        struct Counting {
            SearchRecords& records;
            Painter& painter;
            void Opened(GridCoord cell) {
                records.NoteWritten(cell);
                painter.Opened(cell);
            }
            void Closed(GridCoord cell) { painter.Closed(cell); }
        } counting{m_records, painter};
        auto nodeAt = [this](GridCoord cell) -> PathNode& { return m_records.Node(cell); };
        PathNode* popped = nullptr;
        const SearchStep step = ExpandNextNode(m_grid, nodeAt, m_records.Open(), m_goal, counting, popped);
        if (step == SearchStep::kExhausted) {
            m_records.FinishWithoutRoute();
            return step;
        }
        m_records.CountExpansion();
        if (step == SearchStep::kGoalReached) m_records.FinishAtGoal();
        return step;
    }

    bool IsFinished() const { return m_records.IsFinished(); }

    PlanResult Result() const {
        PlanResult result = m_records.Figures(PlannerKind::kAStar);
        result.cells = m_records.ParentChain();
        result.cost = CellRouteCost(m_grid, result.cells);
        result.waypoints = RouteCorners(result.cells);
        return result;
    }

private:
    const Grid& m_grid;
    SearchGoal m_goal{kNoCell, 1.0f, 1};
    SearchRecords m_records;
};

template <class Grid>
class Planners {
public:
    explicit Planners(const Grid& grid) : m_grid(grid) {}

    // Starts a query with a planner; JPS and Theta* on a grid with dearer
    // cells start the hero's A* instead. Both ends inside the grid and the
    // goal a floor cell, or the query ends at once without a route.
    void Start(PlannerKind kind, GridCoord start, GridCoord goal, const PlanOptions& options = PlanOptions()) {
        m_requested = kind;
        m_running = kind;
        if (NeedsUniformCost(kind) && HasDearerCellsCached()) m_running = PlannerKind::kAStar;
        switch (m_running) {
            case PlannerKind::kAStar: Get(m_astar).Start(start, goal, options); break;
            case PlannerKind::kDijkstra: Get(m_dijkstra).Start(start, goal); break;
            case PlannerKind::kBestFirst: Get(m_bestFirst).Start(start, goal); break;
            case PlannerKind::kJps: Get(m_jps).Start(start, goal); break;
            case PlannerKind::kTheta: Get(m_theta).Start(start, goal); break;
            case PlannerKind::kJpsPlus: JpsPlus().Start(start, goal); break;
            case PlannerKind::kSubgoalGraph: Subgoals().Start(start, goal); break;
        }
    }

    // One expansion of the query in progress (see each planner's Step);
    // kExhausted before the first Start.
    template <class Painter = NoPainter>
    SearchStep Step(Painter&& painter = Painter()) {
        if (m_running == PlannerKind::kAStar && !m_astar) return SearchStep::kExhausted;
        switch (m_running) {
            case PlannerKind::kAStar: return m_astar->Step(painter);
            case PlannerKind::kDijkstra: return m_dijkstra->Step(painter);
            case PlannerKind::kBestFirst: return m_bestFirst->Step(painter);
            case PlannerKind::kJps: return m_jps->Step(painter);
            case PlannerKind::kTheta: return m_theta->Step(painter);
            case PlannerKind::kJpsPlus: return m_jpsPlus->Step(painter);
            case PlannerKind::kSubgoalGraph: return m_subgoals->Step(painter);
        }
        return SearchStep::kExhausted;
    }

    bool IsFinished() const {
        switch (m_running) {
            case PlannerKind::kAStar: return !m_astar || m_astar->IsFinished();
            case PlannerKind::kDijkstra: return !m_dijkstra || m_dijkstra->IsFinished();
            case PlannerKind::kBestFirst: return !m_bestFirst || m_bestFirst->IsFinished();
            case PlannerKind::kJps: return !m_jps || m_jps->IsFinished();
            case PlannerKind::kTheta: return !m_theta || m_theta->IsFinished();
            case PlannerKind::kJpsPlus: return !m_jpsPlus || m_jpsPlus->IsFinished();
            case PlannerKind::kSubgoalGraph: return !m_subgoals || m_subgoals->IsFinished();
        }
        return true;
    }

    // The figures of the query in progress or ended; the route once ended.
    PlanResult Result() const {
        PlanResult result;
        switch (m_running) {
            case PlannerKind::kAStar: result = m_astar ? m_astar->Result() : PlanResult{}; break;
            case PlannerKind::kDijkstra: result = m_dijkstra->Result(); break;
            case PlannerKind::kBestFirst: result = m_bestFirst->Result(); break;
            case PlannerKind::kJps: result = m_jps->Result(); break;
            case PlannerKind::kTheta: result = m_theta->Result(); break;
            case PlannerKind::kJpsPlus: result = m_jpsPlus->Result(); break;
            case PlannerKind::kSubgoalGraph: result = m_subgoals->Result(); break;
        }
        result.requested = m_requested;
        result.plannedBy = m_running;
        result.status = m_requested == m_running ? PlanStatus::kPlanned : PlanStatus::kFellBackToAStar;
        return result;
    }

    // A whole query.
    template <class Painter = NoPainter>
    PlanResult Plan(PlannerKind kind, GridCoord start, GridCoord goal, Painter&& painter = Painter(),
                    const PlanOptions& options = PlanOptions()) {
        Start(kind, start, goal, options);
        while (!IsFinished()) Step(painter);
        return Result();
    }

    const Grid& GetGrid() const { return m_grid; }

    // The work a planner does on the map before its queries (jps+, sg):
    // done now if it is not done yet, and its figures. Zero for the others,
    // and on a grid with dearer cells, where A* plans instead.
    PreprocessFigures Preprocess(PlannerKind kind) {
        if (NeedsUniformCost(kind) && HasDearerCellsCached()) return {};
        if (kind == PlannerKind::kJpsPlus) return JpsPlus().GetPreprocessFigures();
        if (kind == PlannerKind::kSubgoalGraph) return Subgoals().GetPreprocessFigures();
        return {};
    }

private:
    template <class Search>
    Search& Get(std::unique_ptr<Search>& search) {
        if (!search) search = std::make_unique<Search>(m_grid);
        return *search;
    }
    SubgoalGraph& Subgoals() {
        if (!m_subgoals) {
            m_subgoals = std::make_unique<SubgoalGraph>();
            m_subgoals->Preprocess(m_grid);
        }
        return *m_subgoals;
    }
    JpsPlusSearch& JpsPlus() {
        if (!m_jpsPlus) {
            m_jpsPlus = std::make_unique<JpsPlusSearch>();
            m_jpsPlus->Preprocess(m_grid);
        }
        return *m_jpsPlus;
    }
    bool HasDearerCellsCached() {
        if (m_dearer < 0) m_dearer = HasDearerCells(m_grid) ? 1 : 0;
        return m_dearer == 1;
    }

    const Grid& m_grid;
    PlannerKind m_requested = PlannerKind::kAStar;
    PlannerKind m_running = PlannerKind::kAStar;
    int m_dearer = -1;  // whether the grid has dearer cells; -1 until asked
    std::unique_ptr<HeroAStarSearch<Grid>> m_astar;
    std::unique_ptr<DijkstraSearch<Grid>> m_dijkstra;
    std::unique_ptr<BestFirstSearch<Grid>> m_bestFirst;
    std::unique_ptr<JpsSearch<Grid>> m_jps;
    std::unique_ptr<ThetaStarSearch<Grid>> m_theta;
    std::unique_ptr<JpsPlusSearch> m_jpsPlus;
    std::unique_ptr<SubgoalGraph> m_subgoals;
};

}  // namespace astar
