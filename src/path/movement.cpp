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

// Paints every planner's search on the terrain: blue for cells put onto
// the open list, yellow for expanded cells (the terrain refuses to colour
// walls, and a wall is expanded only when the agent starts on one), the
// cells jump point search passes over in pale yellow (only where nothing
// else is painted yet, so that the open and closed cells stay visible), and
// Theta*'s parents as lines (the latest parent of each cell).
struct TerrainPainter {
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
        // Sized on the first line only: the other planners draw none, and a
        // crowd of Movements need not hold a cell-sized table each.
        if (lineIndex.empty())
            lineIndex.assign(static_cast<size_t>(terrain.GetRows()) * static_cast<size_t>(terrain.GetColumns()), -1);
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

// Whether the planner of a search reads the grid as it goes (the cell
// searches: a new map of the same size leaves its search going) rather than
// keeping what it made from the grid (JPS's bit rows, Theta*'s lines).
bool FollowsTheGridLive(PlannerKind kind) { return kind == PlannerKind::kAStar; }

// A coordinate in cells, clamped to 0 .. count-1 (NaN gives 0).
int ClampToGrid(float cells, int count) {
    if (!(cells >= 0.0f)) return 0;  // negative or NaN
    // Compared as floats before the cast, because converting a float too large for int is
    // undefined. With count 20, 7.9 gives 7, while 19.4 and 1e12 both give 19.
    if (cells >= static_cast<float>(count - 1)) return count - 1;
    return static_cast<int>(cells);
}

bool IsInsideTerrain(const Terrain& terrain, GridCoord cell) {
    return cell.row >= 0 && cell.row < terrain.GetRows() && cell.col >= 0 && cell.col < terrain.GetColumns();
}

}  // namespace

static_assert(Movement::kMaxFloydWarshallCells == Planners<TerrainGrid>::kMaxTableCells);

Movement::Movement(GameObject* owner) : m_owner(owner) {}

// Defined here because the header only forward-declares TerrainGrid and Planners, and unique_ptr
// needs the complete types to delete them.
Movement::~Movement() = default;

Body* Movement::GetOwnerBody() const { return m_owner ? m_owner->GetBody() : nullptr; }

// Tries the terrain's own lookup first and clamps only when that fails or lands outside. Without a
// Body the search starts from cell (0, 0).
GridCoord Movement::GetStartCell() const {
    const Body* body = GetOwnerBody();
    if (!body) return GridCoord{0, 0};
    const Terrain& terrain = Terrain::GetSingleton();
    GridCoord cell = kNoCell;
    // The lookup's result counts only together with the bounds check, since the cell is used as an
    // index into the node pool afterwards.
    if (terrain.GetRowColumn(body->GetPos(), &cell.row, &cell.col) && IsInsideTerrain(terrain, cell)) return cell;
    const Vector3 position = body->GetPos();
    // A grid of GRID_SIZE on both sides is taken to span 0 to 1 in world units, with z giving the
    // row and x the column. At 20 cells a side, z = 0.52 and x = 1.3 become 10.4 and 26, so the
    // cell is (10, 19).
    if (terrain.GetRows() == GRID_SIZE && terrain.GetColumns() == GRID_SIZE)
        return GridCoord{ClampToGrid(position.z * static_cast<float>(GRID_SIZE), GRID_SIZE),
                         ClampToGrid(position.x * static_cast<float>(GRID_SIZE), GRID_SIZE)};
    // For other sizes the position is measured in cells from the terrain's first corner, then
    // clamped in the same way.
    const Vector3 origin = terrain.GetCorner(0, 0);
    const float size = terrain.GetCellSize();
    return GridCoord{ClampToGrid((position.z - origin.z) / size, terrain.GetRows()),
                     ClampToGrid((position.x - origin.x) / size, terrain.GetColumns())};
}

PathNode Movement::GetNode(int row, int col) const {
    if (m_planners) return m_planners->GetNode(GridCoord{row, col});
    PathNode node;
    node.Reset(GridCoord{row, col});
    return node;
}

