// astar-lab generate: a Moving AI-style map and scenario made by the
// project's own generators (path/generated_maps.h), for trying the planners
// at benchmark scale without downloading anything. The queries join random
// floor cells that are connected; each optimum is an exact Dijkstra cost,
// written with 8 decimals, its bucket the optimum divided by 4, and the
// queries sorted by bucket, as the benchmark's files are.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "core/output_file.h"
#include "lab_output.h"
#include "lab_planners.h"
#include "lab_text.h"
#include "moving_ai.h"
#include "path/generated_maps.h"
#include "path/move_mask_grid.h"
#include "path/planners.h"

namespace astar::lab {
namespace {

// Builds a map from a style, a size and a seed, then a list of solvable queries on it with their
// exact costs, and writes both as files. Random pairs of floor cells are drawn on one thread,
// Dijkstra runs over them on several, and the first connected pairs are kept in drawing order
// until there are enough. The thread count therefore changes the speed but not the choice of
// queries. The kept queries are sorted by bucket only after that, and the map is written before
// the scenario file that names it.
constexpr const char* kCommand = "generate";
constexpr const char* kStyles = "random, rooms, maze or gamelike";

// An unknown style returns false and leaves the grid untouched. Where an argument is derived from
// the size it has a lower limit: for rooms, 512 gives 512 / 16 - 1 = 31, while 40 gives 1 and is
// raised to 3; for gamelike, 512 gives 4, and anything below 128 gives 0, raised to 1.
bool MakeMap(std::string_view style, int size, uint32_t seed, WallGrid& grid) {
    if (style == "random") grid = MakeRandomMap(size, size, 20, seed);
    else if (style == "rooms") grid = MakeRoomsMap(size, std::max(3, size / 16 - 1), seed);
    else if (style == "maze") grid = MakeMazeMap(size, 1, seed);
    else if (style == "gamelike") grid = MakeGameLikeMap(size, std::max(1, size / 128), seed);
    else return false;
    return true;
}

std::string FileName(const std::string& path) {
    // Only the last part is kept: maps/a.map becomes a.map, and a name without a slash is returned
    // whole.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int GenerateCommand(int argc, char** argv) {
    std::vector<std::string> positional;
    long seed = 1, queries = 1000;
    int threads = DefaultThreadCount();
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--seed" || argument == "--queries" || argument == "--threads") {
            if (i + 1 >= argc) return ReportBadInput(kCommand, std::string(argument) + " needs a value");
            const std::string_view value = argv[++i];
            long number = 0;
            const long lowest = argument == "--seed" ? 0 : 1;
            // The seed's upper limit is the largest 32-bit unsigned value, so the later casts to
            // uint32_t lose nothing.
            const long highest = argument == "--seed" ? 4294967295L : argument == "--threads" ? kMaxThreads : 1000000L;
            if (!ParseLong(value, number) || number < lowest || number > highest)
                return ReportBadInput(kCommand, Expects(argument, "a whole number from " + std::to_string(lowest) +
                                                                      " to " + std::to_string(highest),
                                                        value));
            if (argument == "--seed") seed = number;
            else if (argument == "--queries") queries = number;
            else threads = static_cast<int>(number);
        } else if (argument.size() > 1 && argument.substr(0, 2) == "--") {
            return ReportBadInput(kCommand, "unknown option '" + std::string(argument) + "'");
        } else {
            positional.emplace_back(argument);
        }
    }
    if (positional.size() != 4) return ReportBadInput(kCommand, "expected STYLE SIZE MAPFILE SCENFILE");
    int size = 0;
    // The upper limit also keeps the floor list countable in an int, as the draws below need: 4096
    // x 4096 is 16,777,216 cells at most.
    if (!ParseInt(positional[1], size) || size < 8 || size > 4096)
        return ReportBadInput(kCommand, Expects("SIZE", "a whole number from 8 to 4096", positional[1]));
    WallGrid grid;
    if (!MakeMap(positional[0], size, static_cast<uint32_t>(seed), grid))
        return ReportBadInput(kCommand, Expects("STYLE", kStyles, positional[0]));

