#pragma once
// The GL copy of one skinned mesh of the character layer: its vertices in
// one buffer (SkinnedVertex as it is, 52 bytes each), its indices in
// another (the full mesh's faces, then those of each coarser level), and a
// subset table for each level. DrawSubset(g) draws the faces of bone
// combination g at the level chosen last with the effect pass in progress.
//
// Attributes (vertex_layout.h): position vec3, normal vec3, texture
// coordinate vec2 (v down the image, as GL samples a top-row-first image),
// blend weights vec4, blend indices vec4 of whole numbers 0..255 (the bytes
// of the vertex, not normalised).
//
// Faces are clockwise when seen from the front in the mesh's left-handed
// frame; the shell's matrices keep that on screen, so GL is told that
// clockwise faces are front faces and culls the back ones.

#include <cstdint>
#include <string>
#include <vector>

#include "anim/skin_info.h"
#include "anim/skinning_backend.h"
#include "gl_program.h"

namespace astar::render {

class GlSkinMeshBuffer : public front::anim::SkinMeshBuffer {
public:
    // Needs a current GL context. Null with the reason in *error when the
    // mesh is empty or an index or subset points outside it.
    static std::unique_ptr<GlSkinMeshBuffer> Upload(const front::anim::SkinnedMesh& mesh, std::string* error);

    // Draws nothing for a group the mesh does not have.
    void DrawSubset(std::uint32_t group) override;
    // 0 the full mesh, i its coarserLevels[i - 1]; past the last, the last.
    void SetDetailLevel(std::uint32_t level) override;
    std::uint32_t GetDetailLevel() const { return m_level; }
    // The full mesh and each coarser level that was uploaded.
    std::uint32_t GetLevelCount() const { return static_cast<std::uint32_t>(m_levels.size()); }

    // Back faces are culled unless turned off (to compare pictures).
    void SetBackFaceCulling(bool on) { m_cullBackFaces = on; }

    std::uint32_t GetVertexCount() const { return m_vertexCount; }
    std::uint32_t GetSubsetCount() const { return static_cast<std::uint32_t>(m_levels.front().size()); }
    // Faces drawn since the buffer was made.
    std::uint64_t GetFacesDrawn() const { return m_facesDrawn; }

private:
    GlSkinMeshBuffer() = default;

    GlVertexArray m_vertexArray;
    GlBuffer m_vertices;
    GlBuffer m_indices;
    std::vector<std::vector<front::anim::SkinnedSubset>> m_levels;  // [0]: the full mesh
    std::uint32_t m_level = 0;
    std::uint32_t m_vertexCount = 0;
    std::uint64_t m_facesDrawn = 0;
    bool m_cullBackFaces = true;
};

}  // namespace astar::render
