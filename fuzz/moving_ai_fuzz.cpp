// Fuzz target: the Moving AI map and scenario readers, the map writer, and
// the search on every query they accept; and the browser page's link
// decoder (inputs starting with "v1").
//
// An input is the text of a map file, then a NUL byte, then the text of a
// scenario file (without a NUL the whole input is the map). Besides the
// sanitizers' own findings, a run fails (abort) when
//   - a reader refuses without a message, or accepts a map beyond its limits,
//     or an accepted map written out does not read back the same
//     or a query whose start or goal is off the map or blocked;
//   - the search on the move-mask grid and on the plain grid disagree (they
//     must expand the same nodes and find the same route);
//   - a route does not lead from start to goal in allowed steps;
//   - a route is found where none exists or missed where one does, or (on
//     maps small enough for the check) it is dearer than the cheapest route
//     (with weight 1 or 0) or than weight times the cheapest (with weight 2).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reference_astar.h"
#include "path/grid_astar.h"
#include "shell/view_link.h"
#include "path/move_mask_grid.h"
#include "terrain/moving_ai_map.h"
#include "test_search_support.h"

namespace {

using namespace astar;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "moving_ai_fuzz: %s (%s)\n", what, detail.c_str());
    std::abort();
}

void Check(bool condition, const char* what, const std::string& detail = "") {
    if (!condition) Fail(what, detail);
}

constexpr size_t kMaxQueries = 8;             // queries searched per input
constexpr int kMaxCheckedCells = 1 << 16;     // cells up to which the oracle runs

std::string Describe(const Scenario& s, float weight, int calc) {
    return "line " + std::to_string(s.line) + ", weight " + std::to_string(weight) + ", calc " + std::to_string(calc);
}

void CheckRoute(const WallGrid& grid, const Scenario& s, const GridRoute& route, const std::string& what) {
    if (!route.found) {
        Check(route.cells.empty(), "a route that was not found has cells", what);
        return;
    }
    Check(!route.cells.empty(), "a found route has no cells", what);
    Check(route.cells.front() == GridCoord{s.startY, s.startX}, "the route does not begin at the start", what);
    Check(route.cells.back() == GridCoord{s.goalY, s.goalX}, "the route does not end at the goal", what);
    for (size_t i = 1; i < route.cells.size(); ++i) {
        const GridCoord from = route.cells[i - 1], to = route.cells[i];
        Check(std::abs(from.row - to.row) <= 1 && std::abs(from.col - to.col) <= 1 && from != to,
              "the route has a step that is not to a neighbour", what);
        Check(IsValidMove(grid, from, to), "the route has a step through a wall or a corner", what);
    }
    Check(route.expansions >= 1, "a found route took no expansion", what);
}

void SearchQueries(const WallGrid& grid, const std::vector<Scenario>& scenarios) {
    const MoveMaskGrid moves(grid);
    GridAStar<> maskSearch;
    test::ScanningAStar plainSearch;  // the demo's open list on the plain grid
    const bool oracle = grid.GetCellCount() <= kMaxCheckedCells;
    for (size_t q = 0; q < scenarios.size() && q < kMaxQueries; ++q) {
        const Scenario& s = scenarios[q];
        const GridCoord start{s.startY, s.startX}, goal{s.goalY, s.goalX};
        Check(IsInside(grid, start) && IsInside(grid, goal), "an accepted query is off the map",
              "line " + std::to_string(s.line));
        Check(!grid.IsWall(start.row, start.col) && !grid.IsWall(goal.row, goal.col),
              "an accepted query starts or ends on a blocked cell", "line " + std::to_string(s.line));
        double best = 0.0;
        if (oracle) best = test::DijkstraCosts(grid, start.row, start.col)[static_cast<size_t>(
                               goal.row * grid.GetColumns() + goal.col)];
        for (const float weight : {1.0f, 0.0f, 2.0f}) {
            for (const int calc : {kHeuristicEuclidean, 1}) {
                const std::string what = Describe(s, weight, calc);
                const GridRoute masked = maskSearch.Search(moves, start, {goal, weight, calc});
                const GridRoute plain = plainSearch.Search(grid, start, {goal, weight, calc});
                Check(masked.found == plain.found && masked.expansions == plain.expansions &&
                          masked.cells == plain.cells,
                      "the move-mask grid and the plain grid searched differently", what);
                CheckRoute(grid, s, masked, what);
                if (!oracle) continue;
                Check(masked.found == std::isfinite(best), "a route was found where none exists or missed", what);
                if (!masked.found) continue;
                const double tolerance = 1e-4 * (1.0 + best);
                const double bound = weight > 1.0f ? static_cast<double>(weight) * best : best;
                Check(masked.cost <= bound + tolerance, "the route is dearer than the search promises",
                      what + ": cost " + std::to_string(masked.cost) + ", cheapest " + std::to_string(best));
            }
        }
    }
}

}  // namespace

// An input that starts with "v1" is a browser link's view instead (the
// page's fragment): refused with a message, or read into a view that is
// written back as the same text, with its cells (if any) the map's size.
void FuzzViewLink(std::string_view input) {
    std::string error;
    const std::optional<front::ViewLink> link = front::ParseViewLink(input, &error);
    if (!link) {
        Check(!error.empty(), "a link's view was refused without a message");
        return;
    }
    if (link->map == front::ViewLink::Map::Cells)
        Check(link->width >= 1 && link->height >= 1 && link->width <= front::kMaxLinkMapSide &&
                  link->height <= front::kMaxLinkMapSide &&
                  link->cells.size() == static_cast<size_t>(link->width) * static_cast<size_t>(link->height),
              "a link's map is not its size");
    const std::string text = front::FormatViewLink(*link);
    const std::optional<front::ViewLink> again = front::ParseViewLink(text, &error);
    Check(again.has_value(), "a link's view written out is refused", error);
    Check(front::FormatViewLink(*again) == text, "a link's view written out reads back otherwise", text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.substr(0, 2) == "v1") {
        FuzzViewLink(input);
        return 0;
    }
    const size_t split = input.find('\0');

    WallGrid grid;
    std::string error;
    if (!ParseMovingAiMap(input.substr(0, split), "fuzz.map", grid, error)) {
        Check(!error.empty(), "the map was refused without a message");
        return 0;
    }
    Check(error.empty(), "an accepted map left a message", error);
    Check(grid.GetRows() >= 1 && grid.GetRows() <= kMaxMapSide && grid.GetColumns() >= 1 &&
              grid.GetColumns() <= kMaxMapSide &&
              static_cast<long>(grid.GetRows()) * grid.GetColumns() <= kMaxMapCells,
          "a map beyond the limits was accepted");
    WallGrid again;
    Check(ParseMovingAiMap(MovingAiMapText(grid), "written.map", again, error) && again == grid,
          "a written map does not read back the same", error);
    if (split == std::string_view::npos) return 0;

    std::vector<Scenario> scenarios;
    if (!ParseMovingAiScenarios(input.substr(split + 1), "fuzz.scen", grid, scenarios, error)) {
        Check(!error.empty(), "the scenarios were refused without a message");
        return 0;
    }
    SearchQueries(grid, scenarios);
    return 0;
}
