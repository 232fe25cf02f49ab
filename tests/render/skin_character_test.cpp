// The made character drawn by the GL skinning backend: where it stands, the
// right way up, facing its Body's direction, not inside out, lit and
// textured, animated, split into bone groups, and drawn again after the
// shared mesh is rebuilt.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "anim/anim_instance.h"
#include "skin_fixture.h"
#include "skin_mesh_buffer.h"
#include "world/body.h"

namespace astar::render::test {
namespace {

const Pixel kSky{63, 175, 255};

bool IsSky(const Pixel& p) { return ChannelDistance(p, kSky) <= 2; }

// Mean brightness of the pixels that are not the sky.
double MeanBrightness(const Image& image) {
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = image.At(x, y);
            if (IsSky(p)) continue;
            sum += (p.r + p.g + p.b) / 3.0;
            ++count;
        }
    return count ? sum / count : 0.0;
}

// Of the top tenth of the silhouette (the head): the pixels with the skin's
// warm tone and those with the hair's dark brown.
struct HeadPixels {
    int skin = 0, hair = 0;
    double skinMeanX = 0.0, hairMeanX = 0.0;
    double FaceShare() const { return skin + hair ? static_cast<double>(skin) / (skin + hair) : 0.0; }
};

HeadPixels ReadHead(const Image& image) {
    const Silhouette s = FindSilhouette(image);
    HeadPixels head;
    for (int y = s.top; y <= s.top + (s.bottom - s.top) / 10; ++y)
        for (int x = s.left; x <= s.right; ++x) {
            const Pixel p = image.At(x, y);
            if (IsSky(p)) continue;
            const int brightness = (p.r + p.g + p.b) / 3;
            if (p.r > 150 && p.r > p.b + 40) {
                ++head.skin;
                head.skinMeanX += x;
            } else if (brightness < 100 && p.r >= p.b) {
                ++head.hair;
                head.hairMeanX += x;
            }
        }
    if (head.skin) head.skinMeanX /= head.skin;
    if (head.hair) head.hairMeanX /= head.hair;
    return head;
}

TEST_F(SkinTest, StandingCharacterCoversTheSpotWhereItsBodyIsHeadUp) {
    SetUpCharacter();
    StartLoiter();
    const Image image = Draw();
    SaveScreenshot(image, "skin_loiter_front");
    const Silhouette s = FindSilhouette(image);
    ASSERT_FALSE(s.Empty()) << "nothing but the sky";
    const ScreenPoint feet = Project(Vector3(0.5f, 0.0f, 0.5f));
    const ScreenPoint head = Project(Vector3(0.5f, CharacterHeight(), 0.5f));
    // Feet on the floor at the Body, the head at the top: the right way up.
    EXPECT_NEAR(s.bottom, feet.y, 6);
    EXPECT_NEAR(s.top, head.y, 6);
    EXPECT_LE(s.left, feet.x);
    EXPECT_GE(s.right, feet.x);
    EXPECT_NEAR(s.CentreX(), feet.x, 8);
    EXPECT_GT(s.pixels, 5000);
}

TEST_F(SkinTest, CharacterFacesItsBodysDirection) {
    SetUpCharacter(nullptr, {0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, -1.0f});
    LookFromFront(0.35f);
    StartLoiter();
    const Image towards = Draw();
    SaveScreenshot(towards, "skin_facing_camera");
    m_hero->GetBody()->SetDir({0.0f, 0.0f, 1.0f});
    const Image away = Advance(0.0);
    SaveScreenshot(away, "skin_facing_away");
    m_hero->GetBody()->SetDir({1.0f, 0.0f, 0.0f});
    const Image right = Advance(0.0);
    SaveScreenshot(right, "skin_facing_right");
    m_hero->GetBody()->SetDir({-1.0f, 0.0f, 0.0f});
    const Image left = Advance(0.0);
    SaveScreenshot(left, "skin_facing_left");

    EXPECT_GT(ReadHead(towards).FaceShare(), 0.6) << "the face shows when the Body faces the camera";
    EXPECT_LT(ReadHead(away).FaceShare(), 0.3) << "the back of the head shows when the Body faces away";
    // Side on, the face is on the side the Body faces, the hair behind it.
    const HeadPixels r = ReadHead(right), l = ReadHead(left);
    ASSERT_TRUE(r.skin > 0 && r.hair > 0 && l.skin > 0 && l.hair > 0);
    EXPECT_GT(r.skinMeanX, r.hairMeanX) << "facing +x (the window's right)";
    EXPECT_LT(l.skinMeanX, l.hairMeanX) << "facing -x (the window's left)";
}

TEST_F(SkinTest, CullingRemovesOnlyFacesTurnedAwayFromTheCamera) {
    // Were the mesh inside out, culling would leave its far side showing and
    // the picture would change; with the winding right it stays the same.
    SetUpCharacter(nullptr, {0.5f, 0.0f, 0.5f}, {0.6f, 0.0f, -0.8f});
    LookFromFront(0.4f);
    StartLoiter();
    const Image culled = Draw();
    auto* buffer = dynamic_cast<GlSkinMeshBuffer*>(SkinnedContainer()->m_skinnedMesh->buffer.get());
    ASSERT_NE(buffer, nullptr);
    buffer->SetBackFaceCulling(false);
    const Image both = Draw();
    SaveScreenshot(both, "skin_both_faces");
    const Silhouette s = FindSilhouette(both);
    EXPECT_EQ(FindSilhouette(culled).pixels, s.pixels);
    EXPECT_LT(CountDifferentPixels(culled, both), s.pixels / 100) << "of " << s.pixels;
}

TEST_F(SkinTest, LightFromTheCameraBrightensTheSideItSees) {
    SetUpCharacter();
    StartLoiter();
    const Image lit = Draw();
    SetLightDirection(-GetLightDirection());
    const Image behind = Draw();
    SaveScreenshot(behind, "skin_lit_from_behind");
    EXPECT_GT(MeanBrightness(lit), MeanBrightness(behind) + 20.0);
}

TEST_F(SkinTest, TextureGivesShirtAndJeansTheirColours) {
    SetUpCharacter();
    StartLoiter();
    const Image image = Draw();
    const float h = CharacterHeight();
    // Chest at about three quarters of the height, thigh at about two fifths.
    const ScreenPoint chest = Project(Vector3(0.5f, 0.72f * h, 0.5f));
    const ScreenPoint thigh = Project(Vector3(0.52f, 0.40f * h, 0.5f));
    const Pixel shirt = image.At(chest.x, chest.y);
    const Pixel jeans = image.At(thigh.x, thigh.y);
    EXPECT_GT(shirt.r, shirt.b + 60) << "shirt " << Describe(shirt);
    EXPECT_GT(jeans.b, jeans.r + 40) << "jeans " << Describe(jeans);
}

TEST_F(SkinTest, WalkingChangesThePictureWhileTheFeetStayOnTheFloor) {
    SetUpCharacter(nullptr, {0.5f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.0f});
    StartLoiter();
    const Image standing = Draw();
    StartWalking();
    const ScreenPoint feet = Project(Vector3(0.5f, 0.0f, 0.5f));
    std::vector<Image> steps;
    for (int i = 0; i < 4; ++i) {
        steps.push_back(Advance(0.25));
        SaveScreenshot(steps.back(), "skin_walk_" + std::to_string(i));
        const Silhouette s = FindSilhouette(steps.back());
        EXPECT_NEAR(s.bottom, feet.y, 8) << "step " << i;
        EXPECT_NEAR(s.CentreX(), feet.x, 40) << "step " << i;
    }
    EXPECT_GT(CountDifferentPixels(standing, steps[0]), 500);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GT(CountDifferentPixels(steps[i - 1], steps[i]), 500) << "step " << i;
}

TEST_F(SkinTest, EveryFaceIsDrawnOncePerDraw) {
    SetUpCharacter();
    StartLoiter();
    const anim::TroupeMeshContainer* container = SkinnedContainer();
    auto* buffer = dynamic_cast<GlSkinMeshBuffer*>(container->m_skinnedMesh->buffer.get());
    ASSERT_NE(buffer, nullptr);
    const std::uint64_t before = buffer->GetFacesDrawn();
    Draw();
    EXPECT_EQ(buffer->GetFacesDrawn() - before, container->m_skinnedMesh->indices.size() / 3);
    EXPECT_EQ(buffer->GetSubsetCount(), container->m_attributeGroups);
}

// In both of the demo's views the character is small enough for a coarser
// level of detail: far fewer faces, and a picture a viewer cannot tell
// from the full mesh's (the same silhouette within a few per cent, few
// pixels of another colour).
TEST_F(SkinTest, SeenAsTheDemoSeesItACoarserLevelDrawsFewerFacesAndTheSamePicture) {
    SetUpCharacter();
    StartWalking();
    Advance(0.3);
    const anim::TroupeMeshContainer* container = SkinnedContainer();
    auto* buffer = dynamic_cast<GlSkinMeshBuffer*>(container->m_skinnedMesh->buffer.get());
    ASSERT_NE(buffer, nullptr);
    ASSERT_GT(buffer->GetLevelCount(), 1u);
    const std::uint64_t fullFaces = container->m_skinnedMesh->indices.size() / 3;
    for (const auto& [name, preset] : {std::pair{"start", front::StartView()}, std::pair{"angled", front::AngledView()}}) {
        SCOPED_TRACE(std::string(name) + " view");
        LookFrom(preset.eye, preset.lookAt);
        m_troupe->SetView(ViewProjection(), 0.0f);
        std::uint64_t before = buffer->GetFacesDrawn();
        const Image full = Draw();
        EXPECT_EQ(buffer->GetFacesDrawn() - before, fullFaces);
        m_troupe->SetView(ViewProjection(), static_cast<float>(kHeight));
        before = buffer->GetFacesDrawn();
        const Image coarse = Draw();
        SaveScreenshot(coarse, std::string("skin_detail_") + name);
        EXPECT_GT(buffer->GetDetailLevel(), 0u);
        EXPECT_LT(buffer->GetFacesDrawn() - before, fullFaces / 2);
        const Silhouette a = FindSilhouette(full);
        const Silhouette b = FindSilhouette(coarse);
        ASSERT_GT(a.pixels, 1000);
        EXPECT_NEAR(b.pixels, a.pixels, a.pixels * 0.05);
        EXPECT_LT(CountDifferentPixels(full, coarse, 48), a.pixels / 10);
    }
    m_troupe->SetView(ViewProjection(), 0.0f);
}

// The GL backend with a smaller palette in the effect: the character layer
// then splits the skin into more bone groups.
class SmallPaletteBackend : public anim::SkinningBackend {
public:
    SmallPaletteBackend(GlSkinningBackend* inner, int paletteSize) : m_inner(inner), m_size(paletteSize) {}
    std::uint32_t VertexShaderVersion() const override { return m_inner->VertexShaderVersion(); }
    std::shared_ptr<anim::SkinEffect> CreateEffect(const std::string& path, const std::vector<anim::EffectMacro>& macros,
                                                   std::string* error) override {
        std::vector<anim::EffectMacro> small;
        for (const anim::EffectMacro& m : macros)
            if (m.name != "MATRIX_PALETTE_SIZE_DEFAULT") small.push_back(m);
        small.push_back({"MATRIX_PALETTE_SIZE_DEFAULT", std::to_string(m_size)});
        return m_inner->CreateEffect(path, small, error);
    }
    std::shared_ptr<anim::SkinTexture> CreateTexture(const std::string& path, std::string* error) override {
        return m_inner->CreateTexture(path, error);
    }
    std::shared_ptr<anim::SkinMeshBuffer> UploadSkinnedMesh(const anim::SkinnedMesh& mesh, std::string* error) override {
        return m_inner->UploadSkinnedMesh(mesh, error);
    }

private:
    GlSkinningBackend* m_inner;
    int m_size;
};

TEST_F(SkinTest, ASkinSplitIntoBoneGroupsDrawsTheSamePicture) {
    SetUpCharacter();
    StartLoiter();
    // Both pictures right after a rebuild, so that both show the same pose.
    Rebuild();
    const Image whole = Advance(0.0);
    const anim::TroupeMeshContainer* container = SkinnedContainer();
    const std::uint32_t bones = container->skinInfo->GetNumBones();
    const std::uint32_t groups = container->m_attributeGroups;
    ASSERT_LT(bones, 35u);

    SmallPaletteBackend small(&m_backend, 12);
    Rebuild(&small);
    const Image split = Advance(0.0);
    SaveScreenshot(split, "skin_split_palette");
    container = SkinnedContainer();
    EXPECT_EQ(container->m_paletteEntries, 12u);
    EXPECT_GT(container->m_attributeGroups, groups) << bones << " bones in palettes of 12";
    auto* buffer = dynamic_cast<GlSkinMeshBuffer*>(container->m_skinnedMesh->buffer.get());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetFacesDrawn(), container->m_skinnedMesh->indices.size() / 3) << "every face in one draw";
    EXPECT_EQ(FindSilhouette(split).pixels, FindSilhouette(whole).pixels);
    EXPECT_LT(CountDifferentPixels(whole, split), 20);
    Rebuild(&m_backend);  // the troupe must not keep the test's backend
}

