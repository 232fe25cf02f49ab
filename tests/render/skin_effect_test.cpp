// The GL skinning backend's effects, textures and buffers on their own:
// compile errors with the compiler's log, the palette size from the macro,
// and meshes it refuses to upload.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "anim/troupe.h"
#include "anim/troupe_allocate_hierarchy.h"
#include "gl_test_context.h"
#include "skin_backend.h"
#include "skin_effect.h"
#include "skin_mesh_buffer.h"

namespace astar::render::test {
namespace {

namespace anim = front::anim;

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an empty
// string, which WriteEffectVariant then reports because its search text is not found.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Troupe.fx with `from` replaced by `to` in the copy at ScratchDir()/name.
std::string WriteEffectVariant(const std::string& name, const std::string& from, const std::string& to) {
    std::string text = ReadFile(MediaDir() + "/Troupe.fx");
    const size_t at = text.find(from);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. The test runs on, so the check below must keep replace() from throwing on npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    const std::string path = ScratchDir() + "/" + name;
    // The temporary stream closes at the end of this statement, so the copy is complete on disk
    // before its path is handed back.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(SkinEffect, ShaderThatDoesNotCompileIsReportedWithFileTechniqueAndLog) {
    // The copy differs by one semicolon, dropped after the gl_Position assignment. The search text
    // runs over several lines to the closing brace, and only its first occurrence in the file is
    // changed.
    const std::string path = WriteEffectVariant(
        "broken_skinning.fx", "    gl_Position = g_mViewProj * vec4(world, 1.0);\n    vTexCoord = inTexCoord;\n}",
        "    gl_Position = g_mViewProj * vec4(world, 1.0)\n    vTexCoord = inTexCoord;\n}");
    GlSkinningBackend backend;
    std::string error;
    EXPECT_EQ(backend.CreateEffect(path, {{"MATRIX_PALETTE_SIZE_DEFAULT", "35"}}, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("Skinning20"), std::string::npos) << error;
    EXPECT_NE(error.find("vertex shader does not compile"), std::string::npos) << error;
    EXPECT_NE(error.find("error"), std::string::npos) << "the compiler's log: " << error;

    // The troupe's set-up fails with that message.
    anim::CTroupe troupe;
    anim::CTroupeAllocateHierarchy allocator;
    EXPECT_TRUE(anim::Failed(troupe.Setup(&backend, MediaDir() + "/tiny_4anim.x", path, &allocator)));
    // The whole text must match, so Setup has to pass on the backend's message with nothing added
    // or cut.
    EXPECT_EQ(troupe.GetLastError(), error);
    EXPECT_FALSE(troupe.IsSetUp());
}

TEST(SkinEffect, MissingEffectFileNamesIt) {
    GlSkinningBackend backend;
    std::string error;
    const std::string path = ScratchDir() + "/no_such_effect.fx";
    EXPECT_EQ(backend.CreateEffect(path, {}, &error), nullptr);
    // rfind with position 0 can match only at the very start, so this asks that the message begins
    // with the path.
    EXPECT_EQ(error.rfind(path, 0), 0u) << error;
}

// The macros go to CreateEffect unchanged; expected is the palette size the effect must then
// report.
struct PaletteCase {
    const char* name;
    std::vector<anim::EffectMacro> macros;
    int expected;
};

class SkinEffectPalette : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(SkinEffectPalette, PaletteSizeAndArrayFollowTheMacro) {
    GlSkinningBackend backend;
    std::string error;
    std::shared_ptr<anim::SkinEffect> effect = backend.CreateEffect(MediaDir() + "/Troupe.fx", GetParam().macros, &error);
    ASSERT_NE(effect, nullptr) << error;
    int size = 0;
    ASSERT_TRUE(effect->GetInt("MATRIX_PALETTE_SIZE", &size));
    EXPECT_EQ(size, GetParam().expected);
    // One matrix more than the palette, so that the oversized call below has real memory behind it
    // even if it were accepted: for a palette of 12 there are 13.
    std::vector<Matrix4> palette(static_cast<size_t>(size) + 1, Matrix4(1.0f));
    EXPECT_TRUE(effect->SetMatrixArray("amPalette", palette.data(), static_cast<std::uint32_t>(size)));
    EXPECT_FALSE(effect->SetMatrixArray("amPalette", palette.data(), static_cast<std::uint32_t>(size) + 1))
        << "the shader's array holds exactly the palette";
    EXPECT_TRUE(effect->SetTechnique("Skinning11"));
    EXPECT_TRUE(effect->SetTechnique("Skinning20"));
    EXPECT_FALSE(effect->SetTechnique("Skinning30"));
    EXPECT_TRUE(effect->SetInt("CurNumBones", 3));
    // The refused array and the unknown technique above must not leave a GL error behind either.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Given35 and the case without a macro both end at 35, so only Given12 shows that the macro's
// value reaches the shader and not just the file's default.
INSTANTIATE_TEST_SUITE_P(
    Macros, SkinEffectPalette,
    ::testing::Values(PaletteCase{"Given35", {{"MATRIX_PALETTE_SIZE_DEFAULT", "35"}}, 35},
                      PaletteCase{"NoneGivenFileDefault", {}, 35},
                      PaletteCase{"Given12", {{"MATRIX_PALETTE_SIZE_DEFAULT", "12"}}, 12}),
    [](const ::testing::TestParamInfo<PaletteCase>& param) { return std::string(param.param.name); });

TEST(SkinEffect, MissingTextureIsNullWithItsPath) {
    GlSkinningBackend backend;
    std::string error;
    const std::string path = ScratchDir() + "/no_such_skin.png";
    EXPECT_EQ(backend.CreateTexture(path, &error), nullptr);
    EXPECT_EQ(error.rfind(path, 0), 0u) << error;
    EXPECT_NE(backend.CreateTexture(MediaDir() + "/tiny_skin.png", &error), nullptr) << error;
}

// The smallest mesh that uploads: three equal vertices, each with full weight on its first
// influence, and one subset for the one face. The refusal cases start from it and spoil one thing
// each, so the reason reported can come only from that change.
anim::SkinnedMesh OneTriangle() {
    anim::SkinnedMesh mesh;
    anim::SkinnedVertex v{};
    v.weights[0] = 1.0f;
    mesh.vertices.assign(3, v);
    mesh.indices = {0, 1, 2};
    mesh.subsets.push_back({0, 1, 0, 3});
    return mesh;
}

// spoil is a plain function pointer, so the lambdas given for it must not capture anything.
struct BadMeshCase {
    const char* name;
    void (*spoil)(anim::SkinnedMesh&);
    const char* reason;
};

class SkinMeshUpload : public ::testing::TestWithParam<BadMeshCase> {};

TEST_P(SkinMeshUpload, MeshThatPointsOutsideItselfIsRefused) {
    anim::SkinnedMesh mesh = OneTriangle();
    GetParam().spoil(mesh);
    std::string error;
    EXPECT_EQ(GlSkinMeshBuffer::Upload(mesh, &error), nullptr);
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// With three vertices the last valid index is 2, so 3 is the first one past the end. A fourth
// index leaves a face with one corner, and a face count of 2 asks for one face more than the mesh
// has.
INSTANTIATE_TEST_SUITE_P(
    Spoilt, SkinMeshUpload,
    ::testing::Values(BadMeshCase{"Empty", [](anim::SkinnedMesh& m) { m.indices.clear(); }, "no vertices or no faces"},
                      BadMeshCase{"IndexPastTheVertices", [](anim::SkinnedMesh& m) { m.indices[2] = 3; },
                                  "index 3 is past its 3 vertices"},
                      BadMeshCase{"PartFace", [](anim::SkinnedMesh& m) { m.indices.push_back(0); },
                                  "not a multiple of three"},
                      BadMeshCase{"SubsetPastTheFaces", [](anim::SkinnedMesh& m) { m.subsets[0].faceCount = 2; },
                                  "subset 0 runs past its 1 faces"}),
    [](const ::testing::TestParamInfo<BadMeshCase>& param) { return std::string(param.param.name); });

TEST(SkinMeshUploadValid, ATriangleUploadsAndAGroupItLacksDrawsNothing) {
    std::string error;
    std::unique_ptr<GlSkinMeshBuffer> buffer = GlSkinMeshBuffer::Upload(OneTriangle(), &error);
    ASSERT_NE(buffer, nullptr) << error;
    EXPECT_EQ(buffer->GetVertexCount(), 3u);
    // The triangle's only subset is number 0. Asking for number 1 must be harmless: no face
    // counted and no GL error.
    buffer->DrawSubset(1);
    EXPECT_EQ(buffer->GetFacesDrawn(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace astar::render::test
