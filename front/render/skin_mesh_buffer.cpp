#include "skin_mesh_buffer.h"

#include <cstddef>

#include "vertex_layout.h"

namespace astar::render {

using front::anim::SkinnedMesh;
using front::anim::SkinnedSubset;
using front::anim::SkinnedVertex;

namespace {

bool Check(const SkinnedMesh& mesh, std::string* error) {
    const auto fail = [error](const std::string& why) {
        if (error) *error = "skinned mesh: " + why;
        return false;
    };
    if (mesh.vertices.empty() || mesh.indices.empty()) return fail("it has no vertices or no faces");
    if (mesh.indices.size() % 3 != 0) return fail("its index count is not a multiple of three");
    for (const std::uint32_t index : mesh.indices)
        if (index >= mesh.vertices.size())
            return fail("index " + std::to_string(index) + " is past its " + std::to_string(mesh.vertices.size()) +
                        " vertices");
    const std::uint64_t faces = mesh.indices.size() / 3;
    for (size_t g = 0; g < mesh.subsets.size(); ++g) {
        const SkinnedSubset& subset = mesh.subsets[g];
        if (std::uint64_t{subset.faceStart} + subset.faceCount > faces)
            return fail("subset " + std::to_string(g) + " runs past its " + std::to_string(faces) + " faces");
    }
    return true;
}

void FloatAttribute(GLuint location, GLint components, GLenum type, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, type, GL_FALSE, sizeof(SkinnedVertex),
                          reinterpret_cast<const void*>(offset));
}

}  // namespace

std::unique_ptr<GlSkinMeshBuffer> GlSkinMeshBuffer::Upload(const SkinnedMesh& mesh, std::string* error) {
    if (!Check(mesh, error)) return nullptr;
    std::unique_ptr<GlSkinMeshBuffer> buffer(new GlSkinMeshBuffer());
    buffer->m_subsets = mesh.subsets;
    buffer->m_vertexCount = static_cast<std::uint32_t>(mesh.vertices.size());

    GLuint names[2] = {0, 0};
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    buffer->m_vertexArray = GlVertexArray(vertexArray);
    glGenBuffers(2, names);
    buffer->m_vertices = GlBuffer(names[0]);
    buffer->m_indices = GlBuffer(names[1]);

    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, names[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(SkinnedVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, names[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    FloatAttribute(kAttribPosition, 3, GL_FLOAT, offsetof(SkinnedVertex, position));
    FloatAttribute(kAttribNormal, 3, GL_FLOAT, offsetof(SkinnedVertex, normal));
    FloatAttribute(kAttribTexCoord, 2, GL_FLOAT, offsetof(SkinnedVertex, texcoord));
    FloatAttribute(kAttribBlendWeights, 4, GL_FLOAT, offsetof(SkinnedVertex, weights));
    FloatAttribute(kAttribBlendIndices, 4, GL_UNSIGNED_BYTE, offsetof(SkinnedVertex, boneIndices));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

void GlSkinMeshBuffer::DrawSubset(std::uint32_t group) {
    if (group >= m_subsets.size() || m_subsets[group].faceCount == 0) return;
    const SkinnedSubset& subset = m_subsets[group];
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (m_cullBackFaces) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glBindVertexArray(m_vertexArray.Get());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(subset.faceCount * 3), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(std::size_t{subset.faceStart} * 3 * sizeof(std::uint32_t)));
    glBindVertexArray(0);
    // The other drawers of the frame expect the default winding.
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    m_facesDrawn += subset.faceCount;
}

}  // namespace astar::render
