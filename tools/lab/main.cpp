// astar-lab: the headless laboratory. Runs the world, the self-tests and the
// planner without a display.

#include <cstdio>
#include <cstring>
#include <string_view>

#include "commands.h"

namespace {

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: astar-lab COMMAND [OPTIONS]\n"
        "\n"
        "Commands:\n"
        "  run --frames N [--log FILE]\n"
        "      Run the headless world (the hero on the open map) for N frames at\n"
        "      60 frames per second and print the state machine debug log.\n"
        "  demo [--log FILE]\n"
        "      A short scripted demonstration: the hero plans and walks routes\n"
        "      on a few maps; the debug log and a summary are printed.\n"
        "  selftest [NAME...] [--health N] [--log]\n"
        "      Run the framework self-test state machines (default: all).\n"
        "  map N\n"
        "      Print map N (0 to 13) as 20 lines of '#' (wall) and '.' (floor).\n"
        "  plan --map N --from R,C --to R,C [--weight W] [--heuristic euclidean|octile]\n"
        "       [--rubberband] [--smooth] [--floyd-warshall]\n"
        "      Plan one route with the hero's own planner and print it as JSON.\n"
        "  scen MAPFILE SCENFILE [--weight W] [--heuristic euclidean|octile]\n"
        "      Solve a benchmark scenario file on its map and check the costs.\n"
        "  --help\n"
        "      Show this text.\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        PrintUsage(stdout);
        return 0;
    }
    int subArgc = argc - 2;
    char** subArgv = argv + 2;
    using namespace astar::lab;
    if (command == "run") return RunCommand(subArgc, subArgv);
    if (command == "demo") return DemoCommand(subArgc, subArgv);
    if (command == "selftest") return SelftestCommand(subArgc, subArgv);
    if (command == "map") return MapCommand(subArgc, subArgv);
    if (command == "plan") return PlanCommand(subArgc, subArgv);
    if (command == "scen") return ScenCommand(subArgc, subArgv);
    std::fprintf(stderr, "astar-lab: unknown command '%s' (see astar-lab --help)\n", argv[1]);
    return 2;
}
