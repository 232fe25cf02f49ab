#include "debug_list_renderer.h"

#include <algorithm>
#include <cstddef>

#include "shell/lh_math.h"

namespace astar::render {
namespace {

// One program for the grid and the lines. A grid vertex is a unit-cell
// point placed by its instance (corner + point x width) and coloured by
// vertex colour x instance tint; lines give world points with the instance
// attributes left at the constant placement (0, 0, 0, 1) and tint white.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aPlacement;
layout(location = 3) in vec4 aTint;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vec3 world = aPlacement.xyz + aPosition * aPlacement.w;
    gl_Position = uViewProj * vec4(world, 1.0);
    vColor = aColor * aTint;
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

constexpr GLuint kPosition = 0, kColor = 1, kPlacement = 2, kTint = 3;

struct MeshVertex {
    float position[3];
    float color[4];
};

// The tile: four vertices of one strip in the unit cell.
constexpr MeshVertex kTile[4] = {
    {{0, 0, 0}, {1, 1, 1, 1}}, {{0, 0, 1}, {1, 1, 1, 1}}, {{1, 0, 0}, {1, 1, 1, 1}}, {{1, 0, 1}, {1, 1, 1, 1}}};

// The block: four strips of four vertices (side x = 1, side x = 0, side
// z = 0, top), block height 0.2 of the cell, no side at z = 1.
constexpr float kSide = 0.4f, kFront = 0.6f, kTop = 0.2f;
constexpr MeshVertex kBlock[16] = {
    {{1, 0, 0}, {kSide, kSide, kSide, 1}},         {{1, 0, 1}, {kSide, kSide, kSide, 1}},
    {{1, 0.2f, 0}, {kSide, kSide, kSide, 1}},      {{1, 0.2f, 1}, {kSide, kSide, kSide, 1}},
    {{0, 0, 0}, {kSide, kSide, kSide, 1}},         {{0, 0, 1}, {kSide, kSide, kSide, 1}},
    {{0, 0.2f, 0}, {kSide, kSide, kSide, 1}},      {{0, 0.2f, 1}, {kSide, kSide, kSide, 1}},
    {{0, 0, 0}, {kFront, kFront, kFront, 1}},      {{1, 0, 0}, {kFront, kFront, kFront, 1}},
    {{0, 0.2f, 0}, {kFront, kFront, kFront, 1}},   {{1, 0.2f, 0}, {kFront, kFront, kFront, 1}},
    {{0, 0.2f, 0}, {kTop, kTop, kTop, 1}},         {{0, 0.2f, 1}, {kTop, kTop, kTop, 1}},
    {{1, 0.2f, 0}, {kTop, kTop, kTop, 1}},         {{1, 0.2f, 1}, {kTop, kTop, kTop, 1}},
};

// Each strip (a, b, c, d) as the triangles (a, b, c) and (c, b, d).
constexpr unsigned short kBlockIndices[24] = {0,  1,  2,  2,  1,  3,  4,  5,  6,  6,  5,  7,
                                              8,  9,  10, 10, 9,  11, 12, 13, 14, 14, 13, 15};

GLuint NewBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return name;
}

GLuint NewVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return name;
}

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

void MeshAttributes(GLuint mesh) {
    glBindBuffer(GL_ARRAY_BUFFER, mesh);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, color)));
}

template <typename Instance>
void InstanceAttributes(GLuint instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    glEnableVertexAttribArray(kPlacement);
    glVertexAttribPointer(kPlacement, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(offsetof(Instance, corner)));
    glVertexAttribDivisor(kPlacement, 1);
    glEnableVertexAttribArray(kTint);
    glVertexAttribPointer(kTint, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(offsetof(Instance, color)));
    glVertexAttribDivisor(kTint, 1);
}

template <typename T>
void Upload(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // A fresh store each frame: the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
}

std::uint8_t Channel8(float c) {
    const float clamped = std::clamp(c, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
}

}  // namespace

std::array<std::uint8_t, 4> LineColor8(const Rgba& color) {
    return {Channel8(color.r), Channel8(color.g), Channel8(color.b), Channel8(color.a)};
}

DebugListRenderer::~DebugListRenderer() = default;

