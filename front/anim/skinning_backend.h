#pragma once
// What the character layer needs of a renderer, and nothing more. The GL
// renderer implements these; tests use fakes. Names of effect parameters and
// techniques are those of the effect file ("amPalette", "g_txScene",
// "CurNumBones", "MATRIX_PALETTE_SIZE", "Skinning11", "Skinning20", ...).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/anim_math.h"
#include "anim/skin_info.h"

namespace astar::front::anim {

// A texture made by the renderer; the character layer only hands it back.
class SkinTexture {
public:
    virtual ~SkinTexture() = default;
};

// The renderer's copy of one SkinnedMesh (vertices, indices, subset table).
class SkinMeshBuffer {
public:
    virtual ~SkinMeshBuffer() = default;
    // Draws the faces of subset `group` with the effect pass that is in progress.
    virtual void DrawSubset(std::uint32_t group) = 0;
    // The faces later draws take: 0 the mesh's own, i its coarserLevels[i - 1]
    // (past the last: the last). A renderer may keep drawing the full mesh.
    virtual void SetDetailLevel(std::uint32_t level) { (void)level; }
};

// A compiled effect: named parameters, techniques and their passes.
class SkinEffect {
public:
    virtual ~SkinEffect() = default;
    // False when the effect has no such integer parameter.
    virtual bool GetInt(const char* name, int* value) const = 0;
    virtual bool SetInt(const char* name, int value) = 0;
    virtual bool SetMatrix(const char* name, const Matrix4& matrix) = 0;
    virtual bool SetMatrixArray(const char* name, const Matrix4* matrices, std::uint32_t count) = 0;
    virtual bool SetVector(const char* name, const glm::vec4& vector) = 0;
    // A null texture unbinds (the material has none).
    virtual bool SetTexture(const char* name, const SkinTexture* texture) = 0;
    // False when the effect has no technique of that name.
    virtual bool SetTechnique(const char* name) = 0;
    // Starts the technique; answers its number of passes.
    virtual std::uint32_t Begin() = 0;
    virtual void BeginPass(std::uint32_t pass) = 0;
    virtual void EndPass() = 0;
    virtual void End() = 0;
};

struct EffectMacro {
    std::string name;
    std::string definition;
};

// Vertex shader versions as (major << 8) | minor: 1.1 is 0x101, 2.0 is 0x200.
inline constexpr std::uint32_t ShaderVersion(std::uint32_t major, std::uint32_t minor) {
    return (major << 8) | minor;
}

class SkinningBackend {
public:
    virtual ~SkinningBackend() = default;
    virtual std::uint32_t VertexShaderVersion() const = 0;
    // Null with the reason in *error (which names the file) when it fails.
    virtual std::shared_ptr<SkinEffect> CreateEffect(const std::string& path, const std::vector<EffectMacro>& macros,
                                                     std::string* error) = 0;
    virtual std::shared_ptr<SkinTexture> CreateTexture(const std::string& path, std::string* error) = 0;
    virtual std::shared_ptr<SkinMeshBuffer> UploadSkinnedMesh(const SkinnedMesh& mesh, std::string* error) = 0;
};

}  // namespace astar::front::anim
