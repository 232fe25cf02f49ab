/*
 * Turns the character layer's requests for effects, textures and mesh buffers into the renderer's
 * own objects, wrapped so that the layer sees only its interfaces. Creation gives either a whole
 * object or null with a reason. The frame's camera and light go the other way: the wrapper is cast
 * back to reach the effect underneath.
 */
#include "skin_backend.h"

#include <cstdint>

#include "effect.h"
#include "frame_pass.h"
#include "skin_effect.h"
#include "skin_mesh_buffer.h"
#include "texture.h"

namespace astar::render {

GlSkinningBackend::GlSkinningBackend(std::uint32_t vertexShaderVersion) : m_vertexShaderVersion(vertexShaderVersion) {}

GlSkinningBackend::~GlSkinningBackend() = default;

std::shared_ptr<front::anim::SkinEffect> GlSkinningBackend::CreateEffect(
    const std::string& path, const std::vector<front::anim::EffectMacro>& macros, std::string* error) {
    std::vector<EffectMacro> defines;
    defines.reserve(macros.size());
    for (const front::anim::EffectMacro& macro : macros) defines.push_back({macro.name, macro.definition});
    std::string why;
    std::unique_ptr<Effect> effect = Effect::Load(path, defines, &why);
    if (!effect) {
        if (error) *error = why;
        return nullptr;
    }
    // Each effect has its own white texel, released with it at the troupe's Cleanup.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    return std::make_shared<GlSkinEffect>(std::move(effect), Texture::FromRgba(1, 1, white, "white"));
}

std::shared_ptr<front::anim::SkinTexture> GlSkinningBackend::CreateTexture(const std::string& path,
                                                                           std::string* error) {
    std::string why;
    // Texture::Load writes its message without testing the pointer, so it is given a local string
    // and the caller's error may be null.
    std::unique_ptr<Texture> texture = Texture::Load(path, &why);
    if (!texture) {
        if (error) *error = why;
        return nullptr;
    }
    return std::make_shared<GlSkinTexture>(std::move(texture));
}

std::shared_ptr<front::anim::SkinMeshBuffer> GlSkinningBackend::UploadSkinnedMesh(
    const front::anim::SkinnedMesh& mesh, std::string* error) {
    return GlSkinMeshBuffer::Upload(mesh, error);
}

bool SetSkinFrameParameters(front::anim::SkinEffect& effect, const Matrix4& viewProjection,
                            const Vector3& lightDirection) {
    // The pointer form of dynamic_cast gives null for a foreign effect instead of throwing, and &&
    // then keeps GetEffect from being reached.
    auto* own = dynamic_cast<GlSkinEffect*>(&effect);
    return own != nullptr && SetFrameParameters(own->GetEffect(), viewProjection, lightDirection);
}

}  // namespace astar::render
