// astar-lab: the headless laboratory. Runs the world, the self-tests and the
// planner without a display.

#include <cstdio>
#include <cstring>
#include <string_view>

#include "commands.h"
#include "core/version.h"
#include "lab_output.h"
#include "lab_text.h"

namespace {

// The caller picks the stream: standard output when help was asked for, standard error when the
// command is missing. The text goes through fputs and not a printf format, so a percent sign added
// to it would need no escaping.
void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: astar-lab COMMAND [OPTIONS]\n"
        "\n"
        "Commands:\n"
        "  run --frames N [--goal R,C] [--log FILE] [--trace FILE.json]\n"
        "      Run the headless world (the hero on the open map) for N frames at\n"
        "      60 frames per second and print the state machine debug log. Without\n"
        "      --goal the hero stands still and the log has its one start-up line;\n"
        "      --goal R,C sets that cell as the hero's goal at the start, as a click does.\n"
        "      --trace writes the state changes, handled messages and timers as a\n"
        "      Chrome trace-event file (open it in Perfetto or chrome://tracing).\n"
        "  demo [--log FILE] [--trace FILE.json]\n"
        "      A short scripted demonstration: the hero plans and walks routes\n"
        "      on a few maps; the debug log and a summary are printed.\n"
        "  selftest [NAME...] [--health N] [--time-limit S] [--log]\n"
        "      Run the framework self-test state machines (default: all). A NAME is one\n"
        "      that a success line prints; UnitTest2a, 2b and 2c run together, and so do\n"
        "      UnitTest3a and 3b, so any of their names runs the whole group. A test with\n"
        "      no result within S seconds of game time (120) is named as stalled: exit 1.\n"
        "  map N | map --map-index I\n"
        "      Print map N (0 to 13) as 20 lines, row 0 first: '#' wall, '.' floor.\n"
        "      The demo's \"Map Index\" counts from 1: --map-index I is map I - 1\n"
        "      (the demo starts on Map Index 14, the open map: map 13).\n"
        "  plan --map N|--map-index I --from R,C --to R,C [--weight W]\n"
        "       [--heuristic euclidean|octile] [--rubberband] [--smooth] [--floyd-warshall]\n"
        "       [--png FILE]\n"
        "  plan --map-file FILE --from X,Y --to X,Y [the same options]\n"
        "      Plan one route with the hero's own planner; print JSON with found, cost,\n"
        "      expansions, cells and waypoints. Walls, off-grid cells, bad arguments: exit 2.\n"
        "      A map file's cells are X,Y (column, line from the top) in and out, its\n"
        "      digits 2-9 floor that costs that much to enter; at most 1024 x 1024.\n"
        "      --png paints the search as the demo does: walls, open (blue) and closed\n"
        "      (yellow) cells, start, goal, the route's waypoints and lines.\n"
        "      octile is the demo's \"Cardinal/Intercardinal\" (also taken by that name).\n"
        "  scen MAPFILE SCENFILE [--weight W] [--heuristic euclidean|octile] [--png-dir DIR]\n"
        "      Solve a Moving AI scenario file; one tab-separated line per query (bucket,\n"
        "      start x, start y, goal x, goal y, optimum, cost or -1, expansions), then\n"
        "      \"N passed, M failed\". Exit 1 if any failed, 2 for a malformed file.\n"
        "      Maps have at most 16384 rows and 16384 columns and at most 16777216\n"
        "      cells (4096 x 4096); either file is a regular file of at most 64 MiB.\n"
        "      --png-dir writes a picture of every failed query (SCEN-lineN.png).\n"
        "  --help\n"
        "      Show this text.\n"
        "  --version\n"
        "      Print the version.\n"
        "\n"
        "Long runs (run, scen) show their progress on standard error when it is a terminal.\n"
        "Numbers, in options and in files alike, are decimal with an optional '-'\n"
        "(no '+', no spaces); weights and lengths may have a fraction and exponent.\n"
        "Exit codes: 0 success, 1 a failed run or output that could not be opened or\n"
        "written (full disk, closed pipe, missing folder), 2 bad arguments or input.\n",
        out);
}

}  // namespace

// Picks a command by argv[1] and returns its result as the process's exit code. Help and version
// are answered here and end in FinishOutput.
int main(int argc, char** argv) {
    // Nothing was asked for, so the usage counts as an error message: it goes to standard error,
    // leaves standard output empty for a pipe, and the exit code is that of bad arguments.
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    // As a string_view the name is compared by its characters; comparing the char pointers with ==
    // would compare addresses. The match is exact and case-sensitive, so "Map" is an unknown
    // command.
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        PrintUsage(stdout);
        // A full disk may show only when the buffered text is flushed, so success is decided by
        // FinishOutput. The null command makes its message start with "astar-lab:" alone.
        return astar::lab::FinishOutput(nullptr, astar::lab::kExitOk);
    }
    if (command == "--version") {
        std::printf("astar-lab %s\n", astar::kVersion);
        // printf may only have filled the buffer; the flush in FinishOutput turns a failed write
        // into exit code 1.
        return astar::lab::FinishOutput(nullptr, astar::lab::kExitOk);
    }
    // Drops the program and command names, so a command's first argument is at index 0, unlike in
    // main. For "astar-lab map 3" argc is 3, subArgc is 1 and subArgv[0] is "3". For "astar-lab
    // map" subArgc is 0 and subArgv[0] is the null pointer that ends argv, so a command must check
    // the count before it reads.
    int subArgc = argc - 2;
    char** subArgv = argv + 2;
    using namespace astar::lab;
    // A new command needs a line here as well as its entry in PrintUsage; a name that matches none
    // of these lines reaches the error below.
    if (command == "run") return RunCommand(subArgc, subArgv);
    if (command == "demo") return DemoCommand(subArgc, subArgv);
    if (command == "selftest") return SelftestCommand(subArgc, subArgv);
    if (command == "map") return MapCommand(subArgc, subArgv);
    if (command == "plan") return PlanCommand(subArgc, subArgv);
    if (command == "scen") return ScenCommand(subArgc, subArgv);
    // Prints argv[1] and not `command`, because %s needs a null-terminated string, which a
    // string_view in general doesn't promise.
    std::fprintf(stderr, "astar-lab: unknown command '%s' (see astar-lab --help)\n", argv[1]);
    return 2;
}
