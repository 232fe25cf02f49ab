#pragma once
// The textured floor under the grid: a square of side 1.2 built as a regular
// four-sided polygon in its own x-y plane (corners on the axes, a vertex in
// the middle). The shell's FloorWorldMatrix() lays it on y = 0, aligned with
// the grid and centred on (0.5, 0, 0.5), its texture repeated twice each way.

#include <array>

#include "core/vector.h"
#include "gl_program.h"
#include "world/render_context.h"

namespace astar::render {

struct FloorVertex {
    Vector3 position;  // polygon space: x-y plane, z = 0
    Vector3 normal;    // (0, 0, 1): up once placed
    Vector2 texCoord;
};

constexpr float kFloorSideLength = 1.2f;

// Texture coordinates of a polygon vertex from its polygon-space x and y.
Vector2 FloorTexCoord(float x, float y);

// The middle, then the corners (0, r), (r, 0), (0, -r), (-r, 0), r the
// distance of a corner from the middle.
std::array<FloorVertex, 5> FloorVertices();

// The floor's vertex and index buffers. Draw() draws the whole floor with
// whatever program is bound (the effect's pass); attributes as in
// vertex_layout.h.
class FloorMesh {
public:
    // Needs a current GL context.
    FloorMesh();
    void Draw() const;

private:
    GlVertexArray m_vertexArray;
    GlBuffer m_vertices;
    GlBuffer m_indices;
};

}  // namespace astar::render
