#pragma once
// What the editing tools paint on: a grid of cells, each a wall or a floor
// cell that costs 1 (plain floor) to 9 to enter, with the hero's and the
// goal's cells, which never become walls. The running demo puts the
// simulation's terrain behind it; the tests use a grid of their own.
//
// Cells are (row, column) from (0, 0); rows run along +z and columns along
// +x on the floor, and the grid lies centred on the floor's unit square with
// square cells, its longer side spanning the square.

#include <optional>

namespace astar::front {

struct GridCell {
    int row = 0;
    int col = 0;
    bool operator==(const GridCell&) const = default;
};

// A cell's kind: a wall, or floor of a cost (1 = plain floor).
struct CellState {
    bool wall = false;
    int cost = 1;
    bool operator==(const CellState&) const = default;
};

constexpr int kPlainCost = 1;
constexpr int kDearestCost = 9;

class EditCanvas {
public:
    virtual ~EditCanvas() = default;
    virtual int Rows() const = 0;
    virtual int Columns() const = 0;
    virtual bool IsWall(int row, int col) const = 0;
    virtual int GetCost(int row, int col) const = 0;
    virtual void SetWall(int row, int col, bool wall) = 0;
    virtual void SetCost(int row, int col, int cost) = 0;
    // The hero's and the goal's cells, when there are any.
    virtual std::optional<GridCell> HeroCell() const = 0;
    virtual std::optional<GridCell> GoalCell() const = 0;

    bool Contains(GridCell cell) const {
        return cell.row >= 0 && cell.col >= 0 && cell.row < Rows() && cell.col < Columns();
    }
    // The hero's or the goal's cell: never a wall.
    bool IsProtected(GridCell cell) const { return cell == HeroCell() || cell == GoalCell(); }
    CellState GetState(GridCell cell) const { return {IsWall(cell.row, cell.col), GetCost(cell.row, cell.col)}; }
    // Makes the cell the given kind, calling only the setters that change
    // something. The caller keeps walls off protected cells.
    void SetState(GridCell cell, CellState state) {
        if (!state.wall && IsWall(cell.row, cell.col)) SetWall(cell.row, cell.col, false);
        if (GetCost(cell.row, cell.col) != state.cost) SetCost(cell.row, cell.col, state.cost);
        if (state.wall && !IsWall(cell.row, cell.col)) SetWall(cell.row, cell.col, true);
    }
};

// The cell that holds floor point (x, z) on a grid of the given size, which
// may lie outside the grid (a negative row or column, or one past the end).
GridCell CellUnderPoint(int rows, int columns, float x, float z);

}  // namespace astar::front
