#pragma once
// UnitTest2b: pushed by UnitTest2a. Queues UnitTest2c directly above the
// bottom machine, then requeues itself below it, which makes UnitTest2c
// current. Reset again after UnitTest2c has popped itself, it finds the
// health at 100, prints "UnitTest2b Success" and pops itself.

#include "fsm/state_machine.h"

namespace astar::selftest {

class UnitTest2b : public StateMachine {
public:
    enum StateName { STATE_Initialize = 0, STATE_Chain1 = 1, STATE_Chain2 = 2 };

    explicit UnitTest2b(GameObject& owner) : StateMachine(owner) {}

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override;
};

}  // namespace astar::selftest
