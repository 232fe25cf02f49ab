#include "path/movement.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "core/debug_output.h"
#include "draw/debug_drawing.h"
#include "path/floyd_warshall.h"
#include "path/planners.h"
#include "path/terrain_grid.h"
#include "world/body.h"
#include "world/database.h"
#include "world/game_object.h"

namespace astar {
namespace {

// Paints the search on the terrain: blue for cells put onto the open list,
// yellow for expanded cells (the terrain refuses to colour walls, and a wall
// is expanded only when the agent starts on one). Every opened node is noted
// in the pool, for the next reset.
struct TerrainPainter {
    Terrain& terrain;
    NodePool& nodes;
    void Opened(GridCoord cell) {
        nodes.MarkWritten(cell);
        terrain.SetColor(cell.row, cell.col, DEBUG_COLOR_BLUE);
    }
    void Closed(GridCoord cell) {
        if (!terrain.IsWall(cell.row, cell.col)) terrain.SetColor(cell.row, cell.col, DEBUG_COLOR_YELLOW);
    }
};

// Paints a search of the other planners the same way, and more: the cells
// jump point search passes over in pale yellow (only where nothing else is
// painted yet, so that the open and closed cells stay visible), and
// Theta*'s parents as lines (the latest parent of each cell).
struct PlannerPainter {
    Terrain& terrain;
    std::vector<SearchParentLine>& lines;
    std::vector<int>& lineIndex;
    void Opened(GridCoord cell) { terrain.SetColor(cell.row, cell.col, DEBUG_COLOR_BLUE); }
    void Closed(GridCoord cell) {
        if (!terrain.IsWall(cell.row, cell.col)) terrain.SetColor(cell.row, cell.col, DEBUG_COLOR_YELLOW);
    }
    void Scanned(GridCoord cell) {
        if (terrain.GetColor(cell.row, cell.col) == DEBUG_COLOR_WHITE)
            terrain.SetColor(cell.row, cell.col, DEBUG_COLOR_PALE_YELLOW);
    }
    void ParentLine(GridCoord child, GridCoord parent) {
        int& index = lineIndex[static_cast<size_t>(child.row) * static_cast<size_t>(terrain.GetColumns()) +
                               static_cast<size_t>(child.col)];
        if (index < 0) {
            index = static_cast<int>(lines.size());
            lines.push_back({child, parent});
        } else {
            lines[static_cast<size_t>(index)].parent = parent;
        }
    }
};

// A coordinate in cells, clamped to 0 .. count-1 (NaN gives 0).
int ClampToGrid(float cells, int count) {
    if (!(cells >= 0.0f)) return 0;  // negative or NaN
    if (cells >= static_cast<float>(count - 1)) return count - 1;
    return static_cast<int>(cells);
}

bool IsInsideTerrain(const Terrain& terrain, GridCoord cell) {
    return cell.row >= 0 && cell.row < terrain.GetRows() && cell.col >= 0 && cell.col < terrain.GetColumns();
}

}  // namespace

Movement::Movement(GameObject* owner) : m_owner(owner) { ResetNodes(); }

Movement::~Movement() = default;

Body* Movement::GetOwnerBody() const { return m_owner ? m_owner->GetBody() : nullptr; }

GridCoord Movement::GetStartCell() const {
    const Body* body = GetOwnerBody();
    if (!body) return GridCoord{0, 0};
    const Terrain& terrain = Terrain::GetSingleton();
    GridCoord cell = kNoCell;
    if (terrain.GetRowColumn(body->GetPos(), &cell.row, &cell.col) && IsInsideTerrain(terrain, cell)) return cell;
    const Vector3 position = body->GetPos();
    if (terrain.GetRows() == GRID_SIZE && terrain.GetColumns() == GRID_SIZE)
        return GridCoord{ClampToGrid(position.z * static_cast<float>(GRID_SIZE), GRID_SIZE),
                         ClampToGrid(position.x * static_cast<float>(GRID_SIZE), GRID_SIZE)};
    const Vector3 origin = terrain.GetCorner(0, 0);
    const float size = terrain.GetCellSize();
    return GridCoord{ClampToGrid((position.z - origin.z) / size, terrain.GetRows()),
                     ClampToGrid((position.x - origin.x) / size, terrain.GetColumns())};
}

const PathNode& Movement::GetNode(int row, int col) const {
    if (row >= 0 && row < m_nodes.GetRows() && col >= 0 && col < m_nodes.GetColumns())
        return m_nodes.At(GridCoord{row, col});
    static PathNode outside;
    outside.Reset(GridCoord{row, col});
    return outside;
}

int Movement::CountClosedNodes() const {
    int closed = 0;
    for (int row = 0; row < m_nodes.GetRows(); ++row)
        for (int col = 0; col < m_nodes.GetColumns(); ++col) closed += m_nodes.At(GridCoord{row, col}).m_onClosedList ? 1 : 0;
    return closed;
}

void Movement::SetNodesPerFrame(int nodes) { m_nodesPerFrame = std::clamp(nodes, 1, kMaxNodesPerFrame); }

void Movement::BeginPlan(GridCoord goal) {
    const Terrain& terrain = Terrain::GetSingleton();
    m_lastGoal = goal;
    m_routeCells.clear();
    ++m_planCount;
    m_planMapRevision = terrain.GetMapRevision();
    m_planRevision = terrain.GetRevision();
}

bool Movement::HasLastPlan() const {
    return m_planMapRevision != 0 && Terrain::HasSingleton() &&
           m_planMapRevision == Terrain::GetSingleton().GetMapRevision();
}

const std::vector<GridCoord>& Movement::GetRouteCells() const {
    static const std::vector<GridCoord> none;
    return HasLastPlan() ? m_routeCells : none;
}

template <class Previous>
void Movement::RecordRoute(Previous previous, GridCoord last) {
    const Terrain& terrain = Terrain::GetSingleton();
    m_planStatistics.finished = true;
    m_planStatistics.found = true;
    m_routeCells.clear();
    double cost = 0.0;
    for (GridCoord cell = last, before; cell != kNoCell; cell = before) {
        m_routeCells.push_back(cell);
        before = previous(cell);
        if (before != kNoCell) {
            const double length = IsDiagonalStep(before, cell) ? static_cast<double>(kSqrt2) : 1.0;
            cost += length * terrain.GetCost(cell.row, cell.col);
        }
    }
    std::reverse(m_routeCells.begin(), m_routeCells.end());
    m_planStatistics.routeCells = static_cast<int>(m_routeCells.size());
    m_planStatistics.routeCost = cost;
}

void Movement::SetGoal(int row, int col) {
    m_goalPosition = Terrain::GetSingleton().GetCoordinates(row, col);
    m_mode = MOVE_FollowPath;
    BeginPlan(GridCoord{row, col});
    bool table = m_floydWarshallOn;
    if (table && m_floydWarshallRevision != Terrain::GetSingleton().GetRevision()) table = BuildFloydWarshallTable();
    if (table && m_floydWarshallTable)
        FloydWarshallPath(row, col);
    else
        StartSearch(row, col);
}

bool Movement::Teleport(int row, int col) {
    const bool walking = m_mode == MOVE_Searching || (m_mode == MOVE_FollowPath && !m_path.empty());
    Terrain& terrain = Terrain::GetSingleton();
    if (Body* body = GetOwnerBody()) body->SetPos(terrain.GetCoordinates(row, col));
    m_path.clear();
    m_openList.Clear();
    m_plannerSearch = false;
    m_parentLines.clear();
    m_mode = MOVE_Idle;
    m_lastGoal = kNoCell;
    m_routeCells.clear();
    m_planMapRevision = 0;
    m_planStatistics = PlanStatistics{.tableBuildMicroseconds = m_planStatistics.tableBuildMicroseconds};
    terrain.ResetColors();
    return walking;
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
    } else {
        ReplanAfterEdits();
        if (m_mode == MOVE_FollowPath)
            FollowPath(elapsed);
        else if (m_mode == MOVE_Searching)
            RunSearch();
    }
    if (m_owner->HasModel()) m_owner->GetModel()->UpdateWorldFromBody();
}

