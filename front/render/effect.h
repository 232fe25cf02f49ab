#pragma once
// An effect: named techniques, each a list of passes, each pass one GLSL
// program; parameters are set by name on the effect and reach every program
// that uses them. Usage per draw:
//
//   effect.SetTechnique("RenderScene");
//   effect.SetMatrix("g_mWorld", world);        // any time; kept until changed
//   const int passes = effect.Begin();
//   for (int i = 0; i < passes; ++i) {
//       effect.BeginPass(i);                    // binds the program, uploads changed values
//       ... draw ...
//       effect.EndPass();
//   }
//   effect.End();
//
// A parameter set while a pass is active reaches that pass's program at
// once. Matrices are in the front end's row-vector convention and are handed
// to GLSL as stored, so a shader writes `M * v` for the row-vector v x M.
// The file format is described in effect_source.h; Troupe.fx is the
// program's own effect file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/vector.h"
#include "effect_source.h"
#include "gl_program.h"
#include "world/render_context.h"

namespace astar::render {

class Texture;

class Effect {
public:
    // Reads, parses, compiles and links every technique; needs a current GL
    // context. On failure returns null and sets *error to a message naming
    // the file (and the technique, pass and compiler log for a shader).
    // The first technique of the file is the current one.
    static std::unique_ptr<Effect> Load(const std::string& path, const std::vector<EffectMacro>& macros,
                                        std::string* error);
    // The same from text in memory; name stands for the file in messages.
    static std::unique_ptr<Effect> FromText(const std::string& text, const std::string& name,
                                            const std::vector<EffectMacro>& macros, std::string* error);
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    const std::string& GetName() const { return m_name; }

    bool HasTechnique(std::string_view name) const { return FindTechnique(name) >= 0; }
    // False (and no change) when the effect has no such technique.
    bool SetTechnique(std::string_view name);
    const std::string& GetTechnique() const;

    // Each returns false when no program of the effect has a parameter of
    // that name and a fitting type; the value is not kept then.
    bool SetMatrix(std::string_view name, const Matrix4& value);
    bool SetMatrixArray(std::string_view name, const Matrix4* values, int count);
    bool SetVector(std::string_view name, const glm::vec4& value);  // vec2/3/4 parameters take the first components
    bool SetInt(std::string_view name, int value);                  // GLSL int, or an @int of the file
    // The texture must outlive its use by the effect; null unbinds.
    bool SetTexture(std::string_view name, const Texture* texture);
    // Reads an @int of the file (or the last SetInt of one).
    bool GetInt(std::string_view name, int* value) const;

    // Number of passes of the current technique.
    int Begin();
    bool BeginPass(int pass);
    void EndPass();
    void End();

private:
    enum class Kind { Matrix, Vector, Int, Texture, FileInt };

    struct Parameter {
        std::string name;
        Kind kind;
        GLenum glType = 0;      // of the first program that declares it
        int arraySize = 1;      // largest declared
        std::vector<float> floats;
        int intValue = 0;
        const Texture* texture = nullptr;
        std::uint64_t version = 0;  // 0: never set
    };
    struct Binding {
        int parameter;
        GLint location;
        GLenum glType;
        int arraySize;
        int textureUnit;            // samplers only
        std::uint64_t uploaded = 0;  // version last given to the program
    };
    struct Pass {
        std::string name;
        GlProgram program;
        std::vector<Binding> bindings;
    };
    struct Technique {
        std::string name;
        std::vector<Pass> passes;
    };

    Effect() = default;
    bool CollectUniforms(Pass& pass, const std::string& where, std::string* error);
    int FindTechnique(std::string_view name) const;
    Parameter* FindParameter(std::string_view name, Kind kind);
    void Changed(Parameter& parameter);
    void Upload(Binding& binding, const Parameter& parameter);

    std::string m_name;
    std::vector<Technique> m_techniques;
    std::vector<Parameter> m_parameters;
    int m_technique = 0;
    Pass* m_activePass = nullptr;
    bool m_begun = false;
    std::uint64_t m_nextVersion = 1;
};

}  // namespace astar::render
