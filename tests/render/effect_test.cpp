// Effect files: parsing, compiling, the errors a user sees, macros and the
// file's integers, and parameters reaching the shaders.
#include <gtest/gtest.h>

#include <fstream>

#include "effect.h"
#include "frame_pass.h"
#include "gl_test_context.h"
#include "platform/gl_api.h"
#include "shell/lh_math.h"
#include "texture.h"

namespace astar::render::test {
namespace {

// A technique "Flat" drawing the quad at location 0 through uMatrix in uColor.
const char* const kFlatEffect = R"(// test effect
@default PALETTE 4
@int PALETTE_SIZE PALETTE
@common
uniform vec4 uColor;
uniform mat4 uMatrix;
uniform mat4 uPalette[PALETTE];
@technique Flat
@pass P0
@vertex
layout(location = 0) in vec3 inPosition;
void main() { gl_Position = uPalette[int(inPosition.z)] * uMatrix * vec4(inPosition, 1.0); }
@fragment
out vec4 outColor;
void main() { outColor = uColor; }
@technique Halves
@pass Left
@vertex
layout(location = 0) in vec3 inPosition;
void main() { gl_Position = vec4(inPosition, 1.0); }
@fragment
out vec4 outColor;
void main() { if (gl_FragCoord.x >= 32.0) discard; outColor = uColor; }
@pass Right
@vertex
layout(location = 0) in vec3 inPosition;
void main() { gl_Position = vec4(inPosition, 1.0); }
@fragment
out vec4 outColor;
void main() { if (gl_FragCoord.x < 32.0) discard; outColor = vec4(0.0, 0.0, 1.0, 1.0); }
)";

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot stand in a function
// that returns one. A failed compile therefore gives back null, and each caller has to assert the
// pointer before using it.
std::unique_ptr<Effect> Flat(const std::vector<EffectMacro>& macros = {}) {
    std::string error;
    std::unique_ptr<Effect> effect = Effect::FromText(kFlatEffect, "flat.fx", macros, &error);
    EXPECT_TRUE(effect) << error;
    return effect;
}

// A 64 x 64 target and the quad (-1, -1) .. (1, 1) at location 0.
class EffectDrawTest : public ::testing::Test {
protected:
    // The vertex array records the buffer and the attribute layout, so DrawQuad has to bind
    // nothing else. The target must be bound before ClearFrame, or the clear would go to another
    // framebuffer. The depth test is turned off last, so later quads at the same depth still draw
    // over earlier ones.
    void SetUp() override {
        glGenVertexArrays(1, &m_vertexArray);
        glGenBuffers(1, &m_buffer);
        glBindVertexArray(m_vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        // Four corners in triangle strip order: bottom left, bottom right, top left, top right.
        // Their z is 0, so the Flat vertex shader picks uPalette[0] and a test needs to set just
        // that one matrix.
        const float quad[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
        m_target.Bind();
        ClearFrame(64, 64);
        glDisable(GL_DEPTH_TEST);
    }
    // Runs before the members are destroyed, so m_target still exists here and deletes its own GL
    // objects afterwards.
    void TearDown() override {
        glDeleteBuffers(1, &m_buffer);
        glDeleteVertexArrays(1, &m_vertexArray);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void DrawQuad() {
        glBindVertexArray(m_vertexArray);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
    }
    // Follows the order the effect expects: Begin gives the number of passes, each pass is opened,
    // drawn and closed, and End comes last. It returns void because ASSERT_TRUE needs that.
    void DrawAllPasses(Effect& effect) {
        const int passes = effect.Begin();
        for (int i = 0; i < passes; ++i) {
            ASSERT_TRUE(effect.BeginPass(i));
            DrawQuad();
            effect.EndPass();
        }
        effect.End();
    }
    Image Read() { return m_target.Read(); }

    // Built with the fixture, before SetUp runs. Its constructor already calls GL, so a context
    // must be current before a test of this class is created.
    OffscreenTarget m_target{64, 64};
    GLuint m_vertexArray = 0, m_buffer = 0;
};

// The colour ClearFrame leaves behind, which the tests expect wherever no quad was drawn.
const Pixel kSky{63, 175, 255};

struct ParseCase {
    const char* name;
    const char* text;
    // The beginning of the expected message, not all of it. The case with two vertex shaders, for
    // instance, stops in the middle of the sentence.
    const char* error;
};

TEST(EffectFile, MistakesAreReportedWithTheFileAndLine) {
    const ParseCase cases[] = {
        {"unknown directive", "@technique T\n@shader\n", "bad.fx:2: unknown directive @shader"},
        {"text outside a section", "// fine\nvoid main() {}\n", "bad.fx:2: text outside a GLSL section"},
        {"pass outside a technique", "@pass P\n", "bad.fx:1: @pass outside a technique"},
        {"shader outside a pass", "@technique T\n@vertex\n", "bad.fx:2: @vertex outside a pass"},
        {"technique without a name", "@technique\n", "bad.fx:1: @technique needs one name"},
        {"technique twice", "@technique T\n@technique T\n", "bad.fx:2: technique \"T\" is defined twice"},
        {"two vertex shaders", "@technique T\n@pass P\n@vertex\n@vertex\n", "bad.fx:4: pass \"P\" has two vertex"},
        {"pass without fragment", "@technique T\n@pass P\n@vertex\nvoid main() {}\n",
         "bad.fx: technique \"T\", pass \"P\" needs both a @vertex and a @fragment shader"},
        {"no technique", "@common\nuniform vec4 c;\n", "bad.fx: no technique"},
        {"default without value", "@default NAME\n", "bad.fx:1: @default needs a name and a value"},
    };
    for (const ParseCase& c : cases) {
        EffectSource source;
        std::string error;
        EXPECT_FALSE(ParseEffectSource(c.text, "bad.fx", &source, &error)) << c.name;
        // rfind with start 0 can match only at the very beginning, so this is a prefix test: 0
        // means the message starts with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }
}

TEST(EffectFile, ShadersKeepTheFilesLineNumbers) {
    EffectSource source;
    std::string error;
    ASSERT_TRUE(ParseEffectSource(kFlatEffect, "flat.fx", &source, &error)) << error;
    const std::string vertex = AssembleShader(source, ResolveMacros(source, {}), source.techniques[0].passes[0],
                                              ShaderStage::Vertex);
    // The order is fixed: GLSL wants #version before anything but comments and blanks, and the
    // macros must be defined before the common section, which uses PALETTE as an array size.
    const std::string head = std::string(front::GlslVersionPrologue()) + "#define PALETTE 4\n#line 5\nuniform vec4 uColor;";
    EXPECT_EQ(vertex.rfind(head, 0), 0u) << vertex;
    EXPECT_NE(vertex.find("#line 11\nlayout(location = 0) in vec3 inPosition;"), std::string::npos) << vertex;
}

TEST(EffectFile, ADefaultsValueIsTheRestOfItsLineAndTheCallersMacrosComeFirst) {
    EffectSource source;
    std::string error;
    ASSERT_TRUE(ParseEffectSource("@default SCALE (2.0 * 0.5)  \n@default BONES 4\n@technique T\n", "m.fx", &source,
                                  &error))
        << error;
    // The caller's BONES replaces the file's default of 4 instead of standing beside it, so two
    // caller macros and two defaults give three entries. EXTRA shows that an empty value is kept,
    // and SCALE that spaces inside a value stay while those at the end of the line go.
    const std::vector<EffectMacro> macros = ResolveMacros(source, {{"BONES", "2"}, {"EXTRA", ""}});
    ASSERT_EQ(macros.size(), 3u);
    EXPECT_EQ(macros[0].name + "=" + macros[0].value, "BONES=2");
    EXPECT_EQ(macros[1].name + "=" + macros[1].value, "EXTRA=");
    EXPECT_EQ(macros[2].name + "=" + macros[2].value, "SCALE=(2.0 * 0.5)");
}

TEST(Effect, AMissingFileIsAnErrorNamingTheFile) {
    std::string error;
    EXPECT_FALSE(Effect::Load(ScratchDir() + "/no-such.fx", {}, &error));
    EXPECT_EQ(error.rfind(ScratchDir() + "/no-such.fx: cannot open the effect file", 0), 0u) << error;
}

TEST(Effect, ACompileErrorNamesFileTechniqueAndPassAndGivesTheCompilerLog) {
    const std::string path = ScratchDir() + "/broken.fx";
    // The stream is a temporary and is destroyed at the end of this statement, which flushes and
    // closes the file before Load opens it.
    std::ofstream(path) << "@technique Broken\n@pass P0\n@vertex\n"
                           "layout(location = 0) in vec3 p;\nvoid main() { gl_Position = vec4(p, 1.0); }\n"
                           "@fragment\nout vec4 c;\nvoid main() {\n    c = undeclaredThing;\n}\n";
    std::string error;
    EXPECT_FALSE(Effect::Load(path, {}, &error));
    EXPECT_EQ(error.rfind(path + ": technique \"Broken\", pass \"P0\": the fragment shader does not compile:\n", 0), 0u)
        << error;
    EXPECT_NE(error.find("undeclaredThing"), std::string::npos) << error;  // the compiler's own words
    EXPECT_NE(error.find("0:9("), std::string::npos) << "the log points at line 9 of the file: " << error;
}

TEST(Effect, ALinkErrorGivesTheLinkerLog) {
    std::string error;
    // The fragment shader calls a function that nothing defines.
    const char* text = "@technique T\n@pass P\n@vertex\nvoid main() { gl_Position = vec4(0.0); }\n"
                       "@fragment\nout vec4 c;\nvec4 Shade();\nvoid main() { c = Shade(); }\n";
    // Each shader compiles by itself, since Shade is declared, so the error can appear only when
    // the two are linked.
    EXPECT_FALSE(Effect::FromText(text, "link.fx", {}, &error));
    EXPECT_EQ(error.rfind("link.fx: technique \"T\", pass \"P\": the shaders do not link:\n", 0), 0u) << error;
    // The message must be longer than its fixed heading, which shows that the linker's log was
    // added without depending on the driver's wording.
    EXPECT_GT(error.size(), std::string("link.fx: technique \"T\", pass \"P\": the shaders do not link:\n").size());
}

TEST(Effect, AFileIntegerMustBeANumberOrAMacroWithANumber) {
    std::string error;
    // LARGE is not a number, and neither the file nor the caller defines a macro of that name. The
    // whole message is compared here, with the line of the @int.
    EXPECT_FALSE(Effect::FromText("@int SIZE LARGE\n@technique T\n", "ints.fx", {}, &error));
    EXPECT_EQ(error, "ints.fx:1: @int SIZE: \"LARGE\" is neither a number nor a macro whose value is a number");
}

// PALETTE_SIZE is declared through PALETTE, so one macro changes both the integer the program
// reads and the array size in the shader. If only one followed it, callers would fill the palette
// with the wrong number of matrices.
TEST(Effect, MacrosOverrideTheFilesDefaultsInShadersAndIntegers) {
    std::unique_ptr<Effect> standard = Flat();
    std::unique_ptr<Effect> larger = Flat({{"PALETTE", "6"}});
    ASSERT_TRUE(standard && larger);
    int size = 0;
    ASSERT_TRUE(standard->GetInt("PALETTE_SIZE", &size));
    EXPECT_EQ(size, 4);
    ASSERT_TRUE(larger->GetInt("PALETTE_SIZE", &size));
    EXPECT_EQ(size, 6);
    // Six matrices, as many as the largest call below asks for, so each count given stays inside
    // the vector.
    const std::vector<Matrix4> palette(6, Matrix4(1.0f));
    EXPECT_TRUE(standard->SetMatrixArray("uPalette", palette.data(), 4));
    // Five matrices do not fit an array of four; the call must refuse them and not set the first
    // four.
    EXPECT_FALSE(standard->SetMatrixArray("uPalette", palette.data(), 5));
    EXPECT_TRUE(larger->SetMatrixArray("uPalette", palette.data(), 6));
}

// A setter answers false when no parameter has the name or when the parameter has another type.
// Callers can therefore notice a misspelt name, which would otherwise only show as a wrong
// picture.
TEST(Effect, ParametersAreFoundByNameAndType) {
    std::unique_ptr<Effect> effect = Flat();
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->SetVector("uColor", glm::vec4(1.0f)));
    EXPECT_TRUE(effect->SetMatrix("uMatrix", Matrix4(1.0f)));
    EXPECT_FALSE(effect->SetVector("uColour", glm::vec4(1.0f))) << "unknown name";
    EXPECT_FALSE(effect->SetMatrix("uColor", Matrix4(1.0f))) << "a vector is not a matrix";
    EXPECT_FALSE(effect->SetTexture("uMatrix", nullptr)) << "a matrix is not a texture";
    EXPECT_FALSE(effect->SetInt("uColor", 3));
    int value = 0;
    EXPECT_FALSE(effect->GetInt("NOT_THERE", &value));
}

// The file's first technique is the current one from the start. A failed SetTechnique must leave
// the last good choice, here Halves, and names are compared with their case.
TEST(Effect, AnUnknownTechniqueLeavesTheCurrentOne) {
    std::unique_ptr<Effect> effect = Flat();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetTechnique(), "Flat");
    EXPECT_TRUE(effect->SetTechnique("Halves"));
    EXPECT_FALSE(effect->SetTechnique("Skinning20"));
    EXPECT_EQ(effect->GetTechnique(), "Halves");
    EXPECT_TRUE(effect->HasTechnique("Flat"));
    EXPECT_FALSE(effect->HasTechnique("flat"));
}

TEST_F(EffectDrawTest, MatricesReachTheShaderAsRowVectorMatricesAppliedInOrder) {
    std::unique_ptr<Effect> effect = Flat();
    ASSERT_TRUE(effect);
    const Matrix4 identity(1.0f);
    ASSERT_TRUE(effect->SetMatrixArray("uPalette", &identity, 1));
    // Scale by 0.5, then move by (0.5, 0.5): the quad covers the top right quarter.
    using namespace front;
    // With row vectors the left matrix acts first: x from -1..1 becomes -0.5..0.5 and then 0..1,
    // which is columns 32 to 63, and y gives rows 0 to 31 from the top. In the other order the
    // quad would cover -0.25..0.75, about columns 24 to 55, and the point (61, 2) would stay sky.
    ASSERT_TRUE(effect->SetMatrix("uMatrix", MatrixMultiply(MatrixScaling(0.5f, 0.5f, 1.0f),
                                                            MatrixTranslation(0.5f, 0.5f, 0.0f))));
    ASSERT_TRUE(effect->SetVector("uColor", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)));
    DrawAllPasses(*effect);
    const Image image = Read();
    EXPECT_EQ(ChannelDistance(image.At(61, 2), Pixel{255, 0, 0}), 0) << Describe(image.At(61, 2));
    // This point and (29, 34) lie just inside and just outside the quad's lower left corner at the
    // centre of the target, so a small error in scale or place is noticed.
    EXPECT_EQ(ChannelDistance(image.At(34, 29), Pixel{255, 0, 0}), 0) << Describe(image.At(34, 29));
    EXPECT_EQ(ChannelDistance(image.At(29, 34), kSky), 0) << Describe(image.At(29, 34));
    EXPECT_EQ(ChannelDistance(image.At(2, 61), kSky), 0) << Describe(image.At(2, 61));
}

// Both quads are drawn in one pass with new values between them. The first lands on columns 0 to
// 31 and the second on 32 to 63. If values were sent only by BeginPass, the second quad would
// repeat the first one's place and colour.
TEST_F(EffectDrawTest, AValueSetDuringAPassTakesEffectAtOnce) {
    std::unique_ptr<Effect> effect = Flat();
    ASSERT_TRUE(effect);
    const Matrix4 identity(1.0f);
    ASSERT_TRUE(effect->SetMatrixArray("uPalette", &identity, 1));
    using namespace front;
    ASSERT_EQ(effect->Begin(), 1);
    ASSERT_TRUE(effect->BeginPass(0));
    effect->SetMatrix("uMatrix", MatrixMultiply(MatrixScaling(0.5f, 1, 1), MatrixTranslation(-0.5f, 0, 0)));
    effect->SetVector("uColor", glm::vec4(1, 0, 0, 1));
    DrawQuad();
    effect->SetMatrix("uMatrix", MatrixMultiply(MatrixScaling(0.5f, 1, 1), MatrixTranslation(0.5f, 0, 0)));
    effect->SetVector("uColor", glm::vec4(0, 1, 0, 1));
    DrawQuad();
    effect->EndPass();
    effect->End();
    const Image image = Read();
    EXPECT_EQ(ChannelDistance(image.At(10, 32), Pixel{255, 0, 0}), 0) << Describe(image.At(10, 32));
    EXPECT_EQ(ChannelDistance(image.At(54, 32), Pixel{0, 255, 0}), 0) << Describe(image.At(54, 32));
}

TEST_F(EffectDrawTest, EveryPassRunsAndEveryProgramGetsASharedParameter) {
    std::unique_ptr<Effect> effect = Flat();
    ASSERT_TRUE(effect);
    // Set once, used by the programs of both techniques.
    ASSERT_TRUE(effect->SetVector("uColor", glm::vec4(1, 1, 0, 1)));
    ASSERT_TRUE(effect->SetTechnique("Halves"));
    ASSERT_EQ(effect->Begin(), 2);
    // Closes the Begin that was made only to read the number of passes, since DrawAllPasses starts
    // with its own.
    effect->End();
    DrawAllPasses(*effect);
    Image image = Read();
    // Left discards from column 32 on and Right discards below it, so each point is coloured by
    // one pass. A skipped pass would leave sky there.
    EXPECT_EQ(ChannelDistance(image.At(10, 32), Pixel{255, 255, 0}), 0) << "pass Left: " << Describe(image.At(10, 32));
    EXPECT_EQ(ChannelDistance(image.At(54, 32), Pixel{0, 0, 255}), 0) << "pass Right: " << Describe(image.At(54, 32));

    // Removes the picture of Halves, so that the yellow found at the centre below can come only
    // from the Flat pass.
    ClearFrame(64, 64);
    const Matrix4 identity(1.0f);
    ASSERT_TRUE(effect->SetTechnique("Flat"));
    ASSERT_TRUE(effect->SetMatrixArray("uPalette", &identity, 1));
    ASSERT_TRUE(effect->SetMatrix("uMatrix", identity));
    DrawAllPasses(*effect);
    image = Read();
    EXPECT_EQ(ChannelDistance(image.At(32, 32), Pixel{255, 255, 0}), 0) << "Flat: " << Describe(image.At(32, 32));
}

// Checks the names the effect file and its callers must agree on. A parameter renamed in the file
// makes its setter return false here.
TEST(TroupeEffect, HasTheSceneTechniqueWithItsParametersAndThePaletteSize) {
    std::string error;
    std::unique_ptr<Effect> effect = Effect::Load(MediaDir() + "/Troupe.fx", {}, &error);
    ASSERT_TRUE(effect) << error;
    ASSERT_TRUE(effect->SetTechnique("RenderScene"));
    EXPECT_TRUE(effect->SetMatrix("g_mWorld", Matrix4(1.0f)));
    EXPECT_TRUE(effect->SetMatrix("g_mViewProj", Matrix4(1.0f)));
    EXPECT_TRUE(effect->SetVector("lhtDir", glm::vec4(0, 1, 0, 1)));
    // A null texture is accepted because the parameter is a texture; the same null was refused for
    // uMatrix above. The answer tells whether name and type fit, not whether a texture was given.
    EXPECT_TRUE(effect->SetTexture("g_txScene", nullptr));
    int size = 0;
    ASSERT_TRUE(effect->GetInt("MATRIX_PALETTE_SIZE", &size));
    EXPECT_EQ(size, 35);

    // The macro passed in has a different name from the integer read back. The integer must take
    // its value from that macro, so 26 replaces the default of 35.
    std::unique_ptr<Effect> smaller = Effect::Load(MediaDir() + "/Troupe.fx", {{"MATRIX_PALETTE_SIZE_DEFAULT", "26"}}, &error);
    ASSERT_TRUE(smaller) << error;
    ASSERT_TRUE(smaller->GetInt("MATRIX_PALETTE_SIZE", &size));
    EXPECT_EQ(size, 26);
}

}  // namespace
}  // namespace astar::render::test
