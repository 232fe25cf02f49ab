#pragma once
// The running world's map as the editing tools' canvas: the simulation's
// terrain (Terrain::GetSingleton()) behind EditCanvas, with the hero's cell
// (under its body) and the goal's cell (of the last route planned) as the
// cells that never become walls. The canvas's rows and columns are the
// terrain's: row along +z, column along +x.

#include <optional>
#include <string>

#include "shell/edit_canvas.h"

namespace astar {
class Terrain;
}

namespace astar::front {

class TerrainCanvas : public EditCanvas {
public:
    int Rows() const override;
    int Columns() const override;
    bool IsWall(int row, int col) const override;
    int GetCost(int row, int col) const override;
    void SetWall(int row, int col, bool wall) override;
    void SetCost(int row, int col, int cost) override;
    // None without a hero, or when its body stands off the grid.
    std::optional<GridCell> HeroCell() const override;
    // None before the first plan, or after a teleport or a new map.
    std::optional<GridCell> GoalCell() const override;
};

// The panel's line for a cell of the terrain, in file coordinates:
// "Cell 12, 7: cost 3" (or "wall").
std::string CellCostLine(const Terrain& terrain, GridCell cell);

}  // namespace astar::front
