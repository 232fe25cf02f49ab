#pragma once
// Movement: the component that turns a goal cell into motion.
//
// SetGoal(row, col) plans a route on the terrain through the planners'
// engine (path/planners.h), either by reading it from the Floyd-Warshall
// table (when that mode is on and the map is small enough for the table) or
// by a search (the hero's A* unless SetPlanner says otherwise) that Update
// advances by the pace (one node a frame unless SetNodesPerFrame says
// otherwise) in single-step mode, or to the end otherwise. The engine
// decides any fall back and counts the figures; Movement follows routes:
// one painter colours every planner's search, one route builder turns every
// planner's result into waypoints. Every step costs its length times the
// cost of the cell it enters (path/grid_search.h). A finished route is a
// list of world waypoints (front = next
// point, back = destination), optionally rubberbanded and smoothed. Update
// then walks the owner's Body along it at the Body's speed times the
// character's track speed, facing the way it goes, and sends MSG_Arrived to
// its own object when the Body comes within 0.01 of the destination (a
// quarter cell on maps of small cells; or at once when no route exists). Draw records the route and the goal rings.
//
// The map may change under a route: an edit (Terrain::SetWall, SetCost)
// that touches a cell of the remaining route makes the Movement plan again
// from where the Body stands, so that it never walks into a new wall; a new
// map (NextMap, LoadMap) leaves the route being walked alone, as the agent's
// MSG_MapChange handling has it.
//
// The search's storage (path/search_space.h: about 9.4 MB for A* on a
// 512 x 512 map, 4.2 MB of it the heuristic's table) is the Movement's own
// unless it is handed one to borrow (UseSearchSpace), which many Movements
// may share: a Movement whose search finds its shared space taken by
// another's starts that search again at its next step.
//
// The agent's state machine (agent/agent.h) is its only client besides the
// owner's per-frame Animate and draw. The owner has a Body; the character
// model is optional: without one the track speed counts as 1 and the
// animation calls are skipped.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "core/vector.h"
#include "path/grid_search.h"
#include "path/path_smoothing.h"
#include "path/plan_statistics.h"
#include "path/planner_result.h"
#include "path/search_space.h"
#include "terrain/terrain.h"
#include "world/render_context.h"

namespace astar {

class GameObject;
class Body;
class TerrainGrid;
class JpsPlusSearch;
class SubgoalGraph;
template <class Grid>
class Planners;
class Movement;

// Shares the planning of many Movements (agent/crowd.h): each step of a
// search asks for its allowance of expansions and tells what it used.
class SearchTurns {
public:
    virtual ~SearchTurns() = default;
    // Expansions the search may do now; 0: not its turn, it waits.
    virtual long Grant(const Movement& movement) = 0;
    virtual void Spent(const Movement& movement, long expansions) = 0;
};

// A Theta* parent as the search last set it: a line from a cell to its
// parent, which may lie far away (in line of sight).
struct SearchParentLine {
    GridCoord child;
    GridCoord parent;
    friend bool operator==(const SearchParentLine&, const SearchParentLine&) = default;
};

enum MovementMode {
    MOVE_Idle,        // nothing to follow (also after a search found no route)
    MOVE_FollowPath,  // walk the waypoint list; stays set after arrival
    MOVE_Searching,   // an A* search is under way
};

class Movement {
public:
    static constexpr int kVertexCount = GRID_SIZE * GRID_SIZE;  // Floyd-Warshall vertices of a built-in map
    // The arrival and waypoint radius: 0.01 on the built-in maps, a quarter
    // of a cell on maps whose cells are smaller than 0.04 (more than 25 a
    // side), so that the hero stops on its goal cell and turns a corner
    // inside the route's cells (ArrivalRadius).
    static constexpr float kArrivalDistance = 0.01f;
    // The largest map the Floyd-Warshall table is built for: it takes n^2
    // entries of 8 bytes and n^3 relaxations, 20 MB and about 0.1 s at 1600
    // cells (the FloydWarshall/ours-40x40 benchmark), 16 times that at 64 x 64.
    // On a larger map the mode stays on and routes are planned with A*, with
    // a line on the debug log.
    static constexpr int kMaxFloydWarshallCells = 40 * 40;
    static constexpr int kMaxNodesPerFrame = 4096;

