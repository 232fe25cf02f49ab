#include "path/movement.h"

#include <iterator>
#include <vector>

#include "draw/debug_drawing.h"
#include "path/floyd_warshall.h"
#include "path/terrain_grid.h"
#include "world/body.h"
#include "world/database.h"
#include "world/game_object.h"

namespace astar {
namespace {

// Paints the search on the terrain: blue for cells put onto the open list,
// yellow for expanded cells (the terrain refuses to colour walls, and a wall
// is expanded only when the agent starts on one).
struct TerrainPainter {
    Terrain& terrain;
    void Opened(GridCoord cell) { terrain.SetColor(cell.row, cell.col, DEBUG_COLOR_BLUE); }
    void Closed(GridCoord cell) {
        if (!terrain.IsWall(cell.row, cell.col)) terrain.SetColor(cell.row, cell.col, DEBUG_COLOR_YELLOW);
    }
};

int ClampToGrid(float coordinate) {
    const float cell = coordinate * static_cast<float>(GRID_SIZE);
    if (!(cell >= 0.0f)) return 0;  // negative or NaN
    if (cell >= static_cast<float>(GRID_SIZE - 1)) return GRID_SIZE - 1;
    return static_cast<int>(cell);
}

}  // namespace

Movement::Movement(GameObject* owner) : m_owner(owner) {
    ResetNodes();
    m_openList.Reserve(GRID_SIZE * GRID_SIZE);  // the most a search can hold
}

Movement::~Movement() = default;

Body* Movement::GetOwnerBody() const { return m_owner ? m_owner->GetBody() : nullptr; }

GridCoord Movement::GetStartCell() const {
    const Body* body = GetOwnerBody();
    if (!body) return GridCoord{0, 0};
    int row = -1;
    int col = -1;
    if (Terrain::GetSingleton().GetRowColumn(body->GetPos(), &row, &col) && row >= 0 && row < GRID_SIZE &&
        col >= 0 && col < GRID_SIZE)
        return GridCoord{row, col};
    return GridCoord{ClampToGrid(body->GetPos().z), ClampToGrid(body->GetPos().x)};
}

void Movement::SetGoal(int row, int col) {
    m_goalPosition = Terrain::GetSingleton().GetCoordinates(row, col);
    m_mode = MOVE_FollowPath;
    if (m_floydWarshallTable)
        FloydWarshallPath(row, col);
    else
        StartSearch(row, col);
}

void Movement::SetIdleSpeed() {
    if (Body* body = GetOwnerBody()) body->SetSpeed(0.0f);
    if (m_owner && m_owner->HasModel()) m_owner->GetModel()->BlendToIdle(true);
}

void Movement::SetWalkSpeed() {
    if (Body* body = GetOwnerBody()) body->SetSpeed(m_walkSpeed);
    if (m_owner && m_owner->HasModel()) m_owner->GetModel()->BlendToMove();
}

void Movement::SetJogSpeed() {
    if (Body* body = GetOwnerBody()) body->SetSpeed(m_jogSpeed);
    if (m_owner && m_owner->HasModel()) m_owner->GetModel()->BlendToMove();
}

void Movement::SendArrived() { Database::GetSingleton().SendMsgToObject(m_owner, MSG_Arrived, MSG_Data()); }

void Movement::Update(double elapsed) {
    Body* body = GetOwnerBody();
    if (!body) return;
    const bool hasModel = m_owner->HasModel();
    if (body->GetSpeed() == 0.0f) {
        // Standing still: nothing else runs, not even a pending search.
        if (hasModel) m_owner->GetModel()->KeepLoiterLooping();
    } else if (m_mode == MOVE_FollowPath) {
        FollowPath(elapsed);
    } else if (m_mode == MOVE_Searching) {
        RunSearch();
    }
    if (m_owner->HasModel()) m_owner->GetModel()->UpdateWorldFromBody();
}

void Movement::FollowPath(double elapsed) {
    // Walked to the end already and nobody stopped the Body: nothing to follow.
    if (m_path.empty()) return;
    Body& body = *GetOwnerBody();
    const Vector3 position = body.GetPos();
    if (glm::length(position - m_path.back()) < kArrivalDistance) {
        m_path.clear();
        SendArrived();
        return;
    }
    Vector3 toward = m_path.front() - position;
    if (glm::length(toward) < kArrivalDistance) {
        // At most one waypoint is passed per frame; the destination is never
        // the front here, since it is farther than kArrivalDistance.
        m_path.pop_front();
        toward = m_path.front() - position;
    }
    const float length = glm::length(toward);
    if (length == 0.0f) return;  // exactly on the waypoint: no direction to face or walk
    const Vector3 direction = toward / length;
    body.SetDir(direction);
    const float trackSpeed = m_owner->HasModel() ? m_owner->GetModel()->GetTrackSpeedScale() : 1.0f;
    const float step = static_cast<float>(static_cast<double>(body.GetSpeed() * trackSpeed) * elapsed);
    body.SetPos(position + direction * step);
}

void Movement::ResetNodes() {
    for (int row = 0; row < GRID_SIZE; ++row)
        for (int col = 0; col < GRID_SIZE; ++col) m_nodes[row][col].Reset(GridCoord{row, col});
}

void Movement::StartSearch(int row, int col) {
    m_mode = MOVE_Searching;
    m_openList.Clear();
    m_path.clear();
    ResetNodes();
    m_goalCell = GridCoord{row, col};
    m_expansions = 0;
    const GridCoord start = GetStartCell();
    m_planStatistics = PlanStatistics{.method = PlanMethod::kAStar, .start = start, .goal = m_goalCell,
                                      .tableBuildMicroseconds = m_planStatistics.tableBuildMicroseconds};
    OpenStartNode(m_nodes[start.row][start.col], SearchGoal{m_goalCell, m_heuristicWeight, m_heuristicCalc},
                  m_openList);
}

void Movement::RunSearch() {
    const ScopedPlanTime planTime(m_planStatistics.planningMicroseconds);
    ++m_planStatistics.searchSteps;
    const bool singleStep = m_singleStep;
    const TerrainGrid grid(Terrain::GetSingleton());
    TerrainPainter painter{Terrain::GetSingleton()};
    auto nodeAt = [this](GridCoord cell) -> PathNode& { return m_nodes[cell.row][cell.col]; };
    for (;;) {
        // Weight and heuristic are read afresh for every expansion.
        const SearchGoal goal{m_goalCell, m_heuristicWeight, m_heuristicCalc};
        PathNode* popped = nullptr;
        const SearchStep step = ExpandNextNode(grid, nodeAt, m_openList, goal, painter, popped);
        if (step == SearchStep::kExhausted) {
            m_mode = MOVE_Idle;
            m_planStatistics.finished = true;
            SendArrived();
            return;
        }
        ++m_expansions;
        if (step == SearchStep::kGoalReached) {
            RecordRoute(
                [this](GridCoord cell) {
                    const bool inside = cell.row >= 0 && cell.row < GRID_SIZE && cell.col >= 0 && cell.col < GRID_SIZE;
                    return inside ? m_nodes[cell.row][cell.col].m_parent : kNoCell;
                },
                popped->m_cell);
            BuildPathFromNodes(*popped);
            return;
        }
        if (singleStep) return;
    }
}

void Movement::BuildPathFromNodes(const PathNode& goal) {
    const Terrain& terrain = Terrain::GetSingleton();
    // Cell centres from the goal back to the cell after the start.
    for (const PathNode* node = &goal; node->m_parent.col != -1;
         node = &m_nodes[node->m_parent.row][node->m_parent.col])
        m_path.push_front(terrain.GetCoordinates(node->m_cell.row, node->m_cell.col));
    m_path.push_front(GetOwnerBody() ? GetOwnerBody()->GetPos() : Vector3(0.0f));
    PostProcessPath();
    m_mode = MOVE_FollowPath;
}

void Movement::PostProcessPath() {
    if (m_rubberbanding) Rubberband();
    if (m_smoothing) Smooth();
}

void Movement::Rubberband() { astar::Rubberband(m_path, TerrainGrid(Terrain::GetSingleton())); }

void Movement::Smooth() { astar::Smooth(m_path); }

void Movement::BuildFloydWarshallTable() {
    m_planStatistics.tableBuildMicroseconds = 0.0;
    const ScopedPlanTime buildTime(m_planStatistics.tableBuildMicroseconds);
    const size_t entries = static_cast<size_t>(kVertexCount) * kVertexCount;
    m_floydWarshallTable = std::make_unique<int32_t[]>(entries);
    std::vector<float> distance(entries);
    BuildFloydWarshall(TerrainGrid(Terrain::GetSingleton()), m_floydWarshallTable.get(), distance.data());
}

void Movement::CalcFloydWarshall() {
    if (m_floydWarshallTable) {
        m_floydWarshallTable.reset();
        return;
    }
    BuildFloydWarshallTable();
}

void Movement::RecalcFloydWarshall() {
    if (!m_floydWarshallTable) return;
    m_floydWarshallTable.reset();
    BuildFloydWarshallTable();
}

void Movement::FloydWarshallPath(int row, int col) {
    m_path.clear();
    if (!m_floydWarshallTable) return;
    const GridCoord start = GetStartCell();
    m_planStatistics = PlanStatistics{.method = PlanMethod::kFloydWarshall, .start = start, .goal = {row, col},
                                      .tableBuildMicroseconds = m_planStatistics.tableBuildMicroseconds};
    const ScopedPlanTime planTime(m_planStatistics.planningMicroseconds);
    const int s = start.row * GRID_SIZE + start.col;
    const int t = row * GRID_SIZE + col;
    const int32_t* predecessors = m_floydWarshallTable.get() + static_cast<size_t>(s) * kVertexCount;
    if (predecessors[t] == -1) {
        // Goal in the start cell or unreachable: stay, and arrive at once.
        m_path.push_back(GetOwnerBody() ? GetOwnerBody()->GetPos() : Vector3(0.0f));
        m_planStatistics.finished = true;
        if (s == t) RecordRoute([](GridCoord) { return kNoCell; }, start);
        return;
    }
    const Terrain& terrain = Terrain::GetSingleton();
    for (int v = t; v != -1; v = predecessors[v]) m_path.push_front(terrain.GetCoordinates(v / GRID_SIZE, v % GRID_SIZE));
    RecordRoute(
        [predecessors](GridCoord cell) {
            const int v = predecessors[cell.row * GRID_SIZE + cell.col];
            return v == -1 ? kNoCell : GridCoord{v / GRID_SIZE, v % GRID_SIZE};
        },
        GridCoord{row, col});
    PostProcessPath();
}

void Movement::Draw(RenderDevice* device, const Matrix4& viewProjection) {
    if (!DebugDrawing::HasSingleton()) return;
    DebugDrawing& drawing = DebugDrawing::GetSingleton();
    const auto atHeight = [](Vector3 point, float y) {
        point.y = y;
        return point;
    };
    if (!m_path.empty()) {
        if (const Body* body = GetOwnerBody())
            drawing.DrawLine(device, viewProjection, atHeight(body->GetPos(), 0.01f), atHeight(m_path.front(), 0.01f),
                             DEBUG_COLOR_RED, true);
        for (auto it = m_path.begin(); it != m_path.end(); ++it) {
            const Vector3 point = atHeight(*it, 0.01f);
            drawing.DrawLine(device, viewProjection, point, atHeight(*it, 0.04f), DEBUG_COLOR_BLACK, false);
            if (it != m_path.begin())
                drawing.DrawLine(device, viewProjection, atHeight(*std::prev(it), 0.01f), point, DEBUG_COLOR_RED,
                                 true);
        }
    }
    if (m_mode == MOVE_FollowPath || m_mode == MOVE_Searching) {
        static constexpr float kRadii[5] = {0.005f, 0.01f, 0.015f, 0.02f, 0.025f};
        static constexpr DebugDrawingColor kColors[5] = {DEBUG_COLOR_WHITE, DEBUG_COLOR_BLACK, DEBUG_COLOR_WHITE,
                                                         DEBUG_COLOR_BLACK, DEBUG_COLOR_WHITE};
        const Vector3 center = atHeight(m_goalPosition, 0.006f);
        for (int i = 0; i < 5; ++i) drawing.DrawCircle(device, viewProjection, center, kRadii[i], kColors[i]);
    }
}

}  // namespace astar
