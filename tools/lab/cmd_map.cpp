// astar-lab map N (or map --map-index I, the demo's "Map Index" I = N + 1):
// the map as a saved Moving AI file holds it (the demo's Ctrl+S, the
// report's lines): the header, then the lines from the top, '@' wall, '.'
// floor. The top line is the grid's row 19, so `plan --map N --from R,C`
// is `plan --map-file FILE --from C,(19 - R)` on the printed file.

#include <cstdio>
#include <string>
#include <string_view>

#include "commands.h"
#include "lab_output.h"
#include "lab_text.h"
#include "path/terrain_grid.h"
#include "terrain/moving_ai_map.h"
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
    // The built-in grid has row 0 at the bottom (the start view's near
    // side); a file's first line is its top.
    const WallGrid grid = MakeDemoMapGrid(map);
    WallGrid file(GRID_SIZE, GRID_SIZE);
    for (int row = 0; row < GRID_SIZE; ++row)
        for (int col = 0; col < GRID_SIZE; ++col) file.SetWall(GRID_SIZE - 1 - row, col, grid.IsWall(row, col));
    std::fputs(MovingAiMapText(file).c_str(), stdout);
    return FinishOutput("map", kExitOk);
}

}  // namespace astar::lab