    explicit Movement(GameObject* owner);
    ~Movement();
    Movement(const Movement&) = delete;
    Movement& operator=(const Movement&) = delete;

    // Options: each stores its value, used the next time it is needed.
    void SetHeuristicWeight(float weight) { m_heuristicWeight = weight; }
    void SetHeuristicCalc(int calc) { m_heuristicCalc = calc; }
    void SetSmoothing(bool on) { m_smoothing = on; }
    void SetRubberbanding(bool on) { m_rubberbanding = on; }
    void SetSingleStep(bool on) { m_singleStep = on; }
    // The pace of single-step search: nodes expanded a frame, clamped to
    // 1..kMaxNodesPerFrame; 1, the default, is one node a frame.
    void SetNodesPerFrame(int nodes);
    // The planner of the next searches (path/planner_result.h); A*, the
    // default, is the hero's own search. All run through path/planners.h
    // with the same pace and painting (JPS's scanned cells pale yellow,
    // Theta*'s parents as lines); JPS and Theta* on a map with dearer cells
    // leave the search to A*, with a line on the debug log. (Floyd-Warshall
    // is the table mode below, not a planner of this choice.)
    // With a preprocess executor, picking jps+ or sg starts its build.
    void SetPlanner(PlannerKind kind);
    // Runs the preprocessing of jps+ and sg through `run` (another thread)
    // from now on: JPS plans the hero's routes until the build for the map
    // as it is now is done, and a build for a map since edited is dropped.
    // The build starts when jps+ or sg is picked, and again after an edit
    // or a new map while one of them is the planner, in the first Update
    // that finds the map as the one before did (the frame after a single
    // edit; after the last frame of a drag that paints walls); each Update
    // takes a finished build, so that its view shows at once.
    // Without it they preprocess in the search that first needs it.
    void SetPreprocessExecutor(std::function<void(std::function<void()>)> run);
    bool HasPreprocessExecutor() const { return static_cast<bool>(m_preprocessRun); }
    // Whether the planner of the next search is preprocessing the map.
    bool IsPreprocessing() const;
    // How far that preprocessing has got, 0 to 100; -1 when it is not under way.
    int GetPreprocessPercent() const;
    // Searches in a space that outlives this Movement (shared with others,
    // one per search under way), or in one of its own again (nullptr).
    // A search under way starts again in the new space.
    void UseSearchSpace(SearchSpace* space);
    // Searches step by the allowance these turns grant (outliving this
    // Movement or reset to nullptr first), not by SetSingleStep's pace;
    // nullptr, the default, steps by the pace.
    void SetSearchTurns(SearchTurns* turns) { m_turns = turns; }

    // Plans a route to a floor cell inside the grid (the caller checks).
    void SetGoal(int row, int col);
    // Puts the Body on the centre of a cell (the caller checks that it is
    // floor inside the grid): the route, the goal and any search end there,
    // and the colours are reset. Returns whether a route was being searched
    // or walked, which the caller then stops the agent for (TeleportHero in
    // world/world_commands.h).
    bool Teleport(int row, int col);

    // Body speed 0 / walking / jogging, with the matching animation blend.
    void SetIdleSpeed();
    void SetWalkSpeed();
    void SetJogSpeed();

    // Once per frame: plan again if an edit touched the remaining route,
    // then walk, or advance a pending search (only while the Body's speed is
    // not 0).
    void Update(double elapsed);
    // Records the route (red arrows, black posts) and the goal rings.
    void Draw(RenderDevice* device, const Matrix4& viewProjection);