TEST_F(SkinTest, SimplerTechniqueForOldVertexShadersDrawsTheSameCharacter) {
    SetUpCharacter();
    StartLoiter();
    Rebuild();
    const Image modern = Advance(0.0);
    ASSERT_STREQ(m_troupe->GetSkinningTechnique(), "Skinning20");

    GlSkinningBackend old(anim::ShaderVersion(1, 1));
    Rebuild(&old);
    ASSERT_STREQ(m_troupe->GetSkinningTechnique(), "Skinning11");
    int palette = 0;
    ASSERT_TRUE(m_troupe->GetEffect()->GetInt("MATRIX_PALETTE_SIZE", &palette));
    EXPECT_EQ(palette, 35) << "without the macro the file's default holds";
    const Image simple = Advance(0.0);
    SaveScreenshot(simple, "skin_skinning11");
    const Silhouette a = FindSilhouette(modern), b = FindSilhouette(simple);
    EXPECT_EQ(a.pixels, b.pixels);
    // Lit per vertex instead of per pixel: close, not equal.
    EXPECT_LT(CountDifferentPixels(modern, simple, 40), a.pixels / 20);
    Rebuild(&m_backend);
}

TEST_F(SkinTest, ShellFormViewProjectionThroughTheEffectInterfaceDrawsTheSame) {
    SetUpCharacter();
    StartLoiter();
    const Image renderer = Draw();
    std::shared_ptr<anim::SkinEffect> effect = m_troupe->GetEffect();
    ASSERT_TRUE(effect->SetMatrix("g_mViewProj", ViewProjection()));
    ASSERT_TRUE(effect->SetVector("lhtDir", glm::vec4(GetLightDirection(), 1.0f)));
    const Image interface = DrawWithoutFrameParameters();
    EXPECT_EQ(CountDifferentPixels(renderer, interface, 0), 0);
}

