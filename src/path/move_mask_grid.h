#pragma once
// A grid with every cell's allowed moves worked out once: bit d of a cell's
// mask is set when the step in direction d passes IsValidMove. The search
// reads the mask instead of testing bounds and up to three walls per step,
// and so expands exactly as it does on the grid itself, only faster. For
// grids that are searched many times (the lab's scenario runs, benchmarks).
// It carries the grid's cell costs too.

#include <cstdint>
#include <vector>

#include "path/grid_search.h"

namespace astar {

class MoveMaskGrid {
public:
    template <class Grid>
    explicit MoveMaskGrid(const Grid& grid)
        : m_rows(grid.GetRows()),
          m_columns(grid.GetColumns()),
          m_walls(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns)),
          m_moves(m_walls.size()) {
        if (HasDearCells(grid)) m_costs.resize(m_walls.size(), 1);
        for (int row = 0; row < m_rows; ++row) {
            for (int col = 0; col < m_columns; ++col) {
                const GridCoord from{row, col};
                uint8_t mask = 0;
                for (int direction = 0; direction < 8; ++direction)
                    if (IsValidMove(grid, from, from.Neighbor(direction))) mask |= static_cast<uint8_t>(1u << direction);
                m_walls[Index(row, col)] = grid.IsWall(row, col) ? 1 : 0;
                m_moves[Index(row, col)] = mask;
                if (!m_costs.empty()) m_costs[Index(row, col)] = static_cast<uint8_t>(CellCost(grid, row, col));
            }
        }
    }

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    bool IsWall(int row, int col) const { return m_walls[Index(row, col)] != 0; }
    // The grid's costs, kept only when some cell is dearer than 1.
    int GetCost(int row, int col) const { return m_costs.empty() ? 1 : m_costs[Index(row, col)]; }
    bool HasCosts() const { return !m_costs.empty(); }
    // Directions (bits 0..7) in which a step from the cell is allowed.
    uint8_t GetMoveMask(GridCoord cell) const { return m_moves[Index(cell.row, cell.col)]; }
    // The same by row-major cell index (row * columns + column).
    uint8_t GetMoveMaskAt(size_t index) const { return m_moves[index]; }

private:
    size_t Index(int row, int col) const {
        return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(col);
    }

    int m_rows;
    int m_columns;
    std::vector<uint8_t> m_walls;
    std::vector<uint8_t> m_moves;
    std::vector<uint8_t> m_costs;  // empty when every cell costs 1
};

}  // namespace astar
