// astar-lab plan: one route planned by the hero's own planner in a headless
// world, driven by the same messages the shell sends, printed as JSON.

#include <cstdio>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "core/debug_output.h"
#include "lab_output.h"
#include "lab_text.h"
#include "path/floyd_warshall.h"
#include "path/grid_astar.h"
#include "path/movement.h"
#include "search_png.h"
#include "terrain/terrain.h"
#include "world/body.h"
#include "world/database.h"
#include "world/frame_driver.h"
#include "world/world_commands.h"

namespace astar::lab {
namespace {

constexpr const char* kCommand = "plan";
constexpr long kMaxFrames = 100000;  // single-step search: one node per frame, at most 400

struct PlanRequest {
    int map = -1;
    GridCoord from = kNoCell;
    GridCoord to = kNoCell;
    float weight = 1.0f;
    int heuristicCalc = kHeuristicEuclidean;
    bool rubberband = false;
    bool smooth = false;
    bool floydWarshall = false;
    std::string pngPath;  // --png FILE: a picture of the search
};

bool InGrid(GridCoord cell) { return cell.row >= 0 && cell.row < GRID_SIZE && cell.col >= 0 && cell.col < GRID_SIZE; }

// Fills the request or returns the error text.
std::string ParseRequest(int argc, char** argv, PlanRequest& request) {
    for (int i = 0; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--rubberband") {
            request.rubberband = true;
        } else if (option == "--smooth") {
            request.smooth = true;
        } else if (option == "--floyd-warshall") {
            request.floydWarshall = true;
        } else if (option == "--png") {
            if (!hasValue) return "--png needs a file name";
            request.pngPath = argv[++i];
        } else if (option == "--map" || option == "--map-index" || option == "--from" || option == "--to" ||
                   option == "--weight" || option == "--heuristic") {
            if (!hasValue) return std::string(option) + " needs a value";
            const std::string_view value = argv[++i];
            if (option == "--map" || option == "--map-index") {
                std::string error;
                if (!ParseMapNumber(option, value, request.map, error)) return error;
            } else if (option == "--from" || option == "--to") {
                GridCoord& cell = option == "--from" ? request.from : request.to;
                if (!ParseCell(value, cell.row, cell.col))
                    return Expects(option, "ROW,COL", value);
                if (!InGrid(cell))
                    return std::string(option) + " cell " + std::string(value) + " is outside the 20 x 20 grid";
            } else if (option == "--weight") {
                if (!ParseFloat(value, request.weight) || request.weight < 0.0f)
                    return Expects(option, "a number of at least 0", value);
            } else if (!ParseHeuristic(value, request.heuristicCalc)) {
                return Expects(option, kHeuristicNames, value);
            }
        } else {
            return "unknown argument '" + std::string(option) + "'";
        }
    }
    if (request.map < 0) return "--map (or --map-index) is required";
    if (request.from == kNoCell) return "--from is required";
    if (request.to == kNoCell) return "--to is required";
    return {};
}

std::string CellsJson(const std::vector<GridCoord>& cells) {
    std::string text = "[";
    for (size_t i = 0; i < cells.size(); ++i)
        text += (i ? ", [" : "[") + std::to_string(cells[i].row) + ", " + std::to_string(cells[i].col) + "]";
    return text + "]";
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
    const std::vector<int> route = FloydWarshallRoute(movement.GetFloydWarshallTable(), Movement::kVertexCount,
                                                      from.row * GRID_SIZE + from.col, to.row * GRID_SIZE + to.col);
    for (int v : route) cells.push_back({v / GRID_SIZE, v % GRID_SIZE});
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

    HeadlessWorld world;  // the hero on the open map, its agent in STATE_Initialize
    Terrain& terrain = Terrain::GetSingleton();
    Database& database = Database::GetSingleton();
    // Switch maps the way the shell's button does.
    while (terrain.GetMapIndex() != request.map + 1) GoToNextMap();
    for (const auto& [name, cell] : {std::pair{"--from", request.from}, std::pair{"--to", request.to}}) {
        if (terrain.IsWall(cell.row, cell.col))
            return ReportBadInput(kCommand, std::string(name) + " cell " + std::to_string(cell.row) + "," +
                                                std::to_string(cell.col) + " is a wall on map " +
                                                std::to_string(request.map));
    }

    GameObject* hero = FindHero();
    hero->GetBody()->SetPos(terrain.GetCoordinates(request.from.row, request.from.col));
    Movement& movement = *hero->GetMovement();

    database.SendMsgToAllObjects(MSG_SetHeuristicWeight, MSG_Data(request.weight));
    database.SendMsgToAllObjects(MSG_SetHeuristicCalc, MSG_Data(request.heuristicCalc));
    database.SendMsgToAllObjects(MSG_SetRubberbanding, MSG_Data(request.rubberband));
    database.SendMsgToAllObjects(MSG_SetSmoothing, MSG_Data(request.smooth));
    if (request.floydWarshall) database.SendMsgToAllObjects(MSG_CalcFloydWarshall, MSG_Data());
    database.SendMsgToAllObjects(MSG_SetGoal, MSG_Data(terrain.GetCoordinates(request.to.row, request.to.col)));
    world.RunUntil([&] { return movement.GetMode() != MOVE_Searching; }, kMaxFrames);

    std::vector<GridCoord> cells;
    long expansions = 0;
    if (request.floydWarshall) {
        cells = TableCells(movement, request.from, request.to);
    } else {
        expansions = movement.GetExpansionCount();
        if (movement.GetMode() == MOVE_FollowPath) cells = SearchedCells(movement);
    }
    const bool found = !cells.empty();
    if (!request.pngPath.empty()) {
        std::string error;
        const inspect::SearchPicture picture =
            PictureOfTerrainPlan(terrain, request.from, request.to, cells, movement.GetPath());
        if (!WriteSearchPng(request.pngPath, picture, error)) return ReportUnwritable(kCommand, error);
    }
    std::printf("{\"found\": %s, \"cost\": %s, \"expansions\": %ld, \"cells\": %s, \"waypoints\": %s}\n",
                found ? "true" : "false", FormatNumber(RouteCost(cells)).c_str(), expansions,
                CellsJson(cells).c_str(), WaypointsJson(movement.GetPath()).c_str());
    return FinishOutput(kCommand, kExitOk);
}

}  // namespace astar::lab
