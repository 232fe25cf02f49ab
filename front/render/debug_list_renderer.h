#pragma once
// Draws the simulation's drawing lists (DebugDrawing): floor tiles in their
// colours, wall blocks in fixed greys, and polylines, all depth-tested
// through the frame's view-projection.
//
// The picture is the flat look of the original lighting, in which every
// surface shows its material colour: a tile is its colour; a block is
// sides x = 1 and x = 0 grey 0.4, side z = 0 grey 0.6, top grey 0.2, and has
// no side at z = 1 (culling off, so its inside shows there). Lines are one
// pixel wide in their colour clamped to 0..1 and rounded to 8 bits.
//
// Cost per frame: one draw for the whole grid and one for all line
// segments, whatever the grid holds. A map recorded as one grid picture
// (DebugDrawing::GetGrid, maps above the tile limit) is drawn by the
// GridRenderer instead: one quad, and one instanced draw of its walls when
// its cells are large enough on screen. The grid's triangles are built on the
// CPU in world space (tiles of one colour side by side along a row merge
// into one quad) and uploaded only when the tile list differs from the
// previous frame's: a colour change or a new map. On the software renderer
// the triangle count is what costs, so the open map's 400 tiles are 20 quads.
//
// GL objects are made on the first Draw (after construction or after
// ReleaseDeviceObjects); a failure to make them is kept in GetError() and
// not retried until the next ReleaseDeviceObjects, and drawing does nothing
// in the meantime.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/debug_drawing.h"
#include "gl_program.h"
#include "grid_renderer.h"

namespace astar::render {

struct DebugListStats {
    int drawCalls = 0;     // GL draw calls of the last Draw
    int tiles = 0;
    int blocks = 0;
    int lineSegments = 0;
    bool gridUploaded = false;  // the grid's vertices changed and were uploaded
    // A big map's grid picture (grid_renderer.h).
    bool gridDrawn = false;
    int gridRowsUploaded = 0;
    int gridBlocks = 0;
};

// A line colour as 8-bit RGBA: each channel clamped to 0..1, scaled to
// 0..255 and rounded.
std::array<std::uint8_t, 4> LineColor8(const Rgba& color);

class DebugListRenderer {
public:
    DebugListRenderer() = default;  // no GL work until the first Draw
    ~DebugListRenderer();           // needs the GL context still current if objects exist
    DebugListRenderer(const DebugListRenderer&) = delete;
    DebugListRenderer& operator=(const DebugListRenderer&) = delete;

    // viewProjection: the frame's view x projection in the front end's
    // convention (depth 0..1); the conversion to GL's clip space is made here.
    void Draw(const DebugDrawing& lists, const Matrix4& viewProjection);
    void Draw(const std::vector<DebugTile>& tiles, const std::vector<DebugPolyline>& lines,
              const Matrix4& viewProjection, const DebugGrid* grid = nullptr);

    // Frees the GL objects; the next Draw makes them again.
    void ReleaseDeviceObjects();
    bool HasDeviceObjects() const { return m_made && m_error.empty(); }
    const std::string& GetError() const { return m_error; }
    const DebugListStats& GetLastFrameStats() const { return m_stats; }

private:
    struct Vertex {
        float position[3];  // world space
        std::uint8_t color[4];
    };

    bool MakeDeviceObjects();
    void BuildGrid(const std::vector<DebugTile>& tiles);

    bool m_made = false;
    std::string m_error;
    DebugListStats m_stats;

    GlProgram m_program;
    GLint m_viewProjLocation = -1;
    GlBuffer m_gridVertices, m_lineVertices;
    GlVertexArray m_gridArray, m_lineArray;

    // The tile list whose vertices the grid buffer holds.
    std::vector<DebugTile> m_gridTiles;
    bool m_gridValid = false;
    int m_gridBlocks = 0;
    // Filled each frame; kept to reuse their memory.
    std::vector<Vertex> m_gridData, m_lineData;

    GridRenderer m_grid;  // a big map's grid picture
};

}  // namespace astar::render
