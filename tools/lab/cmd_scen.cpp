// astar-lab scen: solves every query of a Moving AI scenario file with the
// generic grid search and compares the costs with the file's optima.

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "lab_output.h"
#include "lab_text.h"
#include "failure_pictures.h"
#include "moving_ai.h"
#include "path/grid_astar.h"
#include "path/move_mask_grid.h"
#include "progress.h"

namespace astar::lab {
namespace {

// Arguments are checked first, then the map is read, then the scenarios against that map, so bad
// input ends the command before a search runs. Each query then goes through one shared search
// object, and its cost is judged against the file's optimum and printed as a tab-separated line.
// Failed queries can also be drawn as pictures. The pass and fail counts feed the progress
// display, the closing summary and the exit code.
constexpr const char* kCommand = "scen";
constexpr double kTolerance = 0.001;

// Within the tolerance of the optimum; with a weight above 1, at most the
// weight times the optimum (plus the tolerance).
bool Passes(bool found, double cost, double optimal, float weight) {
    if (!found) return false;
    // With weight 1.5 and an optimum of 10, a cost up to 15.001 passes. There is no lower bound
    // here.
    if (weight > 1.0f) return cost <= static_cast<double>(weight) * optimal + kTolerance;
    // Weights from 0 to 1 land here, and the check is two-sided: against an optimum of 10, a cost
    // of 9.99 fails just as 10.01 does.
    return std::fabs(cost - optimal) <= kTolerance;
}

}  // namespace

int ScenCommand(int argc, char** argv) {
    std::vector<std::string> files;
    std::string pngDirectory;  // --png-dir DIR: a picture of every failed query
    float weight = 1.0f;
    int heuristicCalc = kHeuristicEuclidean;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--png-dir") {
            if (i + 1 >= argc) return ReportBadInput(kCommand, "--png-dir needs a directory");
            pngDirectory = argv[++i];
        } else if (argument == "--weight" || argument == "--heuristic") {
            if (i + 1 >= argc) return ReportBadInput(kCommand, std::string(argument) + " needs a value");
            const std::string_view value = argv[++i];
            if (argument == "--weight") {
                if (!ParseFloat(value, weight) || weight < 0.0f)
                    return ReportBadInput(kCommand, Expects(argument, "a number of at least 0", value));
            } else if (!ParseHeuristic(value, heuristicCalc)) {
                return ReportBadInput(kCommand, Expects(argument, kHeuristicNames, value));
            }
        } else if (argument.size() > 1 && argument.substr(0, 2) == "--") {
            // A lone "--" is rejected here too, while an argument with a single dash is taken as a
            // file name.
            return ReportBadInput(kCommand, "unknown option '" + std::string(argument) + "'");
        } else {
            files.emplace_back(argument);
        }
    }
    if (files.size() != 2) return ReportBadInput(kCommand, "expected MAPFILE SCENFILE");

    WallGrid grid;
    std::vector<Scenario> scenarios;
    std::string error;
    // The order matters: the scenario reader is given the grid that the map reader fills, and ||
    // skips it when the map fails.
    if (!ReadMovingAiMap(files[0], grid, error) || !ReadMovingAiScenarios(files[1], grid, scenarios, error))
        return ReportBadInput(kCommand, error);

    FailurePictures pictures;
    if (!pngDirectory.empty() && !pictures.Open(pngDirectory, files[1], error)) return ReportUnwritable(kCommand, error);
    Progress progress(kCommand, "queries", static_cast<long>(scenarios.size()));

    const MoveMaskGrid moves(grid);
    GridAStar<> search;
    int passed = 0, failed = 0;
    for (const Scenario& s : scenarios) {
        // Scenarios hold x as the column and y as the row, but GridCoord takes the row first, so x
        // 3, y 7 becomes row 7, column 3.
        const GridCoord goal{s.goalY, s.goalX};
        const GridRoute route = search.Search(moves, GridCoord{s.startY, s.startX}, {goal, weight, heuristicCalc});
        const bool ok = Passes(route.found, route.cost, s.optimal, weight);
        (ok ? passed : failed)++;
        if (!ok && pictures.IsOpen() && !pictures.Write(grid, s, weight, heuristicCalc, error)) {
            // The directory was there: a picture that cannot be written is lost output.
            progress.Clear();
            std::fprintf(stderr, "astar-lab %s: %s\n", kCommand, error.c_str());
            // Ends the run at this query, so neither its result line nor the summary is printed.
            return FinishOutput(kCommand, kExitFailed);
        }
        char cost[64];
        if (route.found)
            std::snprintf(cost, sizeof cost, "%.8f", route.cost);
        else
            std::snprintf(cost, sizeof cost, "-1");
        progress.BeforeOutput();
        std::printf("%s\t%d\t%d\t%d\t%d\t%s\t%s\t%ld\n", s.bucket.c_str(), s.startX, s.startY, s.goalX, s.goalY,
                    s.optimalText.c_str(), cost, route.expansions);
        // Each query raises exactly one of the two counts, so their sum is the number of queries
        // done.
        progress.Update(passed + failed);
    }
    progress.Clear();
    std::printf("%d passed, %d failed\n", passed, failed);
    return FinishOutput(kCommand, failed == 0 ? kExitOk : kExitFailed);
}

}  // namespace astar::lab
