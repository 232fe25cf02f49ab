/*
 * Draws the debug grid with one quad, whose fragment shader looks up each cell's code in an
 * integer texture and its colour in a palette, plus an instanced block on each wall cell when
 * cells are large enough on screen. Draw leads: it makes the GL objects on first use, brings the
 * texture up to date, decides on blocks from the projected cell size and refreshes the block list
 * if it needs it. Uploads are driven by comparing the grid's revision numbers with the ones
 * remembered from the last upload. Release drops the objects together with those numbers, so the
 * next Draw starts afresh.
 */
#include "grid_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "block_shape.h"
#include "debug_list_renderer.h"
#include "shell/lh_math.h"

namespace astar::render {
namespace {

// A code is its own palette index: cost 3 with colour 2 is 3 * 16 + 2 = 50. The cell fragment
// shader repeats this size as the literals 144 and 143, which must change with it.
constexpr int kPaletteSize = 9 * 16;  // cost nibble 0..8, colour nibble 0..15

// The cells: one quad over the grid; each fragment finds its cell from
// where it lies on the quad and takes the cell's colour from the palette.
constexpr const char* kCellVertexShader = R"(layout(location = 0) in vec2 aUnit;
uniform mat4 uViewProj;
uniform vec3 uCorner;
uniform vec2 uExtent;  // x and z size of the grid, world units
uniform ivec2 uCount;  // columns, rows
out vec2 vCell;
void main() {
    vec3 p = vec3(uCorner.x + aUnit.x * uExtent.x, uCorner.y, uCorner.z + aUnit.y * uExtent.y);
    gl_Position = uViewProj * vec4(p, 1.0);
    vCell = aUnit * vec2(uCount);
}
)";

constexpr const char* kCellFragmentShader = R"(in vec2 vCell;
uniform highp usampler2D uCells;  // highp: GLSL ES has no default precision for it
uniform ivec2 uCount;
uniform vec4 uPalette[144];
uniform bool uBlocks;  // walls are drawn as blocks: their cells show what lies under a block
out vec4 outColor;
void main() {
    ivec2 cell = clamp(ivec2(floor(vCell)), ivec2(0), uCount - 1);
    uint code = texelFetch(uCells, cell, 0).r;
    if (uBlocks && (code & 15u) == 2u) {
        // A block stands on a wall cell: the quad shows what lies under it,
        // the floor. At the cell's very edge, where the block's own edge may
        // leave the pixel to the neighbour, the quad shows the neighbour, as
        // the neighbour's tile would: no floor shows through a crack.
        vec2 inside = vCell - vec2(cell);
        ivec2 side = ivec2(lessThan(inside, vec2(0.02))) * -1 + ivec2(greaterThan(inside, vec2(0.98)));
        ivec2 next = cell + side;
        if (side == ivec2(0) || any(lessThan(next, ivec2(0))) || any(greaterThanEqual(next, uCount))) discard;
        code = texelFetch(uCells, next, 0).r;
        if ((code & 15u) == 2u) discard;
    }
    outColor = uPalette[min(code, 143u)];
}
)";

// The blocks: the unit block's quads, placed per wall cell.
constexpr const char* kBlockVertexShader = R"(layout(location = 0) in vec3 aUnit;
layout(location = 1) in vec4 aColor;
layout(location = 2) in uvec2 aCell;  // column, row
uniform mat4 uViewProj;
uniform vec3 uCorner;
uniform float uCell;
out vec4 vColor;
void main() {
    vec3 corner = vec3(uCorner.x + float(aCell.x) * uCell, uCorner.y, uCorner.z + float(aCell.y) * uCell);
    gl_Position = uViewProj * vec4(corner + aUnit * uCell, 1.0);
    vColor = aColor;
}
)";

constexpr const char* kBlockFragmentShader = R"(in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// Make describes this layout to GL with offsetof and sizeof; the colour bytes reach the shader as
// 0..1.
struct BlockVertex {
    float position[3];
    std::uint8_t color[4];
};

// Every code's colour, rounded to 8 bits as the tiles' vertex colours are.
std::array<float, kPaletteSize * 4> Palette() {
    std::array<float, kPaletteSize * 4> palette{};
    for (int code = 0; code < kPaletteSize; ++code) {
        const std::array<std::uint8_t, 4> c8 = GridPaletteColor8(static_cast<std::uint8_t>(code));
        // Dividing a byte by 255 gives what GL makes of a normalised byte attribute, so the quad's
        // colours and the blocks' vertex colours are on the same scale.
        for (int k = 0; k < 4; ++k) palette[static_cast<size_t>(code * 4 + k)] = static_cast<float>(c8[static_cast<size_t>(k)]) / 255.0f;
    }
    return palette;
}

