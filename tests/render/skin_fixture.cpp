/*
 * Draws one animated character, with or without the floor, into an offscreen target and reads the
 * picture back for the tests to measure. A test first calls SetUpCharacter, then starts an
 * animation, and takes pictures with Draw or Advance. LookFrom sets the camera, the
 * view-projection and the light together, and Project uses the same camera, so expected screen
 * positions match what is drawn. Rebuild swaps the troupe's resources under a living character.
 */
#include "skin_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "frame_pass.h"
#include "shell/lh_math.h"
#include "world/body.h"

namespace astar::render::test {

namespace {
const Pixel kSky{63, 175, 255};
// A power of two, so adding up steps in Advance has no rounding error: 0.25 seconds is exactly 16
// steps.
constexpr double kStep = 1.0 / 64.0;
}  // namespace

anim::MediaSearch MediaFolderSearch() {
    return [](const std::string& name, std::string* path) {
        const std::string inMedia = MediaDir() + "/" + name;
        // The overload with an error code does not throw, so a path that cannot be examined counts
        // as not found. The caller's path is written only on success.
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(inMedia, ignored)) return false;
        *path = inMedia;
        return true;
    };
}

Silhouette FindSilhouette(const Image& image) {
    Silhouette s;
    // Left and top start just past the picture so that the first character pixel replaces them.
    // The finished bounds are inclusive.
    s.left = image.width;
    s.top = image.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (ChannelDistance(image.At(x, y), kSky) <= 2) continue;
            ++s.pixels;
            s.left = std::min(s.left, x);
            s.right = std::max(s.right, x);
            s.top = std::min(s.top, y);
            s.bottom = std::max(s.bottom, y);
        }
    return s;
}

// Walks over the size of a, so b must be at least as large. A difference equal to the tolerance
// does not count.
int CountDifferentPixels(const Image& a, const Image& b, int tolerance) {
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (ChannelDistance(a.At(x, y), b.At(x, y)) > tolerance) ++count;
    return count;
}

void SkinTest::SetUp() {
    m_target = std::make_unique<OffscreenTarget>(kWidth, kHeight);
    std::string error;
    m_sceneEffect = Effect::Load(MediaDir() + "/Troupe.fx", {}, &error);
    ASSERT_TRUE(m_sceneEffect) << error;
    ASSERT_TRUE(m_sceneEffect->SetTechnique("RenderScene"));
    m_floorTexture = Texture::Load(MediaDir() + "/floor.jpg", &error);
    ASSERT_TRUE(m_floorTexture) << error;
    m_floor = std::make_unique<FloorMesh>();
    // The second callback turns a message box from the troupe into a test failure.
    m_troupe = std::make_unique<anim::CTroupe>(MediaFolderSearch(), [](const std::string& text, const std::string&) {
        ADD_FAILURE() << "message box: " << text;
    });
    // Gives the camera, view-projection and light their values before the first Draw; a test may
    // look from elsewhere later.
    LookFromFront();
}

