// astar-lab compare: every query of a Moving AI scenario file (or of every
// scenario file in a folder) under each of several planners, on one thread
// unless asked for more: one table row per planner (queries, failed, mean,
// median and largest time per query, mean expansions, mean cost over the
// optimum, the planner's preprocessing time and memory), a table per file
// and one for the whole in a folder; optionally the same by the files'
// bucket column, every query as a CSV row, a plot of the times against the
// optimal length, and everything as one JSON document.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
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
#include "scenario_files.h"
#include "search_png.h"
#include "snapshot/json_text.h"
#include "time_plot.h"

namespace astar::lab {
namespace {

constexpr const char* kCommand = "compare";

using inspect::JsonString;

// Both vectors are parallel to the queries of the Comparison that holds this run: entry i of each
// belongs to queries[i]. Anything that adds or reorders queries has to do the same to both, since
// the readers index them without a bounds check.
struct PlannerRun {
    PlannerKind kind;
    std::vector<QueryOutcome> outcomes;  // in the file's order
    // The verdict of KeepsPromise, kept apart from whether a path was found; the CSV writes the
    // two as separate columns.
    std::vector<bool> passed;
    PreprocessFigures preprocess;  // on this map (a sum over the files for the whole)
};

// The queries of one file, or of every file, and each planner's run of them.
struct Comparison {
    std::string name;                      // the scenario file, or "all N files"
    std::string mapPath;                   // empty for the whole
    // Borrowed pointers into the scenario vectors that CompareCommand owns, so those vectors must
    // neither grow nor go away while a Comparison is in use.
    std::vector<const Scenario*> queries;  // in order
    std::vector<const std::string*> scenPaths;  // each query's file, for the CSV
    // In the order of the chosen planners, which is what lets CompareCommand match a file's run to
    // the whole's run by index.
    std::vector<PlannerRun> runs;
};

// One planner's figures over a set of queries: a table row.
struct Summary {
    size_t queries = 0;
    long failed = 0;
    double meanMs = 0.0, medianMs = 0.0, maxMs = 0.0;
    double meanExpansions = 0.0;
    // A mean of per-query ratios, not a ratio of sums: costs 11 and 100 over optima 10 and 100
    // give (1.1 + 1.0) / 2 = 1.05, not 111 / 110. It stays at 1 when no query could be counted.
    double costOverOptimum = 1.0;
    double meanLength = 0.0;  // the optimum's mean (for the buckets)
};

// Takes a copy because it sorts, leaving the caller's order alone. {5, 1, 3} gives 3, and {4, 1,
// 3, 2} gives (2 + 3) / 2 = 2.5. The early return also keeps middle - 1 from wrapping below zero
// on an empty list.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The figures of `run` over the queries whose index `take` accepts.
template <class Take>
Summary Summarize(const Comparison& comparison, const PlannerRun& run, Take&& take) {
    Summary summary;
    std::vector<double> times;
    double expansions = 0.0, ratio = 0.0, length = 0.0;
    long ratios = 0;
    for (size_t i = 0; i < comparison.queries.size(); ++i) {
        if (!take(i)) continue;
        const QueryOutcome& o = run.outcomes[i];
        const Scenario& s = *comparison.queries[i];
        times.push_back(o.seconds * 1e3);
        expansions += static_cast<double>(o.expansions);
        length += s.optimal;
        if (!run.passed[i]) ++summary.failed;
        // A query without a path has no cost to compare, and an optimum of zero would divide by
        // zero. Both are left out of the ratio yet still count in the times and expansions, hence
        // the separate counter.
        if (o.found && s.optimal > 0.0) {
            ratio += o.cost / s.optimal;
            ++ratios;
        }
    }
    summary.queries = times.size();
    // At least 1, so that a selection with no queries yields means of 0 instead of 0 / 0.
    const double count = std::max<double>(1.0, static_cast<double>(times.size()));
    double sum = 0.0;
    for (double t : times) {
        sum += t;
        summary.maxMs = std::max(summary.maxMs, t);
    }
    summary.meanMs = sum / count;
    summary.medianMs = Median(times);
    summary.meanExpansions = expansions / count;
    summary.meanLength = length / count;
    if (ratios) summary.costOverOptimum = ratio / static_cast<double>(ratios);
    return summary;
}

// The bucket values in the order of their numbers (as written when not a number).
std::vector<std::string> Buckets(const Comparison& comparison) {
    std::vector<std::string> buckets;
    // Collects each distinct bucket text once, in order of first appearance. The comparison is on
    // the text, so \"1\" and \"1.0\" would stay two buckets.
    for (const Scenario* s : comparison.queries)
        if (std::find(buckets.begin(), buckets.end(), s->bucket) == buckets.end()) buckets.push_back(s->bucket);
    // The first member is false for a number and true for other text, so numbers sort ahead. The
    // braces matter: they guarantee left-to-right evaluation, so value is read only after
    // ParseDouble has filled it in.
    const auto key = [](const std::string& text) {
        double value = 0.0;
        return std::pair<bool, double>{!ParseDouble(text, value), value};
    };
    // By number, \"2\" comes before \"10\", which plain text order would reverse. Texts with equal
    // keys fall back to text order, so the result does not depend on the order of the queries.
    std::stable_sort(buckets.begin(), buckets.end(), [&](const std::string& a, const std::string& b) {
        const auto ka = key(a), kb = key(b);
        return ka != kb ? ka < kb : a < b;
    });
    return buckets;
}

// The figures are not stored anywhere; each row is summarized afresh from the raw outcomes, here
// over all the queries.
void PrintTable(const Comparison& comparison) {
    std::printf("%-10s %8s %7s %12s %12s %12s %16s %14s %14s %14s\n", "planner", "queries", "failed", "mean ms",
                "median ms", "max ms", "mean expansions", "cost/optimum", "preprocess s", "preprocess MB");
    for (const PlannerRun& run : comparison.runs) {
        const Summary s = Summarize(comparison, run, [](size_t) { return true; });
        // The column widths repeat those of the heading above and have to change together with
        // them. Memory is in millions of bytes: 2,500,000 prints as 2.500.
        std::printf("%-10s %8zu %7ld %12.4f %12.4f %12.4f %16.1f %14.6f %14.4f %14.3f\n", PlannerName(run.kind),
                    s.queries, s.failed, s.meanMs, s.medianMs, s.maxMs, s.meanExpansions, s.costOverOptimum,
                    run.preprocess.seconds, static_cast<double>(run.preprocess.bytes) / 1e6);
    }
}

// Time and expansions against the path length: a row per bucket and planner.
void PrintBuckets(const Comparison& comparison) {
    std::printf("%-8s %-10s %8s %12s %12s %16s\n", "bucket", "planner", "queries", "mean length", "mean ms",
                "mean expansions");
    // Buckets form the outer loop, so the planners' rows for one bucket stand next to each other
    // for comparison.
    for (const std::string& bucket : Buckets(comparison))
        for (const PlannerRun& run : comparison.runs) {
            const Summary s =
                Summarize(comparison, run, [&](size_t i) { return comparison.queries[i]->bucket == bucket; });
            std::printf("%-8s %-10s %8zu %12.4f %12.4f %16.1f\n", bucket.c_str(), PlannerName(run.kind), s.queries,
                        s.meanLength, s.meanMs, s.meanExpansions);
        }
}

// Returns bare members without braces, so that ComparisonJson can splice them into both its
// planner and its bucket objects and add the members that differ.
std::string SummaryJson(const Summary& s) {
    return "\"queries\": " + std::to_string(s.queries) + ", \"failed\": " + std::to_string(s.failed) +
           ", \"mean_ms\": " + FormatNumber(s.meanMs) + ", \"median_ms\": " + FormatNumber(s.medianMs) +
           ", \"max_ms\": " + FormatNumber(s.maxMs) + ", \"mean_expansions\": " + FormatNumber(s.meanExpansions);
}

std::string ComparisonJson(const Comparison& comparison, bool buckets) {
    std::string text = "{";
    // The whole has no single map, so its empty path drops both members and its object starts at
    // \"queries\".
    if (!comparison.mapPath.empty())
        text += "\"map\": " + JsonString(comparison.mapPath) + ", \"scenarios\": " + JsonString(comparison.name) + ", ";
    text += "\"queries\": " + std::to_string(comparison.queries.size()) + ", \"planners\": [";
    for (size_t p = 0; p < comparison.runs.size(); ++p) {
        const PlannerRun& run = comparison.runs[p];
        const Summary s = Summarize(comparison, run, [](size_t) { return true; });
        // The conversion to std::string is needed for the + that follows: two plain character
        // pointers cannot be added.
        text += std::string(p ? ", " : "") + "{\"planner\": " + JsonString(PlannerName(run.kind)) + ", " +
                SummaryJson(s) + ", \"cost_over_optimum\": " + FormatNumber(s.costOverOptimum) +
                ", \"preprocess_seconds\": " + FormatNumber(run.preprocess.seconds) +
                ", \"preprocess_bytes\": " + std::to_string(run.preprocess.bytes) + "}";
    }
    text += "]";
    if (buckets) {
        text += ", \"buckets\": [";
        // A flag rather than an index, because the separator has to carry across two nested loops.
        bool first = true;
        for (const std::string& bucket : Buckets(comparison))
            for (const PlannerRun& run : comparison.runs) {
                const Summary s =
                    Summarize(comparison, run, [&](size_t i) { return comparison.queries[i]->bucket == bucket; });
                text += std::string(first ? "" : ", ") + "{\"bucket\": " + JsonString(bucket) +
                        ", \"planner\": " + JsonString(PlannerName(run.kind)) + ", \"mean_length\": " +
                        FormatNumber(s.meanLength) + ", " + SummaryJson(s) + "}";
                first = false;
            }
        text += "]";
    }
    return text + "}";
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    // A quote inside the field is doubled, so a\"b,c is written as \"a\"\"b,c\".
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// One row per query and planner; from a folder the scenario file comes first.
bool WriteCsv(const std::string& path, const Comparison& whole, bool withFile, std::string& error) {
    // Cleared so that the message built by fail cannot pick up a reason left over from an earlier,
    // unrelated call.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "w");
    const auto fail = [&] {
        error = "cannot write '" + path + "'" + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    };
    if (!file) return fail();
    // The column names have to stay in step with the row format below, including the optional
    // leading file column.
    std::fprintf(file,
                 "%splanner,planned_by,line,bucket,start_x,start_y,goal_x,goal_y,optimum,found,cost,passed,"
                 "expansions,microseconds\n",
                 withFile ? "file," : "");
    for (const PlannerRun& run : whole.runs)
        for (size_t i = 0; i < whole.queries.size(); ++i) {
            const Scenario& s = *whole.queries[i];
            const QueryOutcome& o = run.outcomes[i];
            if (withFile) std::fprintf(file, "%s,", CsvField(*whole.scenPaths[i]).c_str());
            // The temporary strings behind the c_str() calls live until the end of this whole
            // statement, so they must stay inside it. The optimum is written from its text, not
            // reformatted from the number, and the cost is left empty when no path was found.
            std::fprintf(file, "%s,%s,%d,%s,%d,%d,%d,%d,%s,%s,%s,%s,%ld,%.3f\n", PlannerName(run.kind),
                         PlannerName(o.plannedBy), s.line, CsvField(s.bucket).c_str(), s.startX, s.startY, s.goalX,
                         s.goalY, s.optimalText.c_str(), o.found ? "true" : "false",
                         o.found ? FormatNumber(o.cost).c_str() : "", run.passed[i] ? "true" : "false", o.expansions,
                         o.seconds * 1e6);
        }
    std::string reason;
    const bool written = FlushStream(file, reason);
    // fclose stands first so that it runs even when the flush has failed; with the operands
    // swapped, a failed flush would skip it and leave the file open.
    if (std::fclose(file) != 0 || !written) return fail();
    return true;
}

}  // namespace

// Runs in stages: parse the options, read every file, run the planners file by file while building
// the whole alongside, then print, and last write the CSV and the plot. Input errors return before
// any query is run; a query that fails its check does not stop the run but changes the exit code.
int CompareCommand(int argc, char** argv) {
    std::vector<std::string> arguments;
    std::string csvPath, plotPath;
    bool buckets = false, json = false;
    QueryOptions options;
    // The starting values, set before the arguments are parsed so that options given there can
    // replace them.
    options.listOfPlanners = true;
    options.planners.assign(std::begin(kAllPlanners), std::end(kAllPlanners));
    // One thread: on more, each query's time grows with the load of the others.
    options.threads = 1;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        bool taken = false;
        // The options handled by ParseQueryOption are tried first; only an argument it does not
        // take reaches the command's own options below.
        if (const std::string error = ParseQueryOption(argc, argv, i, taken, options); !error.empty())
            return ReportBadInput(kCommand, error);
        if (taken) continue;
        if (argument == "--csv" || argument == "--plot") {
            if (i + 1 >= argc) return ReportBadInput(kCommand, std::string(argument) + " needs a file name");
            (argument == "--csv" ? csvPath : plotPath) = argv[++i];
            // The plot's name is checked while parsing, so a bad one is reported before the
            // searches are run rather than after.
            if (argument == "--plot")
                if (const std::string error = CheckPngName(argument, plotPath); !error.empty())
                    return ReportBadInput(kCommand, error);
        } else if (argument == "--buckets" || argument == "--json") {
            (argument == "--json" ? json : buckets) = true;
        } else if (argument.size() > 1 && argument.substr(0, 2) == "--") {
            return ReportBadInput(kCommand, "unknown option '" + std::string(argument) + "'");
        } else {
            // Anything not starting with two dashes lands here, including a single dash with or
            // without letters after it.
            arguments.emplace_back(argument);
        }
    }
    std::vector<ScenarioFile> files;
    std::string error;
    if (!FindScenarioFiles(arguments, files, error)) return ReportBadInput(kCommand, error);
    if (const std::string check = CheckQueryOptions(options); !check.empty()) return ReportBadInput(kCommand, check);
    // A single argument means a folder. This turns on the table per file and the CSV's file
    // column, even if the folder holds just one scenario file.
    const bool folder = arguments.size() == 1;

