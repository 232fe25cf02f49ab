#pragma once
// The workbench report: the state of the running world as one JSON object,
// for tests, bug reports and experiments. Every cell is in the map file's
// coordinates (x the column, y the line from the top):
//
//   {"map": {"name": "maze64.map", "columns": 64, "rows": 64,
//            "lines": ["..@@...", ...]},
//    "hero": {"x": 3, "y": 60, "state": "STATE_Idle"},
//    "goal": {"x": 40, "y": 2} or null,
//    "route": {"found": true, "cells": [[3, 60], ..., [40, 2]], "cost": 71.4,
//              "expansions": 812, "planner": "astar"} or null}
//
// - map.lines: the map exactly as a saved .map file holds it; map.name is
//   "built-in N" for a built-in map (N the panel's Map Index).
// - hero: the cell under the hero (clamped to the grid) and its agent's state.
// - goal and route: the last plan on the map in force, kept after arrival
//   until the next plan, a map change or a teleport; null when there is none
//   (and route null while a search is under way). route.cells is the cell
//   route before rubberbanding and smoothing, start to goal (empty when no
//   route was found); route.cost follows the step rule; route.planner is
//   "astar", or "floyd-warshall" for a route read from the table (which
//   expands nothing).

#include <string>

namespace astar::inspect {

// The report of the world in force (Terrain, Database and the hero
// "Hero1"), ending with a line break; "null" and a line break without a
// Terrain.
std::string WorkbenchReportJson();

// Writes the report to a file (core/output_file.h); false with "PATH: cannot be written: REASON"
// in `error` when that fails.
bool WriteWorkbenchReport(const std::string& path, std::string& error);

}  // namespace astar::inspect
