#include "draw/debug_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/check.h"

namespace astar {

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
    m_tiles.push_back({position, scale, {0.2f, 0.2f, 0.2f, 1.0f}, true});
}

void DebugDrawing::Clear() {
    m_lines.clear();
    m_tiles.clear();
}

}  // namespace astar
