#pragma once
// A grid of floor and wall cells of any size, stored row-major: the maps of
// the lab, the benchmarks and the tests (the demo itself uses the Terrain).
//
// A floor cell may cost more than 1 to enter (2 to 9: mud, swamp); a step
// into it costs its length times that cost. Walls report cost 1 and keep
// no cost of their own.

#include <cstdint>
#include <string>
#include <vector>

namespace astar {

constexpr int kMinCellCost = 1;
constexpr int kMaxCellCost = 9;

class WallGrid {
public:
    WallGrid() = default;
    WallGrid(int rows, int columns)
        : m_rows(rows), m_columns(columns), m_walls(CellCount(rows, columns), 0), m_costs(m_walls.size(), 1) {}

    // One string per row, '#' for a wall, a digit 2..9 for floor of that
    // cost, anything else for plain floor.
    static WallGrid FromPicture(const std::vector<std::string>& rows) {
        const int columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
        WallGrid grid(static_cast<int>(rows.size()), columns);
        for (int r = 0; r < grid.m_rows; ++r) {
            for (int c = 0; c < columns && c < static_cast<int>(rows[r].size()); ++c) {
                const char cell = rows[r][c];
                grid.SetWall(r, c, cell == '#');
                if (cell >= '2' && cell <= '9') grid.SetCost(r, c, cell - '0');
            }
        }
        return grid;
    }

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    int GetCellCount() const { return m_rows * m_columns; }
    bool IsWall(int row, int col) const { return m_walls[Index(row, col)] != 0; }
    // A cell that becomes a wall loses its cost.
    void SetWall(int row, int col, bool wall) {
        m_walls[Index(row, col)] = wall ? 1 : 0;
        if (wall) StoreCost(Index(row, col), 1);
    }

    // The cost of entering the cell: 1 for plain floor and walls, 2..9 for
    // dearer floor.
    int GetCost(int row, int col) const { return m_costs[Index(row, col)]; }
    // Makes the cell floor of that cost (clamped to 1..9).
    void SetCost(int row, int col, int cost) {
        const size_t i = Index(row, col);
        m_walls[i] = 0;
        StoreCost(i, cost < kMinCellCost ? kMinCellCost : cost > kMaxCellCost ? kMaxCellCost : cost);
    }
    // Whether some cell costs more than 1.
    bool HasCosts() const { return m_dearerCells != 0; }

    friend bool operator==(const WallGrid& a, const WallGrid& b) {
        return a.m_rows == b.m_rows && a.m_columns == b.m_columns && a.m_walls == b.m_walls && a.m_costs == b.m_costs;
    }

private:
    static size_t CellCount(int rows, int columns) {
        return rows > 0 && columns > 0 ? static_cast<size_t>(rows) * static_cast<size_t>(columns) : 0;
    }
    size_t Index(int row, int col) const {
        return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(col);
    }
    void StoreCost(size_t i, int cost) {
        m_dearerCells += (cost > 1 ? 1 : 0) - (m_costs[i] > 1 ? 1 : 0);
        m_costs[i] = static_cast<uint8_t>(cost);
    }

    int m_rows = 0;
    int m_columns = 0;
    std::vector<uint8_t> m_walls;  // 1 = wall, row-major
    std::vector<uint8_t> m_costs;  // 1..9, row-major; 1 on walls
    long m_dearerCells = 0;        // cells of cost 2..9
};

}  // namespace astar
