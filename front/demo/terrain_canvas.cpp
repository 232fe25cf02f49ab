/*
 * Forwards grid queries and edits to the Terrain singleton, looked up on each call, so nothing is
 * cached when the map changes. Without a Terrain the counts are 0 and the map key is empty, but
 * the cell accessors do not check: callers must stay within Rows and Columns.
 */
#include "demo/terrain_canvas.h"

#include "path/movement.h"
#include "terrain/terrain.h"
#include "world/body.h"
#include "world/game_object.h"
#include "world/world_commands.h"

namespace astar::front {
namespace {

bool HasTerrain() { return Terrain::HasSingleton(); }
Terrain& TheTerrain() { return Terrain::GetSingleton(); }

}  // namespace

int TerrainCanvas::Rows() const { return HasTerrain() ? TheTerrain().GetRows() : 0; }
int TerrainCanvas::Columns() const { return HasTerrain() ? TheTerrain().GetColumns() : 0; }
bool TerrainCanvas::IsWall(int row, int col) const { return TheTerrain().IsWall(row, col); }
int TerrainCanvas::GetCost(int row, int col) const { return TheTerrain().GetCost(row, col); }
void TerrainCanvas::SetWall(int row, int col, bool wall) { TheTerrain().SetWall(row, col, wall); }
void TerrainCanvas::SetCost(int row, int col, int cost) { TheTerrain().SetCost(row, col, cost); }

std::optional<GridCell> TerrainCanvas::HeroCell() const {
    const GameObject* hero = FindHero();
    if (!HasTerrain() || !hero || !hero->GetBody()) return std::nullopt;
    GridCell cell;
    // A body whose position GetRowColumn cannot place on the grid counts as having no cell.
    if (!TheTerrain().GetRowColumn(hero->GetBody()->GetPos(), &cell.row, &cell.col)) return std::nullopt;
    return cell;
}

std::optional<GridCell> TerrainCanvas::GoalCell() const {
    // The goal of a route being searched or walked; a standing hero has none
    // (it stands on its last goal, which HeroCell keeps free).
    const GameObject* hero = FindHero();
    if (!hero || !hero->GetMovement()) return std::nullopt;
    const Movement& movement = *hero->GetMovement();
    if (movement.GetMode() == MOVE_Idle) return std::nullopt;
    // The last plan's goal takes precedence; the movement's own goal cell serves only while there
    // is no plan yet.
    const GridCoord goal = movement.HasLastPlan() ? movement.GetLastGoal() : movement.GetGoalCell();
    if (goal == kNoCell) return std::nullopt;
    return GridCell{goal.row, goal.col};
}

std::string CurrentMapKey() { return HasTerrain() ? TheTerrain().GetMapName() : std::string(); }

}  // namespace astar::front
