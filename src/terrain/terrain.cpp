#include "terrain/terrain.h"

#include "core/random.h"
#include "draw/debug_drawing.h"

namespace astar {
namespace {
// Seeds of maps 0..12; maps 0 and 9 share one and differ in wall density.
constexpr unsigned kSeeds[13] = {343, 298, 888, 74, 54, 23, 34, 2, 934, 343, 99, 17, 3435};
}  // namespace

void Terrain::BuildMap(int m, bool walls[GRID_SIZE * GRID_SIZE]) {
    if (m < 0 || m >= kOpenMap) {
        for (int i = 0; i < GRID_SIZE * GRID_SIZE; ++i) walls[i] = false;
        return;
    }
    SeedRandom(kSeeds[m]);
    const int divisor = m < 3 ? 10 : 3;
    for (int i = 0; i < GRID_SIZE * GRID_SIZE; ++i) walls[i] = (Random() % divisor) == 0;
}

void Terrain::NextMap() {
    if (m_mapCounter > 13) m_mapCounter = 0;
    bool walls[GRID_SIZE * GRID_SIZE];
    BuildMap(m_mapCounter, walls);
    for (int row = 0; row < GRID_SIZE; ++row)
        for (int column = 0; column < GRID_SIZE; ++column)
            m_heights[row][column] = walls[row * GRID_SIZE + column] ? -1.0f : 0.0f;
    ResetColors();
    ++m_mapCounter;
}

Vector3 Terrain::GetCoordinates(int row, int column) const {
    return Vector3(static_cast<float>(column) / 20.0f + 0.025f, 0.0f, static_cast<float>(row) / 20.0f + 0.025f);
}

bool Terrain::GetRowColumn(const Vector3& position, int* row, int* column) const {
    if (!(position.x >= 0.0f && position.x <= 1.0f && position.z >= 0.0f && position.z <= 1.0f)) return false;
    *row = static_cast<int>(position.z * 20.0f);
    *column = static_cast<int>(position.x * 20.0f);
    return true;
}

void Terrain::SetColor(int row, int column, DebugDrawingColor color) {
    if (!ASTAR_CHECK(!IsWall(row, column), "Can't set color to a grid square that is a wall")) return;
    m_colors[row][column] = color;
}

void Terrain::ResetColors() {
    for (int row = 0; row < GRID_SIZE; ++row)
        for (int column = 0; column < GRID_SIZE; ++column)
            m_colors[row][column] = IsWall(row, column) ? DEBUG_COLOR_BLACK : DEBUG_COLOR_WHITE;
}

int Terrain::CountWalls() const {
    int count = 0;
    for (int row = 0; row < GRID_SIZE; ++row)
        for (int column = 0; column < GRID_SIZE; ++column) count += IsWall(row, column) ? 1 : 0;
    return count;
}

void Terrain::Draw(RenderDevice* device) const {
    if (!DebugDrawing::HasSingleton()) return;
    DebugDrawing& drawing = DebugDrawing::GetSingleton();
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int column = 0; column < GRID_SIZE; ++column) {
            Vector3 corner(static_cast<float>(column) / 20.0f, 0.005f, static_cast<float>(row) / 20.0f);
            // Chosen by colour, not by the wall flag: every wall is black.
            if (m_colors[row][column] == DEBUG_COLOR_BLACK)
                drawing.DrawWallBlock(device, corner, 0.05f);
            else
                drawing.DrawFloorTile(device, corner, 0.05f, static_cast<DebugDrawingColor>(m_colors[row][column]));
        }
    }
}

}  // namespace astar
