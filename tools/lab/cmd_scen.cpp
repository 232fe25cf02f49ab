// astar-lab scen: solves every query of a Moving AI scenario file with one
// of the planners, on as many threads as asked, and checks each result
// against what its planner promises (lab_planners.h). The lines come out in
// the file's order whatever the number of threads.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "failure_pictures.h"
#include "lab_output.h"
#include "lab_planners.h"
#include "lab_text.h"
#include "moving_ai.h"
#include "path/move_mask_grid.h"
#include "progress.h"

namespace astar::lab {
namespace {

constexpr const char* kCommand = "scen";

}  // namespace

int ScenCommand(int argc, char** argv) {
    std::vector<std::string> files;
    std::string pngDirectory;  // --png-dir DIR: a picture of every failed query
    QueryOptions options;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        bool taken = false;
        if (const std::string error = ParseQueryOption(argc, argv, i, taken, options); !error.empty())
            return ReportBadInput(kCommand, error);
        if (taken) continue;
        if (argument == "--png-dir") {
            if (i + 1 >= argc) return ReportBadInput(kCommand, "--png-dir needs a directory");
            pngDirectory = argv[++i];
        } else if (argument.size() > 1 && argument.substr(0, 2) == "--") {
            return ReportBadInput(kCommand, "unknown option '" + std::string(argument) + "'");
        } else {
            files.emplace_back(argument);
        }
    }
    if (files.size() != 2) return ReportBadInput(kCommand, "expected MAPFILE SCENFILE");
    if (const std::string error = CheckQueryOptions(options); !error.empty()) return ReportBadInput(kCommand, error);
    const PlannerKind planner = options.planners.front();

    WallGrid grid;
    std::vector<Scenario> scenarios;
    std::string error;
    if (!ReadMovingAiMap(files[0], grid, error) || !ReadMovingAiScenarios(files[1], grid, scenarios, error))
        return ReportBadInput(kCommand, error);

    FailurePictures pictures;
    if (!pngDirectory.empty() && !pictures.Open(pngDirectory, files[1], error)) return ReportUnwritable(kCommand, error);
    Progress progress(kCommand, "queries", static_cast<long>(scenarios.size()));

    const MoveMaskGrid moves(grid);
    WarnOfFallback(kCommand, moves, planner);
    std::vector<std::unique_ptr<QuerySolver>> solvers;
    for (int t = 0; t < options.threads; ++t) solvers.push_back(std::make_unique<QuerySolver>(moves));
    int passed = 0, failed = 0;
    bool pictureLost = false;
    RunInOrder(
        solvers, scenarios.size(),
        [&](std::unique_ptr<QuerySolver>& solver, size_t i) {
            return solver->Solve(planner, scenarios[i], options.weight, options.heuristicCalc);
        },
        [&](size_t i, const QueryOutcome& outcome) {
            const Scenario& s = scenarios[i];
            const bool ok = KeepsPromise(outcome.plannedBy, options.weight, s, outcome.found, outcome.cost);
            (ok ? passed : failed)++;
            if (!ok && pictures.IsOpen() &&
                !pictures.Write(grid, s, options.weight, options.heuristicCalc, error, outcome.plannedBy)) {
                pictureLost = true;
                return false;
            }
            char cost[64];
            if (outcome.found)
                std::snprintf(cost, sizeof cost, "%.8f", outcome.cost);
            else
                std::snprintf(cost, sizeof cost, "-1");
            progress.BeforeOutput();
            std::printf("%s\t%d\t%d\t%d\t%d\t%s\t%s\t%ld\n", s.bucket.c_str(), s.startX, s.startY, s.goalX, s.goalY,
                        s.optimalText.c_str(), cost, outcome.expansions);
            progress.Update(passed + failed);
            return true;
        });
    progress.Clear();
    if (pictureLost) {
        // The directory was there: a picture that cannot be written is lost output.
        std::fprintf(stderr, "astar-lab %s: %s\n", kCommand, error.c_str());
        return FinishOutput(kCommand, kExitFailed);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return FinishOutput(kCommand, failed == 0 ? kExitOk : kExitFailed);
}

}  // namespace astar::lab
