#pragma once
// Pictures of searches for `plan --png` and `scen --png-dir`: the search
// picture (src/snapshot/search_picture.h) of a plan on the demo's terrain or
// of a query on any grid, written as PNG.

#include <list>
#include <string>
#include <vector>

#include "core/vector.h"
#include "path/planner_result.h"
#include "snapshot/search_picture.h"
#include "path/wall_grid.h"

namespace astar {
class Terrain;
}

namespace astar::lab {

// The terrain as the hero's last plan left it: walls, the cells it painted
// open (blue) and closed (yellow), start, goal, route cells and the walked
// waypoints (world positions). Row 0 at the bottom, as the demo shows it.
inspect::SearchPicture PictureOfTerrainPlan(const Terrain& terrain, GridCoord start, GridCoord goal,
                                            const std::vector<GridCoord>& route, const std::list<Vector3>& waypoints);

// A query on a free-standing grid, searched again with the given planner
// and options to see which cells it opened, closed (and, for jps, scanned).
// Row 0 at the top, as in the file.
inspect::SearchPicture PictureOfGridQuery(const WallGrid& grid, GridCoord start, GridCoord goal, float weight,
                                          int heuristicCalc, PlannerKind planner = PlannerKind::kAStar);

// Paints a planner's recorded search onto a picture whose cells are floor
// and walls: opened cells blue, expanded yellow, jps's scanned cells pale
// (a cell opened or expanded keeps that colour), Theta*'s parents as lines;
// then its route (the cells, and the corners as waypoints).
void PaintPlannerSearch(inspect::SearchPicture& picture, const std::vector<PaintEvent>& events,
                        const PlanResult& result);

// Encodes the picture as PNG; false with a reason.
bool WriteSearchPng(const std::string& path, const inspect::SearchPicture& picture, std::string& error);
// Encodes any image as PNG; false with a reason (a failed write or close included).
bool WritePng(const std::string& path, const inspect::RgbImage& image, std::string& error);

}  // namespace astar::lab
