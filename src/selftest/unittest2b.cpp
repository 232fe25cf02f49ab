/*
 * Runs its first state twice: with the health below or above 100 it sets up UnitTest2c, and with
 * 100 it reports and leaves.
 */
#include "selftest/unittest2b.h"

#include "fsm/state_machine_language.h"
#include "selftest/selftest_output.h"
#include "selftest/unittest2c.h"
#include "world/game_object.h"

namespace astar::selftest {

bool UnitTest2b::States(StateMachineEvent event, MSG_Object* msg, int state, int substate) {
BeginStateMachine

    DeclareState(STATE_Initialize)
        OnEnter
            if (m_owner->GetBody()->GetHealth() == 100) {
                WriteSelfTestResult("UnitTest2b Success\n");
                PopStateMachine();
            } else {
                ChangeStateDelayed(1.0f, STATE_Chain1);
            }

    DeclareState(STATE_Chain1)
        OnEnter
            QueueStateMachine(new UnitTest2c(*m_owner));
            // UnitTest2c is queued a second before the requeue, so it is already there to take
            // over.
            ChangeStateDelayed(1.0f, STATE_Chain2);

    DeclareState(STATE_Chain2)
        OnEnter
            RequeueStateMachine();

EndStateMachine
}

}  // namespace astar::selftest
