#pragma once
// Subgoal graphs with a contraction hierarchy on top, under the hero's
// moves (a diagonal step needs both orthogonal neighbours open): optimal
// on grids of uniform cost, the same costs as A* with weight 1 and the
// octile heuristic.
//
//   SubgoalGraph graph;
//   graph.Preprocess(grid);                  // once per map (and after every change)
//   PlanResult r = graph.Run(start, goal);   // as many queries as wanted
//
// Subgoals (after Uras, Koenig and Hernández, 2013) sit at the convex
// corners of walls: a floor cell with a wall diagonally next to it whose
// two cells between them are floor. Two cells are h-reachable when a route
// as short as the octile distance joins them; the graph joins every pair of
// subgoals that are h-reachable without passing another subgoal, and its
// edges cost the octile distance. Any shortest route on the grid then runs
// from the start to subgoals it reaches directly, along edges, and from a
// subgoal directly to the goal.
//
// Preprocessing finds the subgoals, their edges (a walk from each subgoal
// along the eight directions, bounded by the straight clearances so that
// it stops at the first subgoal on every line), and then contracts the
// subgoals one by one, least important first, adding a shortcut between
// two neighbours wherever the contracted subgoal lay on their only short
// route (a contraction hierarchy, after Geisberger et al.; its use over
// subgoals after Harabor, Uras, Stuckey and Koenig, 2019), and last gives
// every subgoal its hub label: the subgoals above it where a shortest route
// from it peaks, with their distances. A query walks from the start and
// from the goal to the subgoals each reaches directly, joins the labels of
// the two sets at their cheapest common hub (or, without labels, runs a
// search upwards in the hierarchy from both sides), unpacks the shortcuts
// of the best route and refines each edge into cells.
//
// Expansions count the two ends (one when they are the same cell) and the
// subgoals whose labels were read (or that the upward searches settled);
// touched counts the label entries read (or the subgoals the ends reach
// directly plus the pushes of the searches).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "path/grid_search.h"
#include "path/planner_result.h"
#include "path/preprocess_figures.h"
#include "path/preprocess_progress.h"

namespace astar {

class SubgoalGraph {
public:
    // Builds the graph and its hierarchy for a grid (kept as a copy:
    // preprocess again after the grid changes). `progress`, when given,
    // grows through the stages (subgoals and edges, contraction, labels),
    // each given its usual share of the time and reported by the subgoals
    // it has done, and is Done at the end.
    template <class Grid>
    void Preprocess(const Grid& grid, PreprocessProgress* progress = nullptr) {
        std::vector<uint8_t> blocked(static_cast<size_t>(grid.GetRows()) * static_cast<size_t>(grid.GetColumns()));
        for (int row = 0; row < grid.GetRows(); ++row)
            for (int col = 0; col < grid.GetColumns(); ++col)
                blocked[static_cast<size_t>(row) * static_cast<size_t>(grid.GetColumns()) + static_cast<size_t>(col)] =
                    grid.IsWall(row, col) ? 1 : 0;
        Preprocess(grid.GetRows(), grid.GetColumns(), blocked, progress);
    }
    // The same from a row-major array of blocked flags (1 = wall).
    void Preprocess(int rows, int columns, const std::vector<uint8_t>& blocked, PreprocessProgress* progress = nullptr);
    const PreprocessFigures& GetPreprocessFigures() const { return m_figures; }
    // Whether the next Preprocess builds hub labels (on by default; they are
    // skipped anyway on graphs too large for them). Without them a query
    // searches the hierarchy upwards from both ends, slower but with less memory.
    void SetLabels(bool labels) { m_wantLabels = labels; }
    bool HasLabels() const { return !m_label.empty(); }
    // Whether the next Preprocess keeps, for every floor cell, the subgoals
    // it reaches directly (on by default; kept only while they fit a memory
    // budget). With them a query reads its ends' subgoals instead of walking.
    void SetReachCache(bool cache) { m_wantReachCache = cache; }
    bool HasReachCache() const { return !m_reachFirst.empty(); }

