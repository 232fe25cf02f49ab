// The first-person camera: its two presets, the picture they give (not
// mirrored), and turning and moving from plain input.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shell/first_person_camera.h"
#include "shell/lh_math.h"
#include "shell/shell.h"
#include "shell_test_support.h"

namespace astar::front {
namespace {

using test::CellCentre;

constexpr float kPi = std::numbers::pi_v<float>;

// The tolerance is absolute and applies to each component on its own. EXPECT_NEAR passes when the
// difference equals the tolerance, so callers pass 0.0f where they want exact equality. A failure
// is reported inside this helper, not at the calling line.
void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Streams the row and column of each element that differs, since a failure would otherwise show
// two bare numbers out of sixteen.
void ExpectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << r << ", " << c;
}

TEST(ShellCamera, PresetsAreTheStartAndAngledViews) {
    // The start view drops 1.1 while it goes 0.1 along z, so it looks almost straight down. The
    // angled view drops 0.675 over 0.9, a slope of 0.75 or about 37 degrees below level. Both stay
    // at x = 0.5, so neither is turned sideways.
    EXPECT_EQ(StartView().eye, Vector3(0.5f, 1.0f, 0.4f));
    EXPECT_EQ(StartView().lookAt, Vector3(0.5f, -0.1f, 0.5f));
    EXPECT_EQ(AngledView().eye, Vector3(0.5f, 0.55f, -0.4f));
    EXPECT_EQ(AngledView().lookAt, Vector3(0.5f, -0.125f, 0.5f));
}

TEST(ShellCamera, APresetGivesTheLookAtViewOfItsEyeAndPoint) {
    for (const CameraPreset& preset : {StartView(), AngledView()}) {
        FirstPersonCamera camera;
        camera.SetViewParams(preset);
        EXPECT_EQ(camera.GetEyePt(), preset.eye);
        // The camera reports a unit direction, so the offset from eye to look-at point is
        // normalised before the comparison. The eye above is compared exactly, while the direction
        // and the matrix get a small tolerance for rounding.
        ExpectVectorNear(camera.GetWorldAhead(), glm::normalize(preset.lookAt - preset.eye), 1e-6f);
        ExpectMatrixNear(camera.GetViewMatrix(), MatrixLookAtLH(preset.eye, preset.lookAt, {0, 1, 0}), 1e-6f);
    }
}

TEST(ShellCamera, ShellStartsInTheStartViewWithTheShellsScalersAndProjection) {
    const Shell shell;
    const FirstPersonCamera& camera = shell.GetCamera();
    EXPECT_EQ(camera.GetEyePt(), StartView().eye);
    EXPECT_EQ(camera.GetRotationScaler(), 0.01f);
    EXPECT_EQ(camera.GetMoveScaler(), 1.0f);
    EXPECT_FLOAT_EQ(camera.GetFieldOfView(), kPi / 3.0f);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 640.0f / 480.0f);
    EXPECT_EQ(camera.GetNearPlane(), 0.001f);
    EXPECT_EQ(camera.GetFarPlane(), 100.0f);
    // The matrix is checked apart from the camera's parameters, so the shell's projection has to
    // be built from the same four values that the camera reports.
    ExpectMatrixNear(shell.ProjectionMatrix(), MatrixPerspectiveFovLH(kPi / 3.0f, 640.0f / 480.0f, 0.001f, 100.0f),
                     1e-6f);
    // The light comes from behind the viewer, along the view direction.
    ExpectVectorNear(shell.LightDirection(), -camera.GetWorldAhead(), 0.0f);
    EXPECT_EQ(shell.EyePosition(), StartView().eye);
}