size_t Movement::GetOpenListSize() const { return m_planners ? m_planners->GetOpenListSize() : 0; }

int Movement::CountClosedNodes() const { return m_planners ? m_planners->CountClosedNodes() : 0; }

const int32_t* Movement::GetFloydWarshallTable() const {
    if (!m_floydWarshallOn || !m_planners || !m_planners->HasBuiltTable()) return nullptr;
    return m_planners->Table().GetTable();
}

int Movement::GetFloydWarshallVertexCount() const {
    return GetFloydWarshallTable() ? m_planners->Table().GetVertexCount() : 0;
}

const JpsPlusSearch* Movement::GetJpsPlus() const {
    const Terrain& terrain = Terrain::GetSingleton();
    if (!m_planners || m_plannersTerrain != &terrain || m_plannersRevision != terrain.GetRevision()) return nullptr;
    return m_planners->GetJpsPlus();
}

const SubgoalGraph* Movement::GetSubgoalGraph() const {
    const Terrain& terrain = Terrain::GetSingleton();
    if (!m_planners || m_plannersTerrain != &terrain || m_plannersRevision != terrain.GetRevision()) return nullptr;
    return m_planners->GetSubgoalGraph();
}

void Movement::UseSearchSpace(SearchSpace* space) {
    if (space == m_borrowedSpace) return;
    m_borrowedSpace = space;
    const bool searching = m_mode == MOVE_Searching;
    m_planners.reset();
    m_plannerGrid.reset();
    m_plannersTerrain = nullptr;
    if (searching && m_goalCell != kNoCell) StartPlan(m_requestedKind, m_goalCell);
}

Planners<TerrainGrid>& Movement::PlannersForTerrain() {
    const Terrain& terrain = Terrain::GetSingleton();
    if (!m_planners || m_plannersTerrain != &terrain) {
        m_planners.reset();
        m_plannerGrid = std::make_unique<TerrainGrid>(terrain);
        m_planners = m_borrowedSpace ? std::make_unique<Planners<TerrainGrid>>(*m_plannerGrid, *m_borrowedSpace)
                                     : std::make_unique<Planners<TerrainGrid>>(*m_plannerGrid);
        m_plannersTerrain = &terrain;
        m_plannersRevision = terrain.GetRevision();
        if (m_preprocessRun) m_planners->SetPreprocessExecutor(m_preprocessRun);
    } else if (m_plannersRevision != terrain.GetRevision()) {
        // JPS keeps a copy of the walls, the table the routes of the old map.
        m_planners->OnGridChanged();
        m_plannersRevision = terrain.GetRevision();
    }
    return *m_planners;
}

void Movement::SetPlanner(PlannerKind kind) {
    if (kind != PlannerKind::kFloydWarshall) m_planner = kind;
    StartPreprocessing();
}

void Movement::SetPreprocessExecutor(std::function<void(std::function<void()>)> run) {
    m_preprocessRun = std::move(run);
    if (m_planners && m_preprocessRun) m_planners->SetPreprocessExecutor(m_preprocessRun);
    StartPreprocessing();
}

bool Movement::IsPreprocessing() const { return m_planners && m_planners->IsBuilding(m_planner); }

int Movement::GetPreprocessPercent() const { return m_planners ? m_planners->GetPreprocessPercent(m_planner) : -1; }

void Movement::StartPreprocessing() {
    if (!NeedsPreprocessing(m_planner) || !m_preprocessRun || !Terrain::HasSingleton()) return;
    PlannersForTerrain().StartPreprocessing(m_planner);
}