void SkinTest::TearDown() {
    // The character goes before the troupe, the troupe's GL objects before the context.
    m_tiny.reset();
    m_hero.reset();
    m_troupe.reset();
    m_floor.reset();
    m_floorTexture.reset();
    m_sceneEffect.reset();
    m_target.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A null backend means the fixture's own. A failed ASSERT here leaves only this function, not the
// test that called it.
void SkinTest::SetUpCharacter(anim::SkinningBackend* backend, Vector3 position, Vector3 direction) {
    m_activeBackend = backend ? backend : &m_backend;
    anim::CTroupeAllocateHierarchy allocator;
    allocator.Bind(m_troupe.get());
    ASSERT_EQ(m_troupe->Setup(m_activeBackend, "tiny_4anim.x", "Troupe.fx", &allocator), anim::RESULT_OK)
        << m_troupe->GetLastError();
    // Versions below 2.0 take the simpler technique: a backend that reports 1.1 gets Skinning11.
    m_troupe->SetSkinningTechnique(m_activeBackend->VertexShaderVersion() < anim::ShaderVersion(2, 0) ? "Skinning11"
                                                                                                     : "Skinning20");
    m_hero = std::make_unique<GameObject>(2, 8, "Hero1");
    m_hero->CreateBody(100, position);
    m_hero->GetBody()->SetDir(direction);
    m_tiny = std::make_unique<anim::CTiny>(m_hero.get());
    ASSERT_EQ(m_tiny->Setup(m_troupe.get(), &m_characters, &m_sounds, 0.0), anim::RESULT_OK);
}

void SkinTest::Rebuild(anim::SkinningBackend* backend) {
    // What the demo does at a device loss and the reset after it.
    m_tiny->SaveAnimationState();
    anim::CTroupeAllocateHierarchy allocator;
    allocator.Bind(m_troupe.get());
    m_troupe->Cleanup(&allocator);
    // Null keeps the backend in use. The pointer is not owned, so a test that passes a local
    // backend must rebuild with a longer-lived one before the local goes away.
    if (backend) m_activeBackend = backend;
    ASSERT_EQ(m_troupe->Setup(m_activeBackend, "tiny_4anim.x", "Troupe.fx", &allocator), anim::RESULT_OK)
        << m_troupe->GetLastError();
    m_troupe->SetSkinningTechnique(m_activeBackend->VertexShaderVersion() < anim::ShaderVersion(2, 0) ? "Skinning11"
                                                                                                     : "Skinning20");
    m_tiny->RestoreAnimationState(nullptr);
}

void SkinTest::LookFrom(const Vector3& eye, const Vector3& lookAt) {
    m_camera.SetViewParams(eye, lookAt);
    m_camera.SetProjParams(std::numbers::pi_v<float> / 3.0f, static_cast<float>(kWidth) / static_cast<float>(kHeight),
                           0.001f, 100.0f);
    m_viewProjection = front::MatrixMultiply(m_camera.GetViewMatrix(), m_camera.GetProjMatrix());
    // The light direction points from the scene back to the camera, so the side in view is the lit
    // one.
    m_lightDirection = -m_camera.GetWorldAhead();
}

void SkinTest::LookFromFront(float distance) {
    const Vector3 at(0.5f, 0.14f, 0.5f);
    // The eye sits on the -z side, slightly above the target: a distance of 0.35 puts it at (0.5,
    // 0.16, 0.15).
    LookFrom(at + Vector3(0.0f, 0.02f, -distance), at);
}

Image SkinTest::Draw() {
    EXPECT_TRUE(SetSkinFrameParameters(*m_troupe->GetEffect(), m_viewProjection, m_lightDirection));
    return DrawWithoutFrameParameters();
}

// Leaves the character effect's view and light as the caller set them, which lets a test supply
// them through the effect's own interface. Only the floor's separate effect gets them here.
Image SkinTest::DrawWithoutFrameParameters() {
    m_target->Bind();
    ClearFrame(kWidth, kHeight);
    if (m_drawFloor) {
        EXPECT_TRUE(SetFrameParameters(*m_sceneEffect, m_viewProjection, m_lightDirection));
        EXPECT_TRUE(DrawFloor(*m_sceneEffect, *m_floor, *m_floorTexture, front::FloorWorldMatrix()));
    }
    if (m_drawCharacter) m_tiny->Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return m_target->Read();
}

Image SkinTest::Advance(double seconds) {
    const Vector3 eye = m_camera.GetEyePt();
    // Whole steps only, so the time is rounded up: 0.3 seconds runs 20 steps, or 0.3125. The small
    // margin stops a rounding error in seconds from adding a step.
    for (double done = 0.0; done < seconds - 1e-12; done += kStep) {
        m_tiny->UpdateWorldFromBody();
        m_tiny->AdvanceTime(kStep, &eye);
    }
    // A zero step puts the frames in place for the draw even after no advance.
    m_tiny->UpdateWorldFromBody();
    m_tiny->AdvanceTime(0.0, &eye);
    return Draw();
}

void SkinTest::StartLoiter() {
    m_tiny->BlendToIdle(true);
    Advance(0.5);
}

// Only starts the blend; the walk shows once the test calls Advance.
void SkinTest::StartWalking() {
    m_hero->GetBody()->SetSpeed(kWalkSpeed);
    m_tiny->BlendToMove();
}

ScreenPoint SkinTest::Project(const Vector3& world) const {
    const front::Viewport viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    const Vector3 window =
        front::Vec3Project(world, viewport, m_camera.GetProjMatrix(), m_camera.GetViewMatrix(), Matrix4(1.0f));
    // Floor rather than a plain cast, which would round -0.5 to 0 and move a point left of or
    // above the picture into it.
    return {static_cast<int>(std::floor(window.x)), static_cast<int>(std::floor(window.y))};
}

// Returns the first container with skin data, or null if there is none. Fetch it again after
// Rebuild, which sets the hierarchy up anew.
anim::TroupeMeshContainer* SkinTest::SkinnedContainer() const {
    // Depth first through the hierarchy.
    std::vector<anim::Frame*> pending{m_troupe->GetFrameRoot()};
    while (!pending.empty()) {
        anim::Frame* frame = pending.back();
        pending.pop_back();
        // Siblings and children are pushed unchecked, so the null ends of the lists, and a null
        // root, are dropped here.
        if (!frame) continue;
        auto* container = dynamic_cast<anim::TroupeMeshContainer*>(frame->meshContainer);
        if (container && container->skinInfo) return container;
        pending.push_back(frame->frameSibling);
        pending.push_back(frame->frameFirstChild);
    }
    return nullptr;
}

// The mesh's height runs along its z axis. The highest vertex is measured in bounding radii and
// divided by 7, so a top at 1.4 radii gives 0.2 in world units.
float SkinTest::CharacterHeight() const {
    const anim::TroupeMeshContainer* container = SkinnedContainer();
    if (!container) return 0.0f;
    float top = 0.0f;
    for (const anim::SkinnedVertex& v : container->m_skinnedMesh->vertices) top = std::max(top, v.position[2]);
    return top / m_troupe->GetBoundingRadius() / 7.0f;
}

}  // namespace astar::render::test
