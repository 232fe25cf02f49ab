#pragma once
// Readers of the Moving AI grid benchmark formats.
//
// Map:      "type octile", "height H", "width W" (each once, in any order),
//           "map", then H rows of W characters; '.', 'G' and 'S' are
//           passable, anything else blocked.
// Scenario: "version 1", then one line per query, tab-separated: bucket, map
//           name, map width, map height, start x, start y, goal x, goal y,
//           optimal length. x is the column and y the row.
//
// A line ends at '\n'; carriage returns just before it belong to the line
// break ("\r\n", and "\r\r\n" from a file converted twice). Numbers follow
// the lab's one syntax (lab_text.h). Errors come back as "FILE:LINE: what is
// wrong", or "FILE: what is wrong" when the file cannot be read at all
// (input_file.h).

#include <string>
#include <string_view>
#include <vector>

#include "path/wall_grid.h"

namespace astar::lab {

// The largest map the readers accept; a header beyond these is refused
// before anything is allocated for it. (The scen command's search on a map
// of the most cells takes about 600 MB, some 35 bytes a cell.)
constexpr int kMaxMapSide = 16384;          // rows, and columns
constexpr long kMaxMapCells = 16777216;     // rows x columns, e.g. 4096 x 4096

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
bool ReadMovingAiMap(const std::string& path, WallGrid& grid, std::string& error);
bool ReadMovingAiScenarios(const std::string& path, const WallGrid& grid, std::vector<Scenario>& scenarios,
                           std::string& error);

// The same on a file's text already in memory; `name` stands for the file
// in the messages.
bool ParseMovingAiMap(std::string_view text, const std::string& name, WallGrid& grid, std::string& error);
bool ParseMovingAiScenarios(std::string_view text, const std::string& name, const WallGrid& grid,
                            std::vector<Scenario>& scenarios, std::string& error);

}  // namespace astar::lab
