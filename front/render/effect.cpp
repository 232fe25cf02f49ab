/*
 * Builds GL programs from effect text and keeps one list of named parameters shared by all of
 * them. Loading parses the text, settles the macros, compiles each pass and ties the program's
 * uniforms to parameters through bindings. A setter stores the value and stamps the parameter with
 * a new version. BeginPass compares that version with the one each binding last uploaded, so a
 * program catches up when it is next used. Draws run Begin, BeginPass, EndPass, End in that order,
 * because uploads go to whichever program is current.
 */
#include "effect.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "texture.h"

namespace astar::render {
namespace {

// The whole text has to be a number: "12" gives 12, while "12px", "+5", an empty string or a value
// too large for an int fail.
bool ParseInt(const std::string& text, int* value) {
    const char* end = text.data() + text.size();
    auto [last, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && last == end;
}

// A sampler type added here also needs its case in TextureTarget, which treats the ones it does
// not list as 2D.
bool IsSampler(GLenum type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_3D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_2D_ARRAY;
}

bool IsVector(GLenum type) {
    return type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 || type == GL_FLOAT_VEC4;
}

GLenum TextureTarget(GLenum samplerType) {
    switch (samplerType) {
        case GL_SAMPLER_3D: return GL_TEXTURE_3D;
        case GL_SAMPLER_CUBE: return GL_TEXTURE_CUBE_MAP;
        case GL_SAMPLER_2D_ARRAY: return GL_TEXTURE_2D_ARRAY;
        default: return GL_TEXTURE_2D;
    }
}

}  // namespace

std::unique_ptr<Effect> Effect::Load(const std::string& path, const std::vector<EffectMacro>& macros,
                                     std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = path + ": cannot open the effect file: " + std::strerror(errno);
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        *error = path + ": cannot read the effect file";
        return nullptr;
    }
    // An empty file arrives here as empty text and is refused by the parser for having no
    // technique.
    return FromText(text.str(), path, macros, error);
}

std::unique_ptr<Effect> Effect::FromText(const std::string& text, const std::string& name,
                                         const std::vector<EffectMacro>& macros, std::string* error) {
    EffectSource source;
    if (!ParseEffectSource(text, name, &source, error)) return nullptr;
    // One resolved list serves both the @int lookups and the shaders' #defines, so the two agree
    // on a macro's value.
    const std::vector<EffectMacro> resolved = ResolveMacros(source, macros);

    // The constructor is private, out of reach of std::make_unique.
    std::unique_ptr<Effect> effect(new Effect());
    effect->m_name = name;

    // These come before the programs are built, so that CollectUniforms finds them by name and
    // ties a matching uniform to the file's value.
    for (const EffectIntSource& fileInt : source.ints) {
        int value = 0;
        bool ok = ParseInt(fileInt.value, &value);
        // The lookup goes one level deep: with the macro MAX as "8", "@int N MAX" gives 8, but it
        // fails if MAX is itself the name of another macro.
        for (const EffectMacro& m : resolved)
            if (!ok && m.name == fileInt.value) ok = ParseInt(m.value, &value);
        if (!ok) {
            *error = name + ":" + std::to_string(fileInt.line) + ": @int " + fileInt.name + ": \"" + fileInt.value +
                     "\" is neither a number nor a macro whose value is a number";
            return nullptr;
        }
        Parameter parameter;
        parameter.name = fileInt.name;
        parameter.kind = Kind::FileInt;
        parameter.intValue = value;
        // A version other than 0 marks the value as set, so the first BeginPass uploads it to a
        // uniform of the same name.
        parameter.version = effect->m_nextVersion++;
        effect->m_parameters.push_back(std::move(parameter));
    }

    for (const EffectTechniqueSource& techniqueSource : source.techniques) {
        Technique technique;
        technique.name = techniqueSource.name;
        for (const EffectPassSource& passSource : techniqueSource.passes) {
            const std::string where = name + ": technique \"" + technique.name + "\", pass \"" + passSource.name + "\"";
            std::string buildError;
            const GLuint program =
                BuildProgram(AssembleShader(source, resolved, passSource, ShaderStage::Vertex),
                             AssembleShader(source, resolved, passSource, ShaderStage::Fragment), &buildError);
            if (!program) {
                *error = where + ": " + buildError;
                return nullptr;
            }
            Pass pass;
            pass.name = passSource.name;
            pass.program = GlProgram(program);
            if (!effect->CollectUniforms(pass, where, error)) return nullptr;
            technique.passes.push_back(std::move(pass));
        }
        effect->m_techniques.push_back(std::move(technique));
    }
    // CollectUniforms leaves its program in use.
    glUseProgram(0);
    return effect;
}

Effect::~Effect() = default;

// Goes through the uniforms the linker kept. One that the shader declares but does not use may be
// absent, and its setter then returns false unless another program has it.
bool Effect::CollectUniforms(Pass& pass, const std::string& where, std::string* error) {
    const GLuint program = pass.program.Get();
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    // glUniform1i below writes to the program in use, so this has to come first.
    glUseProgram(program);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char buffer[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof buffer, &length, &size, &type, buffer);
        std::string uniform(buffer, static_cast<size_t>(length));
        const GLint location = glGetUniformLocation(program, uniform.c_str());
        if (location < 0) continue;  // in a uniform block
        // GL reports an array under its first element: "lights[0]" becomes the parameter "lights".
        if (uniform.size() > 3 && uniform.compare(uniform.size() - 3, 3, "[0]") == 0) uniform.resize(uniform.size() - 3);

        Kind kind;
        if (type == GL_FLOAT_MAT4)
            kind = Kind::Matrix;
        else if (IsVector(type))
            kind = Kind::Vector;
        else if (type == GL_INT || type == GL_BOOL)
            kind = Kind::Int;
        else if (IsSampler(type))
            kind = Kind::Texture;
        else
            continue;  // a type no setter serves; the shader keeps its default

        auto found = std::find_if(m_parameters.begin(), m_parameters.end(),
                                  [&](const Parameter& p) { return p.name == uniform; });
        // Programs share a parameter by name. A vec3 in one and a vec4 in another may share it, as
        // each upload takes the components it needs; an int and a bool, or a 2D and a cube
        // sampler, may not. A new parameter keeps version 0, so the shader's own default stands
        // until a setter is called.
        if (found == m_parameters.end()) {
            Parameter parameter;
            parameter.name = uniform;
            parameter.kind = kind;
            parameter.glType = type;
            m_parameters.push_back(std::move(parameter));
            found = m_parameters.end() - 1;
        } else if (found->kind == Kind::FileInt && kind == Kind::Int) {
            // A uniform that mirrors an @int of the file: the file's value reaches it.
        } else if (found->kind != kind || (kind != Kind::Vector && found->glType != type)) {
            *error = where + ": parameter \"" + uniform + "\" has a different type than elsewhere in the file";
            return false;
        }
        // Only a parameter made from an @int gets here without a GL type.
        if (found->glType == 0) found->glType = type;
        // Setters accept up to the largest size declared, and Upload cuts the count for each
        // program: with sizes 4 and 2, setting 4 matrices gives the second program 2.
        found->arraySize = std::max(found->arraySize, static_cast<int>(size));

        // The parameter is held as an index because m_parameters still grows while later passes
        // load, which would leave pointers dangling.
        Binding binding{static_cast<int>(found - m_parameters.begin()), location, type, static_cast<int>(size), -1, 0};
        if (kind == Kind::Texture) {
            // Units count from 0 within each program. The sampler keeps its unit as program state,
            // so setting it once is enough.
            binding.textureUnit = nextUnit++;
            glUniform1i(location, binding.textureUnit);
        }
        pass.bindings.push_back(binding);
    }
    return true;
}

