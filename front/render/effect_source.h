#pragma once
// The text of an effect file, parsed but not compiled (no GL here).
//
// Format, one directive a line, a directive starting in the first column:
//
//   // comment                 (outside GLSL sections; blank lines too)
//   @default NAME VALUE        a macro used unless the caller defines NAME
//                              (VALUE: the rest of the line)
//   @int NAME VALUE            an integer parameter read with Effect::GetInt;
//                              VALUE is a number or the name of a macro
//   @common                    GLSL put in front of every shader of the file
//   @technique NAME
//   @pass NAME                 a pass of the technique above
//   @vertex                    the pass's vertex shader (GLSL 3.30 core; ES 3.00 in a browser)
//   @fragment                  the pass's fragment shader
//   @end                       closes a GLSL section (optional)
//
// A GLSL section runs from the line after its directive to the next
// directive. Every shader is the GLSL version prologue (platform/gl_api.h),
// then one #define per macro, then the @common sections, then the stage's own
// text; #line directives keep the compiler's line numbers equal to the lines
// of the file.

#include <string>
#include <vector>

namespace astar::render {

struct EffectMacro {
    std::string name;
    std::string value;
};

struct EffectSection {
    std::string text;
    int firstLine = 0;  // file line of the section's first text line (1-based)
};

struct EffectPassSource {
    std::string name;
    EffectSection vertex;
    EffectSection fragment;
    bool hasVertex = false;
    bool hasFragment = false;
};

struct EffectTechniqueSource {
    std::string name;
    std::vector<EffectPassSource> passes;
};

struct EffectIntSource {
    std::string name;
    std::string value;  // number or macro name, resolved at load
    int line = 0;
};

struct EffectSource {
    std::vector<EffectMacro> defaults;
    std::vector<EffectIntSource> ints;
    std::vector<EffectSection> common;
    std::vector<EffectTechniqueSource> techniques;
};

// Parses text read from fileName (used only in messages). On failure returns
// false and sets *error to "fileName:line: what is wrong".
bool ParseEffectSource(const std::string& text, const std::string& fileName, EffectSource* out, std::string* error);

// The caller's macros, then the file's defaults that the caller left out.
std::vector<EffectMacro> ResolveMacros(const EffectSource& source, const std::vector<EffectMacro>& macros);

enum class ShaderStage { Vertex, Fragment };

// The complete GLSL of one stage of one pass.
std::string AssembleShader(const EffectSource& source, const std::vector<EffectMacro>& resolvedMacros,
                           const EffectPassSource& pass, ShaderStage stage);

}  // namespace astar::render
