#include "draw/debug_drawing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "core/check.h"

namespace astar {
namespace {
// Shape revisions are unique in the process: a renderer that drew one
// drawing's grid never takes another's for it.
std::atomic<std::uint64_t> g_gridShapes{0};
}  // namespace

Rgba DebugDrawing::ToRgba(DebugDrawingColor color) {
    switch (color) {
        case DEBUG_COLOR_NULL: ASTAR_CHECK(false, "Color can't be DEBUG_COLOR_NULL"); return {0, 0, 0, 1};
        case DEBUG_COLOR_WHITE: return {1, 1, 1, 1};
        case DEBUG_COLOR_BLACK: return {0, 0, 0, 1};
        case DEBUG_COLOR_RED: return {1, 0, 0, 1};
        case DEBUG_COLOR_GREEN: return {0, 1, 0, 1};
        case DEBUG_COLOR_BLUE: return {0, 0, 1, 1};
        case DEBUG_COLOR_YELLOW: return {1, 1, 0, 1};
        case DEBUG_COLOR_MAGENTA: return {1, 0, 1, 1};
        case DEBUG_COLOR_CYAN: return {0, 1, 1, 1};
    }
    return {0, 0, 0, 1};
}

Rgba DebugDrawing::CellRgba(DebugDrawingColor color, int cost) {
    const Rgba rgba = ToRgba(color);
    if (cost <= 1) return rgba;
    const float shade = 1.0f - 0.055f * static_cast<float>(std::min(cost, 9) - 1);
    return {rgba.r * shade, rgba.g * shade, rgba.b * shade, rgba.a};
}

void CellRect::Add(int row, int column) {
    if (Empty()) {
        *this = {row, column, row + 1, column + 1};
        return;
    }
    row0 = std::min(row0, row);
    column0 = std::min(column0, column);
    row1 = std::max(row1, row + 1);
    column1 = std::max(column1, column + 1);
}

void DebugDrawing::DrawLine(RenderDevice*, const Vector3* points, int count, const Matrix4&, const Rgba& color,
                            bool arrow) {
    if (!ASTAR_CHECK(count >= 2, "DebugDrawing::DrawLine - Need at least 2 points")) return;
    m_lines.push_back({std::vector<Vector3>(points, points + count), color});
    if (!arrow) return;
    const Vector3 tip = points[count - 1];
    const Vector3 along = points[count - 2] - tip;
    // A segment of zero length (the walker standing on its first waypoint)
    // has no direction to point the arrowhead in.
    if (glm::length(along) == 0.0f) return;
    const Vector3 back = glm::normalize(along);  // points back along the line
    const Vector3 side = glm::cross(back, Vector3(0.0f, 1.0f, 0.0f));
    const Vector3 barb1 = tip + 0.01f * (side + 2.0f * back);
    const Vector3 barb2 = tip + 0.01f * (-side + 2.0f * back);
    m_lines.push_back({{barb1, tip, barb2}, color});
}

void DebugDrawing::DrawLine(RenderDevice* device, const Matrix4& viewProjection, const Vector3& from,
                            const Vector3& to, DebugDrawingColor color, bool arrow) {
    const Vector3 points[2] = {from, to};
    DrawLine(device, points, 2, viewProjection, ToRgba(color), arrow);
}

void DebugDrawing::DrawCircle(RenderDevice* device, const Matrix4& viewProjection, const Vector3& center,
                              float radius, DebugDrawingColor color) {
    const Rgba rgba = ToRgba(color);
    // 24 points at steps of 2 pi / 22: the polyline runs past a full turn, so
    // it closes without a separate closing segment.
    const float step = 2.0f * 3.14159f / 22.0f;
    Vector3 points[24];
    for (int i = 0; i < 24; ++i) {
        const float angle = static_cast<float>(i) * step;
        points[i] = Vector3(center.x + radius * std::cos(angle), center.y, center.z + radius * std::sin(angle));
    }
    DrawLine(device, points, 24, viewProjection, rgba, false);
}

void DebugDrawing::DrawFloorTile(RenderDevice*, const Vector3& position, float scale, DebugDrawingColor color) {
    m_tiles.push_back({position, scale, ToRgba(color), false});
}

void DebugDrawing::DrawFloorTile(RenderDevice*, const Vector3& position, float scale, const Rgba& color) {
    m_tiles.push_back({position, scale, color, false});
}

void DebugDrawing::DrawWallBlock(RenderDevice*, const Vector3& position, float scale) {
    m_tiles.push_back({position, scale, {kWallTopGrey, kWallTopGrey, kWallTopGrey, 1.0f}, true});
}

void DebugDrawing::DrawGrid(RenderDevice*, int rows, int columns, const Vector3& corner, float cellSize,
                            const int* colors, const std::uint8_t* costs) {
    if (!ASTAR_CHECK(rows > 0 && columns > 0, "DebugDrawing::DrawGrid - Need at least one cell")) return;
    DebugGrid& grid = m_grid;
    m_gridDrawn = true;
    const size_t count = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    const bool newShape = grid.rows != rows || grid.columns != columns || grid.corner != corner ||
                          grid.cellSize != cellSize || grid.cells.size() != count;
    const std::uint64_t revision = grid.contentRevision + 1;
    grid.changed = {};
    bool nullWritten = false;
    if (newShape) {
        grid.rows = rows;
        grid.columns = columns;
        grid.corner = corner;
        grid.cellSize = cellSize;
        grid.cells.resize(count);
        for (size_t i = 0; i < count; ++i) {
            grid.cells[i] = GridCellCode(colors[i], costs[i]);
            nullWritten = nullWritten || colors[i] == DEBUG_COLOR_NULL;
        }
        grid.rowRevisions.assign(static_cast<size_t>(rows), revision);
        grid.contentRevision = revision;
        grid.wallRevision = revision;
        grid.shapeRevision = ++g_gridShapes;
        grid.changed = {0, 0, rows, columns};
    } else {
        // The whole grid is compared each frame, a row at a time: its codes
        // are made in one tight pass and compared as a block, and only a
        // row that differs is looked at cell by cell.
        bool wallsChanged = false;
        std::uint8_t* codes = grid.cells.data();
        m_rowCodes.resize(static_cast<size_t>(columns));
        for (int row = 0; row < rows; ++row) {
            const size_t begin = static_cast<size_t>(row) * static_cast<size_t>(columns);
            // Plain local pointers: a byte store through the vector would make
            // the compiler reload everything after it.
            std::uint8_t* __restrict out = m_rowCodes.data();
            const int* __restrict colorIn = colors + begin;
            const std::uint8_t* __restrict costIn = costs + begin;
            for (size_t column = 0; column < static_cast<size_t>(columns); ++column)
                out[column] = GridCellCode(colorIn[column], costIn[column]);
            if (std::memcmp(out, codes + begin, static_cast<size_t>(columns)) == 0) continue;
            bool rowChanged = false;
            for (int column = 0; column < columns; ++column) {
                const size_t i = begin + static_cast<size_t>(column);
                const std::uint8_t code = m_rowCodes[static_cast<size_t>(column)];
                if (code == codes[i]) continue;
                wallsChanged = wallsChanged || GridCodeIsWall(code) != GridCodeIsWall(codes[i]);
                codes[i] = code;
                nullWritten = nullWritten || GridCodeColor(code) == DEBUG_COLOR_NULL;
                rowChanged = true;
                grid.changed.Add(row, column);
            }
            if (rowChanged) grid.rowRevisions[static_cast<size_t>(row)] = revision;
        }
        if (!grid.changed.Empty()) grid.contentRevision = revision;
        if (wallsChanged) grid.wallRevision = revision;
    }
    // As the tiles do: a cell of no colour is reported (once a recording,
    // when it is written).
    if (nullWritten) ToRgba(DEBUG_COLOR_NULL);
}

void DebugDrawing::Clear() {
    m_lines.clear();
    m_tiles.clear();
    m_gridDrawn = false;
}

}  // namespace astar
