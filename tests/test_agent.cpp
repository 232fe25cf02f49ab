// The agent's state machine: goals, arrival, speed, reset, map changes and
// the options it forwards to the Movement.

#include <gtest/gtest.h>

#include <vector>

#include "test_movement_support.h"
#include "world/body.h"

namespace astar {
namespace {

using AgentTest = test::HeroWorld;

// Takes a snapshot of the whole grid, row by row, so that one comparison shows whether any cell
// was repainted.
std::vector<int> Colors(const Terrain& terrain) {
    std::vector<int> colors;
    for (int row = 0; row < GRID_SIZE; ++row)
        for (int col = 0; col < GRID_SIZE; ++col) colors.push_back(terrain.GetColor(row, col));
    return colors;
}

TEST_F(AgentTest, StartsInInitializeWithTheHeroStanding) {
    EXPECT_EQ(AgentState(), Agent::STATE_Initialize);
    EXPECT_STREQ(HeroAgent().GetStateName(), "STATE_Initialize");
    EXPECT_EQ(HeroBody().GetSpeed(), 0.0f);
}

TEST_F(AgentTest, AFloorGoalPaintsItBlueAndWalksThere) {
    GetTerrain().SetColor(7, 7, DEBUG_COLOR_YELLOW);  // left over from an earlier search
    ClickCell(4, 9);
    EXPECT_EQ(AgentState(), Agent::STATE_MoveToGoal);
    EXPECT_EQ(GetTerrain().GetColor(4, 9), DEBUG_COLOR_BLUE);
    // Accepting a goal wipes the colours of the earlier search, so the yellow cell set above is
    // white again right after the click.
    EXPECT_EQ(GetTerrain().GetColor(7, 7), DEBUG_COLOR_WHITE);
    // The speed is set on accepting the goal; no frame has been asked for yet.
    EXPECT_EQ(HeroBody().GetSpeed(), HeroMovement().GetWalkSpeed());
    EXPECT_EQ(HeroMovement().GetGoalCell(), (GridCoord{4, 9}));
    ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
    EXPECT_EQ(HeroBody().GetSpeed(), 0.0f);
    // The search's colours stay until the next accepted goal.
    EXPECT_EQ(GetTerrain().GetColor(4, 9), DEBUG_COLOR_BLUE);
    EXPECT_EQ(GetTerrain().GetColor(2, 2), DEBUG_COLOR_YELLOW);
}

struct IgnoredGoal {
    const char* name;
    Vector3 point;
};

// A goal off the grid, on its far edge or on a wall leaves state, route and
// colours as they were, whether standing or walking.
TEST_F(AgentTest, GoalsOffTheGridOrOnAWallAreIgnored) {
    // The wall case below relies on this map having a wall at row 0, column 4, which the assertion
    // makes sure of.
    ShowMap(0);
    ASSERT_TRUE(GetTerrain().IsWall(0, 4));
    // Points are in world units, where the grid runs from 0 up to but not including 1. That is why
    // x = 1.0 is already outside, just like -0.01 and 1.01.
    const IgnoredGoal cases[] = {
        {"wall cell", GetTerrain().GetCoordinates(0, 4)},
        {"left of the grid", {-0.01f, 0.0f, 0.5f}},
        {"beyond the far row", {0.5f, 0.0f, 1.01f}},
        {"exactly on the far edge", {1.0f, 0.0f, 0.5f}},
    };
    // First round: the hero has had no goal yet, so a refused click must leave the agent in its
    // initial state and the Movement idle.
    for (const IgnoredGoal& c : cases) {
        ClickPoint(c.point);
        EXPECT_EQ(AgentState(), Agent::STATE_Initialize) << c.name;
        EXPECT_EQ(HeroMovement().GetMode(), MOVE_Idle) << c.name;
    }
    // Second round: the same clicks while a route is being followed. The search has to end first,
    // since the mode is MOVE_FollowPath only after it.
    ClickCell(10, 10);
    ASSERT_TRUE(RunUntilSearchEnds());
    m_world.RunFrames(5);
    // Both snapshots are copies taken after the last requested frame. The loop below asks for no
    // more frames, so a difference can only come from a click.
    const std::list<Vector3> path = HeroMovement().GetPath();
    const std::vector<int> colors = Colors(GetTerrain());
    for (const IgnoredGoal& c : cases) {
        ClickPoint(c.point);
        EXPECT_EQ(AgentState(), Agent::STATE_MoveToGoal) << c.name;
        EXPECT_EQ(HeroMovement().GetMode(), MOVE_FollowPath) << c.name;
        EXPECT_EQ(HeroMovement().GetPath(), path) << c.name;
        EXPECT_EQ(Colors(GetTerrain()), colors) << c.name;
    }
}

TEST_F(AgentTest, ANewGoalWhileWalkingReplansFromTheCurrentPosition) {
    ClickCell(2, 15);
    ASSERT_TRUE(RunUntilSearchEnds());
    // Lets the hero get under way, so that the new route has to start from a point along the old
    // one; the assertion after it makes sure that he has not arrived yet.
    m_world.RunFrames(60);
    ASSERT_EQ(AgentState(), Agent::STATE_MoveToGoal);
    // The state is the same before and after the second click, so only the counter can show that
    // it was left and entered again.
    const int changesBefore = HeroAgent().GetStateChangeCount();
    const Vector3 here = HeroBody().GetPos();
    ClickCell(12, 4);
    // Left and re-entered: one more state change, same state.
    EXPECT_EQ(AgentState(), Agent::STATE_MoveToGoal);
    EXPECT_EQ(HeroAgent().GetStateChangeCount(), changesBefore + 1);
    EXPECT_EQ(HeroMovement().GetMode(), MOVE_Searching);
    ASSERT_TRUE(RunUntilSearchEnds());
    // Compared exactly, without a tolerance: a hero who moved at all during the search would no
    // longer stand at the first point of the route.
    EXPECT_EQ(HeroMovement().GetPath().front(), here);  // the hero stood still while searching
    EXPECT_EQ(HeroMovement().GetPath().back(), GetTerrain().GetCoordinates(12, 4));
    ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
    // Arrival is only near the cell's centre, so this allows a hundredth of the grid's width.
    EXPECT_LT(glm::length(HeroBody().GetPos() - GetTerrain().GetCoordinates(12, 4)), 0.01f);
}

TEST_F(AgentTest, SpeedToggleWhileWalkingAppliesAtOnce) {
    // Sent before there is a goal, so the agent has to remember it: the jog shows only once the
    // click below sets the hero moving.
    Send(MSG_SetAgentSpeed, MSG_Data(Agent::kSpeedJog));
    ClickCell(18, 18);
    EXPECT_EQ(HeroBody().GetSpeed(), HeroMovement().GetJogSpeed());
    ASSERT_TRUE(RunUntilSearchEnds());
    m_world.RunFrames(10);
    const std::list<Vector3> path = HeroMovement().GetPath();
    Send(MSG_SetAgentSpeed, MSG_Data(Agent::kSpeedWalk));
    EXPECT_EQ(HeroBody().GetSpeed(), HeroMovement().GetWalkSpeed());
    // An unchanged route shows that the new speed is applied to the walk in progress without a new
    // search.
    EXPECT_EQ(HeroMovement().GetPath(), path);
    EXPECT_EQ(AgentState(), Agent::STATE_MoveToGoal);
    Send(MSG_SetAgentSpeed, MSG_Data(7));  // any other value walks
    EXPECT_EQ(HeroBody().GetSpeed(), HeroMovement().GetWalkSpeed());
    Send(MSG_SetAgentSpeed, MSG_Data(Agent::kSpeedJog));
    EXPECT_EQ(HeroBody().GetSpeed(), HeroMovement().GetJogSpeed());
}

// While the hero stands, a speed message must not start him moving: it is stored, and the next
// goal takes it up. This is tried both before the first goal and after an arrival, as these are
// different states.
TEST_F(AgentTest, SpeedToggleWhileStandingWaitsForTheNextGoal) {
    Send(MSG_SetAgentSpeed, MSG_Data(Agent::kSpeedJog));
    EXPECT_EQ(HeroBody().GetSpeed(), 0.0f);
    EXPECT_EQ(AgentState(), Agent::STATE_Initialize);
    ClickCell(3, 3);
    ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
    Send(MSG_SetAgentSpeed, MSG_Data(Agent::kSpeedWalk));
    EXPECT_EQ(HeroBody().GetSpeed(), 0.0f);
    EXPECT_EQ(AgentState(), Agent::STATE_Idle);
    ClickCell(6, 6);
    EXPECT_EQ(HeroBody().GetSpeed(), HeroMovement().GetWalkSpeed());
}

TEST_F(AgentTest, ResetWhileWalkingStopsTheHeroInTheNextFrame) {
    ClickCell(15, 15);
    ASSERT_TRUE(RunUntilSearchEnds());
    m_world.RunFrames(20);
    Send(MSG_Reset);
    // Sending only queues the reset, so the agent still walks until a frame has run.
    EXPECT_EQ(AgentState(), Agent::STATE_MoveToGoal);  // carried out by the manager's next update
    m_world.RunFrame();
    EXPECT_EQ(AgentState(), Agent::STATE_Initialize);
    EXPECT_EQ(HeroBody().GetSpeed(), 0.0f);
    const Vector3 stopped = HeroBody().GetPos();
    // Ten more frames with an exact comparison show that the old route is dropped and not merely
    // paused.
    m_world.RunFrames(10);
    EXPECT_EQ(HeroBody().GetPos(), stopped);
    // The settings survive the reset.
    Send(MSG_SetAgentSpeed, MSG_Data(Agent::kSpeedJog));
    // The jog is chosen before this second reset and is still in force at the next goal, although
    // nothing sends it again.
    Send(MSG_Reset);
    m_world.RunFrame();
    ClickCell(5, 5);
    EXPECT_EQ(HeroBody().GetSpeed(), HeroMovement().GetJogSpeed());
}

TEST_F(AgentTest, AMapChangeWhileWalkingKeepsTheWalk) {
    ClickCell(17, 17);
    ASSERT_TRUE(RunUntilSearchEnds());
    m_world.RunFrames(10);
    const std::list<Vector3> path = HeroMovement().GetPath();
    // Changing the map neither replans nor cancels: the hero follows the route found on the old
    // map and ends at the old goal.
    ShowMap(4);
    EXPECT_EQ(AgentState(), Agent::STATE_MoveToGoal);
    EXPECT_EQ(HeroMovement().GetPath(), path);
    EXPECT_EQ(HeroBody().GetSpeed(), HeroMovement().GetWalkSpeed());
    EXPECT_TRUE(RunUntilState(Agent::STATE_Idle));
    EXPECT_LT(glm::length(HeroBody().GetPos() - GetTerrain().GetCoordinates(17, 17)), 0.01f);
}

// The message is a toggle: the first builds the table, the second drops it and the third builds it
// again, each sent in a different state of the agent.
TEST_F(AgentTest, FloydWarshallToggleIsHandledInEveryState) {
    Send(MSG_CalcFloydWarshall);  // STATE_Initialize
    EXPECT_TRUE(HeroMovement().HasFloydWarshallTable());
    // With the table present the route is there at once, so this test does not wait for a search
    // to end before it checks the mode below.
    ClickCell(2, 10);
    ASSERT_EQ(AgentState(), Agent::STATE_MoveToGoal);
    Send(MSG_CalcFloydWarshall);
    EXPECT_FALSE(HeroMovement().HasFloydWarshallTable());
    EXPECT_EQ(HeroMovement().GetMode(), MOVE_FollowPath);  // the route read from the table stays
    ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
    Send(MSG_CalcFloydWarshall);
    EXPECT_TRUE(HeroMovement().HasFloydWarshallTable());
}

TEST_F(AgentTest, OptionsAreForwardedToTheMovement) {
    // 1.5 has an exact float form, so the comparison below needs no tolerance.
    Send(MSG_SetHeuristicWeight, MSG_Data(1.5f));
    Send(MSG_SetHeuristicCalc, MSG_Data(1));
    Send(MSG_SetSmoothing, MSG_Data(true));
    Send(MSG_SetRubberbanding, MSG_Data(true));
    Send(MSG_SetSingleStep, MSG_Data(false));
    const Movement& movement = HeroMovement();
    EXPECT_EQ(movement.GetHeuristicWeight(), 1.5f);
    EXPECT_EQ(movement.GetHeuristicCalc(), 1);
    EXPECT_TRUE(movement.IsSmoothing());
    EXPECT_TRUE(movement.IsRubberbanding());
    EXPECT_FALSE(movement.IsSingleStep());
    EXPECT_EQ(AgentState(), Agent::STATE_Initialize);
}

TEST_F(AgentTest, ArrivalOutsideMoveToGoalIsNotHandled) {
    Send(MSG_Arrived);
    EXPECT_EQ(AgentState(), Agent::STATE_Initialize);
    ClickCell(2, 3);
    ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
    // Entering STATE_Idle a second time would leave the state looking the same; the unchanged
    // count rules that out.
    const int changes = HeroAgent().GetStateChangeCount();
    Send(MSG_Arrived);
    EXPECT_EQ(AgentState(), Agent::STATE_Idle);
    EXPECT_EQ(HeroAgent().GetStateChangeCount(), changes);
}

}  // namespace
}  // namespace astar
