#pragma once
// UnitTest2a: the first of three machines that test the manager's push,
// queue, requeue and pop on one queue. The owner's Body health is the flag
// they share: with any start health but 100, UnitTest2a pushes UnitTest2b,
// which queues UnitTest2c; UnitTest2c sets the health to 100 and pops itself,
// UnitTest2b then pops itself, and UnitTest2a, reset, runs again and prints
// "UnitTest2a Success". With health 100 at the start only that last part runs.

#include "fsm/state_machine.h"

namespace astar::selftest {

class UnitTest2a : public StateMachine {
public:
    enum StateName { STATE_Initialize = 0, STATE_Chain1 = 1, STATE_Success = 11 };

    explicit UnitTest2a(GameObject& owner) : StateMachine(owner) {}

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override;
};

}  // namespace astar::selftest
