#pragma once
// Commands on the running world that several front ends share: the shell's
// "(N)ext Map" button, the lab and the tests all switch maps and find the
// hero the same way; the workbench's tools load maps, place the hero and
// edit the map through them.

#include <string>

#include "path/grid_search.h"

namespace astar {

class GameObject;
class Terrain;
class WallGrid;

// Builds the next map of the cycle, then sends MSG_MapChange (no payload) to
// every object at once, so that each can rebuild what depends on the map.
void GoToNextMap();

// Puts a loaded map in force (Terrain::LoadMap; the grid in file
// orientation, `name` its file name), moves a hero that now stands on a wall
// or off the grid to the nearest cell of the map's largest region of
// connected floor (floor_regions.h), then sends MSG_MapChange to every
// object as GoToNextMap does. Where the hero went is written on the debug
// log ("Hero1 stood on a wall of arena.map; moved to the nearest floor
// cell, x 3, y 7", or, when the nearest floor cell lies in a smaller region,
// "...; the nearest floor cell, x 1, y 1, lies in a pocket of 4 cells; moved
// to the nearest cell of the largest region of floor, x 3, y 7") and
// returned in short for the screen ("Hero1 was on a wall: moved to (3, 7) in
// the largest region, past a pocket of 4 cells"); empty when the hero stayed.
std::string GoToLoadedMap(const WallGrid& grid, const std::string& name);

// The hero "Hero1", or null when it does not exist (no Database, or before
// World::Initialize).
GameObject* FindHero();

// Puts the hero on a floor cell: it stops there and its route is cleared.
// A hero that was searching or walking is sent MSG_Arrived, so that its
// agent goes idle as it does on arrival; a standing one stays in its state.
// False, changing nothing, without a hero or for a cell that is a wall or
// outside the grid.
bool TeleportHero(int row, int col);

// The floor cell nearest (by distance between centres) to `from`, which may
// lie outside the grid; the first in row-major order among equals. kNoCell
// on a map without floor.
GridCoord NearestFloorCell(const Terrain& terrain, GridCoord from);

}  // namespace astar
