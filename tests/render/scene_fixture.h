#pragma once
// A frame drawn as the demo draws it: a headless world with the hero, the
// floor with Troupe.fx and floor.jpg from the build's media folder, then
// the drawing lists, into a 640 x 480 offscreen target, through the shell's
// camera in one of its two views.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "debug_list_renderer.h"
#include "effect.h"
#include "floor_mesh.h"
#include "frame_pass.h"
#include "gl_test_context.h"
#include "shell/first_person_camera.h"
#include "shell/lh_math.h"
#include "shell/shell.h"
#include "texture.h"
#include "world/frame_driver.h"

namespace astar::render::test {

struct ScreenPoint {
    int x, y;  // window pixels from the top left
};

class SceneTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override;
    void TearDown() override;

    void SetView(const front::CameraPreset& view);
    const Matrix4& ViewProjection() const { return m_viewProjection; }
    // Where a world point lands in the window.
    ScreenPoint Project(const Vector3& world) const;
    ScreenPoint CellCenter(int row, int column, float height = 0.005f) const;
    // Where the ray through the centre of pixel (x, y) meets the plane at
    // `height`; false when it does not (looking away from it).
    bool PointAt(int x, int y, float height, Vector3* point) const;

    // Runs one frame of the world (which fills the drawing lists) and draws it.
    Image RenderFrame();
    // Draws the lists as they stand, without a world frame.
    Image DrawCurrentLists();

    // Builds maps until `map` is shown, telling the objects as the button does.
    void ShowMap(int map);

    HeadlessWorld& World() { return *m_world; }
    DebugListRenderer& Lists() { return m_lists; }
    void ReleaseAndRemakeDeviceObjects();

private:
    std::unique_ptr<HeadlessWorld> m_world;
    std::unique_ptr<OffscreenTarget> m_target;
    std::unique_ptr<Effect> m_effect;
    std::unique_ptr<Texture> m_floorTexture;
    std::unique_ptr<FloorMesh> m_floor;
    DebugListRenderer m_lists;
    front::FirstPersonCamera m_camera;
    Matrix4 m_viewProjection{1.0f};
    Vector3 m_lightDirection{0.0f, 1.0f, 0.0f};
};

// The pixel at `at` is `want` within `tolerance` in each channel.
void ExpectPixel(const Image& image, ScreenPoint at, const Pixel& want, const std::string& what, int tolerance = 1);

// A pixel of colour `want` within `radius` pixels of (x, y).
bool FindNear(const Image& image, ScreenPoint at, const Pixel& want, int radius, int tolerance = 2);

}  // namespace astar::render::test
