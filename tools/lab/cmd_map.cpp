// astar-lab map N (or map --map-index I, the demo's "Map Index" I = N + 1):
// the grid of the map, row 0 first, '#' wall, '.' floor.

#include <cstdio>
#include <string>
#include <string_view>

#include "commands.h"
#include "lab_output.h"
#include "lab_text.h"
#include "terrain/terrain.h"

namespace astar::lab {

int MapCommand(int argc, char** argv) {
    int map = -1;
    if (argc == 2 && std::string_view(argv[0]) == "--map-index") {
        std::string error;
        if (!ParseMapNumber(argv[0], argv[1], map, error)) return ReportBadInput("map", error);
    } else {
        if (argc != 1)
            return ReportBadInput("map", "expected one map number from 0 to 13 (or --map-index 1 to 14)");
        if (!ParseInt(argv[0], map) || map < 0 || map >= Terrain::kMapCount)
            return ReportBadInput("map", "expected one map number from 0 to 13, not '" + std::string(argv[0]) + "'");
    }
    bool walls[GRID_SIZE * GRID_SIZE];
    Terrain::BuildMap(map, walls);
    std::string text;
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int col = 0; col < GRID_SIZE; ++col) text += walls[row * GRID_SIZE + col] ? '#' : '.';
        text += '\n';
    }
    std::fputs(text.c_str(), stdout);
    return FinishOutput("map", kExitOk);
}

}  // namespace astar::lab
