// The Self-tests window's button, pressed with the mouse: the nine
// self-test machines run one run per frame, each in its own world, and
// their nine success lines are listed; beside a running world the hero
// walks on.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/debug_output.h"
#include "headless_imgui.h"
#include "monitor.h"
#include "terrain/terrain.h"
#include "world/body.h"
#include "world/database.h"
#include "world/frame_driver.h"

namespace astar::test {
namespace {

using front::Inspector;
using front::InspectorContext;

// Compared whole with what Successes() returns, so a missing line and an unexpected one both fail,
// while the order of the lines does not matter.
const std::set<std::string> kNineSuccesses = {
    "UnitTest1 Success",  "UnitTest2a Success", "UnitTest2b Success", "UnitTest2c Success", "UnitTest3a Success",
    "UnitTest3b Success", "UnitTest4 Success",  "UnitTest5 Success",  "UnitTest6 Success",
};

class SelfTestButton : public ::testing::Test {
protected:
    SelfTestButton() : m_imgui(1024, 768) {
        // Silences debug output for the test; the sink it replaces is kept so that the destructor
        // can put it back.
        m_previousSink = SetDebugOutputSink([](std::string_view) {});
        m_context.width = 1024;
        m_context.height = 768;
        m_context.frameMilliseconds = 16.7f;
        m_inspector.SetVisible(true);
    }
    ~SelfTestButton() override { SetDebugOutputSink(std::move(m_previousSink)); }

    void Frame() {
        // m_world stays null unless a test creates it; when present it advances before the window
        // is drawn, so each call is one step of both.
        if (m_world) m_world->RunFrame();
        m_imgui.Frame([&] { m_inspector.Draw(m_context); });
    }
    // Moves onto the button, presses and releases it, as a user would.
    void PressButton() {
        // The button's rectangle is read after a drawn frame. Hover, press and release then each
        // get a frame of their own, because ImGui compares the mouse state from frame to frame and
        // a button by default fires on release. A press thus costs four frames, and the click
        // lands in the last.
        Frame();
        const front::inspector::Rect button = m_inspector.GetSelfTestButtonRect();
        ASSERT_GT(button.width, 0.0f);
        m_imgui.MoveMouse(button.x + button.width / 2.0f, button.y + button.height / 2.0f);
        Frame();
        m_imgui.SetButton(true);
        Frame();
        m_imgui.SetButton(false);
        Frame();
    }
    std::set<std::string> Successes() const {
        std::set<std::string> texts;
        // Failed lines are left out and equal texts collapse into one, so a caller that cares
        // about duplicates must also check the number of lines.
        for (const auto& line : m_inspector.GetSelfTests().GetLines())
            if (line.success) texts.insert(line.text);
        return texts;
    }

    DebugOutputSink m_previousSink;
    std::unique_ptr<HeadlessWorld> m_world;
    // Declared before m_inspector, so the ImGui context is created first and destroyed after it.
    HeadlessImGui m_imgui;
    InspectorContext m_context;
    Inspector m_inspector;
};

TEST_F(SelfTestButton, RunsTheNineSelfTestsOneRunPerFrameAndListsTheirSuccessLines) {
    EXPECT_FALSE(m_inspector.GetSelfTests().HasStarted());
    PressButton();
    EXPECT_TRUE(m_inspector.GetSelfTests().HasStarted());
    const int runs = m_inspector.GetSelfTests().GetRunCount();
    EXPECT_EQ(m_inspector.GetSelfTests().GetFinishedRunCount(), 1);  // the first ran in the frame of the click
    // Starts at 1 because the click's frame already finished one run: runs - 1 more frames
    // complete the rest.
    for (int frame = 1; frame < runs; ++frame) Frame();
    EXPECT_FALSE(m_inspector.GetSelfTests().IsRunning());
    EXPECT_EQ(m_inspector.GetSelfTests().GetLines().size(), 9u);
    EXPECT_EQ(Successes(), kNineSuccesses);
    EXPECT_TRUE(m_inspector.GetSelfTests().AllPassed());
}

TEST_F(SelfTestButton, PressingAgainRunsThemAgain) {
    PressButton();
    // With the click's own frame this leaves room for eleven runs, so the next press comes after
    // the first pass has ended.
    for (int frame = 0; frame < 10; ++frame) Frame();
    PressButton();
    EXPECT_TRUE(m_inspector.GetSelfTests().IsRunning());
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_EQ(Successes(), kNineSuccesses);
}

TEST_F(SelfTestButton, LeavesTheHeroOfTheRunningWorldWalking) {
    m_world = std::make_unique<HeadlessWorld>(true);
    Database& database = Database::GetSingleton();
    GameObject* hero = database.Find(database.FindIDByName("Hero1"));
    const Vector3 goal = Terrain::GetSingleton().GetCoordinates(15, 15);
    database.SendMsgToAllObjects(MSG_SetGoal, MSG_Data(goal));
    for (int frame = 0; frame < 30; ++frame) Frame();
    Vector3 before = hero->GetBody()->GetPos();

    PressButton();
    // The first comparison spans the four frames of PressButton() and one more; later ones span a
    // single frame.
    while (m_inspector.GetSelfTests().IsRunning()) {
        Frame();
        const Vector3 now = hero->GetBody()->GetPos();
        EXPECT_NE(now, before) << "the hero stopped during the self-tests";
        before = now;
    }
    EXPECT_EQ(Successes(), kNineSuccesses);
    ASSERT_TRUE(Database::HasSingleton());
    // The self-tests use worlds of their own, so the singleton must afterwards be the very object
    // bound above, not merely some database.
    EXPECT_EQ(&Database::GetSingleton(), &database);
    for (int frame = 0; frame < 600; ++frame) Frame();
    EXPECT_NEAR(hero->GetBody()->GetPos().x, goal.x, 0.01f);
    EXPECT_NEAR(hero->GetBody()->GetPos().z, goal.z, 0.01f);
}

}  // namespace
}  // namespace astar::test
