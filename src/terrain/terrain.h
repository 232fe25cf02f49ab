#pragma once
// The world's map: a grid of floor and wall cells on the ground plane, each
// with a debug colour and a cost of entering it (1, or 2..9 for dearer
// ground). Fourteen 20 x 20 maps are built in, generated from a seed table
// with the process-wide generator, so every run shows the same cycle:
// 13 (no walls), 0, 1, ..., 12, 13, ... A map of any size can be loaded in
// their place (LoadMap), and every cell can be edited.
//
// Cells are (row, column); row runs along +z, column along +x. The grid lies
// on the floor's unit square (0..1 in x and z): cells are square, the longer
// side spans the square and the grid is centred on it. A 20 x 20 map has
// cells 0.05 wide covering the whole square, with exactly the arithmetic of
// the built-in maps.
//
// Map files and reports count cells the way a file reads: x the column, y
// the line from the top. The start view has +z at the top of the screen, so
// the file's first line is the grid's last row: row = rows - 1 - y,
// column = x (FileCellToGrid, GridCellToFile).
//
// Every change of the map (an edit, NextMap, LoadMap) bumps the revision;
// whatever depends on the map (the Floyd-Warshall table, a planned route)
// compares revisions to know when to rebuild.

#include <cstdint>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "core/vector.h"
#include "path/grid_search.h"
#include "path/wall_grid.h"
#include "terrain/debug_color.h"

namespace astar {

struct RenderDevice;

constexpr int GRID_SIZE = 20;  // rows and columns of the built-in maps

// A cell in a map file's coordinates: x the column, y the line from the top.
struct FileCell {
    int x;
    int y;
    friend bool operator==(FileCell a, FileCell b) { return a.x == b.x && a.y == b.y; }
};

// Between the grid's cells (row along +z) and a file's, for a map of `rows` rows.
inline GridCoord FileCellToGrid(int rows, FileCell cell) { return GridCoord{rows - 1 - cell.y, cell.x}; }
inline FileCell GridCellToFile(int rows, GridCoord cell) { return FileCell{cell.col, rows - 1 - cell.row}; }

class Terrain : public Singleton<Terrain> {
public:
    static constexpr int kMapCount = 14;
    static constexpr int kOpenMap = 13;  // the map without walls

    Terrain();

    void Initialize() { NextMap(); }
    // Builds the next built-in map of the cycle (also after a loaded map).
    void NextMap();
    // The built-in map counter: the number of the built-in map shown last
    // plus one (14 while map 13 is shown). A loaded map leaves it as it was.
    int GetMapIndex() const { return m_mapCounter; }

    // Puts a loaded map in force. The grid is in file orientation (grid row
    // 0 is the file's first line, see moving_ai_map.h); `name` is what
    // GetMapName reports (the file's name). An empty grid is refused with a
    // check report and changes nothing.
    void LoadMap(const WallGrid& grid, std::string name);
    bool IsBuiltInMap() const { return m_builtIn; }
    // "built-in N" for a built-in map, N being GetMapIndex() (the panel's
    // "Map Index"); the given name for a loaded one.
    std::string GetMapName() const;
    // The map in force in file orientation, costs included.
    WallGrid ToWallGrid() const;
    // The map's rows as a .map file holds them, first line first.
    std::vector<std::string> GetMapLines() const;

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    bool IsWall(int row, int column) const { return m_heights[Index(row, column)] < 0.0f; }
    // 1 for plain floor and walls, 2..9 for dearer floor.
    int GetCost(int row, int column) const { return m_costs[Index(row, column)]; }
    bool HasCosts() const { return m_dearerCells != 0; }
    int CountWalls() const;

    // Edits. A cell that becomes a wall loses its cost and turns black; a
    // wall given a cost becomes floor of that cost (white). Costs are
    // clamped to 1..9. An edit that changes nothing does not bump the revision.
    void SetWall(int row, int column, bool wall);
    void SetCost(int row, int column, int cost);

    // Incremented by every change: an edit, NextMap, LoadMap.
    uint64_t GetRevision() const { return m_revision; }
    // The revision at which the map in force was built or loaded.
    uint64_t GetMapRevision() const { return m_mapRevision; }
    // The revision of the cell's last edit since the map was built or
    // loaded; 0 when it was not edited.
    uint64_t GetCellRevision(int row, int column) const { return m_cellRevisions[Index(row, column)]; }

    GridCoord FileCellToGrid(FileCell cell) const { return astar::FileCellToGrid(m_rows, cell); }
    FileCell GridCellToFile(GridCoord cell) const { return astar::GridCellToFile(m_rows, cell); }

    // Side of a cell in world units: 1 / max(rows, columns).
    float GetCellSize() const;
    // The corner of a cell of least x and z (y = 0). No range test.
    Vector3 GetCorner(int row, int column) const;
    // The centre of a cell (y = 0). No range test.
    Vector3 GetCoordinates(int row, int column) const;
    // False, writing nothing, unless 0 <= x <= 1 and 0 <= z <= 1. Otherwise
    // the cell under the point, which may lie outside the grid (the far
    // edge, or the margin beside a grid that is not square): callers check.
    bool GetRowColumn(const Vector3& position, int* row, int* column) const;
    void SetColor(int row, int column, DebugDrawingColor color);
    DebugDrawingColor GetColor(int row, int column) const {
        return static_cast<DebugDrawingColor>(m_colors[Index(row, column)]);
    }
    void ResetColors();

    // Records one tile or wall block per cell in the drawing lists; a map
    // above DebugDrawing's tile limit as one grid picture instead.
    void Draw(RenderDevice* device) const;

    // Fills walls[row * GRID_SIZE + column] for map m (0..13) without
    // touching the terrain in force; used by tools and tests.
    static void BuildMap(int m, bool walls[GRID_SIZE * GRID_SIZE]);

private:
    size_t Index(int row, int column) const {
        return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column);
    }
    bool IsBuiltInSize() const { return m_rows == GRID_SIZE && m_columns == GRID_SIZE; }
    // Makes an empty map of that size in force (every cell floor of cost 1).
    void Resize(int rows, int columns);
    void StoreCost(size_t index, int cost);
    void NoteEdit(size_t index);

    int m_mapCounter = 13;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<float> m_heights;   // [row * columns + column]; negative = wall
    std::vector<int> m_colors;      // DebugDrawingColor per cell
    std::vector<uint8_t> m_costs;   // 1..9 per cell; 1 on walls
    std::vector<uint64_t> m_cellRevisions;
    long m_dearerCells = 0;
    uint64_t m_revision = 0;
    uint64_t m_mapRevision = 0;
    bool m_builtIn = true;
    std::string m_loadedName;
};

}  // namespace astar
