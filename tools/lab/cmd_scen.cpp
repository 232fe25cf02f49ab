// astar-lab scen: solves every query of a Moving AI scenario file (or of
// every scenario file in a folder) with one of the planners, on as many
// threads as asked, and checks each result against what its planner
// promises (lab_planners.h). The lines come out in the files' order
// whatever the number of threads; --json gives the same as one document.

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
#include "scenario_files.h"
#include "snapshot/json_text.h"

namespace astar::lab {
namespace {

constexpr const char* kCommand = "scen";

using inspect::JsonString;

// What scen found in one scenario file.
struct FileTally {
    int passed = 0;
    int failed = 0;
};

// Gives the two members without braces, so the caller can splice them into an object it is still
// building: a tally of 3 and 1 becomes "passed": 3, "failed": 1. It serves both a file's object
// and the whole document.
std::string TallyJson(const FileTally& tally) {
    return "\"passed\": " + std::to_string(tally.passed) + ", \"failed\": " + std::to_string(tally.failed);
}

}  // namespace

int ScenCommand(int argc, char** argv) {
    std::vector<std::string> arguments;
    std::string pngDirectory;  // --png-dir DIR: a picture of every failed query
    bool json = false;
    QueryOptions options;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        bool taken = false;
        // The error is tested before taken, so a shared query option with a bad value ends the
        // command here instead of falling through to scen's own options.
        if (const std::string error = ParseQueryOption(argc, argv, i, taken, options); !error.empty())
            return ReportBadInput(kCommand, error);
        if (taken) continue;
        if (argument == "--png-dir") {
            if (i + 1 >= argc) return ReportBadInput(kCommand, "--png-dir needs a directory");
            pngDirectory = argv[++i];
        } else if (argument == "--json") {
            json = true;
        } else if (argument.size() > 1 && argument.substr(0, 2) == "--") {
            return ReportBadInput(kCommand, "unknown option '" + std::string(argument) + "'");
        } else {
            arguments.emplace_back(argument);
        }
    }
    std::vector<ScenarioFile> files;
    std::string error;
    if (!FindScenarioFiles(arguments, files, error)) return ReportBadInput(kCommand, error);
    if (const std::string check = CheckQueryOptions(options); !check.empty()) return ReportBadInput(kCommand, check);
    const PlannerKind planner = options.planners.front();
    // A single argument is treated as a folder of scenario files, and only then does the text
    // output get a tally line per file before the final total.
    const bool folder = arguments.size() == 1;

    // Every file is read before any query runs: a malformed one is bad
    // input, with no half-written output.
    std::vector<WallGrid> grids(files.size());
    // grids and queries run parallel to files: index f means the same scenario file in all three.
    std::vector<std::vector<Scenario>> queries(files.size());
    long total = 0;
    for (size_t f = 0; f < files.size(); ++f) {
        if (!ReadScenarioFile(files[f], grids[f], queries[f], error)) return ReportBadInput(kCommand, error);
        total += static_cast<long>(queries[f].size());
    }

