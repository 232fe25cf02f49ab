// Every GLSL shader the renderer compiles starts with the platform's version
// prologue (platform/gl_api.h): a browser's GLSL ES 3.00 compiler takes no
// other first line, so a shader that carries a version of its own would
// build on the desktop and fail in the page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "debug_list_renderer.h"
#include "effect.h"
#include "gl_test_context.h"
#include "platform/gl_api.h"

namespace astar::render::test {
namespace {

std::vector<std::string> g_sources;
PFNGLSHADERSOURCEPROC g_realShaderSource = nullptr;

void GLAPIENTRY RecordShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths) {
    std::string source;
    for (GLsizei i = 0; i < count; ++i)
        source += lengths && lengths[i] >= 0 ? std::string(strings[i], static_cast<size_t>(lengths[i])) : strings[i];
    g_sources.push_back(source);
    g_realShaderSource(shader, count, strings, lengths);
}

// glShaderSource is libepoxy's function pointer: the test puts a recorder in
// its place for the length of one test.
class ShaderPrologueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pointer starts as a resolver that calls through the pointer
        // again; the first call sets the real function.
        const GLuint probe = glCreateShader(GL_VERTEX_SHADER);
        const char* empty = "";
        glShaderSource(probe, 1, &empty, nullptr);
        glDeleteShader(probe);
        g_sources.clear();
        g_realShaderSource = epoxy_glShaderSource;
        epoxy_glShaderSource = &RecordShaderSource;
    }
    void TearDown() override { epoxy_glShaderSource = g_realShaderSource; }
};

TEST_F(ShaderPrologueTest, EveryShaderTheRendererCompilesStartsWithTheVersionPrologue) {
    const std::string prologue = front::GlslVersionPrologue();
    ASSERT_EQ(prologue.rfind("#version ", 0), 0u);
    ASSERT_EQ(prologue.back(), '\n');

    // The effect loader's shaders (Troupe.fx, every technique and pass).
    std::string error;
    const std::unique_ptr<Effect> effect = Effect::Load(MediaDir() + "/Troupe.fx", {}, &error);
    ASSERT_TRUE(effect) << error;
    const size_t effectShaders = g_sources.size();
    EXPECT_GE(effectShaders, 2u);

    // The drawing lists' and the grid picture's own shaders.
    OffscreenTarget target(64, 64);
    target.Bind();
    DebugGrid grid;
    grid.rows = grid.columns = 2;
    grid.cellSize = 1.0f;
    grid.cells = {0, 2, 0, 0};
    grid.shapeRevision = 1;
    grid.contentRevision = 1;
    grid.rowRevisions = {1, 1};
    grid.changed = CellRect{0, 0, 2, 2};
    DebugListRenderer lists;
    const std::vector<DebugTile> tiles = {{Vector3{0.0f}, 1.0f, Rgba{1, 1, 1, 1}, false}};
    lists.Draw(tiles, {}, Matrix4{1.0f}, &grid);
    EXPECT_EQ(lists.GetError(), "");
    // Lists (vertex, fragment), grid cells and blocks (two each).
    EXPECT_EQ(g_sources.size() - effectShaders, 6u);

    for (size_t i = 0; i < g_sources.size(); ++i) {
        EXPECT_EQ(g_sources[i].rfind(prologue, 0), 0u) << "shader " << i << ":\n" << g_sources[i];
        // The prologue's version line is the only one.
        EXPECT_EQ(g_sources[i].find("#version", 1), std::string::npos) << "shader " << i << ":\n" << g_sources[i];
    }
}

}  // namespace
}  // namespace astar::render::test