float Movement::ArrivalRadius() {
    const float quarterCell = Terrain::HasSingleton() ? Terrain::GetSingleton().GetCellSize() * 0.25f : kArrivalDistance;
    return quarterCell < kArrivalDistance ? quarterCell : kArrivalDistance;
}

void Movement::FollowPath(double elapsed) {
    // Walked to the end already and nobody stopped the Body: nothing to follow.
    if (m_path.empty()) return;
    Body& body = *GetOwnerBody();
    const Vector3 position = body.GetPos();
    const float radius = ArrivalRadius();
    if (glm::length(position - m_path.back()) < radius) {
        m_path.clear();
        SendArrived();
        return;
    }
    Vector3 toward = m_path.front() - position;
    if (glm::length(toward) < radius) {
        // At most one waypoint is passed per frame; the destination is never
        // the front here, since it is farther than the radius.
        m_path.pop_front();
        toward = m_path.front() - position;
    }
    const float length = glm::length(toward);
    if (length == 0.0f) return;  // exactly on the waypoint: no direction to face or walk
    const Vector3 direction = toward / length;
    body.SetDir(direction);
    const float trackSpeed = m_owner->HasModel() ? m_owner->GetModel()->GetTrackSpeedScale() : 1.0f;
    float step = static_cast<float>(static_cast<double>(body.GetSpeed() * trackSpeed) * elapsed);
    // Where the radius is smaller than a frame's step, the step ends on the
    // waypoint instead of beyond it (a built-in map's radius is never
    // reached within a step, and its walk is unchanged).
    if (radius < kArrivalDistance && step > length) step = length;
    body.SetPos(position + direction * step);
}

