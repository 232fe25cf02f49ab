#pragma once
// The hero's behaviour: turns a picked ground point into a goal cell, paints
// it, sets the walking or jogging speed, hands the cell to the hero's
// Movement and waits for MSG_Arrived; forwards every planner option the
// shell sends to the Movement. It never plans, moves or draws by itself.
//
//   STATE_Initialize  the hero stands still (start and after MSG_Reset)
//   STATE_MoveToGoal  a goal is set; the Movement searches and walks
//   STATE_Idle        the goal is reached (or unreachable); the hero stands
//
// Option messages, MSG_SetGoal, MSG_Reset, MSG_MapChange and
// MSG_CalcFloydWarshall are handled in the global state, so in every state.

#include "core/vector.h"
#include "fsm/state_machine.h"

namespace astar {

class Movement;

class Agent : public StateMachine {
public:
    enum StateName { STATE_Initialize, STATE_MoveToGoal, STATE_Idle };

    static constexpr int kSpeedWalk = 0;
    static constexpr int kSpeedJog = 1;  // any other value walks

    explicit Agent(GameObject& owner) : StateMachine(owner) {}

    int GetAgentSpeed() const { return m_agentSpeed; }

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override;

private:
    Movement& GetMovement() const;
    // Applies m_agentSpeed to the Body (jog or walk).
    void ApplySpeed();
    // Steps of MSG_SetGoal; a point off the grid or on a wall changes nothing.
    void SetGoalPoint(const Vector3& point);

    int m_agentSpeed = kSpeedWalk;
};

}  // namespace astar
