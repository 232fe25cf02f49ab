#pragma once
// Readers of the Moving AI grid benchmark formats.
//
// Map:      "type octile", "height H", "width W", "map", then H rows of W
//           characters; '.', 'G' and 'S' are passable, anything else blocked.
// Scenario: "version 1", then one line per query, tab-separated: bucket, map
//           name, map width, map height, start x, start y, goal x, goal y,
//           optimal length. x is the column and y the row.
//
// Errors come back as "FILE:LINE: what is wrong".

#include <string>
#include <vector>

#include "path/wall_grid.h"

namespace astar::lab {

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

}  // namespace astar::lab
