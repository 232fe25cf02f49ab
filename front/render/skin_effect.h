#pragma once
// The character layer's effect and texture (anim/skinning_backend.h) over the
// renderer's own Effect and Texture.
//
// Matrices given through the SkinEffect interface are in the front end's
// convention, so "g_mViewProj" set here is the shell's view x projection
// (clip depth 0..1) and is turned into GL's form on the way in, exactly as
// SetFrameParameters does for an Effect. Every other matrix (the palette)
// is handed to GLSL as stored.

#include <memory>

#include "anim/skinning_backend.h"
#include "effect.h"
#include "texture.h"

namespace astar::render {

class GlSkinTexture : public front::anim::SkinTexture {
public:
    explicit GlSkinTexture(std::unique_ptr<Texture> texture) : m_texture(std::move(texture)) {}
    const Texture& GetTexture() const { return *m_texture; }

private:
    std::unique_ptr<Texture> m_texture;
};

class GlSkinEffect : public front::anim::SkinEffect {
public:
    // fallbackTexture: bound to "g_txScene" for a material without a
    // texture (a white texel: the surface shows its lighting); may be null.
    GlSkinEffect(std::unique_ptr<Effect> effect, std::unique_ptr<Texture> fallbackTexture);

    // The renderer's effect underneath, for SetFrameParameters.
    Effect& GetEffect() { return *m_effect; }

    bool GetInt(const char* name, int* value) const override;
    bool SetInt(const char* name, int value) override;
    bool SetMatrix(const char* name, const Matrix4& matrix) override;
    bool SetMatrixArray(const char* name, const Matrix4* matrices, std::uint32_t count) override;
    bool SetVector(const char* name, const glm::vec4& vector) override;
    bool SetTexture(const char* name, const front::anim::SkinTexture* texture) override;
    bool SetTechnique(const char* name) override;
    std::uint32_t Begin() override;
    void BeginPass(std::uint32_t pass) override;
    void EndPass() override;
    void End() override;

private:
    std::unique_ptr<Effect> m_effect;
    std::unique_ptr<Texture> m_fallbackTexture;
};

}  // namespace astar::render
