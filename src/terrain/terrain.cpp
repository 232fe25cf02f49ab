/*
 * Keeps a grid of walls and priced floor as parallel per-cell arrays, addressed by row times
 * column count plus column. NextMap and LoadMap both go through Resize, which sizes the arrays and
 * starts a new map revision, then fill in the heights and end with ResetColors, since the starting
 * colours follow from the heights. Later edits pass through StoreCost and NoteEdit, which keep the
 * count of dearer cells and the revisions in step. Cell access makes no range test, so a cell
 * obtained from GetRowColumn has to be checked against the grid first.
 */
#include "terrain/terrain.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "draw/debug_drawing.h"
#include "terrain/moving_ai_map.h"

namespace astar {
namespace {
// Seeds of maps 0..12; maps 0 and 9 share one and differ in wall density.
constexpr unsigned kSeeds[13] = {343, 298, 888, 74, 54, 23, 34, 2, 934, 343, 99, 17, 3435};
}  // namespace

Terrain::Terrain() { Resize(GRID_SIZE, GRID_SIZE); }

void Terrain::BuildMap(int m, bool walls[GRID_SIZE * GRID_SIZE]) {
    // The open map and numbers outside the seed table leave here, which keeps m a valid index into
    // kSeeds and does not touch the generator.
    if (m < 0 || m >= kOpenMap) {
        for (int i = 0; i < GRID_SIZE * GRID_SIZE; ++i) walls[i] = false;
        return;
    }
    SeedRandom(kSeeds[m]);
    // A cell becomes a wall when its draw divides evenly: about one in ten on maps 0 to 2, one in
    // three from map 3 on. One draw per cell in index order makes the layout repeatable.
    const int divisor = m < 3 ? 10 : 3;
    for (int i = 0; i < GRID_SIZE * GRID_SIZE; ++i) walls[i] = (Random() % divisor) == 0;
}

void Terrain::Resize(int rows, int columns) {
    m_rows = rows;
    m_columns = columns;
    const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    m_heights.assign(cells, 0.0f);
    m_colors.assign(cells, DEBUG_COLOR_WHITE);
    m_costs.assign(cells, 1);
    m_cellRevisions.assign(cells, 0);
    m_dearerCells = 0;
    // The revision keeps counting across maps instead of restarting, so a value remembered from an
    // earlier map cannot match. Later edits get numbers above m_mapRevision, while unedited cells
    // stay at 0.
    m_mapRevision = ++m_revision;
}

// The counter holds the map to build next and is advanced last. It starts at 13, so the first call
// shows the open map and leaves 14; the second wraps to 0 and leaves 1.
void Terrain::NextMap() {
    if (m_mapCounter > 13) m_mapCounter = 0;
    bool walls[GRID_SIZE * GRID_SIZE];
    BuildMap(m_mapCounter, walls);
    Resize(GRID_SIZE, GRID_SIZE);
    for (int i = 0; i < GRID_SIZE * GRID_SIZE; ++i) m_heights[static_cast<size_t>(i)] = walls[i] ? -1.0f : 0.0f;
    m_builtIn = true;
    m_loadedName.clear();
    ResetColors();
    ++m_mapCounter;
}

void Terrain::LoadMap(const WallGrid& grid, std::string name) {
    if (!ASTAR_CHECK(grid.GetRows() > 0 && grid.GetColumns() > 0, "Can't load a map without cells")) return;
    Resize(grid.GetRows(), grid.GetColumns());
    for (int row = 0; row < m_rows; ++row) {
        // Rows are mirrored between file and grid: with 3 rows, row 0 takes file row 2 and row 2
        // takes file row 0.
        const int fileRow = m_rows - 1 - row;
        for (int column = 0; column < m_columns; ++column) {
            const size_t i = Index(row, column);
            m_heights[i] = grid.IsWall(fileRow, column) ? -1.0f : 0.0f;
            // Relies on Resize having set the costs to 1 and the dearer count to 0, so the count
            // comes out right for the new map.
            StoreCost(i, grid.GetCost(fileRow, column));
        }
    }
    m_builtIn = false;
    m_loadedName = std::move(name);
    ResetColors();
}

std::string Terrain::GetMapName() const {
    return m_builtIn ? "built-in " + std::to_string(m_mapCounter) : m_loadedName;
}

// Mirrors rows just as LoadMap does, so loading the result gives the same walls and costs; colours
// and revisions are not carried.
WallGrid Terrain::ToWallGrid() const {
    WallGrid grid(m_rows, m_columns);
    for (int row = 0; row < m_rows; ++row) {
        const int fileRow = m_rows - 1 - row;
        for (int column = 0; column < m_columns; ++column) {
            if (IsWall(row, column))
                grid.SetWall(fileRow, column, true);
            else
                grid.SetCost(fileRow, column, GetCost(row, column));
        }
    }
    return grid;
}

std::vector<std::string> Terrain::GetMapLines() const { return MovingAiMapLines(ToWallGrid()); }

// Adjusts the dearer count by the difference between new and old state, so the old cost must still
// be in place: 1 to 5 adds one, 5 to 7 adds nothing, 5 to 1 takes one away.
void Terrain::StoreCost(size_t index, int cost) {
    m_dearerCells += (cost > 1 ? 1 : 0) - (m_costs[index] > 1 ? 1 : 0);
    m_costs[index] = static_cast<uint8_t>(cost);
}

// One counter stamps edits of all cells, so comparing a cell's stamp with a remembered revision
// tells whether it was edited since.
void Terrain::NoteEdit(size_t index) { m_cellRevisions[index] = ++m_revision; }

void Terrain::SetWall(int row, int column, bool wall) {
    if (IsWall(row, column) == wall) return;
    const size_t i = Index(row, column);
    m_heights[i] = wall ? -1.0f : 0.0f;
    m_colors[i] = wall ? DEBUG_COLOR_BLACK : DEBUG_COLOR_WHITE;
    // Cost goes back to 1 in both directions, so raising a wall on dearer floor and removing it
    // again leaves plain floor.
    StoreCost(i, 1);
    NoteEdit(i);
}

void Terrain::SetCost(int row, int column, int cost) {
    cost = std::clamp(cost, kMinCellCost, kMaxCellCost);
    const size_t i = Index(row, column);
    // A wall also stores cost 1, so cost alone cannot show that nothing changes: giving a wall
    // cost 1 still turns it into floor and counts as an edit.
    if (!IsWall(row, column) && m_costs[i] == cost) return;
    if (IsWall(row, column)) {
        m_heights[i] = 0.0f;
        m_colors[i] = DEBUG_COLOR_WHITE;
    }
    StoreCost(i, cost);
    NoteEdit(i);
}

float Terrain::GetCellSize() const {
    if (IsBuiltInSize()) return 0.05f;
    return 1.0f / static_cast<float>(std::max(m_rows, m_columns));
}

Vector3 Terrain::GetCorner(int row, int column) const {
    if (IsBuiltInSize()) return Vector3(static_cast<float>(column) / 20.0f, 0.0f, static_cast<float>(row) / 20.0f);
    const float cell = GetCellSize();
    // Centres the shorter side. With 10 rows and 40 columns a cell is 0.025 wide, so x0 is 0 and
    // z0 is (1 - 0.25) / 2 = 0.375.
    const float x0 = (1.0f - static_cast<float>(m_columns) * cell) * 0.5f;
    const float z0 = (1.0f - static_cast<float>(m_rows) * cell) * 0.5f;
    return Vector3(x0 + static_cast<float>(column) * cell, 0.0f, z0 + static_cast<float>(row) * cell);
}

Vector3 Terrain::GetCoordinates(int row, int column) const {
    if (IsBuiltInSize())
        return Vector3(static_cast<float>(column) / 20.0f + 0.025f, 0.0f, static_cast<float>(row) / 20.0f + 0.025f);
    const float half = GetCellSize() * 0.5f;
    return GetCorner(row, column) + Vector3(half, 0.0f, half);
}

bool Terrain::GetRowColumn(const Vector3& position, int* row, int* column) const {
    // Written as a negated range test so that a NaN coordinate, for which the comparisons are
    // false, is refused as well.
    if (!(position.x >= 0.0f && position.x <= 1.0f && position.z >= 0.0f && position.z <= 1.0f)) return false;
    if (IsBuiltInSize()) {
        *row = static_cast<int>(position.z * 20.0f);
        *column = static_cast<int>(position.x * 20.0f);
        // Truncation is enough here because the position is not negative; a coordinate of exactly
        // 1 gives index 20, one past the last cell.
        return true;
    }
    // Rounded down, not toward zero: a point in the margin before the grid
    // lies in cell -1, outside it.
    const float cell = GetCellSize();
    const Vector3 origin = GetCorner(0, 0);
    *row = static_cast<int>(std::floor((position.z - origin.z) / cell));
    *column = static_cast<int>(std::floor((position.x - origin.x) / cell));
    return true;
}

void Terrain::SetColor(int row, int column, DebugDrawingColor color) {
    // Refusing walls keeps them black, which Draw depends on to tell blocks from tiles.
    if (!ASTAR_CHECK(!IsWall(row, column), "Can't set color to a grid square that is a wall")) return;
    m_colors[Index(row, column)] = color;
}

void Terrain::ResetColors() {
    for (size_t i = 0; i < m_heights.size(); ++i) m_colors[i] = m_heights[i] < 0.0f ? DEBUG_COLOR_BLACK : DEBUG_COLOR_WHITE;
}

int Terrain::CountWalls() const {
    return static_cast<int>(std::count_if(m_heights.begin(), m_heights.end(), [](float h) { return h < 0.0f; }));
}

void Terrain::Draw(RenderDevice* device) const {
    if (!DebugDrawing::HasSingleton()) return;
    DebugDrawing& drawing = DebugDrawing::GetSingleton();
    const float size = GetCellSize();
    // Large maps go out as one picture, fed directly from the row-major colour and cost arrays;
    // the small y offset puts it just above the ground plane, as for tiles.
    if (!drawing.DrawsAsTiles(m_rows, m_columns)) {
        Vector3 corner = GetCorner(0, 0);
        corner.y = 0.005f;
        drawing.DrawGrid(device, m_rows, m_columns, corner, size, m_colors.data(), m_costs.data());
        return;
    }
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            Vector3 corner = GetCorner(row, column);
            corner.y = 0.005f;
            // Chosen by colour, not by the wall flag: every wall is black.
            const int color = m_colors[Index(row, column)];
            if (color == DEBUG_COLOR_BLACK)
                drawing.DrawWallBlock(device, corner, size);
            else
                drawing.DrawFloorTile(device, corner, size,
                                      DebugDrawing::CellRgba(static_cast<DebugDrawingColor>(color),
                                                             m_costs[Index(row, column)]));
        }
    }
}

}  // namespace astar
