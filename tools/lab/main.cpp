// astar-lab: the headless laboratory. Runs the world, the self-tests and the
// planner without a display.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "commands.h"
#include "core/version.h"
#include "lab_output.h"
#include "lab_planners.h"
#include "lab_text.h"

namespace {

using namespace astar::lab;

// One row per command: its name, what runs it and its part of the help,
// which `astar-lab --help` shows whole and `astar-lab COMMAND --help` alone.
struct Command {
    // Matched whole and case-sensitively against the first argument.
    const char* name;
    // Gets only the arguments after the command's name, so its argv[0] is the first of them and
    // not a program name. The return value becomes the exit code of the process.
    int (*run)(int argc, char** argv);
    // Printed as it stands, apart from "{planners}". It carries its own indentation and must end
    // in a line break, because PrintUsage puts nothing between two parts.
    const char* usage;
};

// The order of the rows is the order of the help. main takes the first row whose name matches, so
// a second row with the same name would never run. Apart from the planner names, the texts are
// fixed: a limit, default or exit code quoted here has to be edited by hand when the code behind
// it changes.
const Command kCommands[] = {
    {"run", RunCommand,
     "  run --frames N [--goal R,C] [--log FILE] [--trace FILE.json]\n"
     "      Run the headless world (the hero on the open map) for N frames at\n"
     "      60 frames per second and print the state machine debug log. Without\n"
     "      --goal the hero stands still and the log has its one start-up line;\n"
     "      --goal R,C sets that cell as the hero's goal at the start, as a click does.\n"
     "      --trace writes the state changes, handled messages and timers as a\n"
     "      Chrome trace-event file (open it in Perfetto or chrome://tracing).\n"},
    {"demo", DemoCommand,
     "  demo [--log FILE] [--trace FILE.json]\n"
     "      A short scripted demonstration: the hero plans and walks routes\n"
     "      on a few maps; the debug log and a summary are printed.\n"},
    {"selftest", SelftestCommand,
     "  selftest [NAME...] [--health N] [--time-limit S] [--log]\n"
     "      Run the framework self-test state machines (default: all). A NAME is one\n"
     "      that a success line prints; UnitTest2a, 2b and 2c run together, and so do\n"
     "      UnitTest3a and 3b, so any of their names runs the whole group. A test with\n"
     "      no result within S seconds of game time (120) is named as stalled: exit 1.\n"},
    {"map", MapCommand,
     "  map N | map --map-index I\n"
     "      Print map N (0 to 13) as a saved map file holds it: the header, then 20\n"
     "      lines from the top ('@' wall, '.' floor). The top line is row 19: cell\n"
     "      R,C of --map N is X,Y = C,(19 - R) of the file (astar-lab map N > N.map).\n"
     "      The demo's \"Map Index\" counts from 1: --map-index I is map I - 1\n"
     "      (the demo starts on Map Index 14, the open map: map 13).\n"},
    {"plan", PlanCommand,
     "  plan --map N|--map-index I --from R,C --to R,C [--weight W]\n"
     "       [--heuristic euclidean|octile] [--rubberband] [--smooth] [--floyd-warshall]\n"
     "       [--png FILE]\n"
     "  plan --map-file FILE --from X,Y --to X,Y [the same options]\n"
     "      Plan one route with the hero's own planner; print JSON with found, cost,\n"
     "      expansions, cells, waypoints and expanded (every expanded cell, in order).\n"
     "      Walls, off-grid cells, bad arguments: exit 2.\n"
     "      --planner NAME ({planners}; default astar)\n"
     "      plans with another planner (without the options above, which are the\n"
     "      hero's); for jps and theta, cells are the route's corners. jps and theta\n"
     "      need uniform costs: on a map with dearer cells they say so on standard\n"
     "      error and astar plans.\n"
     "      A map file's cells are X,Y (column, line from the top) in and out, its\n"
     "      digits 2-9 floor that costs that much to enter; at most 1024 x 1024.\n"
     "      --png paints the search as the demo does: walls, open (blue) and closed\n"
     "      (yellow) cells, start, goal, the route's waypoints and lines.\n"
     "      octile is the demo's \"Cardinal/Intercardinal\" (also taken by that name).\n"},
    {"scen", ScenCommand,
     "  scen MAPFILE SCENFILE | scen FOLDER  [--planner NAME] [--threads N] [--weight W]\n"
     "       [--heuristic euclidean|octile] [--png-dir DIR] [--json]\n"
     "      Solve a Moving AI scenario file; one tab-separated line per query (bucket,\n"
     "      start x, start y, goal x, goal y, optimum, cost or -1, expansions), then\n"
     "      \"N passed, M failed\". Exit 1 if any failed, 2 for a malformed file.\n"
     "      A FOLDER: every NAME.map.scen in it with NAME.map beside it, in the order\n"
     "      of their names, each file's lines followed by \"SCENFILE: N passed, M\n"
     "      failed\", the whole's count last. Either file may be gzip-compressed\n"
     "      (NAME.map.gz, NAME.map.scen.gz). --json: the same as one JSON document.\n"
     "      A query passes when it keeps its planner's promise: the optimum (astar\n"
     "      with weight 1 or less, dijkstra, jps), at most W times it (astar with a\n"
     "      weight W above 1), between the straight line and the optimum (theta), a\n"
     "      route (best-first); to half a unit of the optimum's last written decimal,\n"
     "      and at least 1e-4. --threads (default: every core) changes nothing in\n"
     "      the output, only its speed.\n"
     "      Maps have at most 16384 rows and 16384 columns and at most 16777216\n"
     "      cells (4096 x 4096); either file is a regular file of at most 64 MiB\n"
     "      (unpacked, too).\n"
     "      --png-dir writes a picture of every failed query (SCEN-lineN.png).\n"},
    {"compare", CompareCommand,
     "  compare MAPFILE SCENFILE | compare FOLDER  [--planner LIST] [--threads N]\n"
     "       [--csv FILE] [--plot FILE.png] [--buckets] [--json] [--weight W]\n"
     "       [--heuristic euclidean|octile]\n"
     "      Solve the file's queries with each planner of LIST (comma-separated;\n"
     "      default every planner: {planners}).\n"
     "      A table with a row per planner (queries, failed, mean, median and\n"
     "      largest milliseconds a query, mean expansions, mean cost over the\n"
     "      optimum, the planner's preprocessing of the map in seconds and\n"
     "      megabytes); a FOLDER (as scen takes it): a table per file,\n"
     "      then one for all of them. One thread unless --threads N (the times of\n"
     "      queries run side by side are inflated; use it for throughput).\n"
     "      --buckets: the same by the scenario files' bucket column (mean length,\n"
     "      time and expansions); --json: everything as one JSON document;\n"
     "      --csv one row per query and planner (from a folder, the file first);\n"
     "      --plot time per query against the optimal length, log scale, one colour\n"
     "      per planner. Exit 1 if any query failed its planner's promise (as scen\n"
     "      checks it).\n"},
    {"generate", GenerateCommand,
     "  generate random|rooms|maze|gamelike SIZE MAPFILE SCENFILE [--seed N]\n"
     "       [--queries Q] [--threads N]\n"
     "      Write a SIZE x SIZE map made by the project's generators and Q queries\n"
     "      (default 1000) between connected floor cells, with exact optima, as a\n"
     "      Moving AI map and scenario. The same seed gives the same files.\n"},
    {"crowd", CrowdCommand,
     "  crowd MAPFILE --heroes N [--frames F] [--seed S] [--spaces K] [--budget B]\n"
     "      Put N heroes on random floor cells of the map's largest region of\n"
     "      connected floor, each with the hero's own state machine and movement,\n"
     "      and send each a random goal in that region (MSG_SetGoal) whenever it\n"
     "      stands without a route. Run F frames (600) at the fixed step of 1/60 s\n"
     "      without a window; print the frame time (median, 99th percentile,\n"
     "      largest, in milliseconds), the messages a frame (goals and arrivals),\n"
     "      the expansions a frame and the routes planned. The same seed (1) gives\n"
     "      the same run, but for the times. MAPFILE may be gzip-compressed (.gz)\n"
     "      and has at most 1024 x 1024 cells.\n"
     "      The heroes plan with the hero's A* through a pool of K searches (4):\n"
     "      a hero that needs a route waits in line for a free search, first come\n"
     "      first served, and keeps it until its search ends; memory grows with\n"
     "      K, not with N. A frame's searches expand at most B nodes together\n"
     "      (12288): B is split evenly among the searches under way, which take\n"
     "      turns at the remainder, so no frame stalls on a long search.\n"},
};

// What holds for every command, after the commands' parts.
constexpr const char* kUsageNotes =
    "Long runs (run, scen) show their progress on standard error when it is a terminal.\n"
    "Numbers, in options and in files alike, are decimal with an optional '-'\n"
    "(no '+', no spaces); weights and lengths may have a fraction and exponent.\n"
    "Exit codes: 0 success, 1 a failed run or output that could not be opened or\n"
    "written (full disk, closed pipe, missing folder), 2 bad arguments or input.\n";

// A command's part, with "{planners}" standing for the names of every
// planner, so that a new planner shows up wherever the help lists them.
std::string UsageOf(const Command& command) {
    // Works on a copy, since the table's text is constant and the replacement changes its length.
    std::string text = command.usage;
    const std::string placeholder = "{planners}";
    // Each search resumes at the start of the names just put in, not behind them. The loop ends
    // because no planner name contains the placeholder; one that did would be replaced again and
    // again. A text without the placeholder comes back unchanged.
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
        text.replace(at, placeholder.size(), PlannerNameList());
    return text;
}

// With `only` null the whole help is printed, otherwise the part of that one command. `only` has
// to point at an element of kCommands, because the row is recognised by its address and not by its
// name; a pointer to a copy of a row would print no part at all.
void PrintUsage(std::FILE* out, const Command* only = nullptr) {
    std::fputs(only ? "usage:\n" : "usage: astar-lab COMMAND [OPTIONS]\n\nCommands:\n", out);
    // The loop variable must stay a reference: a copy would have an address of its own and never
    // equal `only`.
    for (const Command& command : kCommands)
        if (!only || &command == only) std::fputs(UsageOf(command).c_str(), out);
    // These options belong to the program and have no row in the table, so they are added by hand,
    // and only to the whole help.
    if (!only)
        std::fputs("  --help, COMMAND --help\n      Show this text, or one command's part of it.\n"
                   "  --version\n      Print the version.\n", out);
    std::fputs("\n", out);
    // The notes follow both forms of the help. They do not pass through UsageOf, so a "{planners}"
    // in them would be printed literally.
    std::fputs(kUsageNotes, out);
}

// Prints the help on standard output, checked as any command's output is.
int ShowHelp(const Command* only) {
    // The whole text in one buffer: a write that fails (a full disk, a
    // closed pipe) then fails at the final flush, which reports why.
    static char buffer[1 << 15];
    // setvbuf has to come before the first output on stdout. The buffer is static because stdout
    // goes on using it after this function returns, up to the flush at exit. It holds 32768 bytes;
    // a help text that outgrew it would be written in pieces, some of them before the final flush.
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    PrintUsage(stdout, only);
    return FinishOutput(nullptr, kExitOk);
}

// The bare word "help" is left out: main accepts it only as the first argument, and after a
// command's name it reaches that command as an ordinary argument.
bool IsHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

// The first argument decides everything: help and version are tried before the command table, and
// whatever matches nothing there ends as an unknown command with exit code 2.
int main(int argc, char** argv) {
    // A call without arguments counts as bad input, so the help goes to standard error and the
    // exit code is 2. Help that was asked for goes to standard output through ShowHelp instead.
    // The check also makes sure that argv[1] exists for the lines below.
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    // As a string_view the name is compared by its characters; comparing the char pointers would
    // compare addresses.
    const std::string_view name = argv[1];
    if (IsHelp(name) || name == "help") return ShowHelp(nullptr);
    // Recognised only as the first argument; anything after it is ignored. Like the help, the line
    // ends in FinishOutput, whose result is the exit code.
    if (name == "--version") {
        std::printf("astar-lab %s\n", astar::kVersion);
        return FinishOutput(nullptr, kExitOk);
    }
    for (const Command& command : kCommands) {
        if (name != command.name) continue;
        // Help is looked for before the command runs, and in any position, so `astar-lab run
        // --frames 60 --help` prints the part for run and starts nothing. This also holds where
        // the word stands as the value of an option: no command can receive "--help" or "-h" as an
        // argument. The search starts at 2, behind the program and the command name.
        for (int i = 2; i < argc; ++i)
            if (IsHelp(argv[i])) return ShowHelp(&command);
        // Skips the program and the command name: for `astar-lab map 3`, argc is 3, and the
        // command gets a count of 1 with "3" at index 0. A command without arguments gets a count
        // of 0.
        return command.run(argc - 2, argv + 2);
    }
    // Reached only when no row matched, since a match returns from within the loop. It prints
    // argv[1] because %s needs a C string and cannot take the string_view.
    std::fprintf(stderr, "astar-lab: unknown command '%s' (see astar-lab --help)\n", argv[1]);
    return 2;
}