void Movement::ResetNodes() {
    const bool terrain = Terrain::HasSingleton();
    const int rows = terrain ? Terrain::GetSingleton().GetRows() : GRID_SIZE;
    const int columns = terrain ? Terrain::GetSingleton().GetColumns() : GRID_SIZE;
    m_nodes.Begin(rows, columns);
    m_openList.SetNodeArray(m_nodes.Data(), m_nodes.Size());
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
    m_plannerSearch = false;
    m_parentLines.clear();
    if (m_planner != PlannerKind::kAStar) {
        m_planStatistics.requested = m_planner;
        if (!NeedsUniformCost(m_planner) || !Terrain::GetSingleton().HasCosts()) {
            StartPlannerSearch(start);
            return;
        }
        // JPS and Theta* assume every step costs its length: the hero's A* plans.
        PlanResult fellBack;
        fellBack.requested = m_planner;
        fellBack.plannedBy = PlannerKind::kAStar;
        fellBack.status = PlanStatus::kFellBackToAStar;
        DebugOutput(PlanStatusMessage(fellBack) + "\n");
    }
    m_nodes.MarkWritten(start);
    OpenStartNode(m_nodes.At(start), SearchGoal{m_goalCell, m_heuristicWeight, m_heuristicCalc}, m_openList);
}

