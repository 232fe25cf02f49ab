// Picking: a click where a cell's centre is drawn picks that cell in either
// view and at any window size; a ray that never meets the floor keeps the
// previous goal.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/picking.h"
#include "shell/shell.h"
#include "shell_test_support.h"

namespace astar::front {
namespace {

using test::CellCentre;
using test::DrawnPixel;
using test::WindowViewport;

TEST(ShellPicking, AClickOnTheDrawnCentreOfACellPicksThatCell) {
    struct Case {
        const char* name;
        bool angled;
        int width, height;
        int minimumVisible;  // cells whose centre is drawn inside the window
    };
    const Case cases[] = {
        {"start view 640 x 480", false, 640, 480, 400},   {"angled view 640 x 480", true, 640, 480, 400},
        {"start view 800 x 450", false, 800, 450, 400},   {"angled view 800 x 450", true, 800, 450, 400},
        {"start view 480 x 640", false, 480, 640, 400},   {"angled view 1024 x 300", true, 1024, 300, 200},
        {"start view 390 x 844", false, 390, 844, 400},   {"start view 360 x 740", false, 360, 740, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell;  // no World: the shell picks, nobody receives
        if (c.angled) shell.OnGuiEvent(IDC_TOGGLE_CAMERA);
        shell.OnReset(c.width, c.height);
        const Viewport viewport = WindowViewport(c.width, c.height);
        int visible = 0;
        for (int row = 0; row < 20; ++row) {
            for (int col = 0; col < 20; ++col) {
                const test::Pixel pixel =
                    DrawnPixel(CellCentre(row, col), viewport, shell.ViewMatrix(), shell.ProjectionMatrix());
                if (!pixel.inside) continue;
                ++visible;
                shell.OnLeftClick(pixel.x, pixel.y, viewport);
                const Vector3 goal = shell.GetOptions().g_vGoal;
                EXPECT_EQ(goal.y, 0.0f);
                EXPECT_EQ(static_cast<int>(goal.z * 20.0f), row) << "cell " << row << ", " << col;
                EXPECT_EQ(static_cast<int>(goal.x * 20.0f), col) << "cell " << row << ", " << col;
            }
        }
        EXPECT_GE(visible, c.minimumVisible);
    }
}

TEST(ShellPicking, PickingInvertsTheDrawingTransformExactlyAtAnyWindowPoint) {
    Shell shell;
    shell.OnReset(800, 450);
    const Viewport viewport = WindowViewport(800, 450);
    for (const Vector3& point : {Vector3(0.5f, 0, 0.5f), Vector3(0.013f, 0, 0.987f), Vector3(1.3f, 0, -0.2f)}) {
        const Vector3 w = Vec3Project(point, viewport, shell.ProjectionMatrix(), shell.ViewMatrix(), MatrixIdentity());
        const Vector3 goal = PickGoal(w.x, w.y, viewport, shell.ViewMatrix(), shell.ProjectionMatrix(), {});
        EXPECT_NEAR(goal.x, point.x, 1e-5f);
        EXPECT_NEAR(goal.z, point.z, 1e-5f);
    }
}

// A level view from 0.2 above the floor: the middle row of the window looks
// along the horizon, the upper half at the sky, the lower half at the floor.
class LevelView : public ::testing::Test {
protected:
    const Matrix4 m_view = MatrixLookAtLH({0.5f, 0.2f, -1.0f}, {0.5f, 0.2f, 0.5f}, {0, 1, 0});
    const Matrix4 m_projection = MatrixPerspectiveFovLH(3.14159265f / 3.0f, 640.0f / 481.0f, 0.001f, 100.0f);
    const Viewport m_viewport = WindowViewport(640, 481);
    const Vector3 m_previous{0.3f, 0.0f, 0.7f};
};

TEST_F(LevelView, ARayParallelToTheFloorKeepsThePreviousGoal) {
    // The ray through the horizon row really is level.
    const Vector3 nearPoint = Vec3Unproject({320.5f, 240.5f, 0.0f}, m_viewport, m_projection, m_view, MatrixIdentity());
    const Vector3 farPoint = Vec3Unproject({320.5f, 240.5f, 1.0f}, m_viewport, m_projection, m_view, MatrixIdentity());
    ASSERT_EQ(nearPoint.y, farPoint.y);
    const Vector3 goal = PickGoal(320.5f, 240.5f, m_viewport, m_view, m_projection, m_previous);
    EXPECT_EQ(goal, m_previous);
    const Vector3 fromOffFloor = PickGoal(100.5f, 240.5f, m_viewport, m_view, m_projection, {0.3f, 5.0f, 0.7f});
    EXPECT_EQ(fromOffFloor, m_previous);  // y always 0
}

TEST_F(LevelView, AClickOnTheSkyKeepsThePreviousGoalInsteadOfAPointBehindTheViewer) {
    // The line of this ray meets y = 0 behind the eye, not where the user looked.
    EXPECT_EQ(PickGoal(320.5f, 100.5f, m_viewport, m_view, m_projection, m_previous), m_previous);
    // Below the horizon the floor is hit in front of the eye.
    const Vector3 goal = PickGoal(320.0f, 400.5f, m_viewport, m_view, m_projection, m_previous);
    EXPECT_GT(goal.z, -1.0f);
    EXPECT_NEAR(goal.x, 0.5f, 1e-5f);
    EXPECT_EQ(goal.y, 0.0f);
}

TEST(ShellPicking, AWindowWithoutAreaKeepsThePreviousGoal) {
    const Shell shell;
    const Vector3 previous(0.1f, 0.0f, 0.2f);
    EXPECT_EQ(PickGoal(0.5f, 0.5f, WindowViewport(0, 0), shell.ViewMatrix(), shell.ProjectionMatrix(), previous),
              previous);
}

TEST(ShellPicking, AResetPlacesThePanelAgainAndTakesTheNewAspect) {
    Shell shell;
    shell.OnReset(800, 450);
    EXPECT_EQ(shell.GetPanelRect().x, 630);
    EXPECT_EQ(shell.GetPanelRect().width, 170);
    EXPECT_EQ(shell.GetPanelRect().height, 220);
    EXPECT_FLOAT_EQ(shell.GetCamera().GetAspect(), 800.0f / 450.0f);
    // A minimised window has no area: the aspect stays usable.
    shell.OnReset(0, 0);
    EXPECT_FLOAT_EQ(shell.GetCamera().GetAspect(), 800.0f / 450.0f);
    EXPECT_TRUE(std::isfinite(shell.ProjectionMatrix()[0][0]));
}

}  // namespace
}  // namespace astar::front