    // Floyd-Warshall mode: toggle, rebuild for a new map, read a route. The
    // table is also built again when it is next used after any change of the
    // map (the terrain's revision), and not at all on a map of more than
    // kMaxFloydWarshallCells cells.
    void CalcFloydWarshall();
    void RecalcFloydWarshall();
    void FloydWarshallPath(int row, int col);

    // Post-processing of m_path (uses the current terrain): neither makes
    // the route dearer under the step rule than the cell route it replaces.
    void Rubberband();
    void Smooth();

    // A* over the terrain.
    void StartSearch(int row, int col);
    void RunSearch();
    void ResetNodes();

    // Read access for tools, tests and displays.
    MovementMode GetMode() const { return m_mode; }
    const std::list<Vector3>& GetPath() const { return m_path; }
    const Vector3& GetGoalPosition() const { return m_goalPosition; }
    GridCoord GetGoalCell() const { return m_goalCell; }
    // The node of a cell as the current or last search left it; a node in
    // its reset state for a cell that search did not cover (another map).
    PathNode GetNode(int row, int col) const;
    // Nodes on the open list and on the closed list of the current or last search.
    size_t GetOpenListSize() const;
    int CountClosedNodes() const;
    long GetExpansionCount() const { return m_expansions; }
    // What planning the current or last route took (the inspector's Search window).
    const PlanStatistics& GetPlanStatistics() const { return m_planStatistics; }
    float GetHeuristicWeight() const { return m_heuristicWeight; }
    int GetHeuristicCalc() const { return m_heuristicCalc; }
    bool IsSmoothing() const { return m_smoothing; }
    bool IsRubberbanding() const { return m_rubberbanding; }
    bool IsSingleStep() const { return m_singleStep; }
    int GetNodesPerFrame() const { return m_nodesPerFrame; }
    PlannerKind GetPlanner() const { return m_planner; }
    // Theta*'s parent lines of the current or last search on the map in
    // force, one per cell it reached, in the order first reached; empty for
    // the other planners.
    const std::vector<SearchParentLine>& GetParentLines() const;
    float GetWalkSpeed() const { return m_walkSpeed; }
    float GetJogSpeed() const { return m_jogSpeed; }
    // The last route planned on the map in force: the goal, and the cell
    // route (before rubberbanding and smoothing, start to goal; empty while
    // searching or when none was found). Kept after arrival; cleared by the
    // next plan, a teleport, and a new map (NextMap, LoadMap).
    bool HasLastPlan() const;
    // Plans begun since construction (a goal set, or a plan begun again
    // after an edit): tells a display that the statistics are a new plan's.
    uint64_t GetPlanCount() const { return m_planCount; }
    GridCoord GetLastGoal() const { return HasLastPlan() ? m_lastGoal : kNoCell; }
    const std::vector<GridCoord>& GetRouteCells() const;
    // Whether the Floyd-Warshall mode is on; the table may still wait to be
    // built, or the map be too large for one.
    bool IsFloydWarshallOn() const { return m_floydWarshallOn; }
    bool HasFloydWarshallTable() const { return GetFloydWarshallTable() != nullptr; }
    // [from * n + to] = predecessor of `to`, or -1, where n is
    // GetFloydWarshallVertexCount() (400 on a built-in map); null while the
    // mode is off or the map is too large.
    const int32_t* GetFloydWarshallTable() const;
    int GetFloydWarshallVertexCount() const;
    // What jps+ and sg worked out for the map in force, for a display: null
    // until their build for its walls as they are now is done.
    const JpsPlusSearch* GetJpsPlus() const;
    const SubgoalGraph* GetSubgoalGraph() const;

private:
    Body* GetOwnerBody() const;
    // The cell under the Body; a position off the grid is clamped to the
    // nearest cell so that the search always has a start node.
    GridCoord GetStartCell() const;
    void FollowPath(double elapsed);
    // kArrivalDistance, or a quarter of the terrain's cell when that is smaller.
    static float ArrivalRadius();
    // The planners for the terrain in force, made or told of its changes.
    Planners<TerrainGrid>& PlannersForTerrain();
    // With an executor and jps+ or sg the planner: starts its build for the
    // map in force unless started; KeepPreprocessingCurrent does so when the
    // map changed since, else takes a finished build.
    void StartPreprocessing();
    void KeepPreprocessingCurrent();
    // Starts planning to a goal with a planner (Floyd-Warshall reads its
    // route at once; a search goes on in Update).
    void StartPlan(PlannerKind kind, GridCoord goal);
    // Advances the search by the pace, and finishes the plan when it ends.
    void StepPlan();
    // The one route builder: the result's route as waypoints, post-processed.
    void FinishPlan();
    void PostProcessPath();
    void SendArrived();
    // Builds the table for the map in force; false (no table) on a map too
    // large for one.
    bool BuildFloydWarshallTable();
    // Whether the map changed since the route being walked or searched was
    // planned in a way that touches it; plans again from where the Body
    // stands when it did.
    void ReplanAfterEdits();
    bool RemainingRouteTouchesEdits() const;
    // Starts a new plan: notes the goal and the map it is planned on.
    void BeginPlan(GridCoord goal);
    // Notes a found route in the statistics and as the last cell route.
    void RecordRoute(const std::vector<GridCoord>& cells, double cost);

