/*
 * Drives the exchange with UnitTest3b: ping after 1 s, acknowledgement 1 s later, then an answer
 * that brings the "done" reply.
 */
#include "selftest/unittest3a.h"

#include "fsm/state_machine_language.h"
#include "selftest/selftest_output.h"

namespace astar::selftest {

bool UnitTest3a::States(StateMachineEvent event, MSG_Object* msg, int state, int substate) {
BeginStateMachine

    DeclareState(STATE_Initialize)
        OnEnter
            ChangeStateDelayed(1.0f, STATE_Chain1);

    DeclareState(STATE_Chain1)
        OnEnter
            SendMsgBroadcast(MSG_UnitTestPing, 0);  // type mask 0: every object
        OnMsg(MSG_UnitTestAck)
            AddToBroadcastList(msg->GetSender());
            // Set before the answer goes out, because UnitTest3b finishes only on the carbon copy
            // of the MSG_UnitTestDone which that answer provokes.
            SetCCReceiver(msg->GetSender());
            SendMsgBroadcastToList(MSG_UnitTestAck);
        OnMsg(MSG_UnitTestDone)
            // The copy of this message has already gone out; later ones must not.
            ClearCCReceiver();
            // If this were still copied, UnitTest3b would go to STATE_Broken.
            SendMsgDelayedToState(1.0f, MSG_UnitTestMessage);
        OnMsg(MSG_UnitTestMessage)
            ChangeState(STATE_Success);

    DeclareState(STATE_Success)
        OnEnter
            WriteSelfTestResult("UnitTest3a Success\n");

EndStateMachine
}

}  // namespace astar::selftest
