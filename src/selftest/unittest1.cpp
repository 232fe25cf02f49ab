#include "selftest/unittest1.h"

#include "fsm/msg_route.h"
#include "fsm/state_machine_language.h"
#include "selftest/selftest_output.h"

namespace astar::selftest {

bool UnitTest1::States(StateMachineEvent event, MSG_Object* msg, int state, int substate) {
BeginStateMachine

    // Reached from STATE_Chain3, which has no handler of its own for it.
    OnMsg(MSG_UnitTestMessage)
        ChangeState(STATE_Chain4);

    DeclareState(STATE_Initialize)
        OnEnter
            // Draws from the process-wide generator: any delay in range must do.
            ChangeStateDelayed(RandDelay(0.5f, 1.0f), STATE_Chain1);

    DeclareState(STATE_Chain1)
        OnEnter
            // The second change is state-scoped and dies when the first happens.
            ChangeStateDelayed(1.0f, STATE_Chain2);
            ChangeStateDelayed(1.5f, STATE_Chain1);

    DeclareState(STATE_Chain2)
        OnEnter
            SendMsgDelayedToState(1.0f, MSG_UnitTestMessage);
        OnMsg(MSG_UnitTestMessage)
            ChangeState(STATE_Chain3);

    DeclareState(STATE_Chain3)
        OnEnter
            // No handler here: the global block takes the message.
            SendMsgDelayedToState(1.0f, MSG_UnitTestMessage);

    DeclareState(STATE_Chain4)
        OnEnter
            m_count = 0;
            SetTimerState(1.18f, MSG_UnitTestTimer);
        OnMsg(MSG_UnitTestTimer)
            if (++m_count == 5) ChangeState(STATE_Chain5);

    DeclareState(STATE_Chain5)
        OnEnter
            ChangeSubstate(SUBSTATE_Inside1);
        OnMsg(MSG_UnitTestTimer)
            ASTAR_CHECK(false, "Shouldn't get here. The timer from the previous state should get killed due to scoping.");

        DeclareSubstate(SUBSTATE_Inside1)
            OnEnter
                ChangeSubstateDelayed(1.0f, SUBSTATE_Inside2);

        DeclareSubstate(SUBSTATE_Inside2)
            OnEnter
                ChangeStateDelayed(1.0f, STATE_Chain6);

    DeclareState(STATE_Chain6)
        OnEnter
            // Unscoped: it outlives the state. The count in the payload keeps
            // the copy sent on re-entry from being refused as a duplicate.
            SendMsgDelayedToStateMachine(2.5f, MSG_UnitTestMessage, MSG_Data(GetStateChangeCount()));
            ChangeStateDelayed(1.0f, STATE_Chain7);
        OnMsg(MSG_UnitTestMessage)
            ChangeState(STATE_Chain8);

    DeclareState(STATE_Chain7)
        OnEnter
            SendMsgDelayedToState(1.0f, MSG_UnitTestMessage2);
        OnMsg(MSG_UnitTestMessage2)
            PopState();

    DeclareState(STATE_Chain8)
        OnEnter
            ChangeState(STATE_Chain9);
        OnExit
            // Scoped to the state being left: never delivered.
            SendMsgDelayedToState(1.0f, MSG_UnitTestMessage);

    DeclareState(STATE_Chain9)
        // The unscoped message of the second entry into STATE_Chain6.
        OnMsg(MSG_UnitTestMessage)
            ChangeState(STATE_Chain10);

    DeclareState(STATE_Chain10)
        OnUpdateWhen(OnNthUpdate(1))
            ChangeState(STATE_Chain11);

    DeclareState(STATE_Chain11)
        OnEnter
            SendMsgToState(MSG_UnitTestMessage);
        OnMsg(MSG_UnitTestMessage)
            ChangeState(STATE_Chain12);

    DeclareState(STATE_Chain12)
        OnEnter
            SendMsgDelayedToState(1.0f, MSG_UnitTestMessage, MSG_Data(3));
            SendMsgDelayedToState(1.0f, MSG_UnitTestMessage, MSG_Data(2));
            SendMsgDelayedToState(1.0f, MSG_UnitTestMessage, MSG_Data(1));
        OnMsg(MSG_UnitTestMessage)
            if (msg->GetIntData() == 2) ChangeState(STATE_Chain13);

    DeclareState(STATE_Chain13)
        OnEnter
            SendMsgToState(MSG_UnitTestMessage);
            ChangeState(STATE_Chain14);
        OnMsg(MSG_UnitTestMessage)
            ChangeState(STATE_Failure);  // scoped to this state: must never arrive

    DeclareState(STATE_Chain14)
        OnEnter
            SendMsgDelayedToState(1.0f, MSG_UnitTestMessage);
            SendMsgDelayedToState(1.3f, MSG_UnitTestMessage2);
            SendMsgDelayedToState(1.2f, MSG_UnitTestMessage3);
            SendMsgDelayedToState(1.0f, MSG_UnitTestMessage4);
            SendMsgDelayedToState(0.01f, MSG_UnitTestMessage5);
            SendMsgDelayedToState(2.0f, MSG_UnitTestMessage6);
            SendMsgDelayedToState(0.001f, MSG_UnitTestMessage7);
            SendMsgDelayedToState(1.99f, MSG_UnitTestMessage8);
            SendMsgDelayedToState(2.01f, MSG_UnitTestMessage9);
            if (!MsgRoute::GetSingleton().VerifyDelayedMessageOrder()) ChangeState(STATE_Failure);
        OnUpdate
            if (!MsgRoute::GetSingleton().VerifyDelayedMessageOrder()) ChangeState(STATE_Failure);
        OnMsg(MSG_UnitTestMessage, MSG_UnitTestMessage2, MSG_UnitTestMessage3, MSG_UnitTestMessage4,
              MSG_UnitTestMessage5, MSG_UnitTestMessage6, MSG_UnitTestMessage7, MSG_UnitTestMessage8)
            // Logged only.
        OnMsg(MSG_UnitTestMessage9)
            // The latest of the nine.
            if (MsgRoute::GetSingleton().VerifyDelayedMessageOrder())
                ChangeState(STATE_Success);
            else
                ChangeState(STATE_Failure);

    DeclareState(STATE_Success)
        OnEnter
            WriteSelfTestResult("UnitTest1 Success\n");

    DeclareState(STATE_Failure)
        OnEnter
            WriteSelfTestResult("UnitTest1 Failure\n");

EndStateMachine
}

}  // namespace astar::selftest
