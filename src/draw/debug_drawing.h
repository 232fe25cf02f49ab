#pragma once
// Debug drawing as lists: the simulation records the grid's tiles and wall
// blocks and the route's lines and circles each frame. World::Render clears
// the lists at the start of every render step, then the objects and the
// terrain fill them; the presentation (if any) draws them after
// World::Render returns and leaves them as they are, so they always hold
// exactly the last frame. Nothing here needs a GPU.
//
// A big map is not a list of tiles: it is recorded as one grid picture
// (DebugGrid), a code per cell, kept from frame to frame so that only the
// cells that changed are told on (per row for an upload, as a rectangle of
// cells for the part of the window to draw again). Maps up to
// GetTileLimit() cells keep the tiles.

#include <cstdint>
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

// Cells [row0, row1) x [column0, column1); empty when row0 >= row1 or
// column0 >= column1.
struct CellRect {
    int row0 = 0, column0 = 0, row1 = 0, column1 = 0;

    bool Empty() const { return row0 >= row1 || column0 >= column1; }
    void Add(int row, int column);
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The code of a cell in a DebugGrid: its colour (DebugDrawingColor, or
// kGridOtherColor for a value outside the table, drawn black as a flat
// tile) in the low four bits, its cost minus one (0..8) in the high four.
// A cell whose colour is DEBUG_COLOR_BLACK is a wall block.
constexpr std::uint8_t kGridOtherColor = 15;
static_assert(kLastDebugColor < kGridOtherColor, "every colour has its code below the other colour's");
constexpr std::uint8_t GridCellCode(int color, int cost) {
    const int c = color >= DEBUG_COLOR_NULL && color <= kLastDebugColor ? color : kGridOtherColor;
    const int k = cost < 1 ? 0 : (cost > 9 ? 8 : cost - 1);
    return static_cast<std::uint8_t>(c | (k << 4));
}
constexpr int GridCodeColor(std::uint8_t code) { return code & 15; }
constexpr int GridCodeCost(std::uint8_t code) { return (code >> 4) + 1; }
constexpr bool GridCodeIsWall(std::uint8_t code) { return GridCodeColor(code) == DEBUG_COLOR_BLACK; }

// A map drawn as one picture. The shape (rows, columns, corner, cell) and
// the codes persist between frames; revisions tell a reader what changed
// since it last looked.
struct DebugGrid {
    int rows = 0, columns = 0;
    Vector3 corner{0.0f};  // corner of cell (0, 0) of least x and z; y is the tiles' height
    float cellSize = 0.0f;  // world units
    std::vector<std::uint8_t> cells;  // [row * columns + column], GridCellCode

    // New (unique in the process) when the shape changes: every code is new then.
    std::uint64_t shapeRevision = 0;
    // Bumped by every recording that changed a code; rowRevisions[row] is
    // the content revision at which that row last changed, wallRevision the
    // one at which a cell last became or stopped being a wall.
    std::uint64_t contentRevision = 0;
    std::vector<std::uint64_t> rowRevisions;
    std::uint64_t wallRevision = 0;
    // The cells changed by the last recording (the whole grid after a new shape).
    CellRect changed;

    std::uint8_t At(int row, int column) const {
        return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)];
    }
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
    // The grey of a wall block's top, which is also how a wall looks where
    // a grid cell is too small on screen for a block.
    static constexpr float kWallTopGrey = 0.2f;

    void DrawLine(RenderDevice* device, const Vector3* points, int count, const Matrix4& viewProjection,
                  const Rgba& color, bool arrow);
    void DrawLine(RenderDevice* device, const Matrix4& viewProjection, const Vector3& from, const Vector3& to,
                  DebugDrawingColor color, bool arrow);
    void DrawCircle(RenderDevice* device, const Matrix4& viewProjection, const Vector3& center, float radius,
                    DebugDrawingColor color);
    void DrawFloorTile(RenderDevice* device, const Vector3& position, float scale, DebugDrawingColor color);
    void DrawFloorTile(RenderDevice* device, const Vector3& position, float scale, const Rgba& color);
    void DrawWallBlock(RenderDevice* device, const Vector3& position, float scale);

    // Maps of at most this many cells (the built-in 20 x 20) are drawn as
    // tiles, larger ones as a grid: from some hundreds of cells on, the
    // tiles' per-frame cost (recorded, compared and merged cell by cell)
    // outgrows the grid picture's many times over.
    static constexpr long kDefaultTileLimit = 20 * 20;
    bool DrawsAsTiles(int rows, int columns) const {
        return static_cast<long>(rows) * static_cast<long>(columns) <= m_tileLimit;
    }
    long GetTileLimit() const { return m_tileLimit; }
    // For tests and benchmarks: draw maps above `cells` cells as a grid (0: every map).
    void SetTileLimit(long cells) { m_tileLimit = cells; }

    // Records the map as a grid: rows x columns cells of side cellSize from
    // `corner`; colors and costs in the terrain's order ([row * columns +
    // column]). Only codes that differ from the last recording are written.
    void DrawGrid(RenderDevice* device, int rows, int columns, const Vector3& corner, float cellSize, const int* colors,
                  const std::uint8_t* costs);

    const std::vector<DebugPolyline>& GetLines() const { return m_lines; }
    const std::vector<DebugTile>& GetTiles() const { return m_tiles; }
    // The grid recorded this frame, or null when the frame has none.
    const DebugGrid* GetGrid() const { return m_gridDrawn ? &m_grid : nullptr; }
    // Empties the lists; World::Render calls it before the frame's drawing.
    // The grid's picture is kept (only its "drawn this frame" mark goes), so
    // the next recording can tell which cells changed.
    void Clear();

private:
    std::vector<DebugPolyline> m_lines;
    std::vector<DebugTile> m_tiles;
    DebugGrid m_grid;
    std::vector<std::uint8_t> m_rowCodes;  // one row's codes while a recording compares them
    bool m_gridDrawn = false;
    long m_tileLimit = kDefaultTileLimit;
};

}  // namespace astar