void Movement::KeepPreprocessingCurrent() {
    if (!Terrain::HasSingleton()) return;
    const Terrain& terrain = Terrain::GetSingleton();
    // The map is settled when it is as the last Update saw it: a drag that
    // paints walls changes it every frame, and a build for each of those
    // maps would only be dropped (each a thread and the memory of a build).
    const bool settled = &terrain == m_seenTerrain && terrain.GetRevision() == m_seenRevision;
    m_seenTerrain = &terrain;
    m_seenRevision = terrain.GetRevision();
    if (!NeedsPreprocessing(m_planner) || !m_preprocessRun) return;
    if (!m_planners || m_plannersTerrain != &terrain || m_plannersRevision != terrain.GetRevision()) {
        // An edit or a new map: the build for it starts once the map has
        // settled (the next frame after a single edit), not at the next search.
        if (settled) StartPreprocessing();
    } else {
        m_planners->CollectPreprocessing();
    }
}

// A request for 0 gives 1 and one for 5000 gives 4096.
void Movement::SetNodesPerFrame(int nodes) { m_nodesPerFrame = std::clamp(nodes, 1, kMaxNodesPerFrame); }

void Movement::BeginPlan(GridCoord goal) {
    const Terrain& terrain = Terrain::GetSingleton();
    m_lastGoal = goal;
    m_routeCells.clear();
    ++m_planCount;
    m_planMapRevision = terrain.GetMapRevision();
    m_planRevision = terrain.GetRevision();
}

// Map revision 0 marks "no plan", which is how Teleport withdraws one. A new map changes the
// terrain's number, so an old route is not reported against cells it was never planned on.
bool Movement::HasLastPlan() const {
    return m_planMapRevision != 0 && Terrain::HasSingleton() &&
           m_planMapRevision == Terrain::GetSingleton().GetMapRevision();
}

// The static empty vector gives the caller a valid reference even when there is no plan.
const std::vector<GridCoord>& Movement::GetRouteCells() const {
    static const std::vector<GridCoord> none;
    return HasLastPlan() ? m_routeCells : none;
}

void Movement::RecordRoute(const std::vector<GridCoord>& cells, double cost) {
    m_planStatistics.finished = true;
    m_planStatistics.found = true;
    m_routeCells = cells;
    m_planStatistics.routeCells = static_cast<int>(m_routeCells.size());
    m_planStatistics.routeCost = cost;
}

void Movement::SetGoal(int row, int col) {
    m_goalPosition = Terrain::GetSingleton().GetCoordinates(row, col);
    m_mode = MOVE_FollowPath;
    BeginPlan(GridCoord{row, col});
    if (m_floydWarshallOn && m_floydWarshallRevision != Terrain::GetSingleton().GetRevision()) BuildFloydWarshallTable();
    // The engine reads the route from the table, or, on a map too large for
    // one, searches with the planner in force.
    StartPlan(m_floydWarshallOn ? PlannerKind::kFloydWarshall : m_planner, GridCoord{row, col});
}

bool Movement::Teleport(int row, int col) {
    const bool walking = m_mode == MOVE_Searching || (m_mode == MOVE_FollowPath && !m_path.empty());
    Terrain& terrain = Terrain::GetSingleton();
    if (Body* body = GetOwnerBody()) body->SetPos(terrain.GetCoordinates(row, col));
    m_path.clear();
    if (m_planners) m_planners->Abandon();
    m_parentLines.clear();
    m_mode = MOVE_Idle;
    m_lastGoal = kNoCell;
    m_routeCells.clear();
    m_planMapRevision = 0;
    m_planStatistics = PlanStatistics{.tableBuildMicroseconds = m_planStatistics.tableBuildMicroseconds};
    terrain.ResetColors();
    return walking;
}

// Speed 0 does more than stop the walk: Update then leaves a pending search and edits of the map
// alone until a walk or jog speed is set.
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

// Also sent when no route exists or the goal has become a wall, so the receiver cannot take it as
// proof that the Body stands on the goal.
void Movement::SendArrived() { Database::GetSingleton().SendMsgToObject(m_owner, MSG_Arrived, MSG_Data()); }