// The block's faces as the tiles draw them (block_shape.h).
std::vector<BlockVertex> BlockVertices() {
    std::vector<BlockVertex> vertices;
    // Each face's corners are written out as separate triangles, without an index buffer. Draw
    // asks for a fixed 24 vertices a block, so a change in the number of faces or of
    // kStripAsTriangles entries must be made there too.
    for (const UnitQuad& face : kUnitBlock) {
        const std::array<std::uint8_t, 4> c = LineColor8(Rgba{face.grey, face.grey, face.grey, 1.0f});
        for (int i : kStripAsTriangles) {
            const float* p = face.corners[i];
            vertices.push_back({{p[0], p[1], p[2]}, {c[0], c[1], c[2], c[3]}});
        }
    }
    return vertices;
}

}  // namespace

// DEBUG_COLOR_BLACK is tested first, so it becomes the wall-top grey whatever its cost; the cost
// counts only for colours that go through CellRgba.
std::array<std::uint8_t, 4> GridPaletteColor8(std::uint8_t code) {
    const int color = GridCodeColor(code);
    Rgba rgba{0, 0, 0, 1};  // no colour, or one outside the table: black
    if (color == DEBUG_COLOR_BLACK)
        rgba = {DebugDrawing::kWallTopGrey, DebugDrawing::kWallTopGrey, DebugDrawing::kWallTopGrey, 1.0f};
    else if (color > DEBUG_COLOR_NULL && color <= kLastDebugColor)
        rgba = DebugDrawing::CellRgba(static_cast<DebugDrawingColor>(color), GridCodeCost(code));
    return LineColor8(rgba);
}