    Progress progress(kCommand, "queries", total);
    FileTally whole;
    bool pictureLost = false;
    // The JSON is collected in memory and printed once after the last file, so a run that stops
    // early leaves no partial document on standard output.
    std::string document = "{\"planner\": " + JsonString(PlannerName(planner)) + ", \"files\": [";
    for (size_t f = 0; f < files.size() && !pictureLost; ++f) {
        const WallGrid& grid = grids[f];
        const std::vector<Scenario>& scenarios = queries[f];
        FailurePictures pictures;
        // Without --png-dir the pictures stay closed, and the IsOpen test below then skips drawing
        // for failed queries.
        if (!pngDirectory.empty() && !pictures.Open(pngDirectory, files[f].scenPath, error))
            return ReportUnwritable(kCommand, error);
        const MoveMaskGrid moves(grid);
        WarnOfFallback(kCommand, moves, planner);
        std::vector<std::unique_ptr<QuerySolver>> solvers;
        // One solver per requested thread, built anew for each file because the moves belong to
        // that file's map. Each one is preprocessed for the planner before the first query is
        // solved.
        for (int t = 0; t < options.threads; ++t) solvers.push_back(std::make_unique<QuerySolver>(moves));
        for (auto& solver : solvers) solver->Preprocess(planner);
        FileTally tally;
        if (json)
            document += std::string(f ? ", " : "") + "{\"map\": " + JsonString(files[f].mapPath) +
                        ", \"scenarios\": " + JsonString(files[f].scenPath) + ", \"queries\": [";
        // The first callback solves query i with the solver it is handed and changes nothing
        // shared in this function. The second does all the counting, drawing and printing without
        // a lock, so it depends on being called for one outcome at a time, in index order.
        // Returning false from it asks for the run to stop.
        RunInOrder(
            solvers, scenarios.size(),
            [&](std::unique_ptr<QuerySolver>& solver, size_t i) {
                return solver->Solve(planner, scenarios[i], options.weight, options.heuristicCalc);
            },
            [&](size_t i, const QueryOutcome& outcome) {
                const Scenario& s = scenarios[i];
                // The result is judged by the planner that really produced it, which can differ
                // from the one asked for when a fallback was used.
                const bool ok = KeepsPromise(outcome.plannedBy, options.weight, s, outcome.found, outcome.cost);
                (ok ? tally.passed : tally.failed)++;
                // The failure is already counted here. If its picture cannot be written,
                // pictureLost ends the loop over files too, and error keeps the reason for the
                // message after it.
                if (!ok && pictures.IsOpen() &&
                    !pictures.Write(grid, s, options.weight, options.heuristicCalc, error, outcome.plannedBy)) {
                    pictureLost = true;
                    return false;
                }
                if (json) {
                    // The comma goes before every entry but the first, which is right only because
                    // outcomes arrive in order. A query with no path gets a null cost here, while
                    // the text output prints -1.
                    document += std::string(i ? ", " : "") + "{\"line\": " + std::to_string(s.line) +
                                ", \"bucket\": " + JsonString(s.bucket) + ", \"start\": [" +
                                std::to_string(s.startX) + ", " + std::to_string(s.startY) + "], \"goal\": [" +
                                std::to_string(s.goalX) + ", " + std::to_string(s.goalY) +
                                "], \"optimum\": " + FormatNumber(s.optimal) + ", \"found\": " +
                                (outcome.found ? "true" : "false") + ", \"cost\": " +
                                (outcome.found ? FormatNumber(outcome.cost) : "null") +
                                ", \"expansions\": " + std::to_string(outcome.expansions) +
                                ", \"planned_by\": " + JsonString(PlannerName(outcome.plannedBy)) +
                                ", \"passed\": " + (ok ? "true" : "false") + "}";
                } else {
                    char cost[64];
                    if (outcome.found)
                        std::snprintf(cost, sizeof cost, "%.8f", outcome.cost);
                    else
                        std::snprintf(cost, sizeof cost, "-1");
                    progress.BeforeOutput();
                    std::printf("%s\t%d\t%d\t%d\t%d\t%s\t%s\t%ld\n", s.bucket.c_str(), s.startX, s.startY, s.goalX,
                                s.goalY, s.optimalText.c_str(), cost, outcome.expansions);
                }
                // whole holds finished files only, so the current tally is added: after a file of
                // 10 queries, the third query of the next one reports 13.
                progress.Update(whole.passed + whole.failed + tally.passed + tally.failed);
                return true;
            });
        whole.passed += tally.passed;
        whole.failed += tally.failed;
        if (json) {
            document += "], " + TallyJson(tally) + "}";
        } else if (folder && !pictureLost) {
            progress.BeforeOutput();
            std::printf("%s: %d passed, %d failed\n", files[f].scenPath.c_str(), tally.passed, tally.failed);
        }
    }
    progress.Clear();
    if (pictureLost) {
        // The directory was there: a picture that cannot be written is lost output.
        std::fprintf(stderr, "astar-lab %s: %s\n", kCommand, error.c_str());
        // The lines already printed are still flushed, but neither the JSON document nor the final
        // total is written.
        return FinishOutput(kCommand, kExitFailed);
    }
    if (json)
        std::printf("%s], %s}\n", document.c_str(), TallyJson(whole).c_str());
    else
        std::printf("%d passed, %d failed\n", whole.passed, whole.failed);
    // One failed query in any file is enough for a failing exit code, and a lost write to standard
    // output also turns success into failure.
    return FinishOutput(kCommand, whole.failed == 0 ? kExitOk : kExitFailed);
}

}  // namespace astar::lab
