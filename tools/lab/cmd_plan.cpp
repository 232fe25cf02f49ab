// astar-lab plan: one route planned by the hero's own planner in a headless
// world, driven by the same messages the shell sends, printed as JSON. The
// map is a built-in one (--map N, cells as ROW,COL of the grid) or a Moving
// AI map file (--map-file FILE, cells as X,Y of the file: x the column, y the
// line from the top), read by the simulation's reader with the Terrain's
// limits; a file's digits are dearer ground. --planner NAME plans with
// another of the library's planners on the same terrain (planners.h):
// `cells` are then the route's corners for jps and theta, and `expanded`
// lists every expanded cell in order, for every planner.

#include <cstdio>
#include <list>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "commands.h"
#include "core/debug_output.h"
#include "lab_output.h"
#include "lab_planners.h"
#include "lab_text.h"
#include "path/floyd_warshall.h"
#include "path/grid_astar.h"
#include "path/movement.h"
#include "path/planners.h"
#include "path/terrain_grid.h"
#include "search_png.h"
#include "terrain/moving_ai_map.h"
#include "terrain/terrain.h"
#include "world/body.h"
#include "world/database.h"
#include "world/frame_driver.h"
#include "world/world_commands.h"

namespace astar::lab {
namespace {

constexpr const char* kCommand = "plan";
// Single-step search at the fastest pace (the same expansions as one node a
// frame): 4096 nodes a frame, so a 1024 x 1024 map needs at most 256 frames.
constexpr long kMaxFrames = 100000;

struct PlanRequest {
    int map = -1;
    std::string mapFile;  // --map-file FILE instead of --map N
    std::string fromText, toText;
    GridCoord from = kNoCell;  // grid cells (for a map file, converted from X,Y once it is read)
    GridCoord to = kNoCell;
    float weight = 1.0f;
    int heuristicCalc = kHeuristicEuclidean;
    bool rubberband = false;
    bool smooth = false;
    bool floydWarshall = false;
    std::string pngPath;  // --png FILE: a picture of the search
    PlannerKind planner = PlannerKind::kAStar;
    std::vector<std::string> heroOnly;  // options given that only the hero's A* takes
};

bool InGrid(GridCoord cell) { return cell.row >= 0 && cell.row < GRID_SIZE && cell.col >= 0 && cell.col < GRID_SIZE; }

// Fills the request or returns the error text.
std::string ParseRequest(int argc, char** argv, PlanRequest& request) {
    for (int i = 0; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--rubberband" || option == "--smooth" || option == "--floyd-warshall") {
            (option == "--rubberband" ? request.rubberband
                                      : option == "--smooth" ? request.smooth : request.floydWarshall) = true;
            request.heroOnly.emplace_back(option);
        } else if (option == "--planner") {
            if (!hasValue) return "--planner needs a value";
            std::string error;
            if (!ParsePlannerOption(option, argv[++i], request.planner, error)) return error;
        } else if (option == "--png") {
            if (!hasValue) return "--png needs a file name";
            request.pngPath = argv[++i];
            if (std::string error = CheckPngName(option, request.pngPath); !error.empty()) return error;
        } else if (option == "--map-file") {
            if (!hasValue) return "--map-file needs a file name";
            request.mapFile = argv[++i];
        } else if (option == "--map" || option == "--map-index" || option == "--from" || option == "--to" ||
                   option == "--weight" || option == "--heuristic") {
            if (!hasValue) return std::string(option) + " needs a value";
            const std::string_view value = argv[++i];
            if (option == "--map" || option == "--map-index") {
                std::string error;
                if (!ParseMapNumber(option, value, request.map, error)) return error;
            } else if (option == "--from" || option == "--to") {
                (option == "--from" ? request.fromText : request.toText) = value;
            } else if (option == "--weight") {
                request.heroOnly.emplace_back(option);
                if (!ParseFloat(value, request.weight) || request.weight < 0.0f)
                    return Expects(option, "a number of at least 0", value);
            } else {
                request.heroOnly.emplace_back(option);
                if (!ParseHeuristic(value, request.heuristicCalc)) return Expects(option, kHeuristicNames, value);
            }
        } else {
            return "unknown argument '" + std::string(option) + "'";
        }
    }
    if (request.map >= 0 && !request.mapFile.empty()) return "--map and --map-file exclude each other";
    if (request.planner != PlannerKind::kAStar && !request.heroOnly.empty())
        return request.heroOnly.front() + " applies to astar only, not to " + PlannerName(request.planner);
    if (request.map < 0 && request.mapFile.empty()) return "--map or --map-file is required";
    for (const auto& [option, text, cell] : {std::tuple{"--from", &request.fromText, &request.from},
                                             std::tuple{"--to", &request.toText, &request.to}}) {
        if (text->empty()) return std::string(option) + " is required";
        if (!request.mapFile.empty()) {
            // X,Y, read as they stand; placed on the grid once the map is read.
            if (!ParseCell(*text, cell->col, cell->row)) return Expects(option, "X,Y", *text);
            continue;
        }
        if (!ParseCell(*text, cell->row, cell->col)) return Expects(option, "ROW,COL", *text);
        if (!InGrid(*cell)) return std::string(option) + " cell " + *text + " is outside the 20 x 20 grid";
    }
    return {};
}

// For a map file: the request's X,Y as grid cells of the terrain, or the error text.
std::string PlaceFileCells(const Terrain& terrain, PlanRequest& request) {
    for (const auto& [option, text, cell] : {std::tuple{"--from", &request.fromText, &request.from},
                                             std::tuple{"--to", &request.toText, &request.to}}) {
        const FileCell file{cell->col, cell->row};
        if (file.x < 0 || file.x >= terrain.GetColumns() || file.y < 0 || file.y >= terrain.GetRows())
            return std::string(option) + " cell " + *text + " is outside the map's " +
                   std::to_string(terrain.GetColumns()) + " x " + std::to_string(terrain.GetRows()) + " cells";
        *cell = terrain.FileCellToGrid(file);
    }
    return {};
}

// [row, col] of the grid for a built-in map, [x, y] of the file for a map file.
std::string CellsJson(const std::vector<GridCoord>& cells, const Terrain& terrain, bool fileCells) {
    std::string text = "[";
    for (size_t i = 0; i < cells.size(); ++i) {
        int first = cells[i].row, second = cells[i].col;
        if (fileCells) {
            const FileCell file = terrain.GridCellToFile(cells[i]);
            first = file.x;
            second = file.y;
        }
        text += (i ? ", [" : "[") + std::to_string(first) + ", " + std::to_string(second) + "]";
    }
    return text + "]";
}

// The expanded cells of a recorded search in order: every closed cell,
// then the goal when the search ended there (popped, never closed).
std::vector<GridCoord> ExpandedCells(const std::vector<PaintEvent>& events, const PlanResult& result,
                                     GridCoord goal) {
    std::vector<GridCoord> cells;
    for (const PaintEvent& event : events)
        if (event.kind == PaintEvent::kClosed) cells.push_back(event.cell);
    if (result.found) cells.push_back(goal);
    return cells;
}

std::string WaypointsJson(const std::list<Vector3>& waypoints);

// The plan of another planner than the hero's own on the terrain: its
// route (corners for jps and theta), the centres of its corners as
// waypoints, its expansions in order; --png paints its search.
int PlanWithPlanner(const PlanRequest& request, const Terrain& terrain) {
    const TerrainGrid grid(terrain);
    Planners<TerrainGrid> planners(grid);
    RecordingPainter recorder;
    const PlanResult result = planners.Plan(request.planner, request.from, request.to, recorder);
    const bool cornersOnly = request.planner == PlannerKind::kJps || request.planner == PlannerKind::kTheta;
    const std::vector<GridCoord>& cells = cornersOnly ? result.waypoints : result.cells;
    std::list<Vector3> waypoints;
    for (const GridCoord& corner : result.waypoints) waypoints.push_back(terrain.GetCoordinates(corner.row, corner.col));
    if (!request.pngPath.empty()) {
        std::string error;
        inspect::SearchPicture picture = PictureOfTerrainPlan(terrain, request.from, request.to, {}, {});
        for (auto& cell : picture.cells)
            if (cell != inspect::SearchPicture::kWall) cell = inspect::SearchPicture::kFloor;
        // sg: the graph itself beneath its search, every subgoal blue (the
        // ones its searches settled yellow) and every edge a green line.
        std::vector<PaintEvent> events;
        if (const SubgoalGraph* graph = planners.GetSubgoalGraph(); graph != nullptr && result.plannedBy == PlannerKind::kSubgoalGraph) {
            const std::vector<GridCoord> subgoals = graph->GetSubgoals();
            for (const GridCoord& subgoal : subgoals) events.push_back({PaintEvent::kOpened, subgoal, kNoCell});
            for (const SubgoalGraph::Edge& edge : graph->GetEdges())
                events.push_back({PaintEvent::kParentLine, subgoals[static_cast<size_t>(edge.to)],
                                  subgoals[static_cast<size_t>(edge.from)]});
        }
        events.insert(events.end(), recorder.events.begin(), recorder.events.end());
        PaintPlannerSearch(picture, events, result);
        if (!WriteSearchPng(request.pngPath, picture, error)) return ReportUnwritable(kCommand, error);
    }
    std::printf("{\"found\": %s, \"cost\": %s, \"expansions\": %ld, \"cells\": %s, \"waypoints\": %s, "
                "\"expanded\": %s}\n",
                result.found ? "true" : "false", FormatNumber(result.cost).c_str(), result.expansions,
                CellsJson(cells, terrain, !request.mapFile.empty()).c_str(), WaypointsJson(waypoints).c_str(),
                CellsJson(ExpandedCells(recorder.events, result, request.to), terrain, !request.mapFile.empty())
                    .c_str());
    return FinishOutput(kCommand, kExitOk);
}

std::string WaypointsJson(const std::list<Vector3>& waypoints) {
    std::string text = "[";
    bool first = true;
    for (const Vector3& w : waypoints) {
        text += first ? "[" : ", [";
        text += FormatNumber(w.x) + ", " + FormatNumber(w.y) + ", " + FormatNumber(w.z) + "]";
        first = false;
    }
    return text + "]";
}

// The route the last A* search found, start cell first.
std::vector<GridCoord> SearchedCells(const Movement& movement) {
    std::vector<GridCoord> cells;
    for (GridCoord cell = movement.GetGoalCell(); cell != kNoCell;
         cell = movement.GetNode(cell.row, cell.col).m_parent)
        cells.insert(cells.begin(), cell);
    return cells;
}

std::vector<GridCoord> TableCells(const Movement& movement, GridCoord from, GridCoord to) {
    std::vector<GridCoord> cells;
    if (!movement.GetFloydWarshallTable()) return cells;
    const int columns = Terrain::GetSingleton().GetColumns();
    const std::vector<int> route = FloydWarshallRoute(movement.GetFloydWarshallTable(),
                                                      movement.GetFloydWarshallVertexCount(),
                                                      from.row * columns + from.col, to.row * columns + to.col);
    for (int v : route) cells.push_back({v / columns, v % columns});
    return cells;
}

}  // namespace