void Movement::RunSearch() {
    if (m_plannerSearch) {
        RunPlannerSearch();
        return;
    }
    Terrain& terrain = Terrain::GetSingleton();
    // A search begun on a map of another size cannot go on: its nodes do
    // not fit the grid. It starts again on the map in force.
    if (terrain.GetRows() != m_nodes.GetRows() || terrain.GetColumns() != m_nodes.GetColumns()) {
        if (IsInsideTerrain(terrain, m_goalCell) && !terrain.IsWall(m_goalCell.row, m_goalCell.col)) {
            BeginPlan(m_goalCell);
            StartSearch(m_goalCell.row, m_goalCell.col);
        } else {
            m_mode = MOVE_Idle;
            m_planStatistics.finished = true;
            SendArrived();
            return;
        }
    }
    const ScopedPlanTime planTime(m_planStatistics.planningMicroseconds);
    ++m_planStatistics.searchSteps;
    const bool singleStep = m_singleStep;
    const TerrainGrid grid(terrain);
    TerrainPainter painter{terrain, m_nodes};
    auto nodeAt = [this](GridCoord cell) -> PathNode& { return m_nodes.At(cell); };
    for (int expanded = 1;; ++expanded) {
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
                    const bool inside = cell.row >= 0 && cell.row < m_nodes.GetRows() && cell.col >= 0 &&
                                        cell.col < m_nodes.GetColumns();
                    return inside ? m_nodes.At(cell).m_parent : kNoCell;
                },
                popped->m_cell);
            BuildPathFromNodes(*popped);
            return;
        }
        if (singleStep && expanded >= m_nodesPerFrame) return;
    }
}

const std::vector<SearchParentLine>& Movement::GetParentLines() const {
    static const std::vector<SearchParentLine> none;
    return m_plannerSearch && HasLastPlan() ? m_parentLines : none;
}

void Movement::StartPlannerSearch(GridCoord start) {
    const Terrain& terrain = Terrain::GetSingleton();
    // JPS keeps a copy of the walls: the planners are made again for every
    // change of the terrain.
    if (!m_planners || m_plannersTerrain != &terrain || m_plannersRevision != terrain.GetRevision()) {
        m_planners.reset();
        m_plannerGrid = std::make_unique<TerrainGrid>(terrain);
        m_planners = std::make_unique<Planners<TerrainGrid>>(*m_plannerGrid);
        m_plannersTerrain = &terrain;
        m_plannersRevision = terrain.GetRevision();
    }
    m_plannerSearch = true;
    m_parentLineIndex.assign(static_cast<size_t>(terrain.GetRows()) * static_cast<size_t>(terrain.GetColumns()), -1);
    m_planners->Start(m_planner, start, m_goalCell, PlanOptions{m_heuristicWeight, m_heuristicCalc});
    m_planStatistics.plannedBy = m_planner;
}

void Movement::RunPlannerSearch() {
    Terrain& terrain = Terrain::GetSingleton();
    // The map changed under the search (another map, or an edit the search
    // has not been restarted for): it starts again on the map in force.
    if (&terrain != m_plannersTerrain || terrain.GetRevision() != m_plannersRevision) {
        if (IsInsideTerrain(terrain, m_goalCell) && !terrain.IsWall(m_goalCell.row, m_goalCell.col)) {
            BeginPlan(m_goalCell);
            StartSearch(m_goalCell.row, m_goalCell.col);
            if (!m_plannerSearch) {
                RunSearch();
                return;
            }
        } else {
            m_mode = MOVE_Idle;
            m_plannerSearch = false;
            m_planStatistics.finished = true;
            SendArrived();
            return;
        }
    }
    {
        const ScopedPlanTime planTime(m_planStatistics.planningMicroseconds);
        ++m_planStatistics.searchSteps;
        const bool singleStep = m_singleStep;
        PlannerPainter painter{terrain, m_parentLines, m_parentLineIndex};
        for (int expanded = 1; !m_planners->IsFinished(); ++expanded) {
            if (m_planners->Step(painter) != SearchStep::kExhausted) ++m_expansions;
            if (singleStep && expanded >= m_nodesPerFrame) break;
        }
    }
    if (m_planners->IsFinished()) FinishPlannerSearch();
}

