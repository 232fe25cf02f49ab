// astar-lab crowd MAPFILE --heroes N: many heroes on one map, each with the
// hero's own Agent and Movement, planning through a small pool of searches
// under a frame budget of expansions (agent/crowd.h), run at the fixed step
// without a window. Prints the frame times, the messages and the routes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "agent/crowd.h"
#include "commands.h"
#include "core/debug_output.h"
#include "fsm/debug_log.h"
#include "lab_output.h"
#include "lab_text.h"
#include "scenario_files.h"
#include "terrain/moving_ai_map.h"
#include "terrain/terrain.h"
#include "world/frame_driver.h"

namespace astar::lab {
namespace {

// Parses and range-checks the options, loads the map into the Terrain singleton, then times a
// fixed number of frames and prints a summary. The map has to be loaded before the Crowd is built,
// since the Crowd is given only the rules, and the Crowd has to end before the world it runs in.
// Each frame adds one entry to three parallel vectors (time, messages, expansions), which are
// reduced to means, maxima and percentiles after the last frame. Bad input returns before anything
// is printed to standard output.
constexpr const char* kCommand = "crowd";
constexpr int kMaxHeroes = 100000;
constexpr int kMaxSpaces = 64;
constexpr long kMaxFrames = 10000000;

// The p-th percentile by nearest rank of sorted values.
double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    // Adding 0.999999 before the truncating cast rounds a fractional rank up. With 5 samples and p
    // = 50, 2.5 becomes 3.499999 and so rank 3; with 600 samples and p = 99 the rank is 594, read
    // at index 593.
    size_t rank = static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size()) + 0.999999);
    // Ranks count from 1, so p = 0 would give rank 0 and the index below would wrap around; the
    // clamp also keeps the rank within the last sample.
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

}  // namespace

