#pragma once
// Every planner of the library behind one interface, chosen by kind, on one
// grid and one search space: whole queries for tools and benchmarks, or a
// query sliced across frames for a display or a game.
//
//   Planners<WallGrid> planners(grid);           // the grid must outlive it
//   PlanResult r = planners.Plan(PlannerKind::kJps, start, goal);
//   PlanResult w = planners.Plan(PlannerKind::kAStar, start, goal, PlanOptions{1.5f, 1});
//
//   planners.Start(*PlannerFromName("theta"), start, goal);
//   while (!planners.IsFinished()) planners.Step(painter, 64);  // 64 expansions a frame
//   PlanResult r = planners.Result();
//
// The engine (search_engine.h) counts, for every planner alike, what
// PlanResult reports: expansions, pushes onto the open list (touched),
// cells passed over (scanned), steps and real time. The fall back is
// decided here, once, in Start: JPS and Theta* need uniform costs, so on a
// grid with dear cells A* plans instead (PlanStatus::kFellBackToAStar);
// floyd-warshall on a grid of more than kMaxTableCells cells has no table,
// and PlanOptions::fallback plans instead (PlanStatus::kNoTable). Callers
// read the status (PlanStatusMessage) and never decide it themselves.
//
// "astar" is the hero's weighted A* exactly as the demo runs it, weight and
// heuristic from PlanOptions (default 1 and octile).
//
// Storage. All planners share one SearchSpace (search_space.h): on a
// 512 x 512 grid about 9.4 MB for A* (nodes, heap, positions, the
// heuristic table), and JPS adds its far parents and turning cells (2 MB)
// and its bit rows and columns (0.2 MB); GetMemoryBytes tells. A Planners
// may borrow a space instead of owning one, so that many searchers that
// plan in turn share a few spaces (one per search under way); a query
// keeps the space from Start until its Result is read.
//
// A planner's per-grid data (JPS's bit rows, the jump distances of jps+, the
// subgoal graph of sg, the Floyd-Warshall table) is made on first use. After the grid changes, call OnGridChanged (or make a
// new Planners); a query under way must then be started again, except the
// A* family, which reads the grid as it goes.
//
// How a planner joins:
//   1. a PlannerKind, a name and a title (planner_result.h, planner_title.h),
//      and kAllPlanners if command lines may name it;
//   2. the planner interface of search_engine.h: Start / Step(painter,
//      budget) / IsFinished / FillRoute, searching in the SearchSpace it is
//      given (CompactNode, OpenHeap, FarParentNodes for far parents and
//      turning cells) and counting there what it expands, pushes and scans;
//      a planner that keeps storage of its own joins through
//      PreprocessingPlanner (jps+ and sg do, for now) and its counts are
//      copied in after each of its steps;
//   3. its fall back: NeedsUniformCost (planner_result.h) if it needs
//      uniform costs (Resolve below then plans with A* on dear ground);
//   4. a member and a case in Dispatch (both), and in GetNode if its nodes
//      are the space's; OnGridChanged drops what it made from the grid.

#include <memory>
#include <utility>

#include "path/background_preprocess.h"
#include "path/best_first.h"
#include "path/dijkstra.h"
#include "path/floyd_warshall.h"
#include "path/grid_astar.h"
#include "path/grid_search.h"
#include "path/jps.h"
#include "path/jps_plus.h"
#include "path/planner_result.h"
#include "path/preprocess_figures.h"
#include "path/search_engine.h"
#include "path/search_space.h"
#include "path/subgoal_graph.h"
#include "path/theta_star.h"

namespace astar {

template <class Grid>
class Planners {
public:
    static constexpr int kMaxTableCells = FloydWarshallPlanner<Grid>::kMaxCells;

    explicit Planners(const Grid& grid) : m_grid(grid) {}
    // Searches in a borrowed space, which must outlive this object.
    Planners(const Grid& grid, SearchSpace& space) : m_grid(grid), m_space(&space) {}
    Planners(const Planners&) = delete;
    Planners& operator=(const Planners&) = delete;

