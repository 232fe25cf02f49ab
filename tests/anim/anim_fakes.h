/*
 * Stands in for the renderer and audio so that tests can read back what the character code asked
 * of them. The backend makes effects, textures and mesh buffers; the effect keeps the latest state
 * set on it, and each DrawSubset copies that state into the backend's list of draws. Sounds
 * likewise write their plays into the list of the device that made them. Buffers and sounds hold
 * plain pointers back to their maker, so the backend and the sound device must outlive any use of
 * them. The helpers supply test files and collect debug output.
 */
#pragma once
// Test doubles for the renderer and audio interfaces of the character layer,
// a capture of the debugger output, and paths to the test data.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "anim/skinning_backend.h"
#include "anim/sound.h"
#include "core/debug_output.h"

namespace astar::front::anim::testing {

inline std::string DataPath(const std::string& name) { return std::string(ASTAR_ANIM_TEST_DATA_DIR) + "/" + name; }

// Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty string.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of its own under the system's temporary folder, removed at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag) {
        // The object's address keeps the folders of two live objects with the same tag apart
        // within one process.
        m_path = std::filesystem::temp_directory_path() /
                 ("astar-anim-" + tag + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        // The overload with an error code does not throw for a file system error, which would end
        // the program from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = (m_path / name).string();
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the caller gets the path.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    std::filesystem::path m_path;
};

// Replaces every occurrence of `from` in `text`.
inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
    // again: "a" to "aa" turns "aba" into "aabaa" and ends. `from` must not be empty, as an empty
    // string matches at every position.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Media search over the test data folder, then the name as given.
inline MediaSearch DataSearch() {
    return [](const std::string& name, std::string* path) {
        std::error_code error;
        const std::string inData = DataPath(name);
        if (std::filesystem::is_regular_file(inData, error)) {
            *path = inData;
            return true;
        }
        if (std::filesystem::is_regular_file(name, error)) {
            *path = name;
            return true;
        }
        return false;
    };
}

// While it lives, debug output is collected here instead of reaching the previous sink. The sink
// holds this object's address, so the object must stay where it is. Nested captures must end in
// reverse order, since each puts back the sink it found.
class DebugOutputCapture {
public:
    DebugOutputCapture() {
        m_previous = SetDebugOutputSink([this](std::string_view text) { m_text += text; });
    }
    ~DebugOutputCapture() { SetDebugOutputSink(m_previous); }
    const std::string& Text() const { return m_text; }

private:
    DebugOutputSink m_previous;
    std::string m_text;
};

// Keeps its path, so that a test can tell which file a drawn texture came from.
struct FakeTexture : SkinTexture {
    explicit FakeTexture(std::string p) : path(std::move(p)) {}
    std::string path;
};

// What one DrawSubset saw of the effect's state.
struct DrawCall {
    std::string technique;
    std::uint32_t pass = 0;
    std::uint32_t subset = 0;
    // A copy, so that matrices set for later draws leave this record unchanged.
    std::vector<Matrix4> palette;
    const SkinTexture* texture = nullptr;
    // Still -1 when CurNumBones was not set before the draw.
    int curNumBones = -1;
    std::uint32_t detailLevel = 0;  // the mesh buffer's level of detail
};

// An effect that draws nothing. Setters store the few names that draws record and accept the rest
// without a trace, so a true result does not prove that a name was known. State stays until it is
// set again, across passes as well.
class FakeEffect : public SkinEffect {
public:
    // The effect's palette: the macro's value when given, 26 otherwise.
    explicit FakeEffect(const std::vector<EffectMacro>& macros) {
        for (const EffectMacro& macro : macros)
            if (macro.name == "MATRIX_PALETTE_SIZE_DEFAULT") paletteSize = std::stoi(macro.definition);
    }
    bool GetInt(const char* name, int* value) const override {
        // With hasPaletteParameter off it behaves like an effect that lacks the parameter, and
        // *value stays untouched.
        if (std::string(name) != "MATRIX_PALETTE_SIZE" || !hasPaletteParameter) return false;
        *value = paletteSize;
        return true;
    }
    bool SetInt(const char* name, int value) override {
        if (std::string(name) == "CurNumBones") curNumBones = value;
        return true;
    }
    bool SetMatrix(const char*, const Matrix4&) override { return true; }
    bool SetMatrixArray(const char* name, const Matrix4* matrices, std::uint32_t count) override {
        // Replaces the whole palette, so a shorter array leaves no matrices of a longer one
        // behind.
        if (std::string(name) == "amPalette") palette.assign(matrices, matrices + count);
        return true;
    }
    bool SetVector(const char*, const glm::vec4&) override { return true; }
    bool SetTexture(const char* name, const SkinTexture* value) override {
        if (std::string(name) == "g_txScene") texture = value;
        return true;
    }
    bool SetTechnique(const char* name) override {
        const std::string wanted = name;
        // An unknown technique is refused and the current one stays in force.
        if (wanted != "Skinning11" && wanted != "Skinning20") return false;
        technique = wanted;
        return true;
    }
    std::uint32_t Begin() override { return passes; }
    void BeginPass(std::uint32_t pass) override { currentPass = pass; }
    void EndPass() override {}
    void End() override {}

