/*
 * Answers the renderer's calls at once, so that a benchmark measures the caller's own work. The
 * backend hands out a new effect or buffer for each request, owned through shared pointers. None
 * of these types holds state, so their calls may come in any order and setting a parameter has no
 * effect on later reads.
 */
#pragma once
// A renderer that does nothing, for timing the character layer's CPU side:
// an effect that accepts every parameter (with a palette of 35), mesh
// buffers that draw nothing and no textures.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "anim/skinning_backend.h"

namespace astar::front::anim::bench {

struct NullEffect : SkinEffect {
    // The name is ignored, so every integer parameter reads as 35, even after SetInt.
    bool GetInt(const char*, int* value) const override {
        *value = 35;
        return true;
    }
    bool SetInt(const char*, int) override { return true; }
    bool SetMatrix(const char*, const Matrix4&) override { return true; }
    bool SetMatrixArray(const char*, const Matrix4* m, std::uint32_t count) override {
        // Makes the last matrix count as used. count must be at least 1, because 0 - 1 wraps
        // around in unsigned arithmetic.
        benchmark::DoNotOptimize(m[count - 1]);
        return true;
    }
    bool SetVector(const char*, const glm::vec4&) override { return true; }
    bool SetTexture(const char*, const SkinTexture*) override { return true; }
    bool SetTechnique(const char*) override { return true; }
    std::uint32_t Begin() override { return 1; }
    void BeginPass(std::uint32_t) override {}
    void EndPass() override {}
    void End() override {}
};

struct NullBuffer : SkinMeshBuffer {
    void DrawSubset(std::uint32_t) override {}
};

struct NullBackend : SkinningBackend {
    std::uint32_t VertexShaderVersion() const override { return ShaderVersion(3, 0); }
    std::shared_ptr<SkinEffect> CreateEffect(const std::string&, const std::vector<EffectMacro>&, std::string*) override {
        return std::make_shared<NullEffect>();
    }
    // Returns null and leaves the error string untouched.
    std::shared_ptr<SkinTexture> CreateTexture(const std::string&, std::string*) override { return nullptr; }
    std::shared_ptr<SkinMeshBuffer> UploadSkinnedMesh(const SkinnedMesh&, std::string*) override {
        return std::make_shared<NullBuffer>();
    }
};

}  // namespace astar::front::anim::bench
