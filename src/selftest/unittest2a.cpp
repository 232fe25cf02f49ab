/*
 * Waits for one delayed message, then either succeeds or hands over to UnitTest2b, depending on
 * the owner's health.
 */
#include "selftest/unittest2a.h"

#include "fsm/state_machine_language.h"
#include "selftest/selftest_output.h"
#include "selftest/unittest2b.h"
#include "world/game_object.h"

namespace astar::selftest {

bool UnitTest2a::States(StateMachineEvent event, MSG_Object* msg, int state, int substate) {
BeginStateMachine

    DeclareState(STATE_Initialize)
        OnEnter
            ChangeStateDelayed(1.0f, STATE_Chain1);
            // Unscoped: arrives in STATE_Chain1.
            SendMsgDelayedToStateMachine(2.0f, MSG_UnitTestMessage);

    // The message was sent with 2.0 s delay and this state is entered after 1.0 s, so the health
    // is read about one second after entry.
    DeclareState(STATE_Chain1)
        OnMsg(MSG_UnitTestMessage)
            if (m_owner->GetBody()->GetHealth() == 100)
                ChangeState(STATE_Success);
            else
                PushStateMachine(new UnitTest2b(*m_owner));

    DeclareState(STATE_Success)
        OnEnter
            WriteSelfTestResult("UnitTest2a Success\n");

EndStateMachine
}

}  // namespace astar::selftest
