#pragma once
// UnitTest2c: queued by UnitTest2b and made current by its requeue. One
// second after it is reset it sets the owner's health to 100, pops itself
// and prints "UnitTest2c Success".

#include "fsm/state_machine.h"

namespace astar::selftest {

class UnitTest2c : public StateMachine {
public:
    enum StateName { STATE_Initialize = 0, STATE_Success = 11 };

    explicit UnitTest2c(GameObject& owner) : StateMachine(owner) {}

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override;
};

}  // namespace astar::selftest
