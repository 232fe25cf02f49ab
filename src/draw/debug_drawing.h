#pragma once
// Debug drawing as lists: the simulation records the grid's tiles and wall
// blocks and the route's lines and circles each frame. World::Render clears
// the lists at the start of every render step, then the objects and the
// terrain fill them; the presentation (if any) draws them after
// World::Render returns and leaves them as they are, so they always hold
// exactly the last frame. Nothing here needs a GPU.

#include <vector>

#include "core/singleton.h"
#include "core/vector.h"
#include "terrain/debug_color.h"
#include "world/render_context.h"

namespace astar {

struct Rgba {
    float r, g, b, a;
};

struct DebugPolyline {
    std::vector<Vector3> points;  // world coordinates
    Rgba color;
};

struct DebugTile {
    Vector3 corner;  // smallest x and z of the tile, world units
    float scale;     // width in world units
    Rgba color;
    bool wallBlock;  // a raised grey block instead of a flat tile
};

class DebugDrawing : public Singleton<DebugDrawing> {
public:
    // RGBA of a colour; DEBUG_COLOR_NULL is reported and drawn black.
    static Rgba ToRgba(DebugDrawingColor color);
    // The colour a floor cell of that colour and cost (1..9) is drawn in:
    // the colour itself at cost 1, darker the dearer the cell (down to 56 %
    // at cost 9), so that dear ground stays recognisable under a search's
    // colours. Grid drawings of any kind take a cell's colour from here.
    static Rgba CellRgba(DebugDrawingColor color, int cost);

    void DrawLine(RenderDevice* device, const Vector3* points, int count, const Matrix4& viewProjection,
                  const Rgba& color, bool arrow);
    void DrawLine(RenderDevice* device, const Matrix4& viewProjection, const Vector3& from, const Vector3& to,
                  DebugDrawingColor color, bool arrow);
    void DrawCircle(RenderDevice* device, const Matrix4& viewProjection, const Vector3& center, float radius,
                    DebugDrawingColor color);
    void DrawFloorTile(RenderDevice* device, const Vector3& position, float scale, DebugDrawingColor color);
    void DrawFloorTile(RenderDevice* device, const Vector3& position, float scale, const Rgba& color);
    void DrawWallBlock(RenderDevice* device, const Vector3& position, float scale);

    const std::vector<DebugPolyline>& GetLines() const { return m_lines; }
    const std::vector<DebugTile>& GetTiles() const { return m_tiles; }
    // Empties the lists; World::Render calls it before the frame's drawing.
    void Clear();

private:
    std::vector<DebugPolyline> m_lines;
    std::vector<DebugTile> m_tiles;
};

}  // namespace astar
