#pragma once
// UnitTest6: the order in which handlers are tried, the escapes, pair and
// either-message handlers, update guards, the catch-all message handler and
// time handlers in both forms. Prints "UnitTest6 Success", or
// "UnitTest6 Broken" when a handler ran where it should not or a built-in
// timeout expired.

#include "fsm/state_machine.h"

namespace astar::selftest {

class UnitTest6 : public StateMachine {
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
        STATE_Chain9 = 9,
        STATE_Chain10 = 10,
        STATE_Success = 11,
        STATE_Broken = 12,
    };

    explicit UnitTest6(GameObject& owner) : StateMachine(owner) {}

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override;
};

}  // namespace astar::selftest
