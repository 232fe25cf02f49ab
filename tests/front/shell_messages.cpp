// What each button, key and click of the shell sends, received by the hero's
// agent in a headless world: the message, its payload type and value, the
// order against the shadow's flip, and the effect on the hero.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shell_test_support.h"

namespace astar::front {
namespace {

using test::MessageRecorder;
using test::ShellWorld;

// What a test may look at after a press.
struct After {
    // References, not copies: the effect checks read the live objects after the press has been
    // handled.
    const Shell& shell;
    const Movement& movement;
    const Agent& agent;
    const Terrain& terrain;
};

// One row of the button table. The payload is compared by type as well as value, so a row must
// build it with the type that is sent, such as 1.01f for the weight and 1 for the heuristic.
struct ButtonCase {
    const char* name;  // test name
    int id;
    MSG_Name message;  // MSG_NULL: the button sends nothing
    MSG_Data payload;
    std::function<void(const After&)> expectEffect;
};

// The expected values are those after one press in a fresh world, so they depend on the starting
// options: weight 1.0 goes to 1.01, walking to jogging, and single step from on to off.
const ButtonCase kButtonCases[] = {
    {"NextMap", IDC_NEXT_MAP, MSG_MapChange, MSG_Data(),
     [](const After& a) {
         // The world starts on map 14, so the next map wraps round to 1.
         EXPECT_EQ(a.terrain.GetMapIndex(), 1);
         EXPECT_EQ(a.terrain.CountWalls(), 27);
     }},
    {"ToggleCamera", IDC_TOGGLE_CAMERA, MSG_NULL, MSG_Data(),
     [](const After& a) {
         // The view belongs to the shell alone, so the effect is read from its options and its eye
         // position, with no message to the agent.
         EXPECT_TRUE(a.shell.GetOptions().g_bAngledView);
         EXPECT_EQ(a.shell.EyePosition(), AngledView().eye);
     }},
    {"ToggleWeight", IDC_TOGGLE_WEIGHT, MSG_SetHeuristicWeight, MSG_Data(1.01f),
     [](const After& a) {
         EXPECT_EQ(a.shell.GetOptions().g_fHeuristicWeight, 1.01f);
         EXPECT_EQ(a.movement.GetHeuristicWeight(), 1.01f);
     }},
    {"ToggleHeuristic", IDC_TOGGLE_HEURISTIC, MSG_SetHeuristicCalc, MSG_Data(1),
     [](const After& a) { EXPECT_EQ(a.movement.GetHeuristicCalc(), 1); }},
    {"ToggleSmoothing", IDC_TOGGLE_SMOOTHING, MSG_SetSmoothing, MSG_Data(true),
     [](const After& a) { EXPECT_TRUE(a.movement.IsSmoothing()); }},
    {"ToggleRubberbanding", IDC_TOGGLE_RUBBERBANDING, MSG_SetRubberbanding, MSG_Data(true),
     [](const After& a) { EXPECT_TRUE(a.movement.IsRubberbanding()); }},
    {"ToggleAgentSpeed", IDC_TOGGLE_AGENT_SPEED, MSG_SetAgentSpeed, MSG_Data(1),
     [](const After& a) { EXPECT_EQ(a.agent.GetAgentSpeed(), Agent::kSpeedJog); }},
    {"ToggleSingleStep", IDC_TOGGLE_SINGLE_STEP, MSG_SetSingleStep, MSG_Data(false),
     [](const After& a) { EXPECT_FALSE(a.movement.IsSingleStep()); }},
    {"FloydWarshall", IDC_FLOYD_WARSHALL, MSG_CalcFloydWarshall, MSG_Data(),
     [](const After& a) {
         EXPECT_TRUE(a.movement.HasFloydWarshallTable());
         EXPECT_TRUE(a.shell.GetOptions().g_bFloydWarshall);
     }},
};

class ShellButton : public ShellWorld, public ::testing::WithParamInterface<ButtonCase> {
protected:
    // Built anew for each call from the fixture's current world, and meant for use within the same
    // expression.
    After Now() const { return After{m_shell, HeroMovement(), HeroAgentState(), GetTerrain()}; }
};

TEST_P(ShellButton, SendsItsMessageAtOnceWithItsPayloadAndTheAgentActsOnIt) {
    const ButtonCase& c = GetParam();
    MessageRecorder& recorder = AddRecorder();
    // Clearing the log after the recorder is in place leaves only lines caused by the press, which
    // the count further down relies on.
    m_log.Clear();
    Press(c.id);
    if (c.message == MSG_NULL) {
        EXPECT_TRUE(recorder.received.empty());
    } else {
        // No frame is run between the press and this check, so a message that was queued for later
        // would fail it.
        ASSERT_EQ(recorder.received.size(), 1u);
        const MessageRecorder::Received& got = recorder.received[0];
        EXPECT_EQ(got.name, c.message) << MessageName(got.name);
        // The type has its own check, so a mismatch such as an int sent in place of a bool is
        // reported by itself.
        EXPECT_EQ(got.data.GetType(), c.payload.GetType());
        EXPECT_EQ(got.data, c.payload);
        EXPECT_EQ(got.sender, SYSTEM_OBJECT_ID);
        // The agent handled it in its global state before the press returned.
        const std::string handled = std::string("[Hero1,2] STATE_Global:") + MessageName(c.message) + " from:1 to:2 ";
        // Counting the lines, rather than looking for one, also catches a message handled twice.
        int seen = 0;
        for (const std::string& line : m_log.Lines()) seen += line.find(handled) != std::string::npos ? 1 : 0;
        EXPECT_EQ(seen, 1) << handled;
    }
    c.expectEffect(Now());
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(EveryButton, ShellButton, ::testing::ValuesIn(kButtonCases),
                         [](const ::testing::TestParamInfo<ButtonCase>& row) { return std::string(row.param.name); });

class ShellInput : public ShellWorld {};

TEST_F(ShellInput, FloydWarshallSendsItsMessageBeforeTheShadowFlips) {
    MessageRecorder& recorder = AddRecorder();
    Press(IDC_FLOYD_WARSHALL);
    ASSERT_EQ(recorder.received.size(), 1u);
    // The recorder keeps the options as they stood on arrival, which is how the order becomes
    // visible: still off when the message came, on once the press has returned.
    EXPECT_FALSE(recorder.received[0].optionsAtArrival.g_bFloydWarshall);
    EXPECT_TRUE(m_shell.GetOptions().g_bFloydWarshall);
    // Every other option message carries the new value: the shadow flips first.
    Press(IDC_TOGGLE_SMOOTHING);
    ASSERT_EQ(recorder.received.size(), 2u);
    EXPECT_TRUE(recorder.received[1].optionsAtArrival.g_bSmoothing);
}

// The weight and map buttons are left out because two presses do not bring them back: the weight
// steps through six values and the maps through a longer cycle.
TEST_F(ShellInput, ASecondPressUndoesEveryToggle) {
    for (int id : {IDC_TOGGLE_CAMERA, IDC_TOGGLE_HEURISTIC, IDC_TOGGLE_SMOOTHING, IDC_TOGGLE_RUBBERBANDING,
                   IDC_TOGGLE_AGENT_SPEED, IDC_TOGGLE_SINGLE_STEP, IDC_FLOYD_WARSHALL})
        Press(id, 2);
    const ShellOptions& o = m_shell.GetOptions();
    // A default-constructed set of options is the baseline, so the test need not repeat the
    // starting values.
    const ShellOptions start;
    EXPECT_EQ(o.g_iHeuristicCalc, start.g_iHeuristicCalc);
    EXPECT_EQ(o.g_bSmoothing, start.g_bSmoothing);
    EXPECT_EQ(o.g_bRubberbanding, start.g_bRubberbanding);
    EXPECT_EQ(o.g_iAgentSpeed, start.g_iAgentSpeed);
    EXPECT_EQ(o.g_bSingleStep, start.g_bSingleStep);
    EXPECT_EQ(o.g_bFloydWarshall, start.g_bFloydWarshall);
    EXPECT_EQ(o.g_bAngledView, start.g_bAngledView);
    EXPECT_EQ(m_shell.EyePosition(), StartView().eye);
    // The shadows above could be back in place while the hero is not, so the hero's own state is
    // checked separately.
    EXPECT_EQ(HeroMovement().GetHeuristicCalc(), 0);
    EXPECT_FALSE(HeroMovement().IsSmoothing());
    EXPECT_FALSE(HeroMovement().IsRubberbanding());
    EXPECT_EQ(HeroAgentState().GetAgentSpeed(), Agent::kSpeedWalk);
    EXPECT_TRUE(HeroMovement().IsSingleStep());
    // The second press must also drop the table that the first one had calculated.
    EXPECT_FALSE(HeroMovement().HasFloydWarshallTable());
}

TEST_F(ShellInput, WeightButtonWalksTheCycleAndTheAgentFollows) {
    // The start value 1.0 comes back on the sixth press, and the seventh shows that the cycle
    // begins again at 1.01. The zero in between is a regular step.
    const float expected[] = {1.01f, 1.2f, 1.5f, 2.0f, 0.0f, 1.0f, 1.01f};
    for (float weight : expected) {
        Press(IDC_TOGGLE_WEIGHT);
        EXPECT_EQ(m_shell.GetOptions().g_fHeuristicWeight, weight);
        EXPECT_EQ(HeroMovement().GetHeuristicWeight(), weight);
    }
}

TEST_F(ShellInput, UnknownControlIdsDoNothing) {
    MessageRecorder& recorder = AddRecorder();
    for (int id : {0, 12, 22, -1}) m_shell.OnGuiEvent(id);
    EXPECT_TRUE(recorder.received.empty());
    // 14 is the starting map, so this shows that none of the ids was taken for the map button.
    EXPECT_EQ(GetTerrain().GetMapIndex(), 14);
}

TEST_F(ShellInput, F10SendsResetAndTheAgentStartsOverInTheNextFrame) {
    MessageRecorder& recorder = AddRecorder();
    m_shell.OnLeftClick(320, 240, test::WindowViewport(640, 480));  // a goal: the hero walks
    ASSERT_EQ(AgentState(), Agent::STATE_MoveToGoal);
    m_world.RunFrames(3);
    // The click has already sent its own message; emptying the list leaves F10's as the only one
    // to count.
    recorder.received.clear();
    m_shell.OnKeyDown(Key::F10);
    ASSERT_EQ(recorder.received.size(), 1u);
    EXPECT_EQ(recorder.received[0].name, MSG_Reset);
    EXPECT_FALSE(recorder.received[0].data.IsValid());
    // The message arrives at once, but the change of state is looked for only after a frame has
    // run.
    m_world.RunFrame();
    EXPECT_EQ(AgentState(), Agent::STATE_Initialize);
    EXPECT_EQ(HeroBody().GetSpeed(), 0.0f);
}

TEST_F(ShellInput, NoOtherKeySendsAnything) {
    MessageRecorder& recorder = AddRecorder();
    for (Key key : {Key::N, Key::W, Key::A, Key::F1, Key::F9, Key::F11, Key::Escape, Key::Left, Key::PageUp})
        m_shell.OnKeyDown(key);
    EXPECT_TRUE(recorder.received.empty());
    EXPECT_EQ(m_shell.GetOptions().g_fHeuristicWeight, 1.0f);  // letters are the panel's business
}

// Follows one click from pixel to plan: the picked floor point goes into the shell's options, out
// as the payload, and becomes the hero's goal cell, painted blue on the terrain.
TEST_F(ShellInput, LeftClickSendsSetGoalWithThePickedPointAndTheHeroPlansThere) {
    MessageRecorder& recorder = AddRecorder();
    const Viewport viewport = test::WindowViewport(640, 480);
    ClickDrawnCell(12, 7, viewport);
    ASSERT_EQ(recorder.received.size(), 1u);
    const MessageRecorder::Received& got = recorder.received[0];
    EXPECT_EQ(got.name, MSG_SetGoal);
    ASSERT_TRUE(got.data.IsVector3());
    EXPECT_EQ(got.data.GetVector3(), m_shell.GetOptions().g_vGoal);
    // g_vGoal is written before the message goes out.
    EXPECT_EQ(got.optionsAtArrival.g_vGoal, m_shell.GetOptions().g_vGoal);
    // The pick meets the floor plane, so the height is exactly zero.
    EXPECT_EQ(got.data.GetVector3().y, 0.0f);
    EXPECT_EQ(AgentState(), Agent::STATE_MoveToGoal);
    EXPECT_EQ(HeroMovement().GetGoalCell().row, 12);
    EXPECT_EQ(HeroMovement().GetGoalCell().col, 7);
    EXPECT_EQ(GetTerrain().GetColor(12, 7), DEBUG_COLOR_BLUE);
}

TEST_F(ShellInput, ClicksPickTheDrawnCellInTheAngledViewAndAfterAResize) {
    Press(IDC_TOGGLE_CAMERA);
    // The new size changes the aspect, and the viewport used for the clicks must match it, or
    // pixels and drawn cells no longer agree.
    m_shell.OnReset(800, 450);
    const Viewport viewport = test::WindowViewport(800, 450);
    // Two opposite corners and two cells near the other corners: an error in scale or a mirrored
    // axis shows most at the edges.
    for (const auto& [row, col] : {std::pair{0, 0}, {19, 19}, {3, 16}, {17, 2}}) {
        ClickDrawnCell(row, col, viewport);
        EXPECT_EQ(HeroMovement().GetGoalCell().row, row);
        EXPECT_EQ(HeroMovement().GetGoalCell().col, col);
    }
}

TEST_F(ShellInput, AClickAlongTheHorizonSendsThePreviousGoalAgain) {
    MessageRecorder& recorder = AddRecorder();
    ClickDrawnCell(5, 5, test::WindowViewport(640, 480));
    // A copy taken before the second click, since that click may write the same option.
    const Vector3 previous = m_shell.GetOptions().g_vGoal;
    // Level with the floor, a little above it; the window's middle row is the horizon.
    m_shell.GetCamera().SetViewParams({0.5f, 0.2f, -1.0f}, {0.5f, 0.2f, 0.5f});
    // An odd height gives the window a true middle row: of rows 0 to 480, row 240 has 240 above it
    // and 240 below. The ray through it runs parallel to the floor and never meets it.
    m_shell.OnReset(640, 481);
    m_shell.OnLeftClick(200, 240, test::WindowViewport(640, 481));
    // The click without a hit still sends a message, so the count goes to two, and its payload is
    // the earlier goal.
    ASSERT_EQ(recorder.received.size(), 2u);
    EXPECT_EQ(recorder.received[1].name, MSG_SetGoal);
    EXPECT_EQ(recorder.received[1].data.GetVector3(), previous);
    EXPECT_EQ(m_shell.GetOptions().g_vGoal, previous);
}

TEST_F(ShellInput, AClickOffTheGridIsSentAndTheAgentIgnoresIt) {
    MessageRecorder& recorder = AddRecorder();
    m_shell.OnLeftClick(2, 2, test::WindowViewport(640, 480));  // the window's corner: off the grid
    ASSERT_EQ(recorder.received.size(), 1u);
    const Vector3 goal = recorder.received[0].data.GetVector3();
    // Either condition proves the point is off the grid, which covers 0 to 1 in x and z; the
    // corner lies to the left of it or beyond its far side.
    EXPECT_TRUE(goal.x < 0.0f || goal.z > 1.0f);
    // The shell does not filter the point; the agent does, and stays in the state it started in.
    EXPECT_EQ(AgentState(), Agent::STATE_Initialize);
}

TEST(ShellWithoutWorld, InputWithoutAWorldChangesTheShadowsAndSendsNothing) {
    // Created before the shell so that a check failing anywhere in the calls below is recorded and
    // can be counted at the end.
    astar::test::CheckCapture checks;
    Shell shell;
    // Presses each button once, so the toggles end up flipped and the weight one step on, at 1.01.
    for (const ButtonSpec& button : ButtonTable()) shell.OnGuiEvent(button.id);
    shell.OnKeyDown(Key::F10);
    shell.OnLeftClick(320, 240, test::WindowViewport(640, 480));
    EXPECT_TRUE(shell.GetOptions().g_bFloydWarshall);
    EXPECT_EQ(shell.GetOptions().g_fHeuristicWeight, 1.01f);
    EXPECT_TRUE(checks.Failures().empty());
}

}  // namespace
}  // namespace astar::front