    // Sized once and not resized later, because the comparisons keep pointers to the scenarios
    // inside. Reading all the files up front also means that a faulty last file is reported before
    // time is spent on the first.
    std::vector<WallGrid> grids(files.size());
    std::vector<std::vector<Scenario>> queries(files.size());
    for (size_t f = 0; f < files.size(); ++f)
        if (!ReadScenarioFile(files[f], grids[f], queries[f], error)) return ReportBadInput(kCommand, error);

    std::vector<Comparison> comparisons;
    Comparison whole;
    whole.name = "all " + std::to_string(files.size()) + " files";
    // One empty run per planner, made before the loop so that index p below names the same planner
    // here and in each file's runs.
    for (PlannerKind kind : options.planners) whole.runs.push_back(PlannerRun{kind, {}, {}, {}});
    bool anyFailed = false;
    for (size_t f = 0; f < files.size(); ++f) {
        // This reference holds only for the current pass, since the next emplace_back may move the
        // elements.
        Comparison& comparison = comparisons.emplace_back();
        comparison.name = files[f].scenPath;
        comparison.mapPath = files[f].mapPath;
        for (const Scenario& s : queries[f]) {
            comparison.queries.push_back(&s);
            comparison.scenPaths.push_back(&files[f].scenPath);
        }
        const std::vector<Scenario>& scenarios = queries[f];
        // Declared before the solvers, which are built from it, so that it is destroyed after
        // them.
        const MoveMaskGrid moves(grids[f]);
        std::vector<std::unique_ptr<QuerySolver>> solvers;
        // One solver per thread, shared by all planners on this map and rebuilt for the next one.
        for (int t = 0; t < options.threads; ++t) solvers.push_back(std::make_unique<QuerySolver>(moves));
        for (size_t p = 0; p < options.planners.size(); ++p) {
            const PlannerKind kind = options.planners[p];
            WarnOfFallback(kCommand, moves, kind);
            PlannerRun& run = comparison.runs.emplace_back(PlannerRun{kind, {}, {}, {}});
            // Each solver's preprocessing and node storage are made before
            // the queries, untimed, so that no thread's first query pays for
            // them; the first solver's preprocessing is the one reported.
            for (size_t t = 0; t < solvers.size(); ++t) {
                const PreprocessFigures figures = solvers[t]->Preprocess(kind);
                if (t == 0) run.preprocess = figures;
            }
            // One solve of the first query per solver, with its outcome discarded. The check is
            // needed because front() on an empty vector is undefined.
            if (!scenarios.empty())
                for (auto& solver : solvers) solver->Solve(kind, scenarios.front(), options.weight, options.heuristicCalc);
            RunInOrder(
                solvers, scenarios.size(),
                [&](std::unique_ptr<QuerySolver>& solver, size_t i) {
                    return solver->Solve(kind, scenarios[i], options.weight, options.heuristicCalc);
                },
                [&](size_t i, const QueryOutcome& outcome) {
                    // Plain appends, so they are right only when outcomes arrive one at a time and
                    // in ascending i; otherwise they would no longer line up with the queries.
                    run.outcomes.push_back(outcome);
                    // Judged by the planner that actually planned the query, which may differ from
                    // the one asked for.
                    run.passed.push_back(
                        KeepsPromise(outcome.plannedBy, options.weight, scenarios[i], outcome.found, outcome.cost));
                    anyFailed = anyFailed || !run.passed.back();
                    return true;
                });
            // Appended in the same file order as the queries after this loop, which keeps the
            // indexes matched: after a first file of 3 queries, query 0 of the second is entry 3
            // in both.
            PlannerRun& all = whole.runs[p];
            all.outcomes.insert(all.outcomes.end(), run.outcomes.begin(), run.outcomes.end());
            all.passed.insert(all.passed.end(), run.passed.begin(), run.passed.end());
            all.preprocess.seconds += run.preprocess.seconds;
            all.preprocess.bytes += run.preprocess.bytes;
        }
        whole.queries.insert(whole.queries.end(), comparison.queries.begin(), comparison.queries.end());
        whole.scenPaths.insert(whole.scenPaths.end(), comparison.scenPaths.begin(), comparison.scenPaths.end());
    }

