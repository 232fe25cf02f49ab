/*
 * Makes a square floor in the plane z = 0 from a middle vertex and four corners, and draws it as
 * four indexed triangles. The constructor uploads the data once and records its layout in a vertex
 * array, which is all Draw has to bind. Both need a current GL context.
 */
#include "floor_mesh.h"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "vertex_layout.h"

namespace astar::render {

// Meant for the five floor points only: it goes by sign and does not interpolate. The texture
// spans 0 to 2 along each side, with the middle at (1, 1).
Vector2 FloorTexCoord(float x, float y) {
    if (std::fabs(x) < 0.01f) {
        if (y > 0.0f) return {0.0f, 0.0f};
        if (y < 0.0f) return {2.0f, 2.0f};
        return {1.0f, 1.0f};
    }
    return x > 0.0f ? Vector2(2.0f, 0.0f) : Vector2(0.0f, 2.0f);
}

std::array<FloorVertex, 5> FloorVertices() {
    // Half the diagonal: a side of 10 gives about 7.07. The corners lie on the axes.
    const float r = kFloorSideLength / (2.0f * std::sin(std::numbers::pi_v<float> / 4.0f));
    // The corners run clockwise seen from +z, which matters if face culling is on.
    const Vector3 corners[5] = {{0, 0, 0}, {0, r, 0}, {r, 0, 0}, {0, -r, 0}, {-r, 0, 0}};
    std::array<FloorVertex, 5> vertices{};
    for (int i = 0; i < 5; ++i)
        vertices[i] = {corners[i], Vector3(0, 0, 1), FloorTexCoord(corners[i].x, corners[i].y)};
    return vertices;
}

FloorMesh::FloorMesh() : m_vertexArray(MakeVertexArray()), m_vertices(MakeBuffer()), m_indices(MakeBuffer()) {
    const std::array<FloorVertex, 5> vertices = FloorVertices();
    // Four triangles around the middle vertex.
    const unsigned short indices[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};

    glBindVertexArray(m_vertexArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices.Get());
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound already.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    const GLsizei stride = sizeof(FloorVertex);
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(FloorVertex, position)));
    glEnableVertexAttribArray(kAttribNormal);
    glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(FloorVertex, normal)));
    glEnableVertexAttribArray(kAttribTexCoord);
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(FloorVertex, texCoord)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void FloorMesh::Draw() const {
    glBindVertexArray(m_vertexArray.Get());
    // The null is an offset of 0 into the index buffer.
    glDrawElements(GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
}

}  // namespace astar::render
