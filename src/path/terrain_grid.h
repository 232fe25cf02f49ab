#pragma once
// The terrain seen as a grid for the generic search, Floyd-Warshall and
// rubberbanding.

#include "path/wall_grid.h"
#include "terrain/terrain.h"

namespace astar {

class TerrainGrid {
public:
    explicit TerrainGrid(const Terrain& terrain) : m_terrain(terrain) {}
    int GetRows() const { return m_terrain.GetRows(); }
    int GetColumns() const { return m_terrain.GetColumns(); }
    bool IsWall(int row, int col) const { return m_terrain.IsWall(row, col); }
    int GetCost(int row, int col) const { return m_terrain.GetCost(row, col); }
    bool HasCosts() const { return m_terrain.HasCosts(); }
    // The cell of a world position (rubberbanding); kNoCell off the unit square.
    GridCoord CellOfPosition(const Vector3& position) const {
        GridCoord cell = kNoCell;
        if (!m_terrain.GetRowColumn(position, &cell.row, &cell.col)) return kNoCell;
        return cell;
    }
    // A world position in cell units (x along the columns, y along the rows).
    void ToCellUnits(const Vector3& position, double& x, double& y) const {
        const Vector3 origin = m_terrain.GetCorner(0, 0);
        const double size = m_terrain.GetCellSize();
        x = (static_cast<double>(position.x) - origin.x) / size;
        y = (static_cast<double>(position.z) - origin.z) / size;
    }

private:
    const Terrain& m_terrain;
};

// Map m (0..13) of the demo's cycle as a free-standing grid, built without
// touching the terrain in force (tools, benchmarks and tests).
inline WallGrid MakeDemoMapGrid(int map) {
    bool walls[GRID_SIZE * GRID_SIZE];
    Terrain::BuildMap(map, walls);
    WallGrid grid(GRID_SIZE, GRID_SIZE);
    for (int i = 0; i < GRID_SIZE * GRID_SIZE; ++i) grid.SetWall(i / GRID_SIZE, i % GRID_SIZE, walls[i]);
    return grid;
}

}  // namespace astar