void Movement::Update(double elapsed) {
    KeepPreprocessingCurrent();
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

// A cell of 0.05 has a quarter of 0.0125, so the radius stays 0.01; a cell of 0.025 gives 0.00625.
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
    // The destination is tested before the next waypoint, so a route that passes within the radius
    // of its end finishes there and drops the waypoints in between. The path is cleared before the
    // message goes out, so that a route planned in answer to it would not be wiped.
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
    // At walking speed, 1 / 5.7 units a second, and track scale 1, a frame of 1/60 s moves the
    // Body about 0.0029, well inside a radius of 0.01.
    float step = static_cast<float>(static_cast<double>(body.GetSpeed() * trackSpeed) * elapsed);
    // Where the radius is smaller than a frame's step, the step ends on the
    // waypoint instead of beyond it (a built-in map's radius is never
    // reached within a step, and its walk is unchanged).
    if (radius < kArrivalDistance && step > length) step = length;
    body.SetPos(position + direction * step);
}

void Movement::ResetNodes() {
    if (m_planners) m_planners->Abandon();
}

void Movement::StartSearch(int row, int col) { StartPlan(m_planner, GridCoord{row, col}); }

void Movement::FloydWarshallPath(int row, int col) {
    if (m_floydWarshallOn && m_planners && m_planners->HasBuiltTable()) StartPlan(PlannerKind::kFloydWarshall, {row, col});
}

void Movement::StartPlan(PlannerKind kind, GridCoord goal) {
    Planners<TerrainGrid>& planners = PlannersForTerrain();
    m_path.clear();
    m_goalCell = goal;
    m_requestedKind = kind;
    const GridCoord start = GetStartCell();
    m_parentLines.clear();
    m_parentLineIndex.clear();
    planners.Start(kind, start, goal, PlanOptions{m_heuristicWeight, m_heuristicCalc, m_planner});
    const PlanResult begun = planners.Result();
    const bool table = begun.plannedBy == PlannerKind::kFloydWarshall;
    m_planStatistics = PlanStatistics{.method = table ? PlanMethod::kFloydWarshall : PlanMethod::kAStar,
                                      .start = start,
                                      .goal = goal,
                                      .tableBuildMicroseconds = m_planStatistics.tableBuildMicroseconds};
    if (table) {
        // The route is read at once; the mode stays MOVE_FollowPath.
        NoPainter none;
        planners.Step(none);
        FinishPlan();
        return;
    }
    m_planStatistics.requested = kind == PlannerKind::kFloydWarshall ? m_planner : kind;
    m_planStatistics.plannedBy = begun.plannedBy;
    if (begun.status == PlanStatus::kFellBackToAStar || begun.status == PlanStatus::kPreprocessing) {
        // JPS and Theta* assume every step costs its length: the hero's A* plans;
        // jps+ and sg preprocessing the map leave the search to JPS.
        PlanResult said = begun;
        said.requested = m_planStatistics.requested;
        DebugOutput(PlanStatusMessage(said) + "\n");
    }
    m_mode = MOVE_Searching;
    m_expansions = 0;
}

void Movement::RunSearch() {
    Terrain& terrain = Terrain::GetSingleton();
    // A search cannot go on on another terrain, nor on a map of another
    // size (its nodes do not fit the grid); a search that keeps what it made
    // from the grid cannot go on after any change of the map; nor can a
    // search that was ended (ResetNodes, or its planner dropped). It starts
    // again on the map in force.
    const bool started = m_planners && m_planners->IsStarted();
    const bool live = started && FollowsTheGridLive(m_planners->GetRunning()) && &terrain == m_plannersTerrain;
    const bool fits = started && terrain.GetRows() == m_planners->GetSpace().GetRows() &&
                      terrain.GetColumns() == m_planners->GetSpace().GetColumns();
    const bool same = started && &terrain == m_plannersTerrain && terrain.GetRevision() == m_plannersRevision;
    if (!(live ? fits : same)) {
        if (IsInsideTerrain(terrain, m_goalCell) && !terrain.IsWall(m_goalCell.row, m_goalCell.col)) {
            BeginPlan(m_goalCell);
            StartPlan(m_requestedKind, m_goalCell);
            if (m_mode != MOVE_Searching) return;
        } else {
            m_mode = MOVE_Idle;
            if (m_planners) m_planners->Abandon();
            m_planStatistics.finished = true;
            SendArrived();
            return;
        }
    } else if (live && terrain.GetRevision() != m_plannersRevision) {
        PlannersForTerrain();  // a new map of the same size: the search goes on over it
    }
    StepPlan();
}

