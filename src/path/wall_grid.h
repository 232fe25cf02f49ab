#pragma once
// A grid of floor and wall cells of any size, stored row-major: the maps of
// the lab, the benchmarks and the tests (the demo itself uses the Terrain).

#include <cstdint>
#include <string>
#include <vector>

namespace astar {

class WallGrid {
public:
    WallGrid() = default;
    WallGrid(int rows, int columns) : m_rows(rows), m_columns(columns), m_walls(CellCount(rows, columns), 0) {}

    // One string per row, '#' for a wall and anything else for floor.
    static WallGrid FromPicture(const std::vector<std::string>& rows) {
        const int columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
        WallGrid grid(static_cast<int>(rows.size()), columns);
        for (int r = 0; r < grid.m_rows; ++r)
            for (int c = 0; c < columns && c < static_cast<int>(rows[r].size()); ++c)
                grid.SetWall(r, c, rows[r][c] == '#');
        return grid;
    }

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    int GetCellCount() const { return m_rows * m_columns; }
    bool IsWall(int row, int col) const { return m_walls[Index(row, col)] != 0; }
    void SetWall(int row, int col, bool wall) { m_walls[Index(row, col)] = wall ? 1 : 0; }

private:
    static size_t CellCount(int rows, int columns) {
        return rows > 0 && columns > 0 ? static_cast<size_t>(rows) * static_cast<size_t>(columns) : 0;
    }
    size_t Index(int row, int col) const {
        return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(col);
    }

    int m_rows = 0;
    int m_columns = 0;
    std::vector<uint8_t> m_walls;  // 1 = wall, row-major
};

}  // namespace astar
