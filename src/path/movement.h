#pragma once
// Movement: the component that turns a goal cell into motion.
//
// SetGoal(row, col) plans a route on the terrain, either by reading it from
// the Floyd-Warshall table (when that mode is on) or by an A* search that
// Update advances one node per frame in single-step mode, or to the end
// otherwise. A finished route is a list of world waypoints (front = next
// point, back = destination), optionally rubberbanded and smoothed. Update
// then walks the owner's Body along it at the Body's speed times the
// character's track speed, facing the way it goes, and sends MSG_Arrived to
// its own object when the Body comes within 0.01 of the destination (or at
// once when no route exists). Draw records the route and the goal rings.
//
// The agent's state machine (agent/agent.h) is its only client besides the
// owner's per-frame Animate and draw. The owner has a Body; the character
// model is optional: without one the track speed counts as 1 and the
// animation calls are skipped.

#include <cstdint>
#include <list>
#include <memory>

#include "core/vector.h"
#include "path/grid_search.h"
#include "path/open_list.h"
#include "path/path_smoothing.h"
#include "path/plan_statistics.h"
#include "terrain/terrain.h"
#include "world/render_context.h"

namespace astar {

class GameObject;
class Body;

enum MovementMode {
    MOVE_Idle,        // nothing to follow (also after a search found no route)
    MOVE_FollowPath,  // walk the waypoint list; stays set after arrival
    MOVE_Searching,   // an A* search is under way
};

class Movement {
public:
    static constexpr int kVertexCount = GRID_SIZE * GRID_SIZE;  // Floyd-Warshall vertices
    static constexpr float kArrivalDistance = 0.01f;             // arrival and waypoint radius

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

    // Plans a route to a floor cell inside the grid (the caller checks).
    void SetGoal(int row, int col);

    // Body speed 0 / walking / jogging, with the matching animation blend.
    void SetIdleSpeed();
    void SetWalkSpeed();
    void SetJogSpeed();

    // Once per frame: walk, or advance a pending search (only while the
    // Body's speed is not 0).
    void Update(double elapsed);
    // Records the route (red arrows, black posts) and the goal rings.
    void Draw(RenderDevice* device, const Matrix4& viewProjection);

    // Floyd-Warshall mode: toggle, rebuild for a new map, read a route.
    void CalcFloydWarshall();
    void RecalcFloydWarshall();
    void FloydWarshallPath(int row, int col);

    // Post-processing of m_path (rubberbanding uses the current terrain).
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
    const PathNode& GetNode(int row, int col) const { return m_nodes[row][col]; }
    const OpenList& GetOpenList() const { return m_openList; }
    long GetExpansionCount() const { return m_expansions; }
    // What planning the current or last route took (the inspector's Search window).
    const PlanStatistics& GetPlanStatistics() const { return m_planStatistics; }
    float GetHeuristicWeight() const { return m_heuristicWeight; }
    int GetHeuristicCalc() const { return m_heuristicCalc; }
    bool IsSmoothing() const { return m_smoothing; }
    bool IsRubberbanding() const { return m_rubberbanding; }
    bool IsSingleStep() const { return m_singleStep; }
    float GetWalkSpeed() const { return m_walkSpeed; }
    float GetJogSpeed() const { return m_jogSpeed; }
    bool HasFloydWarshallTable() const { return m_floydWarshallTable != nullptr; }
    // [from * 400 + to] = predecessor of `to`, or -1; null while the mode is off.
    const int32_t* GetFloydWarshallTable() const { return m_floydWarshallTable.get(); }

private:
    Body* GetOwnerBody() const;
    // The cell under the Body; a position off the grid is clamped to the
    // nearest cell so that the search always has a start node.
    GridCoord GetStartCell() const;
    void FollowPath(double elapsed);
    void BuildPathFromNodes(const PathNode& goal);
    void PostProcessPath();
    void SendArrived();
    void BuildFloydWarshallTable();
    // Notes a found route in the statistics: its cells are `last` and the
    // cells that `previous` leads to from it, until kNoCell.
    template <class Previous>
    void RecordRoute(Previous previous, GridCoord last) {
        m_planStatistics.finished = true;
        m_planStatistics.found = true;
        int cells = 0;
        double cost = 0.0;
        for (GridCoord cell = last, before; cell != kNoCell; cell = before) {
            ++cells;
            before = previous(cell);
            if (before != kNoCell) cost += IsDiagonalStep(before, cell) ? static_cast<double>(kSqrt2) : 1.0;
        }
        m_planStatistics.routeCells = cells;
        m_planStatistics.routeCost = cost;
    }

    GameObject* m_owner;  // not owned
    bool m_smoothing = false;
    bool m_rubberbanding = false;
    bool m_singleStep = true;
    float m_heuristicWeight = 1.0f;
    int m_heuristicCalc = kHeuristicEuclidean;
    MovementMode m_mode = MOVE_Idle;
    Vector3 m_goalPosition{0.0f};              // centre of the last goal cell, for drawing
    float m_walkSpeed = 1.0f / 5.7f;           // world units per second: 5.7 s across the grid
    float m_jogSpeed = 1.0f / 2.3f;            // 2.3 s across the grid
    PathNode m_nodes[GRID_SIZE][GRID_SIZE];    // one per cell, [row][col]
    std::list<Vector3> m_path;                 // waypoints, front = next
    OpenList m_openList;                       // heap of pointers into m_nodes
    GridCoord m_goalCell = kNoCell;
    std::unique_ptr<int32_t[]> m_floydWarshallTable;  // 400 x 400 predecessors, or null
    long m_expansions = 0;                     // nodes popped by the current or last search
    PlanStatistics m_planStatistics;           // kept for displays and tools
};

}  // namespace astar
