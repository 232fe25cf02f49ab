#pragma once
// Compiling and linking GLSL programs with the compiler's log on failure.

#include "platform/gl_api.h"

#include <string>

namespace astar::render {

// Compiles both stages and links them. On failure returns 0 and sets *error
// to "the vertex shader does not compile:\n<log>" (or fragment, or "the
// shaders do not link:\n<log>"); the caller adds where the sources came from.
GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* error);
// The same for shader texts without a version line: each is compiled after
// the platform's GLSL version prologue (platform/gl_api.h).
GLuint BuildProgramAfterPrologue(const char* vertexBody, const char* fragmentBody, std::string* error);

// Owns one GL object name; deletes it through the given function.
template <void (*Delete)(GLuint)>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint name) : m_name(name) {}
    ~GlName() { Reset(); }
    GlName(GlName&& other) noexcept : m_name(other.m_name) { other.m_name = 0; }
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            Reset();
            m_name = other.m_name;
            other.m_name = 0;
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    GLuint Get() const { return m_name; }
    explicit operator bool() const { return m_name != 0; }
    void Reset() {
        if (m_name) Delete(m_name);
        m_name = 0;
    }

private:
    GLuint m_name = 0;
};

void DeleteProgram(GLuint name);
void DeleteBuffer(GLuint name);
void DeleteVertexArray(GLuint name);
void DeleteTexture(GLuint name);

using GlProgram = GlName<DeleteProgram>;
using GlBuffer = GlName<DeleteBuffer>;
using GlVertexArray = GlName<DeleteVertexArray>;
using GlTexture = GlName<DeleteTexture>;

// A fresh buffer or vertex array name, owned.
GlBuffer MakeBuffer();
GlVertexArray MakeVertexArray();

}  // namespace astar::render