    GameObject* m_owner;  // not owned
    bool m_smoothing = false;
    bool m_rubberbanding = false;
    bool m_singleStep = true;
    int m_nodesPerFrame = 1;
    float m_heuristicWeight = 1.0f;
    int m_heuristicCalc = kHeuristicEuclidean;
    MovementMode m_mode = MOVE_Idle;
    Vector3 m_goalPosition{0.0f};              // centre of the last goal cell, for drawing
    float m_walkSpeed = 1.0f / 5.7f;           // world units per second: 5.7 s across the grid
    float m_jogSpeed = 1.0f / 2.3f;            // 2.3 s across the grid
    std::list<Vector3> m_path;                 // waypoints, front = next
    GridCoord m_goalCell = kNoCell;            // the goal of the last search
    bool m_floydWarshallOn = false;
    uint64_t m_floydWarshallRevision = 0;      // terrain revision the table was built for
    long m_expansions = 0;                     // nodes popped by the current or last search
    PlanStatistics m_planStatistics;           // kept for displays and tools
    GridCoord m_lastGoal = kNoCell;            // goal of the last plan
    std::vector<GridCoord> m_routeCells;       // cell route of the last plan
    uint64_t m_planMapRevision = 0;            // terrain map revision of the last plan; 0: none
    uint64_t m_planRevision = 0;               // terrain revision the route was planned on
    uint64_t m_planCount = 0;                  // GetPlanCount
    PlannerKind m_planner = PlannerKind::kAStar;  // the planner of the next search
    std::function<void(std::function<void()>)> m_preprocessRun;  // empty: in the search
    PlannerKind m_requestedKind = PlannerKind::kAStar;  // what the plan under way was asked of
    SearchSpace* m_borrowedSpace = nullptr;    // a shared space to search in, or null
    SearchTurns* m_turns = nullptr;            // who grants expansions, or null: the pace
    std::unique_ptr<TerrainGrid> m_plannerGrid;               // the terrain as m_planners sees it
    std::unique_ptr<Planners<TerrainGrid>> m_planners;        // every planner, one search space
    const Terrain* m_plannersTerrain = nullptr;               // the terrain and revision they were told of
    uint64_t m_plannersRevision = 0;
    const Terrain* m_seenTerrain = nullptr;  // the terrain and revision the last Update saw
    uint64_t m_seenRevision = 0;
    std::vector<SearchParentLine> m_parentLines;  // Theta*'s, in the order first reached
    std::vector<int> m_parentLineIndex;           // per cell: its entry in m_parentLines, or -1 (made by Theta*'s first line)
};

}  // namespace astar