void Movement::StepPlan() {
    Terrain& terrain = Terrain::GetSingleton();
    Planners<TerrainGrid>& planners = *m_planners;
    // Weight and heuristic are read afresh for every step.
    planners.SetWeighting(m_heuristicWeight, m_heuristicCalc);
    TerrainPainter painter{terrain, m_parentLines, m_parentLineIndex};
    long budget = m_singleStep ? m_nodesPerFrame : kWholeQuery;
    if (m_turns) {
        budget = m_turns->Grant(*this);
        if (budget <= 0) return;  // not this search's turn
    }
    const long before = planners.GetCounts().expansions;
    planners.Step(painter, budget);
    if (m_turns) m_turns->Spent(*this, planners.GetCounts().expansions - before);
    m_expansions = planners.GetCounts().expansions;
    m_planStatistics.searchSteps = planners.GetFigures().GetSteps();
    m_planStatistics.planningMicroseconds = planners.GetFigures().GetMicroseconds();
    if (planners.IsFinished()) FinishPlan();
}

const std::vector<SearchParentLine>& Movement::GetParentLines() const {
    static const std::vector<SearchParentLine> none;
    return HasLastPlan() ? m_parentLines : none;
}

void Movement::FinishPlan() {
    const PlanResult result = m_planners->Result();
    const bool table = result.plannedBy == PlannerKind::kFloydWarshall;
    const bool hero = result.plannedBy == PlannerKind::kAStar;
    m_planStatistics.finished = true;
    m_planStatistics.scanned = result.scanned;
    m_planStatistics.planningMicroseconds = result.microseconds;
    if (!table) {
        m_expansions = result.expansions;
        m_planStatistics.searchSteps = result.steps;
    }
    Vector3 here = GetOwnerBody() ? GetOwnerBody()->GetPos() : Vector3(0.0f);
    char line[160];
    if (!result.found) {
        if (table) {
            // Unreachable: stay, and arrive at once.
            m_path.push_back(here);
            return;
        }
        if (!hero) {
            std::snprintf(line, sizeof line, "Planner %s: no route, %ld expansions\n", PlannerName(result.plannedBy),
                          result.expansions);
            DebugOutput(line);
        }
        m_mode = MOVE_Idle;
        SendArrived();
        return;
    }
    RecordRoute(result.cells, result.cost);
    if (!hero && !table) {
        std::snprintf(line, sizeof line, "Planner %s: route of %d cells, cost %.6f, %ld expansions, %ld scanned\n",
                      PlannerName(result.plannedBy), m_planStatistics.routeCells, m_planStatistics.routeCost,
                      result.expansions, result.scanned);
        DebugOutput(line);
    }
    // The hero walks the planner's route: Theta*'s any-angle waypoints, the
    // others' cells (JPS's jump points joined by straight and diagonal runs).
    // A searched route starts where the Body stands, then the cells after
    // the start; a table route runs from the start cell's own centre, and a
    // goal in the start cell is the Body's position alone.
    const Terrain& terrain = Terrain::GetSingleton();
    const std::vector<GridCoord>& points = result.plannedBy == PlannerKind::kTheta ? result.waypoints : result.cells;
    if (table && points.size() == 1) {
        m_path.push_back(here);
        return;
    }
    for (size_t i = table ? 0 : 1; i < points.size(); ++i)
        m_path.push_back(terrain.GetCoordinates(points[i].row, points[i].col));
    if (!table) m_path.push_front(here);
    PostProcessPath();
    m_mode = MOVE_FollowPath;
}

