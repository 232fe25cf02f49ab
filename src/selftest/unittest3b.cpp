/*
 * Answers the messages of UnitTest3a and watches which carbon copies reach it: one is required,
 * the other means a broken test.
 */
#include "selftest/unittest3b.h"

#include "fsm/state_machine_language.h"
#include "selftest/selftest_output.h"

namespace astar::selftest {

bool UnitTest3b::States(StateMachineEvent event, MSG_Object* msg, int state, int substate) {
BeginStateMachine

    DeclareState(STATE_Initialize)
        OnEnter
            ChangeState(STATE_Chain1);

    DeclareState(STATE_Chain1)
        OnMsg(MSG_UnitTestPing)
            SendMsgDelayed(1.0f, MSG_UnitTestAck, msg->GetSender());
        OnMsg(MSG_UnitTestAck)
            SendMsg(MSG_UnitTestDone, msg->GetSender());
        // The 1.5 s outlast the 1.0 s delay of UnitTest3a's last message, so a wrong copy would
        // still be caught here, and UnitTest3a reports first, as the run expects.
        OnCCMsg(MSG_UnitTestDone)
            ChangeStateDelayed(1.5f, STATE_Success);
        OnCCMsg(MSG_UnitTestMessage)
            ChangeState(STATE_Broken);

    DeclareState(STATE_Success)
        OnEnter
            WriteSelfTestResult("UnitTest3b Success\n");

    DeclareState(STATE_Broken)
        OnEnter
            WriteSelfTestResult("UnitTest3b Broken\n");

EndStateMachine
}

}  // namespace astar::selftest
