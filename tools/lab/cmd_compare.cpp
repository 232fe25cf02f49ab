// astar-lab compare: every query of a Moving AI scenario file under each of
// several planners, on as many threads as asked: one table row per planner
// (queries, failed, mean, median and largest time per query, mean
// expansions, mean cost over the optimum), and optionally every query as a
// CSV row and a plot of the times against the optimal length.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "lab_output.h"
#include "lab_planners.h"
#include "lab_text.h"
#include "moving_ai.h"
#include "path/move_mask_grid.h"
#include "search_png.h"
#include "time_plot.h"

namespace astar::lab {
namespace {

constexpr const char* kCommand = "compare";

struct PlannerRun {
    PlannerKind kind;
    std::vector<QueryOutcome> outcomes;  // in the file's order
    std::vector<bool> passed;
};

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

bool WriteCsv(const std::string& path, const std::vector<Scenario>& scenarios, const std::vector<PlannerRun>& runs,
              std::string& error) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "w");
    const auto fail = [&] {
        error = "cannot write '" + path + "'" + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    };
    if (!file) return fail();
    std::fprintf(file,
                 "planner,planned_by,line,bucket,start_x,start_y,goal_x,goal_y,optimum,found,cost,passed,expansions,"
                 "microseconds\n");
    for (const PlannerRun& run : runs)
        for (size_t i = 0; i < scenarios.size(); ++i) {
            const Scenario& s = scenarios[i];
            const QueryOutcome& o = run.outcomes[i];
            std::fprintf(file, "%s,%s,%d,%s,%d,%d,%d,%d,%s,%s,%s,%s,%ld,%.3f\n", PlannerName(run.kind),
                         PlannerName(o.plannedBy), s.line, CsvField(s.bucket).c_str(), s.startX, s.startY, s.goalX,
                         s.goalY, s.optimalText.c_str(), o.found ? "true" : "false",
                         o.found ? FormatNumber(o.cost).c_str() : "", run.passed[i] ? "true" : "false", o.expansions,
                         o.seconds * 1e6);
        }
    std::string reason;
    const bool written = FlushStream(file, reason);
    if (std::fclose(file) != 0 || !written) return fail();
    return true;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

void PrintTable(const std::vector<Scenario>& scenarios, const std::vector<PlannerRun>& runs) {
    std::printf("%-10s %8s %7s %12s %12s %12s %16s %14s\n", "planner", "queries", "failed", "mean ms", "median ms",
                "max ms", "mean expansions", "cost/optimum");
    for (const PlannerRun& run : runs) {
        std::vector<double> times;
        double expansions = 0.0, ratio = 0.0;
        long failed = 0, ratios = 0;
        for (size_t i = 0; i < scenarios.size(); ++i) {
            const QueryOutcome& o = run.outcomes[i];
            times.push_back(o.seconds * 1e3);
            expansions += static_cast<double>(o.expansions);
            if (!run.passed[i]) ++failed;
            if (o.found && scenarios[i].optimal > 0.0) {
                ratio += o.cost / scenarios[i].optimal;
                ++ratios;
            }
        }
        const double count = std::max<double>(1.0, static_cast<double>(times.size()));
        double sum = 0.0, largest = 0.0;
        for (double t : times) {
            sum += t;
            largest = std::max(largest, t);
        }
        std::printf("%-10s %8zu %7ld %12.4f %12.4f %12.4f %16.1f %14.6f\n", PlannerName(run.kind), times.size(), failed,
                    sum / count, Median(times), largest, expansions / count,
                    ratios ? ratio / static_cast<double>(ratios) : 1.0);
    }
}

}  // namespace

int CompareCommand(int argc, char** argv) {
    std::vector<std::string> files;
    std::string csvPath, plotPath;
    QueryOptions options;
    options.listOfPlanners = true;
    options.planners.assign(std::begin(kPlannerCycle), std::end(kPlannerCycle));
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        bool taken = false;
        if (const std::string error = ParseQueryOption(argc, argv, i, taken, options); !error.empty())
            return ReportBadInput(kCommand, error);
        if (taken) continue;
        if (argument == "--csv" || argument == "--plot") {
            if (i + 1 >= argc) return ReportBadInput(kCommand, std::string(argument) + " needs a file name");
            (argument == "--csv" ? csvPath : plotPath) = argv[++i];
            if (argument == "--plot")
                if (const std::string error = CheckPngName(argument, plotPath); !error.empty())
                    return ReportBadInput(kCommand, error);
        } else if (argument.size() > 1 && argument.substr(0, 2) == "--") {
            return ReportBadInput(kCommand, "unknown option '" + std::string(argument) + "'");
        } else {
            files.emplace_back(argument);
        }
    }
    if (files.size() != 2) return ReportBadInput(kCommand, "expected MAPFILE SCENFILE");
    if (const std::string error = CheckQueryOptions(options); !error.empty()) return ReportBadInput(kCommand, error);

    WallGrid grid;
    std::vector<Scenario> scenarios;
    std::string error;
    if (!ReadMovingAiMap(files[0], grid, error) || !ReadMovingAiScenarios(files[1], grid, scenarios, error))
        return ReportBadInput(kCommand, error);

    const MoveMaskGrid moves(grid);
    std::vector<std::unique_ptr<QuerySolver>> solvers;
    for (int t = 0; t < options.threads; ++t) solvers.push_back(std::make_unique<QuerySolver>(moves));
    std::vector<PlannerRun> runs;
    bool anyFailed = false;
    for (PlannerKind kind : options.planners) {
        WarnOfFallback(kCommand, moves, kind);
        PlannerRun& run = runs.emplace_back(PlannerRun{kind, {}, {}});
        // Each solver's node storage is made on its first query: made here,
        // untimed, so that no thread's first query pays for it.
        if (!scenarios.empty())
            for (auto& solver : solvers) solver->Solve(kind, scenarios.front(), options.weight, options.heuristicCalc);
        RunInOrder(
            solvers, scenarios.size(),
            [&](std::unique_ptr<QuerySolver>& solver, size_t i) {
                return solver->Solve(kind, scenarios[i], options.weight, options.heuristicCalc);
            },
            [&](size_t i, const QueryOutcome& outcome) {
                run.outcomes.push_back(outcome);
                run.passed.push_back(
                    KeepsPromise(outcome.plannedBy, options.weight, scenarios[i], outcome.found, outcome.cost));
                anyFailed = anyFailed || !run.passed.back();
                return true;
            });
    }

    PrintTable(scenarios, runs);
    if (!csvPath.empty() && !WriteCsv(csvPath, scenarios, runs, error)) return ReportUnwritable(kCommand, error);
    if (!plotPath.empty()) {
        std::vector<PlotSeries> series;
        for (const PlannerRun& run : runs) {
            PlotSeries& s = series.emplace_back(PlotSeries{PlannerName(run.kind), SeriesColor(PlannerName(run.kind)), {}, {}});
            for (size_t i = 0; i < scenarios.size(); ++i) {
                s.lengths.push_back(scenarios[i].optimal);
                s.seconds.push_back(run.outcomes[i].seconds);
            }
        }
        if (!WritePng(plotPath, PlotTimes(series), error)) return ReportUnwritable(kCommand, error);
    }
    return FinishOutput(kCommand, anyFailed ? kExitFailed : kExitOk);
}

}  // namespace astar::lab
