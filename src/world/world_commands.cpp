#include "world/world_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/debug_output.h"
#include "fsm/msg.h"
#include "path/movement.h"
#include "terrain/floor_regions.h"
#include "terrain/nearest_cell.h"
#include "terrain/terrain.h"
#include "world/body.h"
#include "world/database.h"
#include "world/game_object.h"

namespace astar {
namespace {

// The range tests come first, so that IsWall is asked only about cells of the grid.
bool IsFloorInside(const Terrain& terrain, GridCoord cell) {
    return cell.row >= 0 && cell.row < terrain.GetRows() && cell.col >= 0 && cell.col < terrain.GetColumns() &&
           !terrain.IsWall(cell.row, cell.col);
}

std::string FileCellText(const Terrain& terrain, GridCoord cell) {
    const FileCell file = terrain.GridCellToFile(cell);
    return "x " + std::to_string(file.x) + ", y " + std::to_string(file.y);
}

// "(x, y)", as the screen names cells.
std::string FileCellPair(const Terrain& terrain, GridCoord cell) {
    const FileCell file = terrain.GridCellToFile(cell);
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d)", file.x, file.y);
    return text;
}

// On a loaded map, a hero on a wall or off the grid goes to the nearest
// cell of the largest region of connected floor: the nearest floor cell may
// lie in a sealed pocket from which most of the map cannot be reached.
// Writes what happened on the debug log and returns a short form of it for
// the screen; empty when the hero stayed.
std::string MoveHeroToLargestRegion(const Terrain& terrain) {
    GameObject* hero = FindHero();
    if (!hero || !hero->GetBody()) return {};
    GridCoord cell = kNoCell;
    const bool onSquare = terrain.GetRowColumn(hero->GetBody()->GetPos(), &cell.row, &cell.col);
    const bool inside = onSquare && cell.row >= 0 && cell.row < terrain.GetRows() && cell.col >= 0 &&
                        cell.col < terrain.GetColumns();
    if (inside && !terrain.IsWall(cell.row, cell.col)) return {};
    if (!onSquare) cell = GridCoord{0, 0};
    const std::string where = inside ? "stood on a wall of " + terrain.GetMapName()
                                     : "stood outside the grid of " + terrain.GetMapName();
    const FloorRegions regions(terrain);
    const GridCoord floor = regions.NearestCellOf(regions.GetLargestRegion(), cell);
    std::string line = std::string(hero->GetName()) + " " + where;
    if (floor == kNoCell) {
        line += ", which has no floor cell";
        DebugOutput(line + "\n");
        return line;
    }
    TeleportHero(floor.row, floor.col);
    const GridCoord nearest = NearestFloorCell(terrain, cell);
    const std::string was = std::string(hero->GetName()) + (inside ? " was on a wall" : " was off the grid");
    std::string shown;
    if (nearest == floor) {
        line += "; moved to the nearest floor cell, " + FileCellText(terrain, floor);
        shown = was + ": moved to the nearest floor cell, " + FileCellPair(terrain, floor);
    } else {
        // Said in full: the hero lands farther away than the user may expect.
        const long pocket = regions.GetSize(regions.GetRegion(nearest));
        line += "; the nearest floor cell, " + FileCellText(terrain, nearest) + ", lies in a pocket of " +
                std::to_string(pocket) + " cells; moved to the nearest cell of the largest region of floor, " +
                FileCellText(terrain, floor);
        shown = was + ": moved to " + FileCellPair(terrain, floor) + " in the largest region, past a pocket of " +
                std::to_string(pocket) + " cells";
    }
    DebugOutput(line + "\n");
    return shown;
}

}  // namespace

void GoToNextMap() {
    Terrain::GetSingleton().NextMap();
    Database::GetSingleton().SendMsgToAllObjects(MSG_MapChange, MSG_Data());
}

std::string GoToLoadedMap(const WallGrid& grid, const std::string& name) {
    Terrain& terrain = Terrain::GetSingleton();
    terrain.LoadMap(grid, name);
    const std::string placed = MoveHeroToLargestRegion(terrain);
    Database::GetSingleton().SendMsgToAllObjects(MSG_MapChange, MSG_Data());
    return placed;
}

GameObject* FindHero() {
    if (!Database::HasSingleton()) return nullptr;
    const Database& database = Database::GetSingleton();
    const objectID id = database.FindIDByName("Hero1");
    return id == INVALID_OBJECT_ID ? nullptr : database.Find(id);
}

bool TeleportHero(int row, int col) {
    GameObject* hero = FindHero();
    if (!hero || !hero->GetMovement() || !Terrain::HasSingleton()) return false;
    if (!IsFloorInside(Terrain::GetSingleton(), GridCoord{row, col})) return false;
    // Read before Teleport, which stops the hero: afterwards the speed would no longer tell
    // whether it was moving.
    const bool moving = hero->GetBody() && hero->GetBody()->GetSpeed() != 0.0f;
    if (hero->GetMovement()->Teleport(row, col) && moving)
        Database::GetSingleton().SendMsgToObject(hero, MSG_Arrived, MSG_Data());
    return true;
}

GridCoord NearestFloorCell(const Terrain& terrain, GridCoord from) {
    return NearestCellWhere(terrain.GetRows(), terrain.GetColumns(), from,
                            [&](int row, int col) { return !terrain.IsWall(row, col); });
}

}  // namespace astar