    // Candidate pairs of floor cells, drawn up front so that the file does
    // not depend on the threads; unconnected pairs are dropped.
    std::mt19937 rng(static_cast<uint32_t>(seed));
    std::vector<GridCoord> floor;
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col)
            if (!grid.IsWall(row, col)) floor.push_back({row, col});
    if (floor.size() < 2) return ReportBadInput(kCommand, "the map has fewer than two floor cells");
    std::vector<std::pair<GridCoord, GridCoord>> pairs;
    // Four candidates per wanted query leave room for the unconnected ones. If too few connect,
    // the file is shorter: 1000 queries draw 4000 pairs, and if 900 of those connect, 900 are
    // written.
    for (long i = 0; i < queries * 4; ++i)
        pairs.emplace_back(floor[static_cast<size_t>(generated_maps_detail::Draw(rng, static_cast<int>(floor.size())))],
                           floor[static_cast<size_t>(generated_maps_detail::Draw(rng, static_cast<int>(floor.size())))]);

    const MoveMaskGrid moves(grid);
    std::vector<std::unique_ptr<Planners<MoveMaskGrid>>> planners;
    for (int t = 0; t < threads; ++t) planners.push_back(std::make_unique<Planners<MoveMaskGrid>>(moves));
    std::vector<Scenario> chosen;
    RunInOrder(
        planners, pairs.size(),
        [&](std::unique_ptr<Planners<MoveMaskGrid>>& p, size_t i) {
            return p->Plan(PlannerKind::kDijkstra, pairs[i].first, pairs[i].second);
        },
        [&](size_t i, const PlanResult& result) {
            if (!result.found) return true;
            Scenario s;
            // Scenarios count x along columns and y along rows, so the cell at row 5, column 9
            // becomes x 9, y 5.
            s.startX = pairs[i].first.col;
            s.startY = pairs[i].first.row;
            s.goalX = pairs[i].second.col;
            s.goalY = pairs[i].second.row;
            s.optimal = result.cost;
            chosen.push_back(s);
            // False once enough are kept, which ends the run early. Results must arrive in index
            // order here, or the choice would vary with thread timing.
            return static_cast<long>(chosen.size()) < queries;
        });
    // The cast drops the fraction: an optimum of 11.9 gives 2.975 and so bucket 2.
    const auto bucket = [](const Scenario& s) { return static_cast<long>(s.optimal / 4.0); };
    // Stable, so queries within a bucket stay in drawing order; they are not sorted by their
    // optimum.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](const Scenario& a, const Scenario& b) { return bucket(a) < bucket(b); });

    std::string error;
    if (!WriteMovingAiMap(positional[2], grid, error)) return ReportUnwritable(kCommand, error);
    std::string scen = "version 1\n";
    const std::string mapName = FileName(positional[2]);
    for (const Scenario& s : chosen) {
        char line[512];
        // The size appears twice because the map is square, as width and height. The bucket comes
        // from the unrounded optimum; 12.48528137, for example, is written in full with bucket 3.
        std::snprintf(line, sizeof line, "%ld\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%.8f\n", bucket(s),
                      mapName.c_str(), size, size, s.startX, s.startY, s.goalX, s.goalY, s.optimal);
        scen += line;
    }
    if (!WriteTextFile(positional[3], scen, error)) return ReportUnwritable(kCommand, error);
    // Reports the number of queries kept, which can be below the number asked for.
    std::printf("%s: %d x %d %s map; %s: %zu queries\n", positional[2].c_str(), size, size, positional[0].c_str(),
                positional[3].c_str(), chosen.size());
    return FinishOutput(kCommand, kExitOk);
}

}  // namespace astar::lab
