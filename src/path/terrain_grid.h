#pragma once
// The terrain seen as a grid for the generic search, Floyd-Warshall and
// rubberbanding.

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

}  // namespace astar
