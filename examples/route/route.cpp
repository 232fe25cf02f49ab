// route: reads a Moving AI map, plans one query with two of Tarnwick's
// planners (by default A* and jump point search) and prints both costs.
//
//   route MAPFILE START_X START_Y GOAL_X GOAL_Y [PLANNER PLANNER]
//
// x is the column and y the row, as in Moving AI scenario files. The
// planners are astar, dijkstra, best-first, jps and theta.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <tarnwick/path/planners.h>
#include <tarnwick/path/wall_grid.h>

using namespace astar;

namespace {

// Reads a map in the Moving AI format: "type octile", "height H", "width W",
// "map", then H rows of W characters, where '.', 'G' and 'S' are passable
// and anything else is blocked. Until the library installs a reader of its
// own, this example reads the file itself.
bool ReadMovingAiMap(const std::string& path, WallGrid& grid, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    int lineNumber = 0;
    long height = -1, width = -1;
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    auto next = [&]() {
        if (!std::getline(file, line)) return false;
        ++lineNumber;
        while (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    while (next()) {
        std::istringstream words(line);
        std::string key, value, rest;
        words >> key >> value;
        if (key == "map" && value.empty()) break;
        if (words >> rest) return fail("unexpected '" + rest + "'");
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        const bool whole = !value.empty() && *end == '\0' && number > 0 && number <= 4096;
        if (key == "type" && value == "octile") continue;
        if (key == "height" && whole) height = number;
        else if (key == "width" && whole) width = number;
        else return fail("expected 'type octile', 'height N', 'width N' (N from 1 to 4096) or 'map'");
    }
    if (height < 0 || width < 0) return fail("the header needs a height and a width before 'map'");
    grid = WallGrid(static_cast<int>(height), static_cast<int>(width));
    for (int row = 0; row < height; ++row) {
        if (!next()) return fail("the map ends after " + std::to_string(row) + " of " + std::to_string(height) + " rows");
        if (static_cast<long>(line.size()) != width)
            return fail("a row of " + std::to_string(line.size()) + " cells, expected " + std::to_string(width));
        for (int col = 0; col < width; ++col) {
            const char c = line[static_cast<size_t>(col)];
            grid.SetWall(row, col, c != '.' && c != 'G' && c != 'S');
        }
    }
    return true;
}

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 8) {
        std::fprintf(stderr, "usage: route MAPFILE START_X START_Y GOAL_X GOAL_Y [PLANNER PLANNER]\n");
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
            std::fprintf(stderr, "route: unknown planner '%s' (astar, dijkstra, best-first, jps, theta)\n", argv[i]);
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
    return 0;
}
