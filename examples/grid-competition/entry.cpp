// An entry for the competition's harness on Tarnwick's planners: astar,
// dijkstra, jps, jps+ and sg, whose paths are optimal chains of the
// hero's moves (eight directions, no corner cut).
//
// The preprocessing file holds the planner's name, the map's size and a
// checksum of its cells, so that PrepareForSearch refuses a file of another
// map or planner; PrepareForSearch then works the planner's tables out
// again from the map (they are not serialised).

#include "entry.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include <tarnwick/path/planners.h>
#include <tarnwick/path/wall_grid.h>

#ifndef ENTRY_PLANNER
#define ENTRY_PLANNER "sg"
#endif

namespace {

using astar::GridCoord;
using astar::PlannerKind;

struct Search {
    astar::WallGrid grid;
    astar::Planners<astar::WallGrid> planners;
    PlannerKind kind;
    Search(astar::WallGrid walls, PlannerKind planner) : grid(std::move(walls)), planners(grid), kind(planner) {}
};

std::optional<PlannerKind> Planner() { return astar::PlannerFromName(ENTRY_PLANNER); }

bool FitsMap(const std::vector<bool>& bits, int width, int height) {
    return width > 0 && height > 0 && bits.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
}

astar::WallGrid GridOf(const std::vector<bool>& bits, int width, int height) {
    astar::WallGrid grid(height, width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) grid.SetWall(y, x, !bits[static_cast<size_t>(y) * width + x]);
    return grid;
}

// FNV-1a over the cells.
uint64_t Checksum(const std::vector<bool>& bits) {
    uint64_t hash = 1469598103934665603ull;
    for (bool bit : bits) hash = (hash ^ (bit ? 1u : 0u)) * 1099511628211ull;
    return hash;
}

std::string Header(const std::vector<bool>& bits, int width, int height) {
    std::ostringstream text;
    text << "tarnwick-entry " << ENTRY_PLANNER << ' ' << width << ' ' << height << ' ' << Checksum(bits) << '\n';
    return text.str();
}

}  // namespace

void PreprocessMap(const std::vector<bool>& bits, int width, int height, const std::string& filename) {
    if (!Planner() || !FitsMap(bits, width, height)) return;
    // The planner's own work, so that its time counts as preprocessing.
    const astar::WallGrid grid = GridOf(bits, width, height);
    astar::Planners<astar::WallGrid> planners(grid);
    planners.Preprocess(*Planner());
    std::ofstream(filename, std::ios::binary) << Header(bits, width, height);
}

void* PrepareForSearch(const std::vector<bool>& bits, int width, int height, const std::string& filename) {
    if (!Planner() || !FitsMap(bits, width, height)) return nullptr;
    std::ifstream file(filename, std::ios::binary);
    std::string line;
    if (!std::getline(file, line) || line + '\n' != Header(bits, width, height)) return nullptr;
    auto search = std::make_unique<Search>(GridOf(bits, width, height), *Planner());
    search->planners.Preprocess(search->kind);
    return search.release();
}

bool GetPath(void* data, xyLoc s, xyLoc g, std::vector<xyLoc>& path) {
    path.clear();
    if (data == nullptr) return true;
    Search& search = *static_cast<Search*>(data);
    const astar::PlanResult result = search.planners.Plan(search.kind, GridCoord{s.y, s.x}, GridCoord{g.y, g.x});
    // The corners: the ends and every cell where the route turns.
    for (const GridCoord& corner : astar::RouteCorners(result.cells))
        path.push_back(xyLoc{static_cast<int16_t>(corner.col), static_cast<int16_t>(corner.row)});
    return true;
}

std::string GetName() { return std::string("tarnwick-") + ENTRY_PLANNER; }

void ReleaseSearch(void* data) { delete static_cast<Search*>(data); }
