#pragma once
// A headless world with the hero, driven through the agent's own messages
// as the shell would drive it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/agent.h"
#include "fsm/state_machine_manager.h"
#include "path/movement.h"
#include "terrain/terrain.h"
#include "test_support.h"
#include "world/database.h"
#include "world/frame_driver.h"
#include "world/world_commands.h"

namespace astar::test {

// Every test runs with the debug log captured and fails on any contract
// check report it did not expect.
class HeroWorld : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_checks.Messages(), std::vector<std::string>{}); }

    OutputCapture m_log;
    CheckCapture m_checks;
    HeadlessWorld m_world{true};

    GameObject& Hero() const { return *FindHero(); }
    Body& HeroBody() const { return *Hero().GetBody(); }
    Movement& HeroMovement() const { return *Hero().GetMovement(); }
    StateMachine& HeroAgent() const { return *Hero().GetStateMachineManager()->GetStateMachine(STATE_MACHINE_QUEUE_0); }
    int AgentState() const { return HeroAgent().GetState(); }
    Terrain& GetTerrain() const { return Terrain::GetSingleton(); }

    void Send(MSG_Name name, const MSG_Data& data = MSG_Data()) {
        Database::GetSingleton().SendMsgToAllObjects(name, data);
    }
    // Builds maps until `map` is shown and tells the objects, as the shell's button does.
    void ShowMap(int map) {
        do {
            GoToNextMap();
        } while (GetTerrain().GetMapIndex() != map + 1);
    }
    void PlaceHero(int row, int col) { HeroBody().SetPos(GetTerrain().GetCoordinates(row, col)); }
    void ClickPoint(const Vector3& point) { Send(MSG_SetGoal, MSG_Data(point)); }
    void ClickCell(int row, int col) { ClickPoint(GetTerrain().GetCoordinates(row, col)); }

    bool RunUntilSearchEnds(long maxFrames = 2000) {
        return m_world.RunUntil([&] { return HeroMovement().GetMode() != MOVE_Searching; }, maxFrames);
    }
    bool RunUntilState(int state, long maxFrames = 5000) {
        return m_world.RunUntil([&] { return AgentState() == state; }, maxFrames);
    }
};

}  // namespace astar::test