    // The planner that runs a query asked of `kind`, and why (the one place
    // the fall back is decided).
    std::pair<PlannerKind, PlanStatus> Resolve(PlannerKind kind, const PlanOptions& options = PlanOptions()) {
        PlanStatus status = PlanStatus::kPlanned;
        if (kind == PlannerKind::kFloydWarshall && !Table().HasTable()) {
            kind = options.fallback == PlannerKind::kFloydWarshall ? PlannerKind::kAStar : options.fallback;
            status = PlanStatus::kNoTable;
        }
        if (NeedsUniformCost(kind) && HasDearCellsCached()) {
            kind = PlannerKind::kAStar;
            if (status == PlanStatus::kPlanned) status = PlanStatus::kFellBackToAStar;
        }
        if (IsPreprocessing(kind)) {
            kind = PlannerKind::kJps;
            status = PlanStatus::kPreprocessing;
        }
        return {kind, status};
    }

    // Starts a query: both ends inside the grid and the goal a floor cell,
    // or the query ends at once without a route. Nothing is expanded.
    void Start(PlannerKind kind, GridCoord start, GridCoord goal, const PlanOptions& options = PlanOptions()) {
        m_requested = kind;
        StartPreprocessing(kind);
        std::tie(m_running, m_status) = Resolve(kind, options);
        m_started = true;
        m_startCell = start;
        m_goalCell = goal;
        m_options = options;
        m_space->Begin(m_grid.GetRows(), m_grid.GetColumns());
        m_serial = m_space->GetQuerySerial();
        m_figures.Begin();
        const bool dear = HasDearCellsCached();
        Dispatch([&](auto& planner) { planner.Start(start, goal, options, dear); });
    }

    // The hero's A* under way: the weight and heuristic of its expansions
    // from now on. The other planners ignore it.
    void SetWeighting(float weight, int heuristicCalc) {
        if (m_started && m_running == PlannerKind::kAStar) Get(m_astar).SetWeighting(weight, heuristicCalc);
    }

    // Up to `budget` expansions of the query under way (at least one; a
    // floyd-warshall read is one step); kExpanded while it goes on, else
    // how it ended. kExhausted before the first Start.
    //
    // A query whose borrowed space another query has taken since (a shared
    // space) starts again here, from the beginning.
    template <SearchPainter Painter>
    SearchStep Step(Painter&& painter, long budget = 1) {
        if (!m_started) return SearchStep::kExhausted;
        if (m_space->GetQuerySerial() != m_serial) Start(m_requested, m_startCell, m_goalCell, m_options);
        SearchStep step = SearchStep::kExhausted;
        const bool dear = HasDearCellsCached();
        Dispatch([&](auto& planner) {
            // The A* family reads the grid as it goes: after a change of the
            // grid it costs steps as the grid does now.
            if constexpr (requires { planner.SetDearCells(dear); }) planner.SetDearCells(dear);
            step = m_figures.Step(planner, painter, budget);
        });
        return step;
    }
    SearchStep Step() {
        NoPainter none;
        return Step(none);
    }

    bool IsFinished() const {
        if (!m_started) return true;
        bool finished = true;
        Dispatch([&](const auto& planner) { finished = planner.IsFinished(); });
        return finished;
    }

    // The figures of the query under way or ended; the route once ended.
    PlanResult Result() const {
        PlanResult result;
        if (!m_started) return result;
        Dispatch([&](const auto& planner) {
            if (planner.IsFinished()) planner.FillRoute(result);
        });
        m_figures.Fill(result, *m_space);
        result.requested = m_requested;
        result.plannedBy = m_running;
        result.status = m_status;
        return result;
    }

    // A whole query.
    PlanResult Plan(PlannerKind kind, GridCoord start, GridCoord goal, const PlanOptions& options = PlanOptions()) {
        NoPainter none;
        return Plan(kind, start, goal, none, options);
    }
    template <SearchPainter Painter>
    PlanResult Plan(PlannerKind kind, GridCoord start, GridCoord goal, Painter&& painter,
                    const PlanOptions& options = PlanOptions()) {
        Start(kind, start, goal, options);
        Step(painter, kWholeQuery);
        return Result();
    }

