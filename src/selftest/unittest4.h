#pragma once
// UnitTest4: how substate-, state- and machine-scoped messages live through
// changes of substate and state, messages sent from exit handlers, and one
// payload of every type. Prints "UnitTest4 Success", or "UnitTest4 Broken"
// when a message arrived that should have died or a payload came out wrong.

#include "fsm/state_machine.h"

namespace astar::selftest {

class UnitTest4 : public StateMachine {
public:
    enum StateName {
        STATE_Initialize = 0,
        STATE_Chain1 = 1,
        STATE_Chain2 = 2,
        STATE_Chain3 = 3,
        STATE_Chain4 = 4,
        STATE_Chain5 = 5,
        STATE_Chain6 = 6,
        STATE_Success = 11,
        STATE_Broken = 12,
    };
    // STATE_Chain1 uses all three, STATE_Chain5 the first two.
    enum SubstateName { SUBSTATE_Inside1 = 0, SUBSTATE_Inside2 = 1, SUBSTATE_Inside3 = 2 };

    explicit UnitTest4(GameObject& owner) : StateMachine(owner) {}

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override;
};

}  // namespace astar::selftest