// Window x grows to the right and y downwards.
TEST(ShellCamera, StartViewShowsColumnZeroLeftAndRowZeroAtTheBottom) {
    const Shell shell;
    const Viewport viewport = test::WindowViewport(640, 480);
    // CellCentre already gives world coordinates, so the world matrix is the identity. The shell's
    // own view and projection then take the point to window pixels.
    auto drawn = [&](int row, int col) {
        return Vec3Project(CellCentre(row, col), viewport, shell.ProjectionMatrix(), shell.ViewMatrix(),
                           MatrixIdentity());
    };
    // Half of the 640 x 480 window is 320 and 240. A picture mirrored left to right would fail the
    // two checks on x, and one turned upside down the two on y.
    EXPECT_LT(drawn(10, 0).x, 320.0f);
    EXPECT_GT(drawn(10, 19).x, 320.0f);
    EXPECT_GT(drawn(0, 10).y, 240.0f);
    EXPECT_LT(drawn(19, 10).y, 240.0f);
    // The whole grid is in the window.
    for (const auto& [row, col] : {std::pair{0, 0}, {0, 19}, {19, 0}, {19, 19}}) {
        // The centres of the four corner cells are enough: projection keeps straight lines
        // straight, so for points in front of the eye the centres between them land between them
        // in the window too.
        const Vector3 p = drawn(row, col);
        EXPECT_TRUE(p.x > 0 && p.x < 640 && p.y > 0 && p.y < 480) << row << ", " << col;
    }
}

TEST(ShellCamera, AngledViewStandsBeyondRowZeroFacingTheGrid) {
    Shell shell;
    // One toggle takes a new shell from the start view to the angled one. The event goes through
    // the same entry point as a button press, so this also covers the link from button to camera.
    shell.OnGuiEvent(IDC_TOGGLE_CAMERA);
    EXPECT_LT(shell.EyePosition().z, 0.0f);
    const Viewport viewport = test::WindowViewport(640, 480);
    auto drawn = [&](int row, int col) {
        return Vec3Project(CellCentre(row, col), viewport, shell.ProjectionMatrix(), shell.ViewMatrix(),
                           MatrixIdentity());
    };
    EXPECT_LT(drawn(0, 0).x, drawn(0, 19).x);    // column 0 on the left
    EXPECT_GT(drawn(0, 10).y, drawn(19, 10).y);  // row 0 nearest, lowest
    // Near cells look wider than far ones.
    EXPECT_GT(drawn(0, 19).x - drawn(0, 0).x, drawn(19, 19).x - drawn(19, 0).x);
}

TEST(ShellCamera, MouseMotionTurnsByTheRotationScalerAndPitchStopsAtStraightDown) {
    FirstPersonCamera camera;
    camera.SetViewParams({0, 1, 0}, {0, 1, 1});  // level, looking along +z
    CameraInput turn;
    turn.turnX = 100.0f;  // pixels to the right
    // The elapsed time is zero and the camera still turns, so turning depends on the pixels alone
    // and not on the frame rate. 100 pixels at the default rotation scaler of 0.01 give a yaw of 1
    // radian.
    camera.FrameMove(0.0, turn);
    EXPECT_NEAR(camera.GetYaw(), 1.0f, 1e-6f);
    ExpectVectorNear(camera.GetWorldAhead(), {std::sin(1.0f), 0, std::cos(1.0f)}, 1e-6f);
    ExpectVectorNear(camera.GetEyePt(), {0, 1, 0}, 0.0f);  // turning does not move

    // A fresh input leaves turnX at zero. Reusing the first one would turn the camera another
    // radian along with the pitch.
    CameraInput down;
    down.turnY = 50.0f;  // pixels down: look down
    camera.FrameMove(0.0, down);
    // Positive pitch looks down: 50 pixels give 0.5 radians, which makes the y part of the
    // direction about -0.48.
    EXPECT_NEAR(camera.GetPitch(), 0.5f, 1e-6f);
    EXPECT_LT(camera.GetWorldAhead().y, 0.0f);

    // This would add 10 radians to the 0.5 already there. Pitch has to stop at a quarter turn,
    // because going past it would tip the view over backwards.
    down.turnY = 1000.0f;
    camera.FrameMove(0.0, down);
    EXPECT_FLOAT_EQ(camera.GetPitch(), kPi / 2.0f);
    ExpectVectorNear(camera.GetWorldAhead(), {0, -1, 0}, 1e-6f);
    // Straight down still gives a proper view: the look-at point is ahead.
    const Vector3 ahead = Vec3TransformCoord(camera.GetEyePt() + camera.GetWorldAhead(), camera.GetViewMatrix());
    // In view space the point one unit ahead must lie on the z axis at depth 1. Straight down is
    // the delicate case, since a look-at built with +y as its up vector has no sideways axis
    // there.
    ExpectVectorNear(ahead, {0, 0, 1}, 1e-5f);
}