int Effect::FindTechnique(std::string_view name) const {
    for (size_t i = 0; i < m_techniques.size(); ++i)
        if (m_techniques[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Effect::SetTechnique(std::string_view name) {
    const int index = FindTechnique(name);
    if (index < 0) return false;
    m_technique = index;
    return true;
}

// The index is valid from the start, since the parser refuses a file without techniques.
const std::string& Effect::GetTechnique() const { return m_techniques[static_cast<size_t>(m_technique)].name; }

// The first parameter of that name decides, and a kind that does not fit gives null. Asking for an
// Int also accepts an @int of the file.
Effect::Parameter* Effect::FindParameter(std::string_view name, Kind kind) {
    for (Parameter& p : m_parameters) {
        if (p.name != name) continue;
        const bool fits = p.kind == kind || (kind == Kind::Int && p.kind == Kind::FileInt);
        return fits ? &p : nullptr;
    }
    return nullptr;
}

// Outside a pass only the version moves and the upload waits for BeginPass. The index comes from
// pointer subtraction, so the parameter must be an element of m_parameters.
void Effect::Changed(Parameter& parameter) {
    parameter.version = m_nextVersion++;
    if (!m_activePass) return;
    const int index = static_cast<int>(&parameter - m_parameters.data());
    for (Binding& binding : m_activePass->bindings)
        if (binding.parameter == index) Upload(binding, parameter);
}

bool Effect::SetMatrix(std::string_view name, const Matrix4& value) { return SetMatrixArray(name, &value, 1); }

// Fewer matrices than declared is allowed; the program's remaining elements keep what they had.
bool Effect::SetMatrixArray(std::string_view name, const Matrix4* values, int count) {
    Parameter* p = FindParameter(name, Kind::Matrix);
    if (!p || count < 1 || count > p->arraySize) return false;
    p->floats.resize(static_cast<size_t>(count) * 16);
    for (int i = 0; i < count; ++i) std::memcpy(&p->floats[static_cast<size_t>(i) * 16], &values[i][0][0], 16 * sizeof(float));
    Changed(*p);
    return true;
}

bool Effect::SetVector(std::string_view name, const glm::vec4& value) {
    Parameter* p = FindParameter(name, Kind::Vector);
    if (!p) return false;
    p->floats = {value.x, value.y, value.z, value.w};
    Changed(*p);
    return true;
}

bool Effect::SetInt(std::string_view name, int value) {
    Parameter* p = FindParameter(name, Kind::Int);
    if (!p) return false;
    p->intValue = value;
    Changed(*p);
    return true;
}

bool Effect::SetTexture(std::string_view name, const Texture* texture) {
    Parameter* p = FindParameter(name, Kind::Texture);
    if (!p) return false;
    p->texture = texture;
    Changed(*p);
    return true;
}

// An int uniform counts only once it has been set, because until then the 0 stored here need not
// be the shader's value.
bool Effect::GetInt(std::string_view name, int* value) const {
    for (const Parameter& p : m_parameters) {
        if (p.name == name && (p.kind == Kind::FileInt || (p.kind == Kind::Int && p.version != 0))) {
            *value = p.intValue;
            return true;
        }
    }
    return false;
}

// Writes to the program in use, so the binding must belong to the active pass or the one BeginPass
// is starting.
void Effect::Upload(Binding& binding, const Parameter& parameter) {
    binding.uploaded = parameter.version;
    switch (parameter.kind) {
        case Kind::Matrix: {
            const int count = std::min(binding.arraySize, static_cast<int>(parameter.floats.size() / 16));
            glUniformMatrix4fv(binding.location, count, GL_FALSE, parameter.floats.data());
            break;
        }
        case Kind::Vector: {
            const float* v = parameter.floats.data();
            switch (binding.glType) {
                case GL_FLOAT: glUniform1f(binding.location, v[0]); break;
                case GL_FLOAT_VEC2: glUniform2f(binding.location, v[0], v[1]); break;
                case GL_FLOAT_VEC3: glUniform3f(binding.location, v[0], v[1], v[2]); break;
                default: glUniform4f(binding.location, v[0], v[1], v[2], v[3]); break;
            }
            break;
        }
        case Kind::Int:
        case Kind::FileInt: glUniform1i(binding.location, parameter.intValue); break;
        case Kind::Texture:
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(binding.textureUnit));
            glBindTexture(TextureTarget(binding.glType), parameter.texture ? parameter.texture->GetHandle() : 0);
            // Back to unit 0, so that later code binding a texture without choosing a unit does
            // not land on this one.
            glActiveTexture(GL_TEXTURE0);
            break;
    }
}

// Choose the technique before this call: BeginPass looks it up again, and the count returned here
// would not follow a change.
int Effect::Begin() {
    m_begun = true;
    return static_cast<int>(m_techniques[static_cast<size_t>(m_technique)].passes.size());
}

bool Effect::BeginPass(int pass) {
    if (!m_begun) return false;
    std::vector<Pass>& passes = m_techniques[static_cast<size_t>(m_technique)].passes;
    if (pass < 0 || pass >= static_cast<int>(passes.size())) return false;
    Pass& active = passes[static_cast<size_t>(pass)];
    glUseProgram(active.program.Get());
    for (Binding& binding : active.bindings) {
        const Parameter& parameter = m_parameters[static_cast<size_t>(binding.parameter)];
        // Texture units are shared by everything that draws: bind every time.
        const bool textureBinding = parameter.kind == Kind::Texture;
        // Version 0 was never set and is skipped. If this program last got version 5 and the
        // parameter is now at 7, it is uploaded.
        if (parameter.version != 0 && (textureBinding || binding.uploaded != parameter.version))
            Upload(binding, parameter);
    }
    m_activePass = &active;
    return true;
}

// The program stays in use, but setters now only record their values until the next BeginPass.
void Effect::EndPass() { m_activePass = nullptr; }

void Effect::End() {
    m_activePass = nullptr;
    m_begun = false;
    glUseProgram(0);
}

}  // namespace astar::render
