#pragma once
// Placeholder until the agent lands.
#include "fsm/state_machine.h"

namespace astar {

class Agent : public StateMachine {
public:
    explicit Agent(GameObject& owner) : StateMachine(owner) {}

protected:
    bool States(StateMachineEvent, MSG_Object*, int, int) override { return false; }
};

}  // namespace astar
