/*
 * Draws the debug tiles, wall blocks and polylines as coloured triangles and lines, and passes an
 * optional DebugGrid on to m_grid. Draw creates the GL objects on first need, rebuilds the tile
 * vertices when the tile list differs from the copy in m_gridTiles, and rebuilds the line vertices
 * on each call that gets that far. An error kept in m_error stops later draws until
 * ReleaseDeviceObjects clears it. All of this needs a current GL context.
 */
#include "debug_list_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "block_shape.h"
#include "shell/lh_math.h"

namespace astar::render {
namespace {

constexpr const char* kVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPosition, 1.0);
    vColor = aColor;
}
)";

constexpr const char* kFragmentShader = R"(in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// These must match the layout locations in kVertexShader.
constexpr GLuint kPosition = 0, kColor = 1;

// Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Values outside 0..1 are
// clamped first, so the cast cannot overflow.
std::uint8_t Channel8(float c) {
    const float clamped = std::clamp(c, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
}

// Compares exactly, with no tolerance, so even a tiny move of a tile counts as a change and
// rebuilds the grid.
bool SameTile(const DebugTile& a, const DebugTile& b) {
    return a.corner == b.corner && a.scale == b.scale && a.wallBlock == b.wallBlock && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
}

// The vertex array records the buffer bound at each glVertexAttribPointer call. Upload later
// refills the same buffer object, so this setup is needed once per pair. GL_TRUE scales the colour
// bytes back to 0..1.
template <typename Vertex>
void VertexAttributes(GLuint vertexArray, GLuint buffer) {
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
}

template <typename T>
void Upload(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // A fresh store: the driver need not wait for earlier draws from the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
}

}  // namespace

std::array<std::uint8_t, 4> LineColor8(const Rgba& color) {
    return {Channel8(color.r), Channel8(color.g), Channel8(color.b), Channel8(color.a)};
}

DebugListRenderer::~DebugListRenderer() = default;

bool DebugListRenderer::MakeDeviceObjects() {
    m_made = true;  // first: a failure is not retried until the next release
    std::string error;
    const GLuint program = BuildProgramAfterPrologue(kVertexShader, kFragmentShader, &error);
    if (!program) {
        m_error = "debug drawing: " + error;
        return false;
    }
    m_program = GlProgram(program);
    m_viewProjLocation = glGetUniformLocation(program, "uViewProj");
    m_gridVertices = MakeBuffer();
    m_lineVertices = MakeBuffer();
    m_gridArray = MakeVertexArray();
    m_lineArray = MakeVertexArray();
    VertexAttributes<Vertex>(m_gridArray.Get(), m_gridVertices.Get());
    VertexAttributes<Vertex>(m_lineArray.Get(), m_lineVertices.Get());
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The new buffer is empty, so the next draw has to upload even if the tiles are the same as
    // before.
    m_gridValid = false;
    return true;
}

void DebugListRenderer::ReleaseDeviceObjects() {
    m_grid.Release();
    m_program.Reset();
    m_gridVertices.Reset();
    m_lineVertices.Reset();
    m_gridArray.Reset();
    m_lineArray.Reset();
    m_gridValid = false;
    m_gridTiles.clear();
    // With m_made and m_error cleared, the next Draw makes the objects again, also after a failed
    // build.
    m_made = false;
    m_error.clear();
}

// Fills m_gridData on the CPU side alone; Draw uploads it. A wall block takes 4 quads of 6
// vertices, 24 in all, and a run of flat tiles takes 6 however long it is.
void DebugListRenderer::BuildGrid(const std::vector<DebugTile>& tiles) {
    m_gridData.clear();
    m_gridBlocks = 0;
    // Quad of the unit cell placed at corner, sized width (along x) by depth (along z).
    const auto addQuad = [this](const UnitQuad& quad, const Vector3& corner, float width, float scale,
                                const std::array<std::uint8_t, 4>& color) {
        for (int i : kStripAsTriangles) {
            const float* p = quad.corners[i];
            m_gridData.push_back({{corner.x + p[0] * width, corner.y + p[1] * scale, corner.z + p[2] * scale},
                                  {color[0], color[1], color[2], color[3]}});
        }
    };
    // Tiles side by side along x in the same colour make one long quad: the
    // same picture with far fewer triangles (a row of the open map is one).
    size_t i = 0;
    while (i < tiles.size()) {
        const DebugTile& first = tiles[i];
        if (first.wallBlock) {
            ++m_gridBlocks;
            for (const UnitQuad& quad : kUnitBlock)
                addQuad(quad, first.corner, first.scale, first.scale, LineColor8(Rgba{quad.grey, quad.grey, quad.grey, 1.0f}));
            ++i;
            continue;
        }
        const std::array<std::uint8_t, 4> color = LineColor8(first.color);
        size_t last = i;
        // Extends the run while the next tile in the list touches the current last one. Neighbours
        // that are not consecutive in the list are not joined, so the order of the tiles decides
        // how much is merged.
        while (last + 1 < tiles.size()) {
            const DebugTile& next = tiles[last + 1];
            const DebugTile& end = tiles[last];
            const bool adjacent = !next.wallBlock && next.scale == first.scale && next.corner.y == first.corner.y &&
                                  next.corner.z == first.corner.z &&
                                  std::fabs(next.corner.x - (end.corner.x + end.scale)) <= 1e-5f * first.scale;
            if (!adjacent || LineColor8(next.color) != color) break;
            ++last;
        }
        // Three tiles of scale 2 at x = 0, 2 and 4 give 4 + 2 - 0 = 6.
        const float width = tiles[last].corner.x + tiles[last].scale - first.corner.x;
        addQuad(kUnitTile, first.corner, width, first.scale, color);
        i = last + 1;
    }
    m_gridTiles = tiles;
}