int PlanCommand(int argc, char** argv) {
    PlanRequest request;
    if (const std::string error = ParseRequest(argc, argv, request); !error.empty())
        return ReportBadInput(kCommand, error);

    // The state machine log is not part of this command's output.
    const DebugOutputSink previousSink = SetDebugOutputSink([](std::string_view) {});
    struct RestoreSink {
        const DebugOutputSink& sink;
        ~RestoreSink() { SetDebugOutputSink(sink); }
    } restore{previousSink};

    HeadlessWorld world(true);  // the hero on the open map, its agent in STATE_Initialize
    Terrain& terrain = Terrain::GetSingleton();
    Database& database = Database::GetSingleton();
    if (request.mapFile.empty()) {
        // Switch maps the way the shell's button does.
        while (terrain.GetMapIndex() != request.map + 1) GoToNextMap();
    } else {
        WallGrid grid;
        std::string error;
        if (!ReadMovingAiMap(request.mapFile, grid, error, kTerrainMapLimits)) return ReportBadInput(kCommand, error);
        GoToLoadedMap(grid, request.mapFile);
        if (error = PlaceFileCells(terrain, request); !error.empty()) return ReportBadInput(kCommand, error);
    }
    for (const auto& [name, cell, text] : {std::tuple{"--from", request.from, &request.fromText},
                                           std::tuple{"--to", request.to, &request.toText}}) {
        if (terrain.IsWall(cell.row, cell.col))
            return ReportBadInput(kCommand, std::string(name) + " cell " + *text + " is a wall " +
                                                (request.mapFile.empty() ? "on map " + std::to_string(request.map)
                                                                         : "in " + request.mapFile));
    }

    if (NeedsUniformCost(request.planner) && terrain.HasCosts()) {
        // JPS and Theta* need uniform costs: the hero's A* plans instead.
        PlanResult fallback;
        fallback.requested = request.planner;
        fallback.status = PlanStatus::kFellBackToAStar;
        std::fprintf(stderr, "astar-lab %s: %s\n", kCommand, PlanStatusMessage(fallback).c_str());
        request.planner = PlannerKind::kAStar;
    }
    if (request.planner != PlannerKind::kAStar) return PlanWithPlanner(request, terrain);

    GameObject* hero = FindHero();
    hero->GetBody()->SetPos(terrain.GetCoordinates(request.from.row, request.from.col));
    Movement& movement = *hero->GetMovement();
    movement.SetNodesPerFrame(Movement::kMaxNodesPerFrame);

    database.SendMsgToAllObjects(MSG_SetHeuristicWeight, MSG_Data(request.weight));
    database.SendMsgToAllObjects(MSG_SetHeuristicCalc, MSG_Data(request.heuristicCalc));
    database.SendMsgToAllObjects(MSG_SetRubberbanding, MSG_Data(request.rubberband));
    database.SendMsgToAllObjects(MSG_SetSmoothing, MSG_Data(request.smooth));
    if (request.floydWarshall) database.SendMsgToAllObjects(MSG_CalcFloydWarshall, MSG_Data());
    database.SendMsgToAllObjects(MSG_SetGoal, MSG_Data(terrain.GetCoordinates(request.to.row, request.to.col)));
    world.RunUntil([&] { return movement.GetMode() != MOVE_Searching; }, kMaxFrames);

    // The table is built only for maps of at most kMaxFloydWarshallCells
    // cells; on a larger one the hero planned with A*, and the output is that
    // search's, with a line saying so (as the debug log says in the demo).
    const bool fromTable = request.floydWarshall && movement.HasFloydWarshallTable();
    if (request.floydWarshall && !fromTable)
        std::fprintf(stderr,
                     "astar-lab %s: floyd-warshall builds its table for maps of at most %d cells, this one has %d; "
                     "planned with astar\n",
                     kCommand, Movement::kMaxFloydWarshallCells, terrain.GetRows() * terrain.GetColumns());
    std::vector<GridCoord> cells, expanded;
    long expansions = 0;
    if (fromTable) {
        cells = TableCells(movement, request.from, request.to);
    } else {
        expansions = movement.GetExpansionCount();
        if (movement.GetMode() == MOVE_FollowPath) cells = SearchedCells(movement);
        // The same search once more, recorded: the hero's Movement keeps
        // no order of its expansions.
        const TerrainGrid grid(terrain);
        Planners<TerrainGrid> planners(grid);
        RecordingPainter recorder;
        const PlanResult again = planners.Plan(PlannerKind::kAStar, request.from, request.to, recorder,
                                               PlanOptions{request.weight, request.heuristicCalc});
        expanded = ExpandedCells(recorder.events, again, request.to);
    }
    const bool found = !cells.empty();
    if (!request.pngPath.empty()) {
        std::string error;
        const inspect::SearchPicture picture =
            PictureOfTerrainPlan(terrain, request.from, request.to, cells, movement.GetPath());
        if (!WriteSearchPng(request.pngPath, picture, error)) return ReportUnwritable(kCommand, error);
    }
    std::printf("{\"found\": %s, \"cost\": %s, \"expansions\": %ld, \"cells\": %s, \"waypoints\": %s, "
                "\"expanded\": %s}\n",
                found ? "true" : "false", FormatNumber(RouteCost(TerrainGrid(terrain), cells)).c_str(), expansions,
                CellsJson(cells, terrain, !request.mapFile.empty()).c_str(), WaypointsJson(movement.GetPath()).c_str(),
                CellsJson(expanded, terrain, !request.mapFile.empty()).c_str());
    return FinishOutput(kCommand, kExitOk);
}

}  // namespace astar::lab
