#pragma once
// UnitTest3b: the partner of UnitTest3a on another object. Acknowledges a
// ping one second later, answers an acknowledgement with "done", and expects
// a carbon copy of that "done" (then prints "UnitTest3b Success" 1.5 s later)
// but none of UnitTest3a's later message ("UnitTest3b Broken").

#include "fsm/state_machine.h"

namespace astar::selftest {

class UnitTest3b : public StateMachine {
public:
    enum StateName { STATE_Initialize = 0, STATE_Chain1 = 1, STATE_Success = 11, STATE_Broken = 12 };

    explicit UnitTest3b(GameObject& owner) : StateMachine(owner) {}

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override;
};

}  // namespace astar::selftest