    // The node of a cell as the query under way or last run left it.
    PathNode GetNode(GridCoord cell) const {
        if (!m_started) {
            PathNode node;
            node.Reset(cell);
            return node;
        }
        switch (m_running) {
            case PlannerKind::kAStar: return m_astar->GetNode(cell);
            case PlannerKind::kDijkstra: return m_dijkstra->GetNode(cell);
            case PlannerKind::kBestFirst: return m_bestFirst->GetNode(cell);
            case PlannerKind::kJps: return ViewCellNode<CellOrder::kAStar>(*m_space, cell, {m_goalCell, 1.0f, 1}, false);
            case PlannerKind::kTheta:
                return ViewCellNode<CellOrder::kAStar>(*m_space, cell, {m_goalCell, 1.0f, kHeuristicEuclidean}, false);
            case PlannerKind::kJpsPlus:
            case PlannerKind::kSubgoalGraph:
            case PlannerKind::kFloydWarshall: break;
        }
        PathNode node;
        node.Reset(cell);
        return node;
    }
    // Nodes on the open and on the closed list of that query.
    size_t GetOpenListSize() const { return m_started && SearchesInTheSpace(m_running) ? m_space->OpenListSize() : 0; }
    int CountClosedNodes() const {
        if (!m_started || !SearchesInTheSpace(m_running)) return 0;
        int closed = 0;
        const size_t cells = m_space->CellCount();
        for (uint32_t index = 0; index < cells; ++index)
            closed += m_space->IsTouched(index) && (m_space->Nodes()[index].state & CompactNode::kClosed) ? 1 : 0;
        return closed;
    }

    // The Floyd-Warshall planner, its table built now if it is not yet
    // (none on a grid of more than kMaxTableCells cells).
    const FloydWarshallPlanner<Grid>& Table() { return Get(m_table); }
    bool HasBuiltTable() const { return m_table != nullptr && m_table->HasTable(); }

    // Ends the query under way without a result: every node untouched.
    void Abandon() {
        m_started = false;
        m_space->Begin(m_grid.GetRows(), m_grid.GetColumns());
    }
    bool IsStarted() const { return m_started; }
    PlannerKind GetRunning() const { return m_running; }
    // The counts, steps and time of the query under way, without building its route.
    const SearchCounts& GetCounts() const { return m_space->Counts(); }
    const QueryFigures& GetFigures() const { return m_figures; }
    // Drops the Floyd-Warshall table (a table read under way ends).
    void ReleaseTable() {
        if (m_running == PlannerKind::kFloydWarshall) m_started = false;
        m_table.reset();
    }

    // Drops what was made from the grid (JPS's bit rows, the preprocessing
    // of jps+ and sg, the table, whether it has dear cells), to be made
    // again from the grid as it is now. A query of one of those planners
    // under way ends without a result (IsStarted turns false); the others'
    // queries go on.
    void OnGridChanged() {
        // A query of a planner made from the grid ends without a result.
        if (m_running == PlannerKind::kJps || m_running == PlannerKind::kJpsPlus ||
            m_running == PlannerKind::kSubgoalGraph || m_running == PlannerKind::kFloydWarshall)
            m_started = false;
        m_jps.reset();
        m_jpsPlus.reset();
        m_subgoals.reset();
        m_table.reset();
        m_dear = -1;
        ++m_revision;  // builds under way are for the walls as they were
    }