TEST_F(SkinTest, RebuiltSharedMeshDrawsTheCharacterAgain) {
    SetUpCharacter();
    StartLoiter();
    StartWalking();
    const Image before = Advance(0.5);
    Rebuild();
    const Image after = Advance(0.0);
    SaveScreenshot(after, "skin_after_rebuild");
    const Silhouette a = FindSilhouette(before), b = FindSilhouette(after);
    ASSERT_FALSE(b.Empty());
    // The walk goes on (its pose may differ): still standing on the same spot.
    EXPECT_NEAR(b.bottom, a.bottom, 10);
    EXPECT_NEAR(b.top, a.top, 10);
    EXPECT_NEAR(b.CentreX(), a.CentreX(), 40);
    EXPECT_STREQ(m_tiny->GetSavedSetName(), "Walk");
}

TEST_F(SkinTest, MaterialWithoutItsTextureDrawsLitWhiteNotBlack) {
    // The mesh alone in a folder: its texture file is not found.
    const std::string folder = ScratchDir() + "/mesh-without-texture";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(MediaDir() + "/tiny_4anim.x", folder + "/tiny_4anim.x",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(MediaDir() + "/Troupe.fx", folder + "/Troupe.fx",
                               std::filesystem::copy_options::overwrite_existing);
    m_troupe = std::make_unique<anim::CTroupe>([folder](const std::string& name, std::string* path) {
        const std::string inFolder = folder + "/" + std::filesystem::path(name).filename().string();
        if (!std::filesystem::is_regular_file(inFolder)) return false;
        *path = inFolder;
        return true;
    });
    SetUpCharacter();
    ASSERT_EQ(SkinnedContainer()->m_textures.size(), 1u);
    ASSERT_EQ(SkinnedContainer()->m_textures[0], nullptr);
    StartLoiter();
    const Image image = Draw();
    SaveScreenshot(image, "skin_without_texture");
    ASSERT_GT(FindSilhouette(image).pixels, 5000);
    EXPECT_GT(MeanBrightness(image), 150.0);
}

struct ViewCase {
    const char* name;
    front::CameraPreset (*preset)();
};

class SkinViewTest : public SkinTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(SkinViewTest, CharacterStandsOnTheFloorWhereItsBodyIs) {
    // The demo's frame: floor first, then the character, through the shell's view.
    const Vector3 spot(0.3f, 0.0f, 0.6f);
    SetUpCharacter(nullptr, spot, glm::normalize(Vector3(1.0f, 0.0f, -1.0f)));
    const front::CameraPreset view = GetParam().preset();
    LookFrom(view.eye, view.lookAt);
    m_drawFloor = true;
    StartLoiter();
    StartWalking();
    const Image walking = Advance(0.3);
    SaveScreenshot(walking, std::string("skin_on_floor_") + GetParam().name);
    m_drawCharacter = false;
    const Image floorOnly = Draw();

    // Every pixel the character changed lies inside the picture of a box
    // around its spot, from the floor to the top of its head, as wide as a
    // stride.
    const float h = CharacterHeight(), r = 0.4f * h;
    int left = kWidth, right = 0, top = kHeight, bottom = 0;
    for (const float dx : {-r, r})
        for (const float dz : {-r, r})
            for (const float y : {0.0f, h}) {
                const ScreenPoint corner = Project(spot + Vector3(dx, y, dz));
                left = std::min(left, corner.x - 2);
                right = std::max(right, corner.x + 2);
                top = std::min(top, corner.y - 2);
                bottom = std::max(bottom, corner.y + 2);
            }
    int changed = 0;
    for (int y = 0; y < walking.height; ++y)
        for (int x = 0; x < walking.width; ++x) {
            if (ChannelDistance(walking.At(x, y), floorOnly.At(x, y)) <= 8) continue;
            ++changed;
            ASSERT_TRUE(x >= left && x <= right && y >= top && y <= bottom)
                << "pixel " << x << ", " << y << " outside " << left << ".." << right << " x " << top << ".." << bottom;
        }
    EXPECT_GT(changed, 100);
}

INSTANTIATE_TEST_SUITE_P(ShellViews, SkinViewTest,
                         ::testing::Values(ViewCase{"start_view", &front::StartView},
                                           ViewCase{"angled_view", &front::AngledView}),
                         [](const ::testing::TestParamInfo<ViewCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace astar::render::test
