// route: reads a Moving AI map, plans one query with two of Tarnwick's
// planners (by default A* and jump point search) and prints both costs,
// then plans it again with the first, weighted and sliced across frames.
//
//   route MAPFILE START_X START_Y GOAL_X GOAL_Y [PLANNER PLANNER]
//
// x is the column and y the row, as in Moving AI scenario files. The
// planners are those of kAllPlanners: astar, jps, theta, dijkstra,
// best-first, jps+ and sg (the last two preprocess the map before their
// query). In the map, '.',
// 'G' and 'S' are floor, the digits '2' to '9' dearer floor, anything else
// a wall.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <tarnwick/path/planners.h>
#include <tarnwick/path/wall_grid.h>
#include <tarnwick/terrain/moving_ai_map.h>

using namespace astar;

namespace {

bool ReadCell(const char* xText, const char* yText, const WallGrid& grid, GridCoord& cell) {
    char* xEnd = nullptr;
    char* yEnd = nullptr;
    const long x = std::strtol(xText, &xEnd, 10);
    const long y = std::strtol(yText, &yEnd, 10);
    if (*xText == '\0' || *xEnd != '\0' || *yText == '\0' || *yEnd != '\0') return false;
    if (x < 0 || y < 0 || x >= grid.GetColumns() || y >= grid.GetRows()) return false;
    cell = GridCoord{static_cast<int>(y), static_cast<int>(x)};
    return !grid.IsWall(cell.row, cell.col);
}

// "astar, jps, ..., sg": every planner a command line may name.
std::string PlannerNames() {
    std::string names;
    for (PlannerKind kind : kAllPlanners) names += (names.empty() ? "" : ", ") + std::string(PlannerName(kind));
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 8) {
        std::fprintf(stderr, "usage: route MAPFILE START_X START_Y GOAL_X GOAL_Y [PLANNER PLANNER]\n"
                             "PLANNER: %s\n",
                     PlannerNames().c_str());
        return 2;
    }
    WallGrid grid;
    std::string error;
    if (!ReadMovingAiMap(argv[1], grid, error)) {
        std::fprintf(stderr, "route: %s\n", error.c_str());
        return 2;
    }
    GridCoord start{}, goal{};
    if (!ReadCell(argv[2], argv[3], grid, start) || !ReadCell(argv[4], argv[5], grid, goal)) {
        std::fprintf(stderr, "route: start and goal must be passable cells of %s\n", argv[1]);
        return 2;
    }
    std::vector<PlannerKind> kinds = {PlannerKind::kAStar, PlannerKind::kJps};
    for (int i = 6; i < argc; ++i) {
        const std::optional<PlannerKind> kind = PlannerFromName(argv[i]);
        if (!kind) {
            std::fprintf(stderr, "route: unknown planner '%s' (%s)\n", argv[i], PlannerNames().c_str());
            return 2;
        }
        kinds[static_cast<size_t>(i - 6)] = *kind;
    }

    // Every planner on one grid, by name; each keeps its search state for
    // further queries. The grid must outlive it.
    Planners<WallGrid> planners(grid);
    std::printf("map %s: %d x %d, from (%d,%d) to (%d,%d)\n", argv[1], grid.GetColumns(), grid.GetRows(), start.col,
                start.row, goal.col, goal.row);
    for (PlannerKind kind : kinds) {
        const PlanResult result = planners.Plan(kind, start, goal);
        if (result.found)
            std::printf("%-10s cost %.4f, %zu cells, %ld expansions\n", PlannerName(kind), result.cost,
                        result.cells.size(), result.expansions);
        else
            std::printf("%-10s no route, %ld expansions\n", PlannerName(kind), result.expansions);
    }

    // The first planner again, sliced across frames as a game runs it: at
    // most 16 expansions a frame, the heuristic weighted 1.5 (fewer
    // expansions; a route at most 1.5 times as dear as the cheapest).
    planners.Start(kinds[0], start, goal, PlanOptions{1.5f, kHeuristicOctile});
    int frames = 0;
    while (!planners.IsFinished()) {
        planners.Step(NoPainter(), 16);  // this frame's share
        ++frames;
    }
    const PlanResult sliced = planners.Result();
    std::printf("%-10s weighted 1.5: cost %.4f, %ld expansions in %d frames\n", PlannerName(kinds[0]), sliced.cost,
                sliced.expansions, frames);
    return 0;
}
