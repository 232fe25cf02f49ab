/*
 * Waits a second, then changes the shared health and leaves the queue.
 */
#include "selftest/unittest2c.h"

#include "fsm/state_machine_language.h"
#include "selftest/selftest_output.h"
#include "world/game_object.h"

namespace astar::selftest {

bool UnitTest2c::States(StateMachineEvent event, MSG_Object* msg, int state, int substate) {
BeginStateMachine

    DeclareState(STATE_Initialize)
        OnEnter
            ChangeStateDelayed(1.0f, STATE_Success);

    DeclareState(STATE_Success)
        OnEnter
            m_owner->GetBody()->SetHealth(100);
            // The health must be set before this: UnitTest2b reads it when reset and would
            // otherwise queue another UnitTest2c.
            PopStateMachine();
            WriteSelfTestResult("UnitTest2c Success\n");

EndStateMachine
}

}  // namespace astar::selftest