    int paletteSize = 26;
    bool hasPaletteParameter = true;
    std::uint32_t passes = 1;
    std::string technique;
    std::vector<Matrix4> palette;
    const SkinTexture* texture = nullptr;
    int curNumBones = -1;
    std::uint32_t currentPass = 0;
};

class FakeBackend;

class FakeMeshBuffer : public SkinMeshBuffer {
public:
    // The mesh is the buffer's own copy, so Mesh() shows it as it was at upload.
    FakeMeshBuffer(FakeBackend* backend, SkinnedMesh mesh) : m_backend(backend), m_mesh(std::move(mesh)) {}
    void DrawSubset(std::uint32_t group) override;
    void SetDetailLevel(std::uint32_t level) override { m_level = level; }
    const SkinnedMesh& Mesh() const { return m_mesh; }

private:
    std::uint32_t m_level = 0;
    FakeBackend* m_backend;
    SkinnedMesh m_mesh;
};

// The public settings steer what the next calls return, and the lists log what was asked for. Both
// passes and effectHasPalette are copied into an effect when it is made; to change an existing
// one, go through `effect`.
class FakeBackend : public SkinningBackend {
public:
    std::uint32_t VertexShaderVersion() const override { return shaderVersion; }
    std::shared_ptr<SkinEffect> CreateEffect(const std::string& path, const std::vector<EffectMacro>& macros,
                                             std::string* error) override {
        // Logged before the failure test, so failed attempts are in the lists too.
        effectPaths.push_back(path);
        effectMacros.push_back(macros);
        if (failEffect) {
            *error = "Cannot compile the effect \"" + path + "\"";
            return nullptr;
        }
        // Also kept here, because DrawSubset reads its state from the backend's latest effect.
        effect = std::make_shared<FakeEffect>(macros);
        effect->passes = passes;
        effect->hasPaletteParameter = effectHasPalette;
        return effect;
    }
    std::shared_ptr<SkinTexture> CreateTexture(const std::string& path, std::string* error) override {
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(path, ignored)) {
            *error = "no such file";
            return nullptr;
        }
        // Unlike effects, textures are logged only when their file exists.
        texturePaths.push_back(path);
        return std::make_shared<FakeTexture>(path);
    }
    std::shared_ptr<SkinMeshBuffer> UploadSkinnedMesh(const SkinnedMesh& mesh, std::string*) override {
        auto buffer = std::make_shared<FakeMeshBuffer>(this, mesh);
        uploads.push_back(buffer.get());
        return buffer;
    }

    std::uint32_t shaderVersion = ShaderVersion(3, 0);
    bool failEffect = false;
    bool effectHasPalette = true;
    std::uint32_t passes = 1;
    std::shared_ptr<FakeEffect> effect;
    std::vector<std::string> effectPaths;
    std::vector<std::vector<EffectMacro>> effectMacros;
    std::vector<std::string> texturePaths;
    std::vector<FakeMeshBuffer*> uploads;  // valid while the troupe is set up
    std::vector<DrawCall> draws;
};

// Defined down here because it needs the complete FakeBackend. An effect must have been created
// first, since the pointer is used without a test; a buffer made under an earlier effect records
// the state of the latest one.
inline void FakeMeshBuffer::DrawSubset(std::uint32_t group) {
    const FakeEffect& effect = *m_backend->effect;
    m_backend->draws.push_back(
        {effect.technique, effect.currentPass, group, effect.palette, effect.texture, effect.curNumBones, m_level});
}

struct SoundPlay {
    std::string file;  // the wave file's name
    int volume;        // hundredths of a decibel
};

class FakeSound : public Sound {
public:
    // `plays` belongs to the device, so the sounds of one device share a single log in playing
    // order.
    FakeSound(std::string file, std::vector<SoundPlay>* plays) : m_file(std::move(file)), m_plays(plays) {}
    void Play(int volume) override { m_plays->push_back({m_file, volume}); }

private:
    std::string m_file;
    std::vector<SoundPlay>* m_plays;
};

// Makes sounds for the wave files that exist by name in `available`.
class FakeSoundDevice : public SoundDevice {
public:
    explicit FakeSoundDevice(std::vector<std::string> available = {"footfall00.wav", "footfall01.wav"})
        : m_available(std::move(available)) {}
    // The full path is logged, but only the file name decides: "media/footfall00.wav" matches
    // "footfall00.wav". Other names give null, as a missing wave file would, and stay in
    // `created`.
    std::unique_ptr<Sound> CreateSound(const std::string& wavePath) override {
        created.push_back(wavePath);
        const std::string file = std::filesystem::path(wavePath).filename().string();
        for (const std::string& name : m_available)
            if (name == file) return std::make_unique<FakeSound>(file, &plays);
        return nullptr;
    }

    std::vector<std::string> created;  // every path asked for
    std::vector<SoundPlay> plays;

private:
    std::vector<std::string> m_available;
};

}  // namespace astar::front::anim::testing
