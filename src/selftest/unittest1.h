#pragma once
// UnitTest1: chains of delayed state changes, state scoping, a repeating
// state timer, substates, the state stack and the order of the pending
// message list. Prints "UnitTest1 Success" at the end of the chain, or
// "UnitTest1 Failure" when a step went wrong.

#include "fsm/state_machine.h"

namespace astar::selftest {

class UnitTest1 : public StateMachine {
public:
    enum StateName {
        STATE_Initialize,
        STATE_Chain1,
        STATE_Chain2,
        STATE_Chain3,
        STATE_Chain4,
        STATE_Chain5,
        STATE_Chain6,
        STATE_Chain7,
        STATE_Chain8,
        STATE_Chain9,
        STATE_Chain10,
        STATE_Chain11,
        STATE_Chain12,
        STATE_Chain13,
        STATE_Chain14,
        STATE_Success,
        STATE_Failure,
    };
    enum SubstateName { SUBSTATE_Inside1, SUBSTATE_Inside2 };  // of STATE_Chain5

    explicit UnitTest1(GameObject& owner) : StateMachine(owner) {}

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override;

private:
    int m_count = 0;  // timer messages received in STATE_Chain4
};

}  // namespace astar::selftest
