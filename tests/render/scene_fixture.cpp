/*
 * Builds a complete scene for each test and turns it into pixels. SetUp makes the world, the
 * target, the effect, the texture and the floor, then calls SetView, whose camera feeds both the
 * drawing matrix and the window positions that tests compute. A frame goes from the world step
 * through the drawing lists into the offscreen target and comes back as an Image, which
 * ExpectPixel and FindNear compare with expected colours.
 */
#include "scene_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "draw/debug_drawing.h"
#include "fsm/msg_names.h"
#include "terrain/terrain.h"
#include "world/database.h"

namespace astar::render::test {

void SceneTest::SetUp() {
    m_world = std::make_unique<HeadlessWorld>(true);
    m_target = std::make_unique<OffscreenTarget>(kWidth, kHeight);
    std::string error;
    m_effect = Effect::Load(MediaDir() + "/Troupe.fx", {}, &error);
    // A fatal failure here ends SetUp, and gtest then skips the test body but still runs TearDown,
    // where resetting the members that are still null does nothing.
    ASSERT_TRUE(m_effect) << error;
    ASSERT_TRUE(m_effect->SetTechnique("RenderScene"));
    m_floorTexture = Texture::Load(MediaDir() + "/floor.jpg", &error);
    ASSERT_TRUE(m_floorTexture) << error;
    m_floor = std::make_unique<FloorMesh>();
    SetView(front::StartView());
}

void SceneTest::TearDown() {
    m_lists.ReleaseDeviceObjects();
    m_floor.reset();
    m_floorTexture.reset();
    m_effect.reset();
    m_target.reset();
    m_world.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTest::SetView(const front::CameraPreset& view) {
    // The projection of the shell's device reset for a 640 x 480 back buffer.
    m_camera.SetViewParams(view);
    m_camera.SetProjParams(std::numbers::pi_v<float> / 3.0f, static_cast<float>(kWidth) / static_cast<float>(kHeight),
                           0.001f, 100.0f);
    m_viewProjection = front::MatrixMultiply(m_camera.GetViewMatrix(), m_camera.GetProjMatrix());
    // The light points back along the view, so it has to be taken again whenever the view changes.
    m_lightDirection = -m_camera.GetWorldAhead();
}

ScreenPoint SceneTest::Project(const Vector3& world) const {
    const front::Viewport viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    const Vector3 window = front::Vec3Project(world, viewport, m_camera.GetProjMatrix(), m_camera.GetViewMatrix(),
                                              Matrix4(1.0f));
    // Rounding down keeps points left of or above the window negative: -0.3 becomes -1, where a
    // plain cast would give 0 and pass for a pixel inside.
    return {static_cast<int>(std::floor(window.x)), static_cast<int>(std::floor(window.y))};
}

bool SceneTest::PointAt(int x, int y, float height, Vector3* point) const {
    const front::Viewport viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
    const Vector3 nearPoint = front::Vec3Unproject(Vector3(px, py, 0.0f), viewport, m_camera.GetProjMatrix(),
                                                   m_camera.GetViewMatrix(), Matrix4(1.0f));
    const Vector3 farPoint = front::Vec3Unproject(Vector3(px, py, 1.0f), viewport, m_camera.GetProjMatrix(),
                                                  m_camera.GetViewMatrix(), Matrix4(1.0f));
    const float dy = farPoint.y - nearPoint.y;
    if (dy == 0.0f) return false;
    const float t = (height - nearPoint.y) / dy;
    // A plane behind the ray's start gives t <= 0, and the negated test turns away NaN too; *point
    // is then left unwritten.
    if (!(t > 0.0f)) return false;
    *point = nearPoint + t * (farPoint - nearPoint);
    return true;
}

ScreenPoint SceneTest::CellCenter(int row, int column, float height) const {
    // Cells are 1/20 wide, and 0.025 is half of that: row 7, column 12 gives x = 0.625, z = 0.375.
    return Project(Vector3(column / 20.0f + 0.025f, height, row / 20.0f + 0.025f));
}

Image SceneTest::DrawCurrentLists() {
    m_target->Bind();
    ClearFrame(kWidth, kHeight);
    // These checks are EXPECT because gtest's ASSERT macros need a void function, so an image
    // comes back even after a failure.
    EXPECT_TRUE(SetFrameParameters(*m_effect, m_viewProjection, m_lightDirection));
    EXPECT_TRUE(DrawFloor(*m_effect, *m_floor, *m_floorTexture, front::FloorWorldMatrix()));
    m_lists.Draw(DebugDrawing::GetSingleton(), m_viewProjection);
    EXPECT_EQ(m_lists.GetError(), "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return m_target->Read();
}

Image SceneTest::RenderFrame() {
    m_world->RunFrame();
    return DrawCurrentLists();
}

void SceneTest::ShowMap(int map) {
    Terrain& terrain = Terrain::GetSingleton();
    // The index stands one past the map on show, so ShowMap(0) ends at index 1. At least one map
    // is built even if the wanted one is already shown.
    do {
        terrain.NextMap();
        Database::GetSingleton().SendMsgToAllObjects(MSG_MapChange, MSG_Data());
    } while (terrain.GetMapIndex() != map + 1);
}

void SceneTest::ReleaseAndRemakeDeviceObjects() {
    // What a lost and reset device does to the renderer's objects.
    m_lists.ReleaseDeviceObjects();
    m_floor.reset();
    m_floor = std::make_unique<FloorMesh>();
}

void ExpectPixel(const Image& image, ScreenPoint at, const Pixel& want, const std::string& what, int tolerance) {
    ASSERT_TRUE(image.Contains(at.x, at.y)) << what << " is outside the window at " << at.x << ", " << at.y;
    const Pixel got = image.At(at.x, at.y);
    EXPECT_LE(ChannelDistance(got, want), tolerance)
        << what << " at pixel " << at.x << ", " << at.y << ": " << Describe(got) << ", want " << Describe(want);
}

// Searches a square of 2 * radius + 1 pixels a side, so radius 1 looks at 9 pixels; those outside
// the image are skipped.
bool FindNear(const Image& image, ScreenPoint at, const Pixel& want, int radius, int tolerance) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.Contains(at.x + dx, at.y + dy) && ChannelDistance(image.At(at.x + dx, at.y + dy), want) <= tolerance)
                return true;
    return false;
}

}  // namespace astar::render::test