    if (json) {
        std::string document = "{\"threads\": " + std::to_string(options.threads) + ", \"files\": [";
        for (size_t f = 0; f < comparisons.size(); ++f)
            document += (f ? ", " : "") + ComparisonJson(comparisons[f], buckets);
        // JSON replaces the tables. The \"files\" list is written even for a single file, whose
        // figures then appear again under \"all\".
        std::printf("%s], \"all\": %s}\n", document.c_str(), ComparisonJson(whole, buckets).c_str());
    } else if (!folder) {
        // With a single file the whole holds the same queries, so one table without a title is
        // enough.
        PrintTable(whole);
        if (buckets) PrintBuckets(whole);
    } else {
        for (const Comparison& comparison : comparisons) {
            std::printf("%s (%zu queries)\n", comparison.name.c_str(), comparison.queries.size());
            PrintTable(comparison);
            if (buckets) PrintBuckets(comparison);
            std::printf("\n");
        }
        std::printf("%s (%zu queries)\n", whole.name.c_str(), whole.queries.size());
        PrintTable(whole);
        if (buckets) PrintBuckets(whole);
    }
    // Written after the results are printed, so a file that cannot be written does not cost the
    // user the figures already computed; it does end the command before the plot.
    if (!csvPath.empty() && !WriteCsv(csvPath, whole, folder, error)) return ReportUnwritable(kCommand, error);
    if (!plotPath.empty()) {
        std::vector<PlotSeries> series;
        for (const PlannerRun& run : whole.runs) {
            PlotSeries& s = series.emplace_back(PlotSeries{PlannerName(run.kind), SeriesColor(PlannerName(run.kind)), {}, {}});
            for (size_t i = 0; i < whole.queries.size(); ++i) {
                // Both lists get an entry for each query, found or not, so that entry i of one
                // pairs with entry i of the other. The times stay in seconds here, unlike in the
                // tables.
                s.lengths.push_back(whole.queries[i]->optimal);
                s.seconds.push_back(run.outcomes[i].seconds);
            }
        }
        if (!WritePng(plotPath, PlotTimes(series), error)) return ReportUnwritable(kCommand, error);
    }
    return FinishOutput(kCommand, anyFailed ? kExitFailed : kExitOk);
}

}  // namespace astar::lab