void Movement::FinishPlannerSearch() {
    const PlanResult result = m_planners->Result();
    m_expansions = result.expansions;
    m_planStatistics.scanned = result.scanned;
    m_planStatistics.finished = true;
    char line[160];
    if (!result.found) {
        std::snprintf(line, sizeof line, "Planner %s: no route, %ld expansions\n", PlannerName(result.plannedBy),
                      result.expansions);
        DebugOutput(line);
        m_mode = MOVE_Idle;
        SendArrived();
        return;
    }
    size_t next = 0;
    RecordRoute(
        [&](GridCoord) {
            ++next;
            return next < result.cells.size() ? result.cells[result.cells.size() - 1 - next] : kNoCell;
        },
        result.cells.back());
    // Theta*'s route is its segments, not the cells they cross.
    if (result.plannedBy == PlannerKind::kTheta) m_planStatistics.routeCost = result.cost;
    std::snprintf(line, sizeof line, "Planner %s: route of %d cells, cost %.6f, %ld expansions, %ld scanned\n",
                  PlannerName(result.plannedBy), m_planStatistics.routeCells, m_planStatistics.routeCost,
                  result.expansions, result.scanned);
    DebugOutput(line);
    // The hero walks the planner's route: Theta*'s any-angle waypoints, the
    // others' cells (JPS's jump points joined by straight and diagonal runs).
    const Terrain& terrain = Terrain::GetSingleton();
    const std::vector<GridCoord>& points = result.plannedBy == PlannerKind::kTheta ? result.waypoints : result.cells;
    for (size_t i = 1; i < points.size(); ++i) m_path.push_back(terrain.GetCoordinates(points[i].row, points[i].col));
    m_path.push_front(GetOwnerBody() ? GetOwnerBody()->GetPos() : Vector3(0.0f));
    PostProcessPath();
    m_mode = MOVE_FollowPath;
}

