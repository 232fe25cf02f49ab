#pragma once
// The workbench's report: the map in force, the hero, its goal and the last
// route planned, as one JSON object for tests, bug reports and experiments.
// Every cell is in the map file's coordinates (x the column, y the line from
// the top):
//
//   {"map": {"name": "maze64.map", "columns": 64, "rows": 64,
//            "lines": ["..@@...", ...]},
//    "hero": {"x": 3, "y": 60, "state": "STATE_Idle"},
//    "goal": {"x": 40, "y": 2} or null,
//    "route": {"found": true, "cells": [[3, 60], ..., [40, 2]], "cost": 71.4,
//              "expansions": 812, "planner": "astar"} or null}
//
// "lines" are the rows as a saved .map file holds them. "route" is the last
// route planned on the map in force (kept after arrival, until the next
// plan, a map change or a teleport), its cells the cell route from the start
// to the goal before rubberbanding and smoothing; "found" is false, with no
// cells and a null cost, while a search is still under way or when none
// exists. "planner" is "astar" or "floyd-warshall". A built-in map is named
// "built-in N". The hero's "x" and "y" are null when its body stands off
// the grid, and the hero is null when there is none.

#include <string>

namespace astar {
class GameObject;
class Terrain;
}  // namespace astar

namespace astar::inspect {

// The report of the terrain and the hero (null: no hero), one line of JSON
// ending in a line break.
std::string WorkbenchReportJson(const Terrain& terrain, const GameObject* hero);

// The report of the running world (Terrain::GetSingleton(), FindHero())
// written to `path`; false with "PATH: cannot be written: REASON".
bool WriteWorkbenchReport(const std::string& path, std::string& error);

}  // namespace astar::inspect