    // Has jps+ and sg preprocess through `run` (another thread, say) from
    // now on: until a build for the grid as it is now is done, their
    // queries are planned by JPS (PlanStatus::kPreprocessing). Without it
    // they preprocess within the first query that needs it.
    void SetPreprocessExecutor(PreprocessExecutor run) {
        m_jpsPlusBuild = std::make_unique<BackgroundPreprocess<JpsPlusSearch>>(run);
        m_subgoalBuild = std::make_unique<BackgroundPreprocess<SubgoalGraph>>(std::move(run));
    }
    // Takes the builds done for the grid as it is now; those for walls
    // since changed are dropped.
    void CollectPreprocessing() {
        if (m_jpsPlusBuild && !m_jpsPlus)
            if (auto built = m_jpsPlusBuild->Take(m_revision))
                m_jpsPlus = std::make_unique<PreprocessingPlanner<JpsPlusSearch, PlannerKind::kJpsPlus>>(
                    std::move(*built), *m_space);
        if (m_subgoalBuild && !m_subgoals)
            if (auto built = m_subgoalBuild->Take(m_revision))
                m_subgoals = std::make_unique<PreprocessingPlanner<SubgoalGraph, PlannerKind::kSubgoalGraph>>(
                    std::move(*built), *m_space);
    }
    // Takes the builds done, then starts a build of `kind`'s preprocessing
    // (jps+ or sg) of the grid as it is now through the executor, unless it
    // is done, started already, or the grid has dear cells (A* plans then).
    // Nothing for the other planners, or without an executor.
    void StartPreprocessing(PlannerKind kind) {
        CollectPreprocessing();
        if (m_jpsPlusBuild && kind == PlannerKind::kJpsPlus && !m_jpsPlus && !HasDearCellsCached())
            m_jpsPlusBuild->Start(m_grid, m_revision);
        if (m_subgoalBuild && kind == PlannerKind::kSubgoalGraph && !m_subgoals && !HasDearCellsCached())
            m_subgoalBuild->Start(m_grid, m_revision);
    }
    // How far that build has got (0 to 100) while IsBuilding(kind); else -1.
    int GetPreprocessPercent(PlannerKind kind) const {
        if (!IsBuilding(kind)) return -1;
        return kind == PlannerKind::kJpsPlus ? m_jpsPlusBuild->GetPercent(m_revision)
                                             : m_subgoalBuild->GetPercent(m_revision);
    }
    // Whether a build of `kind`'s preprocessing of the grid as it is now is
    // under way, handed to the executor and not done yet.
    bool IsBuilding(PlannerKind kind) const {
        if (kind == PlannerKind::kJpsPlus) return m_jpsPlusBuild && !m_jpsPlus && m_jpsPlusBuild->IsBuilding(m_revision);
        if (kind == PlannerKind::kSubgoalGraph)
            return m_subgoalBuild && !m_subgoals && m_subgoalBuild->IsBuilding(m_revision);
        return false;
    }
    // Whether `kind` (jps+ or sg) waits for its preprocessing of the grid
    // as it is now, handed to the executor.
    bool IsPreprocessing(PlannerKind kind) const {
        if (kind == PlannerKind::kJpsPlus) return m_jpsPlusBuild && !m_jpsPlus;
        if (kind == PlannerKind::kSubgoalGraph) return m_subgoalBuild && !m_subgoals;
        return false;
    }


    const Grid& GetGrid() const { return m_grid; }
    // What jps+ and sg worked out from the grid, for a display; null before
    // their preprocessing ran.
    const JpsPlusSearch* GetJpsPlus() const { return m_jpsPlus ? &m_jpsPlus->GetSearch() : nullptr; }
    const SubgoalGraph* GetSubgoalGraph() const { return m_subgoals ? &m_subgoals->GetSearch() : nullptr; }
    SearchSpace& GetSpace() { return *m_space; }
    // Bytes held: the search space (shared or not), and each planner's own data.
    size_t GetMemoryBytes() const {
        size_t bytes = m_space->GetMemoryBytes();
        if (m_jps) bytes += m_jps->GetMemoryBytes();
        if (m_jpsPlus) bytes += m_jpsPlus->GetMemoryBytes();
        if (m_subgoals) bytes += m_subgoals->GetMemoryBytes();
        if (m_table) bytes += m_table->GetMemoryBytes();
        return bytes;
    }

    // The work a planner does on the map before its queries (jps+, sg):
    // done now if it is not done yet, and its figures. Zero for the others,
    // and on a grid with dearer cells, where A* plans instead.
    PreprocessFigures Preprocess(PlannerKind kind) {
        if (NeedsUniformCost(kind) && HasDearCellsCached()) return {};
        if (kind == PlannerKind::kJpsPlus) return Get(m_jpsPlus).GetPreprocessFigures();
        if (kind == PlannerKind::kSubgoalGraph) return Get(m_subgoals).GetPreprocessFigures();
        return {};
    }

private:
    // Whether a planner's nodes are the space's (not its own storage, nor a table).
    static constexpr bool SearchesInTheSpace(PlannerKind kind) {
        return kind != PlannerKind::kFloydWarshall && kind != PlannerKind::kJpsPlus && kind != PlannerKind::kSubgoalGraph;
    }