void Movement::BuildPathFromNodes(const PathNode& goal) {
    const Terrain& terrain = Terrain::GetSingleton();
    // Cell centres from the goal back to the cell after the start.
    for (const PathNode* node = &goal; node->m_parent.col != -1; node = &m_nodes.At(node->m_parent))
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

void Movement::Smooth() { astar::Smooth(m_path, TerrainGrid(Terrain::GetSingleton())); }

bool Movement::BuildFloydWarshallTable() {
    const Terrain& terrain = Terrain::GetSingleton();
    m_floydWarshallTable.reset();
    m_floydWarshallVertices = 0;
    m_floydWarshallRevision = terrain.GetRevision();
    const int cells = terrain.GetRows() * terrain.GetColumns();
    if (cells > kMaxFloydWarshallCells) {
        DebugOutput("Floyd-Warshall: " + terrain.GetMapName() + " has " + std::to_string(cells) +
                    " cells, more than the " + std::to_string(kMaxFloydWarshallCells) +
                    " its table is built for; planning with A*\n");
        return false;
    }
    m_planStatistics.tableBuildMicroseconds = 0.0;
    const ScopedPlanTime buildTime(m_planStatistics.tableBuildMicroseconds);
    const size_t entries = static_cast<size_t>(cells) * static_cast<size_t>(cells);
    m_floydWarshallTable = std::make_unique<int32_t[]>(entries);
    m_floydWarshallVertices = cells;
    std::vector<float> distance(entries);
    BuildFloydWarshall(TerrainGrid(terrain), m_floydWarshallTable.get(), distance.data());
    return true;
}

void Movement::CalcFloydWarshall() {
    if (m_floydWarshallOn) {
        m_floydWarshallOn = false;
        m_floydWarshallTable.reset();
        m_floydWarshallVertices = 0;
        return;
    }
    m_floydWarshallOn = true;
    BuildFloydWarshallTable();
}

void Movement::RecalcFloydWarshall() {
    if (!m_floydWarshallOn) return;
    BuildFloydWarshallTable();
}

void Movement::FloydWarshallPath(int row, int col) {
    m_path.clear();
    if (!m_floydWarshallTable) return;
    const GridCoord start = GetStartCell();
    m_planStatistics = PlanStatistics{.method = PlanMethod::kFloydWarshall, .start = start, .goal = {row, col},
                                      .tableBuildMicroseconds = m_planStatistics.tableBuildMicroseconds};
    const ScopedPlanTime planTime(m_planStatistics.planningMicroseconds);
    const int columns = Terrain::GetSingleton().GetColumns();
    const int n = m_floydWarshallVertices;
    const int s = start.row * columns + start.col;
    const int t = row * columns + col;
    const int32_t* predecessors = m_floydWarshallTable.get() + static_cast<size_t>(s) * static_cast<size_t>(n);
    if (predecessors[t] == -1) {
        // Goal in the start cell or unreachable: stay, and arrive at once.
        m_path.push_back(GetOwnerBody() ? GetOwnerBody()->GetPos() : Vector3(0.0f));
        m_planStatistics.finished = true;
        if (s == t) RecordRoute([](GridCoord) { return kNoCell; }, start);
        return;
    }
    const Terrain& terrain = Terrain::GetSingleton();
    for (int v = t; v != -1; v = predecessors[v]) m_path.push_front(terrain.GetCoordinates(v / columns, v % columns));
    RecordRoute(
        [predecessors, columns](GridCoord cell) {
            const int v = predecessors[cell.row * columns + cell.col];
            return v == -1 ? kNoCell : GridCoord{v / columns, v % columns};
        },
        GridCoord{row, col});
    PostProcessPath();
}

void Movement::ReplanAfterEdits() {
    const Terrain& terrain = Terrain::GetSingleton();
    if (terrain.GetRevision() == m_planRevision) return;
    // A search under way starts again after any edit of its map (what it
    // expanded may no longer hold); a route being walked only when an edit
    // touched a cell it still has to cross.
    const bool touched = m_mode == MOVE_Searching ? terrain.GetMapRevision() <= m_planRevision
                                                  : RemainingRouteTouchesEdits();
    m_planRevision = terrain.GetRevision();
    if (!touched) return;
    const GridCoord goal = m_lastGoal != kNoCell ? m_lastGoal : m_goalCell;
    if (!IsInsideTerrain(terrain, goal) || terrain.IsWall(goal.row, goal.col)) {
        // Nowhere left to go: stop where it stands.
        m_path.clear();
        m_openList.Clear();
        m_mode = MOVE_Idle;
        SendArrived();
        return;
    }
    Terrain::GetSingleton().ResetColors();
    Terrain::GetSingleton().SetColor(goal.row, goal.col, DEBUG_COLOR_BLUE);
    SetGoal(goal.row, goal.col);
}

bool Movement::RemainingRouteTouchesEdits() const {
    if (m_mode != MOVE_FollowPath || m_path.empty()) return false;
    const Terrain& terrain = Terrain::GetSingleton();
    const TerrainGrid grid(terrain);
    const uint64_t since = m_planRevision;
    bool touched = false;
    const auto check = [&](GridCoord cell, double, double) {
        if (IsInsideTerrain(terrain, cell) && terrain.GetCellRevision(cell.row, cell.col) > since) touched = true;
    };
    Vector3 from = GetOwnerBody() ? GetOwnerBody()->GetPos() : m_path.front();
    for (const Vector3& to : m_path) {
        double ax, ay, bx, by;
        grid.ToCellUnits(from, ax, ay);
        grid.ToCellUnits(to, bx, by);
        ForEachCellOnSegment(ax, ay, bx, by, check);
        if (touched) return true;
        from = to;
    }
    return false;
}

void Movement::Draw(RenderDevice* device, const Matrix4& viewProjection) {
    if (!DebugDrawing::HasSingleton()) return;
    DebugDrawing& drawing = DebugDrawing::GetSingleton();
    const auto atHeight = [](Vector3 point, float y) {
        point.y = y;
        return point;
    };
    // Theta*'s parents, under the route.
    if (!GetParentLines().empty()) {
        const Terrain& terrain = Terrain::GetSingleton();
        for (const SearchParentLine& line : GetParentLines())
            drawing.DrawLine(device, viewProjection, atHeight(terrain.GetCoordinates(line.child.row, line.child.col), 0.008f),
                             atHeight(terrain.GetCoordinates(line.parent.row, line.parent.col), 0.008f),
                             DEBUG_COLOR_MAGENTA, false);
    }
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
