#pragma once
// UnitTest3a: broadcast, replies, the broadcast list and carbon copies,
// together with UnitTest3b on another object. It pings every object, puts
// the one that acknowledges on its broadcast list and makes it its carbon
// copy receiver, answers through the list, and on the "done" reply stops the
// copies. Prints "UnitTest3a Success" one second later. Without another
// object that has a state machine manager it waits in STATE_Chain1 forever.

#include "fsm/state_machine.h"

namespace astar::selftest {

class UnitTest3a : public StateMachine {
public:
    enum StateName { STATE_Initialize = 0, STATE_Chain1 = 1, STATE_Success = 11 };

    explicit UnitTest3a(GameObject& owner) : StateMachine(owner) {}

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override;
};

}  // namespace astar::selftest
