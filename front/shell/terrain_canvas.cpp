/*
 * Reads and edits the live Terrain, looked up afresh on each call, so the canvas keeps no map
 * state of its own. The hero's and goal's cells are likewise worked out on demand, from the hero's
 * body and its Movement. CellCostLine stands apart and reads the terrain it is handed.
 */
#include "shell/terrain_canvas.h"

#include "path/movement.h"
#include "terrain/terrain.h"
#include "world/body.h"
#include "world/game_object.h"
#include "world/world_commands.h"

namespace astar::front {

int TerrainCanvas::Rows() const { return Terrain::GetSingleton().GetRows(); }
int TerrainCanvas::Columns() const { return Terrain::GetSingleton().GetColumns(); }
bool TerrainCanvas::IsWall(int row, int col) const { return Terrain::GetSingleton().IsWall(row, col); }
int TerrainCanvas::GetCost(int row, int col) const { return Terrain::GetSingleton().GetCost(row, col); }
void TerrainCanvas::SetWall(int row, int col, bool wall) { Terrain::GetSingleton().SetWall(row, col, wall); }
void TerrainCanvas::SetCost(int row, int col, int cost) { Terrain::GetSingleton().SetCost(row, col, cost); }

std::optional<GridCell> TerrainCanvas::HeroCell() const {
    const GameObject* hero = FindHero();
    if (!hero || !hero->GetBody()) return std::nullopt;
    int row = -1, col = -1;
    if (!Terrain::GetSingleton().GetRowColumn(hero->GetBody()->GetPos(), &row, &col)) return std::nullopt;
    const GridCell cell{row, col};
    // The lookup can succeed and still give an index past the grid, as for a point exactly on the
    // far edge.
    if (!Contains(cell)) return std::nullopt;
    return cell;
}

std::optional<GridCell> TerrainCanvas::GoalCell() const {
    const GameObject* hero = FindHero();
    if (!hero || !hero->GetMovement()) return std::nullopt;
    const GridCoord goal = hero->GetMovement()->GetLastGoal();
    const GridCell cell{goal.row, goal.col};
    // A remembered goal must also fit the present grid, or callers would index outside it.
    if (goal == kNoCell || !Contains(cell)) return std::nullopt;
    return cell;
}

std::string CellCostLine(const Terrain& terrain, GridCell cell) {
    // File coordinates put x first, whereas GridCoord takes the row first.
    const FileCell file = terrain.GridCellToFile(GridCoord{cell.row, cell.col});
    std::string where = "Cell ";
    where += std::to_string(file.x);
    where += ", ";
    where += std::to_string(file.y);
    where += ":";
    if (terrain.IsWall(cell.row, cell.col)) return where + "   wall";
    return where + "   cost " + std::to_string(terrain.GetCost(cell.row, cell.col));
}

}  // namespace astar::front