    template <class Planner>
    Planner& Get(std::unique_ptr<Planner>& planner) {
        if (!planner) planner = std::make_unique<Planner>(m_grid, *m_space);
        return *planner;
    }

    // Calls visit with the running planner (made on first use).
    template <class Visit>
    void Dispatch(Visit&& visit) {
        switch (m_running) {
            case PlannerKind::kAStar: visit(Get(m_astar)); return;
            case PlannerKind::kDijkstra: visit(Get(m_dijkstra)); return;
            case PlannerKind::kBestFirst: visit(Get(m_bestFirst)); return;
            case PlannerKind::kJps: visit(Get(m_jps)); return;
            case PlannerKind::kTheta: visit(Get(m_theta)); return;
            case PlannerKind::kJpsPlus: visit(Get(m_jpsPlus)); return;
            case PlannerKind::kSubgoalGraph: visit(Get(m_subgoals)); return;
            case PlannerKind::kFloydWarshall: visit(Get(m_table)); return;
        }
    }
    // The same on the running planner if it exists (OnGridChanged may have
    // dropped it, which ends its query).
    template <class Visit>
    void Dispatch(Visit&& visit) const {
        const auto call = [&](const auto& planner) {
            if (planner) visit(*planner);
        };
        switch (m_running) {
            case PlannerKind::kAStar: call(m_astar); return;
            case PlannerKind::kDijkstra: call(m_dijkstra); return;
            case PlannerKind::kBestFirst: call(m_bestFirst); return;
            case PlannerKind::kJps: call(m_jps); return;
            case PlannerKind::kTheta: call(m_theta); return;
            case PlannerKind::kJpsPlus: call(m_jpsPlus); return;
            case PlannerKind::kSubgoalGraph: call(m_subgoals); return;
            case PlannerKind::kFloydWarshall: call(m_table); return;
        }
    }

    bool HasDearCellsCached() {
        if (m_dear < 0) m_dear = HasDearCells(m_grid) ? 1 : 0;
        return m_dear == 1;
    }

    const Grid& m_grid;
    SearchSpace m_ownSpace;
    SearchSpace* m_space = &m_ownSpace;
    QueryFigures m_figures;
    PlannerKind m_requested = PlannerKind::kAStar;
    PlannerKind m_running = PlannerKind::kAStar;
    PlanStatus m_status = PlanStatus::kPlanned;
    GridCoord m_startCell = kNoCell;
    GridCoord m_goalCell = kNoCell;
    PlanOptions m_options;
    uint64_t m_serial = 0;  // the space's query serial at Start
    bool m_started = false;
    int m_dear = -1;  // whether the grid has dear cells; -1 until asked
    std::unique_ptr<AStarPlanner<Grid>> m_astar;
    std::unique_ptr<DijkstraPlanner<Grid>> m_dijkstra;
    std::unique_ptr<BestFirstPlanner<Grid>> m_bestFirst;
    std::unique_ptr<JpsPlanner<Grid>> m_jps;
    std::unique_ptr<ThetaStarPlanner<Grid>> m_theta;
    std::unique_ptr<PreprocessingPlanner<JpsPlusSearch, PlannerKind::kJpsPlus>> m_jpsPlus;
    std::unique_ptr<PreprocessingPlanner<SubgoalGraph, PlannerKind::kSubgoalGraph>> m_subgoals;
    std::unique_ptr<FloydWarshallPlanner<Grid>> m_table;
    uint64_t m_revision = 0;  // counts OnGridChanged
    std::unique_ptr<BackgroundPreprocess<JpsPlusSearch>> m_jpsPlusBuild;
    std::unique_ptr<BackgroundPreprocess<SubgoalGraph>> m_subgoalBuild;
};

}  // namespace astar