bool DebugListRenderer::MakeDeviceObjects() {
    m_made = true;  // first: a failure is not retried until the next release
    std::string error;
    const GLuint program = BuildProgram(kVertexShader, kFragmentShader, &error);
    if (!program) {
        m_error = "debug drawing: " + error;
        return false;
    }
    m_program = GlProgram(program);
    m_viewProjLocation = glGetUniformLocation(program, "uViewProj");

    m_tileMesh = GlBuffer(NewBuffer());
    m_blockMesh = GlBuffer(NewBuffer());
    m_blockIndices = GlBuffer(NewBuffer());
    m_tileInstances = GlBuffer(NewBuffer());
    m_blockInstances = GlBuffer(NewBuffer());
    m_lineVertices = GlBuffer(NewBuffer());
    m_tileArray = GlVertexArray(NewVertexArray());
    m_blockArray = GlVertexArray(NewVertexArray());
    m_lineArray = GlVertexArray(NewVertexArray());

    glBindBuffer(GL_ARRAY_BUFFER, m_tileMesh.Get());
    glBufferData(GL_ARRAY_BUFFER, sizeof kTile, kTile, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_blockMesh.Get());
    glBufferData(GL_ARRAY_BUFFER, sizeof kBlock, kBlock, GL_STATIC_DRAW);

    glBindVertexArray(m_tileArray.Get());
    MeshAttributes(m_tileMesh.Get());
    InstanceAttributes<Instance>(m_tileInstances.Get());

    glBindVertexArray(m_blockArray.Get());
    MeshAttributes(m_blockMesh.Get());
    InstanceAttributes<Instance>(m_blockInstances.Get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_blockIndices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kBlockIndices, kBlockIndices, GL_STATIC_DRAW);

    glBindVertexArray(m_lineArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, m_lineVertices.Get());
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), Offset(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LineVertex), Offset(offsetof(LineVertex, color)));

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void DebugListRenderer::ReleaseDeviceObjects() {
    m_program.Reset();
    m_tileMesh.Reset();
    m_blockMesh.Reset();
    m_blockIndices.Reset();
    m_tileInstances.Reset();
    m_blockInstances.Reset();
    m_lineVertices.Reset();
    m_tileArray.Reset();
    m_blockArray.Reset();
    m_lineArray.Reset();
    m_made = false;
    m_error.clear();
}

void DebugListRenderer::Draw(const DebugDrawing& lists, const Matrix4& viewProjection) {
    Draw(lists.GetTiles(), lists.GetLines(), viewProjection);
}

void DebugListRenderer::Draw(const std::vector<DebugTile>& tiles, const std::vector<DebugPolyline>& lines,
                             const Matrix4& viewProjection) {
    m_stats = DebugListStats{};
    if (tiles.empty() && lines.empty()) return;
    if (!m_made) MakeDeviceObjects();
    if (!m_error.empty()) return;

    m_tileData.clear();
    m_blockData.clear();
    for (const DebugTile& tile : tiles) {
        const Rgba tint = tile.wallBlock ? Rgba{1, 1, 1, 1} : tile.color;
        const Instance instance{{tile.corner.x, tile.corner.y, tile.corner.z}, tile.scale,
                                {tint.r, tint.g, tint.b, tint.a}};
        (tile.wallBlock ? m_blockData : m_tileData).push_back(instance);
    }
    m_lineData.clear();
    for (const DebugPolyline& line : lines) {
        const std::array<std::uint8_t, 4> c = LineColor8(line.color);
        for (size_t i = 1; i < line.points.size(); ++i) {
            for (const Vector3& p : {line.points[i - 1], line.points[i]})
                m_lineData.push_back({{p.x, p.y, p.z}, {c[0], c[1], c[2], c[3]}});
        }
    }

    const Matrix4 clip = front::MatrixMultiply(viewProjection, front::ClipToGl());
    glUseProgram(m_program.Get());
    glUniformMatrix4fv(m_viewProjLocation, 1, GL_FALSE, &clip[0][0]);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    if (!m_tileData.empty()) {
        Upload(m_tileInstances.Get(), m_tileData);
        glBindVertexArray(m_tileArray.Get());
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(m_tileData.size()));
        ++m_stats.drawCalls;
    }
    if (!m_blockData.empty()) {
        Upload(m_blockInstances.Get(), m_blockData);
        glBindVertexArray(m_blockArray.Get());
        glDrawElementsInstanced(GL_TRIANGLES, 24, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(m_blockData.size()));
        ++m_stats.drawCalls;
    }
    if (!m_lineData.empty()) {
        Upload(m_lineVertices.Get(), m_lineData);
        glBindVertexArray(m_lineArray.Get());
        // Lines take world points as they are: placement (0, 0, 0, width 1), white tint.
        glVertexAttrib4f(kPlacement, 0.0f, 0.0f, 0.0f, 1.0f);
        glVertexAttrib4f(kTint, 1.0f, 1.0f, 1.0f, 1.0f);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m_lineData.size()));
        ++m_stats.drawCalls;
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);

    m_stats.tiles = static_cast<int>(m_tileData.size());
    m_stats.blocks = static_cast<int>(m_blockData.size());
    m_stats.lineSegments = static_cast<int>(m_lineData.size() / 2);
}

}  // namespace astar::render
