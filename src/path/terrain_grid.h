#pragma once
// The terrain seen as a grid for the generic search, Floyd-Warshall and
// rubberbanding.

#include "path/wall_grid.h"
#include "terrain/terrain.h"

namespace astar {

class TerrainGrid {
public:
    explicit TerrainGrid(const Terrain& terrain) : m_terrain(terrain) {}
    static constexpr int GetRows() { return GRID_SIZE; }
    static constexpr int GetColumns() { return GRID_SIZE; }
    bool IsWall(int row, int col) const { return m_terrain.IsWall(row, col); }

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
