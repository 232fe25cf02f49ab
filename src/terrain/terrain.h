#pragma once
// The world's map: a 20 x 20 grid of floor and wall cells on the ground
// plane, each with a debug colour. Fourteen maps are generated from a seed
// table with the process-wide generator, so every run shows the same cycle:
// 13 (no walls), 0, 1, ..., 12, 13, ...
//
// Cells are (row, column); row runs along +z, column along +x; a cell is
// 0.05 wide and the grid covers 0..1 in x and z.

#include "core/singleton.h"
#include "core/vector.h"
#include "terrain/debug_color.h"

namespace astar {

struct RenderDevice;

constexpr int GRID_SIZE = 20;

class Terrain : public Singleton<Terrain> {
public:
    static constexpr int kMapCount = 14;
    static constexpr int kOpenMap = 13;  // the map without walls

    Terrain() = default;

    void Initialize() { NextMap(); }
    void NextMap();
    int GetMapIndex() const { return m_mapCounter; }

    bool IsWall(int row, int column) const { return m_heights[row][column] < 0.0f; }
    Vector3 GetCoordinates(int row, int column) const;
    bool GetRowColumn(const Vector3& position, int* row, int* column) const;
    void SetColor(int row, int column, DebugDrawingColor color);
    DebugDrawingColor GetColor(int row, int column) const { return static_cast<DebugDrawingColor>(m_colors[row][column]); }
    void ResetColors();
    int CountWalls() const;

    // Records one tile or wall block per cell in the drawing lists.
    void Draw(RenderDevice* device) const;

    // Fills walls[row * GRID_SIZE + column] for map m (0..13) without
    // touching the terrain in force; used by tools and tests.
    static void BuildMap(int m, bool walls[GRID_SIZE * GRID_SIZE]);

private:
    int m_mapCounter = 13;
    float m_heights[GRID_SIZE][GRID_SIZE] = {};
    int m_colors[GRID_SIZE][GRID_SIZE] = {};
};

}  // namespace astar