    // What preprocessing found, for a display: the subgoals' cells and the
    // graph's edges (each once, between subgoal numbers), shortcuts apart;
    // both kept with the graph until the next Preprocess.
    struct Edge {
        int32_t from, to;
    };
    const std::vector<GridCoord>& GetSubgoals() const { return m_subgoalCoords; }
    const std::vector<Edge>& GetEdges() const { return m_edges; }
    size_t GetShortcutCount() const { return m_shortcuts; }

    // A query: Start, then one Step answers it whole.
    void Start(GridCoord start, GridCoord goal);
    template <class Painter = NoPainter>
    SearchStep Step(Painter&& painter = Painter()) {
        if (!m_finished) {
            Solve();
            for (int32_t subgoal : m_settled) painter.Closed(CellOf(m_subgoalCells[static_cast<size_t>(subgoal)]));
        }
        return m_found ? SearchStep::kGoalReached : SearchStep::kExhausted;
    }
    bool IsFinished() const { return m_finished; }
    PlanResult Result() const;

    template <class Painter = NoPainter>
    PlanResult Run(GridCoord start, GridCoord goal, Painter&& painter = Painter()) {
        Start(start, goal);
        Step(painter);
        return Result();
    }

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }

private:
    struct Arc {
        int32_t to;
        int32_t middle;  // the contracted subgoal a shortcut passes; -1 for an edge of the graph
        double cost;
    };
    // The subgoals a cell reaches directly, with their distances.
    struct Reached {
        int32_t subgoal;
        double cost;
    };
    struct HubEntry {
        int32_t hub;
        int32_t hop;  // the next subgoal towards the hub; the hub itself at its own entry
        double cost;
    };
    struct HeapEntry {
        double key;
        int32_t subgoal;
        friend bool operator<(const HeapEntry& a, const HeapEntry& b) { return a.key > b.key; }
    };

    GridCoord CellOf(int32_t index) const { return GridCoord{index / m_columns, index % m_columns}; }
    int32_t IndexOf(int row, int col) const { return row * m_columns + col; }
    bool IsOpen(int row, int col) const {
        return static_cast<unsigned>(row) < static_cast<unsigned>(m_rows) &&
               static_cast<unsigned>(col) < static_cast<unsigned>(m_columns) &&
               m_blocked[static_cast<size_t>(IndexOf(row, col))] == 0;
    }
    int32_t SubgoalAt(int row, int col) const {
        return IsOpen(row, col) ? m_subgoalOf[static_cast<size_t>(IndexOf(row, col))] : -1;
    }
    // Open cells one can step over from a cell in a straight direction
    // before a wall, the grid's edge or a subgoal.
    int Clearance(int32_t index, int direction) const {
        return m_clearance[static_cast<size_t>(index) * 4 + static_cast<size_t>(direction / 2)];
    }

    void FindSubgoals();
    void ComputeClearances();
    // Calls reached(subgoal, cost) for every subgoal the cell reaches
    // directly; returns the cost of a direct route to `target` (a cell),
    // or a negative value when the walk does not meet it.
    template <class Reach>
    double Explore(int32_t from, int32_t target, Reach&& reached) const;
    // The cost Explore(from, target, ...) returns, found without the rest
    // of the walk: only the lines that can meet `target` are followed.
    double DirectCost(int32_t from, int32_t target) const;
    // Every floor cell's walk, kept; none when over the budget.
    void BuildReachCache(const ProgressStage& stage);
    void BuildHierarchy(const std::vector<std::vector<Arc>>& graph, const ProgressStage& stage);
    // The hub labels over the hierarchy; none when they would exceed the
    // entry budget (queries then search the hierarchy).
    void BuildLabels(const ProgressStage& stage);

