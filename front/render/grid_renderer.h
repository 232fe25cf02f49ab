#pragma once
// Draws a big map's grid picture (DebugGrid) at a cost that does not grow
// with its cells or walls: the cell codes live in an integer texture of
// columns x rows texels, drawn on one quad at the tiles' height through a
// palette (every code's colour, from DebugDrawing::CellRgba, rounded to 8
// bits as the tiles' vertex colours are). Only the rows that changed since
// the last upload go to the texture again.
//
// Walls: where a cell is at least kBlockPixels wide on screen, every wall
// cell is also drawn as a raised block in the tiles' greys (one instanced
// draw; the list of wall cells is made again only when walls change), and
// the quad leaves wall cells out, so that what shows inside a block's open
// side is the floor, as with the tiles. Smaller cells show a wall flat in
// the block top's grey.
//
// GL objects are made on the first Draw and kept until Release; a failure
// is kept in GetError() and drawing does nothing until Release.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/debug_drawing.h"
#include "gl_program.h"

namespace astar::render {

struct GridDrawStats {
    bool drawn = false;
    int rowsUploaded = 0;  // texture rows sent this frame
    int blocks = 0;        // wall blocks drawn (0 when walls are flat)
    int drawCalls = 0;
    bool tooLarge = false;  // more rows or columns than a texture may have here: not drawn
};

// The colour a cell code (GridCellCode) is drawn in, 8 bits a channel: the
// cell's colour at its cost (DebugDrawing::CellRgba), a wall in the block
// top's grey, a code outside the table black.
std::array<std::uint8_t, 4> GridPaletteColor8(std::uint8_t code);

// A cell's width in pixels where the grid shows it largest: along the
// grid's four edges as projected onto a width x height viewport. Large
// (blocks) when a corner is behind the eye.
float LargestCellPixels(const DebugGrid& grid, const Matrix4& viewProjection, int width, int height);

class GridRenderer {
public:
    static constexpr float kBlockPixels = 3.0f;

    GridRenderer() = default;
    ~GridRenderer();  // needs the GL context still current if objects exist
    GridRenderer(const GridRenderer&) = delete;
    GridRenderer& operator=(const GridRenderer&) = delete;

    // glClip: the frame's view x projection already in GL's clip space;
    // viewProjection the same in the front end's convention (for the
    // on-screen cell size). Leaves depth testing as it found it on.
    void Draw(const DebugGrid& grid, const Matrix4& viewProjection, const Matrix4& glClip);

    void Release();
    const std::string& GetError() const { return m_error; }
    const GridDrawStats& GetLastFrameStats() const { return m_stats; }

private:
    bool Make();
    void Upload(const DebugGrid& grid);
    void BuildBlocks(const DebugGrid& grid);

    bool m_made = false;
    std::string m_error;
    GridDrawStats m_stats;

    GlProgram m_cellProgram, m_blockProgram;
    GLint m_cellViewProj = -1, m_cellCorner = -1, m_cellExtent = -1, m_cellCount = -1, m_cellPalette = -1,
          m_cellTexture = -1, m_cellBlocks = -1;
    GLint m_blockViewProj = -1, m_blockCorner = -1, m_blockCell = -1;
    GlTexture m_texture;
    GlBuffer m_quadVertices, m_blockVertices, m_blockInstances;
    GlVertexArray m_quadArray, m_blockArray;

    // What the texture and the block list hold: the grid's shape revision
    // and content revision at the last upload, its wall revision at the
    // last block list.
    std::uint64_t m_shape = 0;
    std::uint64_t m_content = 0;
    std::uint64_t m_blockShape = 0, m_blockWalls = 0;
    int m_blockCount = 0;
    std::vector<std::uint16_t> m_blockData;
    GLint m_maxTextureSize = 0;
};

}  // namespace astar::render