TEST(ShellCamera, HeldKeysMoveAtTheMoveScalerAndTheWheelStepsForward) {
    struct Case {
        const char* name;
        CameraInput input;
        Vector3 moved;  // after one second, from (0, 1, 0) facing +z
    };
    auto keys = [](bool forward, bool back, bool left, bool right, bool up, bool down) {
        CameraInput input;
        input.forward = forward;
        input.back = back;
        input.left = left;
        input.right = right;
        input.up = up;
        input.down = down;
        return input;
    };
    // Two keys held together must not move faster than one, so the unit step is split into 0.7071
    // along each axis.
    const float d = 1.0f / std::sqrt(2.0f);
    CameraInput wheel;
    // The wheel is counted in notches, and each one moves the eye ahead by kWheelStepSeconds at a
    // move scaler of 1.
    wheel.wheel = 2.0f;
    const Case cases[] = {
        {"forward", keys(true, false, false, false, false, false), {0, 0, 1}},
        {"back", keys(false, true, false, false, false, false), {0, 0, -1}},
        {"left", keys(false, false, true, false, false, false), {-1, 0, 0}},
        {"right", keys(false, false, false, true, false, false), {1, 0, 0}},
        {"up", keys(false, false, false, false, true, false), {0, 1, 0}},
        {"down", keys(false, false, false, false, false, true), {0, -1, 0}},
        {"forward and right together, same speed", keys(true, false, false, true, false, false), {d, 0, d}},
        {"forward and back cancel", keys(true, true, false, false, false, false), {0, 0, 0}},
        {"two wheel notches", wheel, {0, 0, 2 * FirstPersonCamera::kWheelStepSeconds}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new camera for each case starts again at (0, 1, 0), so the moves do not add up from
        // one case to the next.
        FirstPersonCamera camera;
        camera.SetViewParams({0, 1, 0}, {0, 1, 1});
        camera.FrameMove(1.0, c.input);
        ExpectVectorNear(camera.GetEyePt() - Vector3(0, 1, 0), c.moved, 1e-6f);
    }
    // Half a second at move scaler 2 along the view direction of the start view.
    FirstPersonCamera camera;
    camera.SetViewParams(StartView());
    camera.SetScalers(0.01f, 2.0f);
    // The direction has length 1, and 0.5 seconds at scaler 2 make a distance of 1, so the eye
    // should end exactly one such vector from where it began. Forward follows the downward slope
    // of the view rather than staying level.
    const Vector3 ahead = camera.GetWorldAhead();
    camera.FrameMove(0.5, keys(true, false, false, false, false, false));
    ExpectVectorNear(camera.GetEyePt(), StartView().eye + ahead, 1e-6f);
}

TEST(ShellCamera, NoInputLeavesTheViewAsItWas) {
    FirstPersonCamera camera;
    camera.SetViewParams(AngledView());
    const Matrix4 before = camera.GetViewMatrix();
    camera.FrameMove(0.25, CameraInput{});
    // Compared exactly, although a quarter of a second passes: an idle frame must not let even
    // rounding errors build up in the view.
    EXPECT_EQ(camera.GetViewMatrix(), before);
}

}  // namespace
}  // namespace astar::front