void DebugListRenderer::Draw(const DebugDrawing& lists, const Matrix4& viewProjection) {
    Draw(lists.GetTiles(), lists.GetLines(), viewProjection, lists.GetGrid());
}

void DebugListRenderer::Draw(const std::vector<DebugTile>& tiles, const std::vector<DebugPolyline>& lines,
                             const Matrix4& viewProjection, const DebugGrid* grid) {
    // Reset before the early returns, so a call that draws nothing reports zeros instead of the
    // last frame's numbers.
    m_stats = DebugListStats{};
    if (tiles.empty() && lines.empty() && !grid) return;
    if (!m_made) MakeDeviceObjects();
    if (!m_error.empty()) return;

    const bool gridChanged = !m_gridValid || tiles.size() != m_gridTiles.size() ||
                             !std::equal(tiles.begin(), tiles.end(), m_gridTiles.begin(), SameTile);
    if (gridChanged) BuildGrid(tiles);

    m_lineData.clear();
    for (const DebugPolyline& line : lines) {
        const std::array<std::uint8_t, 4> c = LineColor8(line.color);
        // Each segment gets its own two points, as GL_LINES needs: 4 points make 3 segments and 6
        // vertices. A line of one point adds nothing.
        for (size_t i = 1; i < line.points.size(); ++i) {
            for (const Vector3& p : {line.points[i - 1], line.points[i]})
                m_lineData.push_back({{p.x, p.y, p.z}, {c[0], c[1], c[2], c[3]}});
        }
    }

    const Matrix4 clip = front::MatrixMultiply(viewProjection, front::ClipToGl());
    glUseProgram(m_program.Get());
    glUniformMatrix4fv(m_viewProjLocation, 1, GL_FALSE, &clip[0][0]);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so lines, drawn last, show where they lie exactly on a tile.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // The block's sides at x = 0 and x = 1 wind the same way though they face apart, so culling
    // would lose one of them.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    if (grid) {
        m_grid.Draw(*grid, viewProjection, clip);
        // The tiles and lines of this call are still drawn; the stored error stops the calls after
        // it.
        if (!m_grid.GetError().empty()) m_error = m_grid.GetError();
        const GridDrawStats& g = m_grid.GetLastFrameStats();
        m_stats.gridDrawn = g.drawn;
        m_stats.gridRowsUploaded = g.rowsUploaded;
        m_stats.gridBlocks = g.blocks;
        m_stats.drawCalls += g.drawCalls;
        // The draws below need this program, whichever one m_grid.Draw left in use.
        glUseProgram(m_program.Get());
    }

    if (!m_gridData.empty()) {
        // An unchanged grid is drawn from what an earlier call uploaded.
        if (gridChanged) {
            Upload(m_gridVertices.Get(), m_gridData);
            m_gridValid = true;
            m_stats.gridUploaded = true;
        }
        glBindVertexArray(m_gridArray.Get());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_gridData.size()));
        ++m_stats.drawCalls;
    }
    if (!m_lineData.empty()) {
        Upload(m_lineVertices.Get(), m_lineData);
        glBindVertexArray(m_lineArray.Get());
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m_lineData.size()));
        ++m_stats.drawCalls;
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);

    m_stats.blocks = m_gridBlocks;
    // Counts the tiles given, not the merged quads: a run of ten tiles counts as ten.
    m_stats.tiles = static_cast<int>(m_gridTiles.size()) - m_gridBlocks;
    m_stats.lineSegments = static_cast<int>(m_lineData.size() / 2);
}

}  // namespace astar::render
