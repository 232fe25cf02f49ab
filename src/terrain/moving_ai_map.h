#pragma once
// Readers of the Moving AI grid benchmark formats, and the map writer: the
// one reader of map files for the lab, the demo, the tests and the fuzzer.
//
// Map:      "type octile", "height H", "width W" (each once, in any order),
//           "map", then H rows of W characters; '.', 'G' and 'S' are
//           floor of cost 1, the digits '2'..'9' floor of that cost (dearer
//           ground: a step into it costs its length times the digit),
//           anything else blocked. Grid row r is the file's line r of the
//           map (row 0 the first); column c is character c (x = c, y = r).
// Scenario: "version 1", then one line per query, tab-separated: bucket, map
//           name, map width, map height, start x, start y, goal x, goal y,
//           optimal length. x is the column and y the row.
//
// A line ends at '\n'; carriage returns just before it belong to the line
// break ("\r\n", and "\r\r\n" from a file converted twice). Numbers follow
// the one syntax of core/number_text.h. Errors come back as "FILE:LINE: what
// is wrong", or "FILE: what is wrong" when the file cannot be read at all
// (core/input_file.h).

#include <string>
#include <string_view>
#include <vector>

#include "path/wall_grid.h"

namespace astar {

// The largest map the readers accept; a header beyond these is refused
// before anything is allocated for it. (The scen command's search on a map
// of the most cells takes about 600 MB, some 35 bytes a cell.)
constexpr int kMaxMapSide = 16384;          // rows, and columns
constexpr long kMaxMapCells = 16777216;     // rows x columns, e.g. 4096 x 4096

struct MapLimits {
    int maxSide;    // rows, and columns
    long maxCells;  // rows x columns
};
// Maps for the lab and the tests.
constexpr MapLimits kMapFileLimits{kMaxMapSide, kMaxMapCells};
// Maps the demo's Terrain shows (about 60 bytes a cell with the hero's search).
constexpr MapLimits kTerrainMapLimits{1024, 1024L * 1024L};

struct Scenario {
    int line = 0;             // line in the scenario file
    std::string bucket;       // as written
    int startX = 0, startY = 0;
    int goalX = 0, goalY = 0;
    std::string optimalText;  // the optimal length as written
    double optimal = 0.0;
};

// Both return false and set `error` when the file cannot be read or is
// malformed. Scenarios are checked against the map: same size, start and
// goal inside it and passable.
bool ReadMovingAiMap(const std::string& path, WallGrid& grid, std::string& error,
                     const MapLimits& limits = kMapFileLimits);
bool ReadMovingAiScenarios(const std::string& path, const WallGrid& grid, std::vector<Scenario>& scenarios,
                           std::string& error);

// The same on a file's text already in memory; `name` stands for the file
// in the messages.
bool ParseMovingAiMap(std::string_view text, const std::string& name, WallGrid& grid, std::string& error,
                      const MapLimits& limits = kMapFileLimits);
bool ParseMovingAiScenarios(std::string_view text, const std::string& name, const WallGrid& grid,
                            std::vector<Scenario>& scenarios, std::string& error);

// The map rows as a map file holds them: '@' for a wall, '.' for floor of
// cost 1 and the digit for dearer floor. They read back exactly.
std::vector<std::string> MovingAiMapLines(const WallGrid& grid);
// The whole file: "type octile", "height H", "width W", "map", the rows,
// each line ended by '\n'.
std::string MovingAiMapText(const WallGrid& grid);
// Writes the file (replacing one of that name) with core/output_file.h;
// false with "PATH: cannot be written: REASON" in `error` when that fails.
bool WriteMovingAiMap(const std::string& path, const WallGrid& grid, std::string& error);

}  // namespace astar
