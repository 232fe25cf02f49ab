// driver: calls an entry's four functions as the competition's harness
// does, on one map and its scenario file: PreprocessMap, PrepareForSearch,
// then GetPath for every query, checking that each path runs from the
// start to the goal through passable cells in straight or diagonal runs
// without cutting a corner, and that its length is the file's optimum (to
// one unit of its last written decimal).
//
//   driver MAPFILE SCENFILE PREPROCESSFILE [--file-as-is]
//
// With --file-as-is the driver does not call PreprocessMap: the entry
// prepares from PREPROCESSFILE as it finds it (to see how it takes a file
// that is damaged or of another map).
//
// Prints one line; exit code 0 when every path is valid and optimal, 1
// when one is not, 2 for bad arguments or files.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <tarnwick/terrain/moving_ai_map.h>

#include "entry.h"

namespace {

bool Passable(const std::vector<bool>& bits, int width, int height, int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height && bits[static_cast<size_t>(y) * width + x];
}

// The path's length when it is a valid chain of moves from s to g; a
// negative value (and the reason) when not.
double CheckedLength(const std::vector<bool>& bits, int width, int height, const std::vector<xyLoc>& path, xyLoc s,
                     xyLoc g, std::string& why) {
    if (path.empty()) return why = "no path", -1.0;
    if (path.front().x != s.x || path.front().y != s.y) return why = "does not start at the start", -1.0;
    if (path.back().x != g.x || path.back().y != g.y) return why = "does not end at the goal", -1.0;
    double length = 0.0;
    for (size_t i = 1; i < path.size(); ++i) {
        const int dx = path[i].x - path[i - 1].x, dy = path[i].y - path[i - 1].y;
        if ((dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) || (dx == 0 && dy == 0))
            return why = "corner " + std::to_string(i) + " is not in a straight or diagonal line", -1.0;
        const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
        int x = path[i - 1].x, y = path[i - 1].y;
        while (x != path[i].x || y != path[i].y) {
            if (!Passable(bits, width, height, x + sx, y + sy) || !Passable(bits, width, height, x + sx, y) ||
                !Passable(bits, width, height, x, y + sy))
                return why = "a step from (" + std::to_string(x) + "," + std::to_string(y) + ") is blocked", -1.0;
            x += sx;
            y += sy;
            length += sx != 0 && sy != 0 ? std::sqrt(2.0) : 1.0;
        }
    }
    return length;
}

// One unit of the optimum's last written decimal: the files cut the
// optimum off there (205.7645 is written 205.764) or round it.
double WrittenTolerance(const std::string& text) {
    const size_t point = text.find('.');
    if (point == std::string::npos) return 1.0;
    return std::max(1e-4, std::pow(10.0, -static_cast<double>(text.size() - point - 1)));
}

}  // namespace

int main(int argc, char** argv) {
    const bool fileAsIs = argc == 5 && std::string(argv[4]) == "--file-as-is";
    if (argc != 4 && !fileAsIs) {
        std::fprintf(stderr, "usage: driver MAPFILE SCENFILE PREPROCESSFILE [--file-as-is]\n");
        return 2;
    }
    astar::WallGrid grid;
    std::vector<astar::Scenario> queries;
    std::string error;
    if (!astar::ReadMovingAiMap(argv[1], grid, error) || !astar::ReadMovingAiScenarios(argv[2], grid, queries, error)) {
        std::fprintf(stderr, "driver: %s\n", error.c_str());
        return 2;
    }
    const int width = grid.GetColumns(), height = grid.GetRows();
    std::vector<bool> bits(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bits[static_cast<size_t>(y) * width + x] = !grid.IsWall(y, x);

    if (!fileAsIs) PreprocessMap(bits, width, height, argv[3]);
    void* data = PrepareForSearch(bits, width, height, argv[3]);
    if (data == nullptr) {
        std::fprintf(stderr, "driver: %s could not prepare for search on %s\n", GetName().c_str(), argv[1]);
        return 1;
    }
    int failed = 0;
    std::vector<xyLoc> path;
    for (const astar::Scenario& query : queries) {
        const xyLoc s{static_cast<int16_t>(query.startX), static_cast<int16_t>(query.startY)};
        const xyLoc g{static_cast<int16_t>(query.goalX), static_cast<int16_t>(query.goalY)};
        while (!GetPath(data, s, g, path)) {
        }
        std::string why;
        const double length = CheckedLength(bits, width, height, path, s, g, why);
        if (length < 0.0 || std::fabs(length - query.optimal) > WrittenTolerance(query.optimalText)) {
            if (length >= 0.0) why = "length " + std::to_string(length) + ", optimum " + query.optimalText;
            std::fprintf(stderr, "driver: %s, line %d: %s\n", GetName().c_str(), query.line, why.c_str());
            ++failed;
        }
    }
    ReleaseSearch(data);
    const std::string scenario = argv[2];
    const std::string file = scenario.substr(scenario.find_last_of('/') + 1);
    if (failed == 0)
        std::printf("%s: %zu queries of %s, every path valid and of the optimal length\n", GetName().c_str(),
                    queries.size(), file.c_str());
    else
        std::printf("%s: %d of %zu queries of %s failed\n", GetName().c_str(), failed, queries.size(), file.c_str());
    return failed == 0 ? 0 : 1;
}