    // The two ways to join the ends' subgoals: through their labels, or by
    // the upward searches. Each returns the best cost through subgoals
    // (below `best`, else `best`) and fills m_chain with the subgoals of
    // that route, start side first (left empty when none is better).
    double JoinByLabels(double best);
    double JoinBySearch(double best);
    // The subgoals from `from` up to `hub` along label hops, both included.
    bool AppendHops(int32_t from, int32_t hub, std::vector<int32_t>& chain) const;
    const HubEntry* FindEntry(int32_t subgoal, int32_t hub) const;
    // The distance between two subgoals through their labels' common hubs.
    double LabelDistance(int32_t a, int32_t b) const;
    // The ends' subgoals that can lie on a route of at most `limit`: each
    // one's cost plus the octile distance on to the other end.
    void KeepWithin(int side, double limit);

    void Solve();
    // The cells from a to b (h-reachable), b included, a not.
    void AppendRefined(int32_t a, int32_t b, std::vector<GridCoord>& cells) const;
    void AppendUnpacked(int32_t from, int32_t to, std::vector<GridCoord>& cells) const;
    const Arc* UpArc(int32_t lower, int32_t higher) const;

    int m_rows = 0;
    int m_columns = 0;
    std::vector<uint8_t> m_blocked;        // row-major
    std::vector<int32_t> m_subgoalOf;      // per cell: its subgoal number, or -1
    std::vector<int32_t> m_subgoalCells;   // per subgoal: its cell index
    std::vector<uint16_t> m_clearance;     // per cell, four straight directions
    std::vector<Edge> m_edges;             // the graph's edges, each once
    size_t m_shortcuts = 0;
    // The hierarchy: for each subgoal its arcs to subgoals contracted after it.
    std::vector<int32_t> m_rank;
    std::vector<uint32_t> m_upFirst;       // subgoal s's arcs: m_up[m_upFirst[s] .. m_upFirst[s + 1])
    std::vector<Arc> m_up;
    // Hub labels (after Abraham et al.): for every subgoal, the subgoals
    // above it in the hierarchy that some shortest route from it peaks at,
    // with the exact distance and the first subgoal on the way. Any two
    // subgoals share the peak of a shortest route between them.
    std::vector<uint32_t> m_labelFirst;  // subgoal s's entries: m_label[m_labelFirst[s] .. m_labelFirst[s + 1]), by hub
    std::vector<HubEntry> m_label;
    bool m_wantLabels = true;
    // Per floor cell that is no subgoal, the subgoals it reaches directly,
    // as Explore lists them: m_reach[m_reachFirst[c] .. m_reachFirst[c + 1]).
    // Only their numbers are kept: a direct route costs the octile distance.
    std::vector<uint32_t> m_reachFirst;
    std::vector<uint16_t> m_reach;
    std::vector<GridCoord> m_subgoalCoords;  // per subgoal: its cell
    bool m_wantReachCache = true;
    PreprocessFigures m_figures;

    // The query.
    GridCoord m_start = kNoCell, m_goal = kNoCell;
    bool m_finished = true;
    bool m_found = false;
    double m_cost = 0.0;
    std::vector<GridCoord> m_cells;
    long m_expansions = 0;
    long m_touched = 0;
    std::vector<int32_t> m_settled;
    // Per subgoal, for the two searches (forward from the start, backward
    // from the goal): the distance, the subgoal before (-1 at a subgoal the
    // end reaches directly) and the query that wrote it.
    struct Label {
        double cost[2];
        int32_t parent[2];
        uint32_t stamp[2];
        uint32_t settled[2];
    };
    std::vector<Label> m_labels;
    uint32_t m_query = 0;
    std::vector<HeapEntry> m_heap[2];
    std::vector<Reached> m_reached[2];
    std::vector<double> m_bound[2];  // per subgoal reached: the least cost of a route through it
    std::vector<int32_t> m_chain;
    std::vector<int32_t> m_down;  // the goal's side of the labels' route, from the goal up
    // Per hub, for the labels' join: the cheapest cost from the start's
    // side (infinite between queries).
    std::vector<double> m_hubCost;
};

}  // namespace astar
