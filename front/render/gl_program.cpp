/*
 * Turns GLSL text into a linked program name, with the GL log as the error text, and supplies the
 * delete functions behind the GlName owners. Compile makes one stage, and BuildProgram links two
 * and deletes the shader objects on every path. What comes back is a bare name or 0, so the caller
 * has to wrap it in a GlProgram or delete it.
 */
#include "gl_program.h"

#include <vector>

namespace astar::render {
namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in the length and reports 0 for no log; the one zero byte
    // then makes an empty string.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

GLuint Compile(GLenum stage, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    // Null lengths: GL reads the text up to its terminating null.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // error is written unchecked, so it must point to a string.
    if (ok != GL_TRUE) {
        *error = std::string("the ") + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " shader does not compile:\n" + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* error) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) return 0;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The linked program keeps its own executable; detaching lets the deletes below free the
    // shaders now and not with the program.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        *error = "the shaders do not link:\n" + ProgramLog(program);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

GLuint BuildProgramAfterPrologue(const char* vertexBody, const char* fragmentBody, std::string* error) {
    // GLSL wants its version line first, hence the prologue in front.
    const std::string prologue = front::GlslVersionPrologue();
    return BuildProgram(prologue + vertexBody, prologue + fragmentBody, error);
}

void DeleteProgram(GLuint name) { glDeleteProgram(name); }
// GlName calls its deleter with a single name, while GL takes a count and an array.
void DeleteBuffer(GLuint name) { glDeleteBuffers(1, &name); }
void DeleteVertexArray(GLuint name) { glDeleteVertexArrays(1, &name); }
void DeleteTexture(GLuint name) { glDeleteTextures(1, &name); }

GlBuffer MakeBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return GlBuffer(name);
}

GlVertexArray MakeVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return GlVertexArray(name);
}

}  // namespace astar::render