// Projects the grid's four corners and divides each edge's length in pixels by the cells along it,
// so the result is the average cell of the largest-scaled edge, not the nearest single cell. In a
// window 800 wide, an edge from -0.5 to 0.5 after the divide by w runs from -200 to 200, 400
// pixels; with 20 columns that is 20 a cell. Rows and columns must be above zero, which Draw
// checks beforehand.
float LargestCellPixels(const DebugGrid& grid, const Matrix4& viewProjection, int width, int height) {
    const float xExtent = static_cast<float>(grid.columns) * grid.cellSize;
    const float zExtent = static_cast<float>(grid.rows) * grid.cellSize;
    const Vector3 corners[4] = {grid.corner, grid.corner + Vector3(xExtent, 0, 0),
                                grid.corner + Vector3(xExtent, 0, zExtent), grid.corner + Vector3(0, 0, zExtent)};
    glm::vec2 screen[4];
    for (int i = 0; i < 4; ++i) {
        const glm::vec4 clip = front::Vec3Transform(corners[i], viewProjection);
        // A corner level with or behind the eye has no usable screen position, so the grid counts
        // as extremely close. The negated test also catches a NaN.
        if (!(clip.w > 0.0f)) return 1e9f;
        // The viewport's centre is not added, because only differences between corners are used.
        screen[i] = {clip.x / clip.w * 0.5f * static_cast<float>(width), clip.y / clip.w * 0.5f * static_cast<float>(height)};
    }
    // Edges 0-1 and 3-2 run along x (columns cells), 1-2 and 0-3 along z (rows cells).
    const float cells[4] = {static_cast<float>(grid.columns), static_cast<float>(grid.rows),
                            static_cast<float>(grid.columns), static_cast<float>(grid.rows)};
    const int ends[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
    float largest = 0.0f;
    for (int e = 0; e < 4; ++e)
        largest = std::max(largest, glm::length(screen[ends[e][1]] - screen[ends[e][0]]) / cells[e]);
    return largest;
}

GridRenderer::~GridRenderer() = default;

// Draw ignores the result and looks at m_error instead, so every failing path has to fill it.
bool GridRenderer::Make() {
    m_made = true;  // first: a failure is not retried until the next Release
    std::string error;
    const GLuint cells = BuildProgramAfterPrologue(kCellVertexShader, kCellFragmentShader, &error);
    if (!cells) {
        m_error = "grid drawing: " + error;
        return false;
    }
    // Owned from here on, so the cell program is still released if the block program fails below.
    m_cellProgram = GlProgram(cells);
    const GLuint blocks = BuildProgramAfterPrologue(kBlockVertexShader, kBlockFragmentShader, &error);
    if (!blocks) {
        m_error = "grid blocks: " + error;
        return false;
    }
    m_blockProgram = GlProgram(blocks);
    // Locations belong to one linked program, so they are asked for again each time the programs
    // are rebuilt.
    m_cellViewProj = glGetUniformLocation(cells, "uViewProj");
    m_cellCorner = glGetUniformLocation(cells, "uCorner");
    m_cellExtent = glGetUniformLocation(cells, "uExtent");
    m_cellCount = glGetUniformLocation(cells, "uCount");
    m_cellPalette = glGetUniformLocation(cells, "uPalette");
    m_cellTexture = glGetUniformLocation(cells, "uCells");
    m_cellBlocks = glGetUniformLocation(cells, "uBlocks");
    m_blockViewProj = glGetUniformLocation(blocks, "uViewProj");
    m_blockCorner = glGetUniformLocation(blocks, "uCorner");
    m_blockCell = glGetUniformLocation(blocks, "uCell");

    const std::array<float, kPaletteSize * 4> palette = Palette();
    // glUniform calls act on the program in use. The values stay with the program, so the palette
    // and texture unit 0, the unit Upload binds to, need setting only once.
    glUseProgram(cells);
    glUniform4fv(m_cellPalette, kPaletteSize, palette.data());
    glUniform1i(m_cellTexture, 0);
    glUseProgram(0);

    m_quadVertices = MakeBuffer();
    m_quadArray = MakeVertexArray();
    // The unit square (x, z) as the triangles (a, b, c) and (c, b, d) of the tiles' strip.
    constexpr float kQuad[12] = {0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1};
    glBindVertexArray(m_quadArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, m_quadVertices.Get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

    m_blockVertices = MakeBuffer();
    m_blockInstances = MakeBuffer();
    m_blockArray = MakeVertexArray();
    const std::vector<BlockVertex> block = BlockVertices();
    glBindVertexArray(m_blockArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, m_blockVertices.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(block.size() * sizeof(BlockVertex)), block.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BlockVertex),
                          reinterpret_cast<const void*>(offsetof(BlockVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BlockVertex),
                          reinterpret_cast<const void*>(offsetof(BlockVertex, color)));
    // An attribute pointer remembers the buffer bound when it is set, so the instance buffer must
    // be bound before attribute 2 is described. BuildBlocks later refills the same buffer name,
    // which keeps this vertex array valid.
    glBindBuffer(GL_ARRAY_BUFFER, m_blockInstances.Get());
    glEnableVertexAttribArray(2);
    glVertexAttribIPointer(2, 2, GL_UNSIGNED_SHORT, 2 * sizeof(std::uint16_t), nullptr);
    // Advances once per block instead of once per vertex, so all the vertices of a block share one
    // cell.
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    m_texture = GlTexture(texture);
    // The new texture has no storage yet; with the remembered shape at 0, a grid whose
    // shapeRevision is not 0 gets a full upload.
    m_shape = m_content = 0;
    m_blockShape = m_blockWalls = 0;
    m_blockCount = 0;
    return true;
}

// Clearing m_made and m_error together lets the next Draw try again after a failed Make.
void GridRenderer::Release() {
    m_cellProgram.Reset();
    m_blockProgram.Reset();
    m_texture.Reset();
    m_quadVertices.Reset();
    m_blockVertices.Reset();
    m_blockInstances.Reset();
    m_quadArray.Reset();
    m_blockArray.Reset();
    m_shape = m_content = 0;
    m_blockShape = m_blockWalls = 0;
    m_blockCount = 0;
    m_made = false;
    m_error.clear();
}

void GridRenderer::Upload(const DebugGrid& grid) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_texture.Get());
    // Rows are packed bytes. With GL's default alignment of 4, a grid 10 columns wide would be
    // read as 12 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (grid.shapeRevision != m_shape) {
        // A new shape: a new store, filled whole.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8UI, grid.columns, grid.rows, 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
                     grid.cells.data());
        // Integer textures cannot be filtered linearly, and GL's default minifying filter expects
        // mipmaps; without these settings the texture would be incomplete and its fetches
        // undefined.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        m_shape = grid.shapeRevision;
        m_content = grid.contentRevision;
        m_stats.rowsUploaded = grid.rows;
    } else if (grid.contentRevision != m_content) {
        // Each run of rows changed since the last upload goes in one call.
        int row = 0;
        // With m_content 7 and row revisions 5, 8, 9, 6, row 0 is passed over, rows 1 and 2 go up
        // in one call and row 3 is passed over, so rowsUploaded grows by 2.
        while (row < grid.rows) {
            if (grid.rowRevisions[static_cast<size_t>(row)] <= m_content) {
                ++row;
                continue;
            }
            int end = row + 1;
            while (end < grid.rows && grid.rowRevisions[static_cast<size_t>(end)] > m_content) ++end;
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, grid.columns, end - row, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
                            grid.cells.data() + static_cast<size_t>(row) * static_cast<size_t>(grid.columns));
            m_stats.rowsUploaded += end - row;
            row = end;
        }
        // Moved on only after the loop, which compares every row with the old value.
        m_content = grid.contentRevision;
    }
    // Back to GL's default, which other texture uploads may count on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void GridRenderer::BuildBlocks(const DebugGrid& grid) {
    // Draw calls this only while blocks are shown, so the list may fall behind in a distant view;
    // the comparison catches up when blocks return. Content changes that leave wallRevision alone
    // cost no rebuild.
    if (m_blockShape == grid.shapeRevision && m_blockWalls == grid.wallRevision) return;
    m_blockData.clear();
    for (int row = 0; row < grid.rows; ++row) {
        const std::uint8_t* codes = grid.cells.data() + static_cast<size_t>(row) * static_cast<size_t>(grid.columns);
        for (int column = 0; column < grid.columns; ++column)
            if (GridCodeIsWall(codes[column])) {
                // Column first, then row, as attribute 2 reads them: a wall at column 7, row 3
                // adds 7, 3.
                m_blockData.push_back(static_cast<std::uint16_t>(column));
                m_blockData.push_back(static_cast<std::uint16_t>(row));
            }
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_blockInstances.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_blockData.size() * sizeof(std::uint16_t)),
                 m_blockData.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Two numbers make one block, so 10 entries are 5 blocks.
    m_blockCount = static_cast<int>(m_blockData.size() / 2);
    m_blockShape = grid.shapeRevision;
    m_blockWalls = grid.wallRevision;
}