int CrowdCommand(int argc, char** argv) {
    std::string mapFile;
    CrowdRules rules;
    // -1 marks the option as not given; accepted values start at 1, so the check after the loop
    // can tell the two apart.
    rules.heroes = -1;
    long frames = 600;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--heroes" || arg == "--frames" || arg == "--seed" || arg == "--spaces" || arg == "--budget") {
            if (!hasValue) return ReportBadInput(kCommand, std::string(arg) + " needs a number");
            // Taking the value here moves i past it, so "--heroes -5" reaches the range check
            // instead of being read as an unknown option. A repeated option overwrites the earlier
            // value.
            const std::string_view value = argv[++i];
            long number = 0;
            if (!ParseLong(value, number))
                return ReportBadInput(kCommand, std::string(arg) + " needs a number, not '" + std::string(value) + "'");
            if (arg == "--heroes") {
                if (number < 1 || number > kMaxHeroes)
                    return ReportBadInput(kCommand, "--heroes must be 1 to " + std::to_string(kMaxHeroes));
                rules.heroes = static_cast<int>(number);
            } else if (arg == "--frames") {
                if (number < 1 || number > kMaxFrames)
                    return ReportBadInput(kCommand, "--frames must be 1 to " + std::to_string(kMaxFrames));
                frames = number;
            } else if (arg == "--seed") {
                if (number < 0 || number > 0xFFFFFFFFL) return ReportBadInput(kCommand, "--seed must be 0 to 4294967295");
                // The range check above makes this cast lossless.
                rules.seed = static_cast<uint32_t>(number);
            } else if (arg == "--spaces") {
                if (number < 1 || number > kMaxSpaces)
                    return ReportBadInput(kCommand, "--spaces must be 1 to " + std::to_string(kMaxSpaces));
                rules.spaces = static_cast<int>(number);
            } else {
                if (number < 1 || number > 100000000L) return ReportBadInput(kCommand, "--budget must be 1 to 100000000");
                rules.frameBudget = number;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            return ReportBadInput(kCommand, "unknown option '" + std::string(arg) + "'");
        } else if (mapFile.empty()) {
            mapFile = arg;
        } else {
            return ReportBadInput(kCommand, "expected one MAPFILE, not also '" + std::string(arg) + "'");
        }
    }
    if (mapFile.empty()) return ReportBadInput(kCommand, "expected a MAPFILE");
    if (rules.heroes < 0) return ReportBadInput(kCommand, "expected --heroes N");

    WallGrid grid;
    std::string error;
    std::string text;
    if (!ReadMaybeCompressed(mapFile, text, error) || !ParseMovingAiMap(text, mapFile, grid, error, kTerrainMapLimits))
        return ReportBadInput(kCommand, error);

    // The state machines' log is not this command's output.
    const DebugOutputSink previousSink = SetDebugOutputSink([](std::string_view) {});
    // Puts the earlier sink back on every return from here on, early ones included. It holds a
    // reference, so previousSink must be declared first and outlive it; the world, declared later,
    // is destroyed while the log is still silenced.
    struct RestoreSink {
        const DebugOutputSink& sink;
        ~RestoreSink() { SetDebugOutputSink(sink); }
    } restore{previousSink};

    HeadlessWorld world(false);
    Terrain& terrain = Terrain::GetSingleton();
    terrain.LoadMap(grid, mapFile);
    std::vector<double> milliseconds;
    std::vector<long> messages, expansions;
    long routes = 0, found = 0;
    int heroes = 0;
    {
        // The inner block destroys the crowd before the world, so whatever the report needs is
        // copied to the outer variables first.
        Crowd crowd(rules);
        heroes = crowd.GetHeroCount();
        // Must come before GetHeroID(0), which needs a first hero.
        if (heroes == 0) return ReportBadInput(kCommand, mapFile + " has no floor");
        // The log keeps the first hero's records only, as a game keeps the
        // one it watches; the others' cost nothing.
        DebugLogFilter filter;
        filter.object = crowd.GetHeroID(0);
        DebugLog::GetSingleton().SetFilter(filter);
        milliseconds.reserve(static_cast<size_t>(frames));
        for (long frame = 0; frame < frames; ++frame) {
            // A steady clock cannot jump when the system time is set. The span covers the crowd's
            // work on both sides of the world's frame, but not the bookkeeping below.
            const auto begin = std::chrono::steady_clock::now();
            crowd.BeginFrame();
            world.RunFrame();
            crowd.EndFrame();
            const auto end = std::chrono::steady_clock::now();
            milliseconds.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
            // Read after EndFrame, so the counts belong to the frame just timed.
            messages.push_back(crowd.GetLastFrame().messages);
            expansions.push_back(crowd.GetLastFrame().expansions);
        }
        routes = crowd.GetRoutesPlanned();
        found = crowd.GetRoutesFound();
    }
    std::vector<double> sorted = milliseconds;
    // Percentile expects ascending order, and the largest time is then the last element.
    std::sort(sorted.begin(), sorted.end());
    long totalMessages = 0, mostMessages = 0, totalExpansions = 0, mostExpansions = 0;
    // One index serves both vectors because each frame appended to both.
    for (size_t i = 0; i < messages.size(); ++i) {
        totalMessages += messages[i];
        mostMessages = std::max(mostMessages, messages[i]);
        totalExpansions += expansions[i];
        mostExpansions = std::max(mostExpansions, expansions[i]);
    }
    // At least 1 by the option check, so the means never divide by zero and sorted.back() has an
    // element.
    const double count = static_cast<double>(frames);
    std::printf("crowd: %s, %d x %d, %d heroes, %ld frames\n", mapFile.c_str(), terrain.GetRows(), terrain.GetColumns(),
                heroes, frames);
    std::printf("pool: %d searches; budget: %ld expansions a frame\n", rules.spaces, rules.frameBudget);
    std::printf("frame ms: median %.3f, 99th %.3f, largest %.3f\n", Percentile(sorted, 50.0), Percentile(sorted, 99.0),
                sorted.back());
    std::printf("messages a frame: mean %.1f, largest %ld\n", static_cast<double>(totalMessages) / count, mostMessages);
    std::printf("expansions a frame: mean %.0f, largest %ld\n", static_cast<double>(totalExpansions) / count,
                mostExpansions);
    std::printf("routes planned: %ld, found %ld\n", routes, found);
    return FinishOutput(kCommand, kExitOk);
}

}  // namespace astar::lab
