#pragma once
// What the workbench window shows (WorkbenchState, read each frame) and
// what its controls do (WorkbenchControls): plain data and an interface, no
// ImGui, so that the application's side of it is tested without a window.
// The window is front/monitor/workbench_window.h; WorkbenchCommands
// (workbench_commands.h) does each control with the command table's
// actions, as the keys and buttons do.

#include <cstddef>
#include <string>
#include <vector>

#include "path/planner_result.h"
#include "shell/plain_brush.h"

namespace astar::front {

enum class MapStyle { kMaze, kRooms, kRandom, kGameLike };

struct GenerateRequest {
    MapStyle style = MapStyle::kRooms;
    int size = 64;           // 8 .. 1024 cells a side
    int density = 20;        // random: walls in percent
    unsigned seed = 1;
};

struct WorkbenchRoute {
    bool planned = false;    // a plan has begun on the map in force
    bool searching = false;  // under way
    bool found = false;
    std::string planner;     // the planner that planned it ("A*", "JPS", ..., "Floyd-Warshall")
    std::string why;         // no route: the reason; a fall back: what happened
    int cells = 0;
    double cost = 0.0;
    long expansions = 0;
    long scanned = 0;        // JPS
    double milliseconds = 0.0;
    bool measuredTime = true;  // false under a fixed step: the time is not shown, for same pictures
};

struct WorkbenchState {
    PlannerKind planner = PlannerKind::kAStar;
    // While jps+ or sg preprocess the map: "JPS+ preprocessing the map
    // (42 %): JPS plans"; empty otherwise.
    std::string preprocessing;
    bool floydWarshall = false;
    float weight = 1.0f;
    int heuristic = 0;  // kHeuristicEuclidean .. kHeuristicChebyshev
    PlainBrush brush = PlainBrush::kGoal;
    int cost = 3;       // the dear ground's cost
    bool searching = false;
    bool paused = false;
    bool singleStep = true;
    int pace = 1;
    std::string mapName;
    int columns = 0, rows = 0;
    size_t undo = 0, redo = 0;
    std::vector<std::string> mapFiles;  // the .map files of the working directory
    std::vector<std::string> sampleMaps;  // the page's sample maps, by name (none on the desktop)
    bool canUpload = false;              // the page takes a .map of the visitor's own
    WorkbenchRoute route;
};

class WorkbenchControls {
public:
    virtual ~WorkbenchControls() = default;
    virtual void SetPlanner(PlannerKind planner) = 0;
    virtual void SetFloydWarshall(bool on) = 0;
    virtual void SetWeight(float weight) = 0;
    virtual void SetHeuristic(int heuristic) = 0;
    virtual void SetBrush(PlainBrush brush) = 0;
    virtual void SetCost(int cost) = 0;
    virtual void RunOrPause() = 0;
    virtual void OneStep() = 0;
    virtual void SetPace(int pace) = 0;
    virtual void SetSingleStep(bool on) = 0;
    virtual void PreviousMap() = 0;
    virtual void NextMap() = 0;
    virtual void OpenMap(const std::string& path) = 0;
    virtual void OpenSampleMap(const std::string& name) = 0;
    virtual void UploadMap() = 0;
    virtual void SaveMap() = 0;
    virtual void ClearMap() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void Generate(const GenerateRequest& request) = 0;
};

}  // namespace astar::front
