#pragma once
// The workbench's canvas on the running world: the Terrain in force, the
// hero's cell under its body, and the goal of the route it plans or walks.
// Needs the World's singletons; without a Terrain the grid has no cells.

#include <optional>
#include <string>

#include "shell/edit_canvas.h"

namespace astar::front {

class TerrainCanvas : public EditCanvas {
public:
    int Rows() const override;
    int Columns() const override;
    bool IsWall(int row, int col) const override;
    int GetCost(int row, int col) const override;
    void SetWall(int row, int col, bool wall) override;
    void SetCost(int row, int col, int cost) override;
    std::optional<GridCell> HeroCell() const override;
    std::optional<GridCell> GoalCell() const override;
};

// The identity of the map in force, the key of its edit history: its name
// ("built-in N" or the file's name); empty without a Terrain.
std::string CurrentMapKey();

}  // namespace astar::front
