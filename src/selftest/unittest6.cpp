/*
 * Tests which handler gets an event when several could take it. Each chain state counts handler
 * runs in its own variables and moves on only if the counts fit the expected order; a wrong count
 * or an expired timeout leads to STATE_Broken. Handlers are tried from top to bottom and one that
 * runs consumes the event unless it escapes, so reordering them changes the outcome. The counters
 * are not assigned on enter: they rely on new variables reading as 0 or false.
 */
#include "selftest/unittest6.h"

#include "fsm/state_machine_language.h"
#include "selftest/selftest_output.h"

namespace astar::selftest {

bool UnitTest6::States(StateMachineEvent event, MSG_Object* msg, int state, int substate) {
BeginStateMachine

    DeclareState(STATE_Initialize)
        OnEnter
            ChangeState(STATE_Chain1);

    // Handler order and escapes: MSG_UnitTestMessage2 arrives first, then
    // MSG_UnitTestMessage3, which passes handlers 1 and 2 and completes pair 3.
    DeclareState(STATE_Chain1)
        DeclareStateInt(c)
        OnEnter
            if (c != 0) ChangeState(STATE_Broken);
        OnUpdateWhen(OnNthUpdate(1))
            SendMsgToState(MSG_UnitTestMessage2);
            SendMsgDelayedToState(0.1f, MSG_UnitTestMessage3);
            ChangeStateDelayed(1.0f, STATE_Broken);  // timeout
        OnMsg(MSG_UnitTestMessage3)
            if (c != 1) ChangeState(STATE_Broken);
            EscapeWithoutConsumingMsg;
        OnMsgPair(MSG_UnitTestMessage3, MSG_UnitTestMessage3)
            c += 1;
            EscapeWithoutConsumingMsg;
        // MSG_UnitTestMessage2 has raised c to 1 in the last handler, and the pair above, whose
        // two halves are the same message, raises it to 2 on a single arrival.
        OnMsgPair(MSG_UnitTestMessage2, MSG_UnitTestMessage3)
            ChangeState(c == 2 ? STATE_Chain2 : STATE_Broken);
        OnMsgPair(MSG_UnitTestMessage3, MSG_UnitTestMessage2)
            ChangeState(STATE_Broken);  // the pair above takes the message first
        OnMsg(MSG_UnitTestMessage2)
            c += 1;

    // This c is a new variable that starts at 0, although STATE_Chain1 left its own at 2. Either
    // message runs the handler, so c reaches 2 when both have come.
    DeclareState(STATE_Chain2)
        DeclareStateInt(c)
        OnUpdateWhen(OnNthUpdate(1))
            SendMsgToState(MSG_UnitTestMessage4);
            SendMsgDelayedToState(0.1f, MSG_UnitTestMessage5);
            ChangeStateDelayed(1.0f, STATE_Broken);  // timeout
        OnMsg(MSG_UnitTestMessage4, MSG_UnitTestMessage5)
            c += 1;
            if (c == 2) ChangeState(STATE_Chain3);

    // Updates 1, 3, 7 and 11 count in a, the other eight of the first twelve in b.
    DeclareState(STATE_Chain3)
        DeclareStateInt(a)
        DeclareStateInt(b)
        OnUpdateWhen(OnNthUpdate(1))
            a += 1;
        OnUpdateWhen(OnNthUpdate(3))
            a += 1;
        OnUpdateWhen(OnNthUpdate(7))
            a += 1;
        OnUpdateWhen(OnNthUpdate(11))
            a += 1;
        OnUpdateWhen(OnNthUpdate(13))
            ChangeState(a == 4 && b == 8 ? STATE_Chain4 : STATE_Broken);
        // Has to stay last: without a guard it would take every update from the handlers below it.
        OnUpdate
            b += 1;

    DeclareState(STATE_Chain4)
        DeclareStateInt(a)
        DeclareStateInt(b)
        OnUpdateWhen(OnNthUpdate(1))
            a += 1;
        OnUpdateWhen(OnNthUpdate(2))
            b += 1;
        OnUpdateWhen(OnNthUpdate(3))
            a += 1;
        OnUpdateWhen(OnNthUpdate(4))
            a += 1;
        OnUpdateWhen(OnNthUpdate(5))
            ChangeState(a == 3 && b == 1 ? STATE_Chain5 : STATE_Broken);
        // Updates 1 to 5 are all taken above, so this must not run; if it did, both counts would
        // come out too high.
        OnUpdate
            a += 1;
            b += 1;

    // Updates 3, 6 and so on up to 30 make ten; 31 is not a multiple of 3, so it reaches the
    // check.
    DeclareState(STATE_Chain5)
        DeclareStateInt(a)
        OnUpdateWhen(OnEveryNthUpdate(3))
            a += 1;
        OnUpdateWhen(OnNthUpdate(31))
            ChangeState(a == 10 ? STATE_Chain6 : STATE_Broken);

    // Update 1 sets g, update 2 sets h, and update 3 must be taken by the first handler. The
    // odd-update handler would find h set and fail.
    DeclareState(STATE_Chain6)
        DeclareStateBool(h)
        DeclareStateBool(g)
        DeclareStateInt(untouched)
        OnUpdateWhen(OnNthUpdate(3))
            ChangeState(h && g ? STATE_Chain7 : STATE_Broken);
        OnUpdateWhen(OnOddUpdate())
            g = true;
            if (h) ChangeState(STATE_Broken);
        OnUpdateWhen(OnEveryNthUpdate(2))
            h = true;
            if (!g) ChangeState(STATE_Broken);

    // t flips on every update; the tenth update sees it after nine flips
    // and, escaping, lets the even-update handler flip it once more.
    DeclareState(STATE_Chain7)
        DeclareStateBool(t)
        OnUpdateWhen(OnNthUpdate(10))
            ChangeState(t ? STATE_Chain8 : STATE_Broken);
            // Placed after ChangeState, which therefore does not itself end the handler.
            EscapeWithoutConsumingUpdate;
        OnUpdateWhen(OnOddUpdate())
            t = !t;
        OnUpdateWhen(OnEveryNthUpdate(2))
            t = !t;

    DeclareState(STATE_Chain8)
        DeclareStateInt(c)
        OnEnter
            SendMsgDelayedToState(0.1f, MSG_UnitTestMessage);
            SendMsgDelayedToState(0.2f, MSG_UnitTestMessage2);
            SendMsgDelayedToState(0.3f, MSG_UnitTestMessage3);
            SendMsgDelayedToState(1.0f, MSG_UnitTestBroken);
        // Must precede OnAnyMsg, which would otherwise count this message too. It is state-scoped,
        // so it lapses once the third message, at about 0.3 s, has ended the state.
        OnMsg(MSG_UnitTestBroken)
            ChangeState(STATE_Broken);
        OnAnyMsg
            c += 1;
            if (c == 3) ChangeState(STATE_Chain9);

    DeclareState(STATE_Chain9)
        DeclareStateInt(c)
        OnEnter
            ChangeStateDelayed(1.5f, STATE_Broken);  // timeout
        OnTimeInState(0.1f)
            c += 1;
        // If the 0.1 s handler ran more than once, c is not 1, nothing happens here and the
        // timeout decides.
        OnTimeInState(0.2f)
            if (c == 1) ChangeState(STATE_Chain10);

    // Expected counts are 1 at 0.1 s, 2 at 0.15 s, 3 at 0.2 s, 5 at 0.3 s when both handlers run,
    // and 6 at 0.4 s. Only the 0.1 s handler tests for 6.
    DeclareState(STATE_Chain10)
        DeclareStateInt(c)
        OnEnter
            ChangeStateDelayed(2.0f, STATE_Broken);  // timeout
        OnPeriodicTimeInState(0.15f)
            c += 1;
        OnPeriodicTimeInState(0.1f)
            c += 1;
            if (c == 6) ChangeState(STATE_Success);

    DeclareState(STATE_Success)
        OnEnter
            WriteSelfTestResult("UnitTest6 Success\n");

    DeclareState(STATE_Broken)
        OnEnter
            WriteSelfTestResult("UnitTest6 Broken\n");

EndStateMachine
}

}  // namespace astar::selftest