// Rubberbanding goes first, so smoothing works on the waypoints it leaves. With both off, the path
// keeps its points as planned.
void Movement::PostProcessPath() {
    if (m_rubberbanding) Rubberband();
    if (m_smoothing) Smooth();
}

// The namespace is needed: a plain Rubberband would find this member before the free function.
void Movement::Rubberband() { astar::Rubberband(m_path, TerrainGrid(Terrain::GetSingleton())); }

void Movement::Smooth() { astar::Smooth(m_path, TerrainGrid(Terrain::GetSingleton())); }

bool Movement::BuildFloydWarshallTable() {
    const Terrain& terrain = Terrain::GetSingleton();
    Planners<TerrainGrid>& planners = PlannersForTerrain();
    m_floydWarshallRevision = terrain.GetRevision();
    planners.ReleaseTable();  // built again for the map in force, if the engine builds one for it
    const FloydWarshallPlanner<TerrainGrid>& table = planners.Table();
    if (!table.HasTable()) {
        const int cells = terrain.GetRows() * terrain.GetColumns();
        DebugOutput("Floyd-Warshall: " + terrain.GetMapName() + " has " + std::to_string(cells) +
                    " cells, more than the " + std::to_string(kMaxFloydWarshallCells) +
                    " its table is built for; planning with A*\n");
        return false;
    }
    m_planStatistics.tableBuildMicroseconds = table.GetBuildMicroseconds();
    return true;
}

void Movement::CalcFloydWarshall() {
    if (m_floydWarshallOn) {
        m_floydWarshallOn = false;
        if (m_planners) m_planners->ReleaseTable();
        return;
    }
    m_floydWarshallOn = true;
    BuildFloydWarshallTable();
}

void Movement::RecalcFloydWarshall() {
    if (!m_floydWarshallOn) return;
    BuildFloydWarshallTable();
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
        if (m_planners) m_planners->Abandon();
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
    // Begins at the Body, so an edit on cells already behind it causes no new plan.
    Vector3 from = GetOwnerBody() ? GetOwnerBody()->GetPos() : m_path.front();
    for (const Vector3& to : m_path) {
        double ax, ay, bx, by;
        grid.ToCellUnits(from, ax, ay);
        grid.ToCellUnits(to, bx, by);
        // Tests every cell the segment visits, not just its ends: after rubberbanding, two
        // waypoints may lie many cells apart.
        ForEachCellOnSegment(ax, ay, bx, by, check);
        if (touched) return true;
        from = to;
    }
    return false;
}

void Movement::Draw(RenderDevice* device, const Matrix4& viewProjection) {
    if (!DebugDrawing::HasSingleton()) return;
    DebugDrawing& drawing = DebugDrawing::GetSingleton();
    // Replaces only the height. The layers differ slightly, with rings at 0.006, parent lines at
    // 0.008 and the route at 0.01, so that they do not lie in one plane.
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
        // Links the Body to the next waypoint, because passed waypoints are removed and the path
        // no longer reaches back to where it stands.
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
    // MOVE_FollowPath outlasts the arrival, so the rings stay on the goal until a teleport or a
    // failed plan sets MOVE_Idle.
    if (m_mode == MOVE_FollowPath || m_mode == MOVE_Searching) {
        static constexpr float kRadii[5] = {0.005f, 0.01f, 0.015f, 0.02f, 0.025f};
        static constexpr DebugDrawingColor kColors[5] = {DEBUG_COLOR_WHITE, DEBUG_COLOR_BLACK, DEBUG_COLOR_WHITE,
                                                         DEBUG_COLOR_BLACK, DEBUG_COLOR_WHITE};
        const Vector3 center = atHeight(m_goalPosition, 0.006f);
        for (int i = 0; i < 5; ++i) drawing.DrawCircle(device, viewProjection, center, kRadii[i], kColors[i]);
    }
}

}  // namespace astar
