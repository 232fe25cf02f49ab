/*
 * Leads a machine along a chain of states where the next step depends on a message arriving in the
 * right place. Messages are sent with substate, state or machine scope, some of them from exit
 * handlers. A message that falls through to the global block, or a payload that reads back wrong,
 * leads to STATE_Broken; the last payload check leads to STATE_Success. Those two states print the
 * result on entry. Apart from the timeout in STATE_Chain5, a message that never arrives leaves the
 * machine waiting with no result printed.
 */
#include "selftest/unittest4.h"

#include "fsm/state_machine_language.h"
#include "selftest/selftest_output.h"
#include "world/game_object.h"

namespace astar::selftest {

bool UnitTest4::States(StateMachineEvent event, MSG_Object* msg, int state, int substate) {
BeginStateMachine

    // Anything that reaches the global block arrived where it should not.
    OnMsg(MSG_UnitTestMessage, MSG_UnitTestBroken)
        ChangeState(STATE_Broken);

    DeclareState(STATE_Initialize)
        OnEnter
            ChangeState(STATE_Chain1);

    DeclareState(STATE_Chain1)
        OnEnter
            SendMsgDelayedToSubstate(1.0f, MSG_UnitTestMessage);
        OnMsg(MSG_UnitTestMessage)
            ChangeSubstate(SUBSTATE_Inside1);
        // Runs about 4.5 s into the test, so this message is due at about 6.5 s. The one from
        // SUBSTATE_Inside3's exit is due a second earlier and has moved the machine on to
        // STATE_Chain3 by then.
        OnExit
            // Unscoped: arrives in STATE_Chain3.
            SendMsgDelayedToStateMachine(2.0f, MSG_UnitTestMessage2);

        DeclareSubstate(SUBSTATE_Inside1)
            OnEnter
                SendMsgDelayedToSubstate(1.0f, MSG_UnitTestMessage);
            OnMsg(MSG_UnitTestMessage)
                // The broken message dies with this substate.
                SendMsgDelayedToSubstate(1.0f, MSG_UnitTestBroken);
                // Leaves halfway through the broken message's delay: sent at about 2 s, it is due
                // at 3 s, but the substate ends at 2.5 s. A delay longer than 1 s here would let
                // it reach the global block.
                ChangeSubstateDelayed(0.5f, SUBSTATE_Inside2);

        DeclareSubstate(SUBSTATE_Inside2)
            OnEnter
                SendMsgDelayedToSubstate(1.0f, MSG_UnitTestMessage2);
            OnMsg(MSG_UnitTestMessage2)
                ChangeSubstate(SUBSTATE_Inside3);
            OnExit
                // State-scoped: survives the change of substate.
                SendMsgDelayedToState(1.0f, MSG_UnitTestMessage3);

        DeclareSubstate(SUBSTATE_Inside3)
            OnMsg(MSG_UnitTestMessage3)
                ChangeState(STATE_Chain2);
            // Substate and state both end here, so only machine scope lets the message reach
            // STATE_Chain2.
            OnExit
                SendMsgDelayedToStateMachine(1.0f, MSG_UnitTestMessage);

    DeclareState(STATE_Chain2)
        OnMsg(MSG_UnitTestMessage)
            ChangeState(STATE_Chain3);

    DeclareState(STATE_Chain3)
        OnMsg(MSG_UnitTestMessage2)  // sent by STATE_Chain1's exit
            ChangeState(STATE_Chain4);

    DeclareState(STATE_Chain4)
        OnEnter
            SendMsgDelayedToState(1.0f, MSG_UnitTestMessage);
        OnMsg(MSG_UnitTestMessage)
            ChangeState(STATE_Chain5);

    DeclareState(STATE_Chain5)
        OnEnter
            ChangeSubstate(SUBSTATE_Inside1);

        // Left as soon as it is entered; its exit sends the state-scoped message that
        // SUBSTATE_Inside2 waits for.
        DeclareSubstate(SUBSTATE_Inside1)
            OnEnter
                ChangeSubstate(SUBSTATE_Inside2);
            OnExit
                SendMsgDelayedToState(1.0f, MSG_UnitTestMessage);

        // The message comes after about 1 s, ahead of the 2 s timeout. The pending change has to
        // lapse with the state: STATE_Chain6 takes about 1.6 s, so it would otherwise strike in
        // the middle of it.
        DeclareSubstate(SUBSTATE_Inside2)
            OnEnter
                ChangeStateDelayed(2.0f, STATE_Broken);  // timeout
            OnMsg(MSG_UnitTestMessage)
                ChangeState(STATE_Chain6);

    // A chain of payloads, one of each type; each one checked passes it on.
    DeclareState(STATE_Chain6)
        OnEnter
            SendMsgDelayedToState(0.2f, MSG_UnitTestMessage, MSG_Data(1));
        // The type test stands before the getter, so && keeps the getter from running on a payload
        // of another type. The handlers below follow the same order.
        OnMsg(MSG_UnitTestMessage)
            if (msg->IsIntData() && msg->GetIntData() == 1)
                SendMsgDelayedToState(0.2f, MSG_UnitTestMessage2, MSG_Data(1.0f));
            else
                ChangeState(STATE_Broken);
        OnMsg(MSG_UnitTestMessage2)
            if (msg->IsFloatData() && msg->GetFloatData() == 1.0f)
                SendMsgDelayedToState(0.2f, MSG_UnitTestMessage3, MSG_Data(true));
            else
                ChangeState(STATE_Broken);
        OnMsg(MSG_UnitTestMessage3)
            if (msg->IsBoolData() && msg->GetBoolData())
                SendMsgDelayedToState(0.2f, MSG_UnitTestMessage4, MSG_Data(m_owner->GetID()));
            else
                ChangeState(STATE_Broken);
        OnMsg(MSG_UnitTestMessage4)
            if (msg->IsObjectIDData() && msg->GetObjectIDData() == m_owner->GetID())
                SendMsgDelayedToState(0.2f, MSG_UnitTestMessage5, MSG_Data(static_cast<void*>(m_owner)));
            else
                ChangeState(STATE_Broken);
        OnMsg(MSG_UnitTestMessage5)
            if (msg->IsPointerData() && msg->GetPointerData() == m_owner)
                SendMsgDelayedToState(0.2f, MSG_UnitTestMessage6, MSG_Data(Vector2(10.0f, 5.0f)));
            else
                ChangeState(STATE_Broken);
        // Exact comparison works because 10 and 5 have exact float representations and no
        // arithmetic is done on them.
        OnMsg(MSG_UnitTestMessage6)
            if (msg->IsVector2Data() && msg->GetVector2Data().x == 10.0f && msg->GetVector2Data().y == 5.0f)
                SendMsgDelayedToState(0.2f, MSG_UnitTestMessage7, MSG_Data(Vector3(2.0f, 4.0f, 6.0f)));
            else
                ChangeState(STATE_Broken);
        OnMsg(MSG_UnitTestMessage7)
            if (msg->IsVector3Data() && msg->GetVector3Data() == Vector3(2.0f, 4.0f, 6.0f))
                SendMsgDelayedToState(0.2f, MSG_UnitTestMessage8);
            else
                ChangeState(STATE_Broken);
        // Sent without a payload, so here valid data is the failure.
        OnMsg(MSG_UnitTestMessage8)
            if (!msg->IsDataValid())
                ChangeState(STATE_Success);
            else
                ChangeState(STATE_Broken);

    DeclareState(STATE_Success)
        OnEnter
            WriteSelfTestResult("UnitTest4 Success\n");

    DeclareState(STATE_Broken)
        OnEnter
            WriteSelfTestResult("UnitTest4 Broken\n");

EndStateMachine
}

}  // namespace astar::selftest