// viewProjection serves only to measure the cells, where x, y and w count and the depth range does
// not; glClip is what the shaders get.
void GridRenderer::Draw(const DebugGrid& grid, const Matrix4& viewProjection, const Matrix4& glClip) {
    // Reset before any early return, so a grid that is not drawn does not keep the last frame's
    // figures.
    m_stats = GridDrawStats{};
    // Upload and BuildBlocks read rows * columns bytes from cells, so a shorter array would be
    // read past its end. The product is taken in size_t to keep it from overflowing int.
    if (grid.rows <= 0 || grid.columns <= 0 || grid.cells.size() != static_cast<size_t>(grid.rows) * static_cast<size_t>(grid.columns))
        return;
    if (!m_made) Make();
    if (!m_error.empty()) return;
    if (grid.rows > m_maxTextureSize || grid.columns > m_maxTextureSize) {
        // Not a failure of the GL objects: a smaller map draws again.
        m_stats.tooLarge = true;
        return;
    }

    // Leaves the texture bound to unit 0, where the quad's draw below reads it.
    Upload(grid);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // One decision steers both halves: it tells the cell shader to leave holes at walls and has
    // the blocks drawn over them. If the two disagreed, walls would be missing or drawn twice.
    const bool blocks = LargestCellPixels(grid, viewProjection, viewport[2], viewport[3]) >= kBlockPixels;
    glUseProgram(m_cellProgram.Get());
    glUniform1i(m_cellBlocks, blocks ? 1 : 0);
    glUniformMatrix4fv(m_cellViewProj, 1, GL_FALSE, &glClip[0][0]);
    glUniform3f(m_cellCorner, grid.corner.x, grid.corner.y, grid.corner.z);
    glUniform2f(m_cellExtent, static_cast<float>(grid.columns) * grid.cellSize,
                static_cast<float>(grid.rows) * grid.cellSize);
    glUniform2i(m_cellCount, grid.columns, grid.rows);
    glBindVertexArray(m_quadArray.Get());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++m_stats.drawCalls;
    glBindTexture(GL_TEXTURE_2D, 0);

    if (blocks) {
        BuildBlocks(grid);
        // A grid without walls has an empty instance buffer and needs no second draw call.
        if (m_blockCount > 0) {
            glUseProgram(m_blockProgram.Get());
            glUniformMatrix4fv(m_blockViewProj, 1, GL_FALSE, &glClip[0][0]);
            glUniform3f(m_blockCorner, grid.corner.x, grid.corner.y, grid.corner.z);
            glUniform1f(m_blockCell, grid.cellSize);
            glBindVertexArray(m_blockArray.Get());
            glDrawArraysInstanced(GL_TRIANGLES, 0, 24, m_blockCount);
            ++m_stats.drawCalls;
            m_stats.blocks = m_blockCount;
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
    m_stats.drawn = true;
}

}  // namespace astar::render
