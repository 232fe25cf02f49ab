#pragma once
// UnitTest5: state and substate variables of every type with their
// operators, and their lifetimes: state variables last while the machine
// moves between substates of their state, substate variables only as long
// as their substate. Prints "UnitTest5 Success", or "UnitTest5 Broken" when
// a variable read back a wrong value.

#include "fsm/state_machine.h"

namespace astar::selftest {

class UnitTest5 : public StateMachine {
public:
    enum StateName {
        STATE_Initialize = 0,
        STATE_Chain1 = 1,
        STATE_Chain2 = 2,
        STATE_Chain3 = 3,
        STATE_Chain4 = 4,
        STATE_Chain5 = 5,
        STATE_Chain6 = 6,
        STATE_Chain7 = 7,
        STATE_Chain8 = 8,
        STATE_Success = 11,
        STATE_Broken = 12,
    };
    // STATE_Chain7 uses both, STATE_Chain8 the first.
    enum SubstateName { SUBSTATE_Inside1 = 0, SUBSTATE_Inside2 = 1 };

    explicit UnitTest5(GameObject& owner) : StateMachine(owner) {}

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override;
};

}  // namespace astar::selftest
