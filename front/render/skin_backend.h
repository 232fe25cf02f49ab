#pragma once
// The GL renderer behind the character layer (anim/skinning_backend.h):
// effects from effect files (GlSkinEffect over Effect), textures from image
// files (GlSkinTexture over Texture) and skinned meshes in vertex and index
// buffers (GlSkinMeshBuffer). Skinning itself runs in the vertex shaders of
// Troupe.fx ("Skinning11", "Skinning20"): the palette "amPalette" holds
// bone offset x bone frame (world included) for each slot of the group
// being drawn, and every vertex is the weighted sum of its position
// transformed by up to four palette matrices.
//
// Use, with a current GL context:
//
//   GlSkinningBackend backend;                         // one for the program
//   troupe.Setup(&backend, "tiny_4anim.x", "Troupe.fx", &allocator);   // every device reset
//   troupe.SetSkinningTechnique(backend.VertexShaderVersion() < ShaderVersion(2, 0) ? "Skinning11" : "Skinning20");
//   SetSkinFrameParameters(*troupe.GetEffect(), viewProjection, lightDirection);  // every frame
//   ... the characters advance and draw ...
//   troupe.Cleanup(&allocator);                        // every device loss, before the context goes
//
// Everything the backend made must be released while the context is
// current: the troupe's Cleanup does that for the effect, textures and
// buffers. The backend itself holds no GL object.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/skinning_backend.h"
#include "core/vector.h"
#include "world/render_context.h"

namespace astar::render {

// What a GL 3.3 vertex stage can do, in the character layer's numbering:
// well past 2.0, so the palette macro is given and "Skinning20" is chosen.
inline constexpr std::uint32_t kGlVertexShaderVersion = front::anim::ShaderVersion(3, 0);

class GlSkinningBackend : public front::anim::SkinningBackend {
public:
    // vertexShaderVersion is what VertexShaderVersion() answers; a lower one
    // (1.1) makes the troupe take the simpler technique without the macro.
    explicit GlSkinningBackend(std::uint32_t vertexShaderVersion = kGlVertexShaderVersion);
    ~GlSkinningBackend() override;

    std::uint32_t VertexShaderVersion() const override { return m_vertexShaderVersion; }
    // A GlSkinEffect; null with the file, the technique, the pass and the
    // compiler's log in *error when it does not load.
    std::shared_ptr<front::anim::SkinEffect> CreateEffect(const std::string& path,
                                                          const std::vector<front::anim::EffectMacro>& macros,
                                                          std::string* error) override;
    // A GlSkinTexture; null with the reason (starting with the path) when
    // the file is missing or unreadable.
    std::shared_ptr<front::anim::SkinTexture> CreateTexture(const std::string& path, std::string* error) override;
    // A GlSkinMeshBuffer.
    std::shared_ptr<front::anim::SkinMeshBuffer> UploadSkinnedMesh(const front::anim::SkinnedMesh& mesh,
                                                                   std::string* error) override;

private:
    std::uint32_t m_vertexShaderVersion;
};

// The per-frame parameters of a skinning effect made by GlSkinningBackend:
// "g_mViewProj" in GL's form (SetFrameParameters) and "lhtDir" = (light, 1).
// False when the effect is not one of this backend's or lacks a parameter.
bool SetSkinFrameParameters(front::anim::SkinEffect& effect, const Matrix4& viewProjection,
                            const Vector3& lightDirection);

}  // namespace astar::render
