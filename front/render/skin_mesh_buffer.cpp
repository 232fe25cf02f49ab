#include "skin_mesh_buffer.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "vertex_layout.h"

namespace astar::render {

using front::anim::SkinnedMesh;
using front::anim::SkinnedSubset;
using front::anim::SkinnedVertex;

namespace {

// What is wrong with faces over `vertexCount` vertices and their subset
// table; empty when nothing is.
std::string FacesProblem(const std::vector<std::uint32_t>& indices, const std::vector<SkinnedSubset>& subsets,
                         std::size_t vertexCount) {
    if (indices.size() % 3 != 0) return "its index count is not a multiple of three";
    for (const std::uint32_t index : indices)
        if (index >= vertexCount)
            return "index " + std::to_string(index) + " is past its " + std::to_string(vertexCount) + " vertices";
    const std::uint64_t faces = indices.size() / 3;
    for (size_t g = 0; g < subsets.size(); ++g)
        if (std::uint64_t{subsets[g].faceStart} + subsets[g].faceCount > faces)
            return "subset " + std::to_string(g) + " runs past its " + std::to_string(faces) + " faces";
    return {};
}

bool Check(const SkinnedMesh& mesh, std::string* error) {
    std::string problem = mesh.vertices.empty() || mesh.indices.empty()
                              ? "it has no vertices or no faces"
                              : FacesProblem(mesh.indices, mesh.subsets, mesh.vertices.size());
    if (problem.empty()) return true;
    if (error) *error = "skinned mesh: " + problem;
    return false;
}

// A coarser level is drawn only when it holds together: its indices are
// within the mesh and its subsets (one per bone combination) within its
// faces. One that does not ends the list of levels (the full mesh is always
// there).
bool CheckLevel(const SkinnedMesh& mesh, const front::anim::SkinDetailLevel& level) {
    return level.subsets.size() == mesh.subsets.size() &&
           FacesProblem(level.indices, level.subsets, mesh.vertices.size()).empty();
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
    buffer->m_vertexCount = static_cast<std::uint32_t>(mesh.vertices.size());
    // Every level in the same two buffers, the full mesh first. A coarser
    // level gets its own copy of the vertices it uses, numbered in the
    // order its faces first use them: a software renderer shades the
    // vertices of nearby indices once, so a level that used the full mesh's
    // scattered numbering would shade many of its vertices again and again.
    std::vector<SkinnedVertex> vertices = mesh.vertices;
    std::vector<std::uint32_t> indices = mesh.indices;
    buffer->m_levels.push_back(mesh.subsets);
    for (const front::anim::SkinDetailLevel& level : mesh.coarserLevels) {
        if (!CheckLevel(mesh, level)) break;
        const std::uint32_t firstFace = static_cast<std::uint32_t>(indices.size() / 3);
        std::vector<SkinnedSubset> subsets = level.subsets;
        for (SkinnedSubset& subset : subsets) {
            // Vertices are copied per subset so that each keeps a range of its own.
            std::unordered_map<std::uint32_t, std::uint32_t> copyOf;
            subset.vertexStart = static_cast<std::uint32_t>(vertices.size());
            for (std::uint32_t i = subset.faceStart * 3; i < (subset.faceStart + subset.faceCount) * 3; ++i) {
                const std::uint32_t v = level.indices[i];
                auto [at, fresh] = copyOf.emplace(v, static_cast<std::uint32_t>(vertices.size()));
                if (fresh) vertices.push_back(mesh.vertices[v]);
                indices.push_back(at->second);
            }
            subset.vertexCount = static_cast<std::uint32_t>(vertices.size()) - subset.vertexStart;
            subset.faceStart += firstFace;
        }
        buffer->m_levels.push_back(std::move(subsets));
    }

    buffer->m_vertexArray = MakeVertexArray();
    buffer->m_vertices = MakeBuffer();
    buffer->m_indices = MakeBuffer();

    glBindVertexArray(buffer->m_vertexArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer->m_vertices.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SkinnedVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->m_indices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    FloatAttribute(kAttribPosition, 3, GL_FLOAT, offsetof(SkinnedVertex, position));
    FloatAttribute(kAttribNormal, 3, GL_FLOAT, offsetof(SkinnedVertex, normal));
    FloatAttribute(kAttribTexCoord, 2, GL_FLOAT, offsetof(SkinnedVertex, texcoord));
    FloatAttribute(kAttribBlendWeights, 4, GL_FLOAT, offsetof(SkinnedVertex, weights));
    FloatAttribute(kAttribBlendIndices, 4, GL_UNSIGNED_BYTE, offsetof(SkinnedVertex, boneIndices));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

void GlSkinMeshBuffer::SetDetailLevel(std::uint32_t level) {
    m_level = level < m_levels.size() ? level : static_cast<std::uint32_t>(m_levels.size() - 1);
}

void GlSkinMeshBuffer::DrawSubset(std::uint32_t group) {
    const std::vector<SkinnedSubset>& subsets = m_levels[m_level];
    if (group >= subsets.size() || subsets[group].faceCount == 0) return;
    const SkinnedSubset& subset = subsets[group];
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
