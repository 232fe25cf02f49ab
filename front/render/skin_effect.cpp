/*
 * Forwards the character layer's effect calls to the renderer's Effect, adapting arguments where
 * the two differ: the projection's form, the type of counts and the texture wrappers. Setters pass
 * back the Effect's own answer unless an argument is refused here first. The wrapper keeps no
 * record of the pass in progress; Begin, BeginPass, EndPass and End go straight through.
 */
#include "skin_effect.h"

#include <limits>
#include <string_view>

#include "frame_pass.h"

namespace astar::render {

GlSkinEffect::GlSkinEffect(std::unique_ptr<Effect> effect, std::unique_ptr<Texture> fallbackTexture)
    : m_effect(std::move(effect)), m_fallbackTexture(std::move(fallbackTexture)) {}

bool GlSkinEffect::GetInt(const char* name, int* value) const { return m_effect->GetInt(name, value); }

bool GlSkinEffect::SetInt(const char* name, int value) { return m_effect->SetInt(name, value); }

bool GlSkinEffect::SetMatrix(const char* name, const Matrix4& matrix) {
    if (std::string_view(name) == "g_mViewProj") return m_effect->SetMatrix(name, GlViewProjection(matrix));
    return m_effect->SetMatrix(name, matrix);
}

bool GlSkinEffect::SetMatrixArray(const char* name, const Matrix4* matrices, std::uint32_t count) {
    // The Effect counts in int: 2147483648 matrices would turn negative in the cast, so such a
    // count is refused before anything is set.
    if (count > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) return false;
    return m_effect->SetMatrixArray(name, matrices, static_cast<int>(count));
}

bool GlSkinEffect::SetVector(const char* name, const glm::vec4& vector) { return m_effect->SetVector(name, vector); }

bool GlSkinEffect::SetTexture(const char* name, const front::anim::SkinTexture* texture) {
    // Only this backend's textures reach here; anything else counts as none.
    const auto* own = dynamic_cast<const GlSkinTexture*>(texture);
    // The cast also gives null for a null texture, so a material without one gets the fallback,
    // not the previous material's texture.
    return m_effect->SetTexture(name, own ? &own->GetTexture() : m_fallbackTexture.get());
}

bool GlSkinEffect::SetTechnique(const char* name) { return name != nullptr && m_effect->SetTechnique(name); }

std::uint32_t GlSkinEffect::Begin() { return static_cast<std::uint32_t>(m_effect->Begin()); }

void GlSkinEffect::BeginPass(std::uint32_t pass) { m_effect->BeginPass(static_cast<int>(pass)); }

void GlSkinEffect::EndPass() { m_effect->EndPass(); }

void GlSkinEffect::End() { m_effect->End(); }

}  // namespace astar::render
