/*
 * Checks variables that the state machine keeps between calls of States, one group per state.
 * Typically the enter handler assigns a value and the first update reads it back, so the value has
 * to survive from one event to another. STATE_Chain1 to STATE_Chain6 go through the variable types
 * and their operators; STATE_Chain7 and STATE_Chain8 set state variables against those of
 * substates. A wrong value leads to STATE_Broken, otherwise the chain ends in STATE_Success, and
 * both print their result on entry.
 */
#include "selftest/unittest5.h"

#include "fsm/state_machine_language.h"
#include "selftest/selftest_output.h"
#include "world/game_object.h"

namespace astar::selftest {
namespace {

// Counts the expectations of one update that did not hold.
class Expectations {
public:
    // Counts a failure and carries on, so the later checks in the handler still run and the
    // verdict is taken once at the end.
    void operator()(bool holds) { m_failed += holds ? 0 : 1; }
    bool AllHeld() const { return m_failed == 0; }

private:
    // Starts at 0 for each handler run, because the object is a local of the handler.
    int m_failed = 0;
};

}  // namespace

bool UnitTest5::States(StateMachineEvent event, MSG_Object* msg, int state, int substate) {
BeginStateMachine

    DeclareState(STATE_Initialize)
        OnEnter
            ChangeState(STATE_Chain1);

    // The enter handler sets v to 5 and the first update must still see it. The checks after that
    // are a sequence: each one relies on the value left by the lines before it, so a line inserted
    // or moved changes what the later ones must expect.
    DeclareState(STATE_Chain1)
        DeclareStateInt(unused)
        DeclareStateInt(v)
        DeclareStateInt(w)
        OnEnter
            v = 5;
        OnUpdateWhen(OnNthUpdate(1))
            Expectations expect;
            expect(v == 5);
            v = 10;
            expect(v == 10);
            expect(v + 1 == 11);
            expect(v - 1 == 9);
            expect(v * 10 == 100);
            expect(v / 10 == 1);
            expect(v == 10);
            v += 10;
            expect(v == 20);
            v -= 10;
            expect(v == 10);
            v *= 10;
            expect(v == 100);
            v /= 10;
            expect(v == 10);
            // The postfix forms must return the old value and change the variable afterwards: v++
            // gives 10 and leaves 11, v-- gives 11 and leaves 10. The prefix forms below return
            // the new value.
            expect(v++ == 10);
            expect(v == 11);
            expect(v-- == 11);
            expect(v == 10);
            expect(++v == 11);
            expect(--v == 10);
            expect(!(v < 10));
            expect(v < 11);
            expect(!(10 < v));
            expect(9 < v);
            expect(v <= 10);
            expect(v >= 10);
            expect(!(v != 10));
            expect(v == 10);
            // Shifting must leave v alone: 10 << 1 is 20 and 10 >> 1 is 5, while v stays 10 for
            // the assigning shifts that follow.
            expect((v << 1) == 20);
            expect((v >> 1) == 5);
            v <<= 1;
            expect(!(v != 20));
            v >>= 1;
            expect(!(v != 10));
            expect(v % 3 == 1);
            v %= 3;
            expect(!(v != 1));
            v = 1;
            w = 17;
            // In binary v is 00001 and w is 10001: they share the lowest bit, so and gives 1, or
            // gives 17 and exclusive or gives 16. The assigning forms change v, which is why it is
            // set back to 1 before each.
            expect((v & w) == 1);
            expect((v | w) == 17);
            expect((v ^ w) == 16);
            v &= w;
            expect(v == 1);
            v = 1;
            v |= w;
            expect(v == 17);
            v = 1;
            v ^= w;
            expect(v == 16);
            v = 1;
            // Inverting all bits of a two's complement integer gives -v - 1, so 1 becomes -2.
            expect(~v == -2);
            ChangeState(expect.AllHeld() ? STATE_Chain2 : STATE_Broken);

    DeclareState(STATE_Chain2)
        DeclareStateFloat(f)
        OnEnter
            f = 5.0f;
        OnUpdateWhen(OnNthUpdate(1))
            Expectations expect;
            expect(f == 5.0f);
            // Integer and float operands are both tried, here and below, since the variable has to
            // accept either. The values are whole numbers that a float holds exactly, so == is a
            // fair test.
            f = 10;
            expect(f == 10.0f);
            f = 10.0f;
            expect(f == 10.0f);
            expect(f + 1 == 11.0f);
            expect(f + 1.0f == 11.0f);
            expect(f - 1 == 9.0f);
            expect(f - 1.0f == 9.0f);
            expect(f * 10 == 100.0f);
            expect(f * 10.0f == 100.0f);
            expect(f / 10 == 1.0f);
            expect(f / 10.0f == 1.0f);
            // Each pair applies an integer and then a float operand: 10 + 10 + 10 is 30, back to
            // 10, times 100 is 1000, back to 10.
            f += 10;
            f += 10.0f;
            expect(f == 30.0f);
            f -= 10;
            f -= 10.0f;
            expect(f == 10.0f);
            f *= 10;
            f *= 10.0f;
            expect(f == 1000.0f);
            f /= 10;
            f /= 10.0f;
            expect(f == 10.0f);
            f = 10.0f;
            expect(!(f < 10) && !(f < 10.0f));
            expect(!(f > 10) && !(f > 10.0f));
            expect(f <= 10 && f <= 10.0f);
            expect(f >= 10 && f >= 10.0f);
            expect(!(f != 10) && !(f != 10.0f));
            expect(f == 10 && f == 10.0f);
            expect(f < 11 && f < 11.0f);
            expect(f > 9 && f > 9.0f);
            ChangeState(expect.AllHeld() ? STATE_Chain3 : STATE_Broken);

    DeclareState(STATE_Chain3)
        DeclareStateBool(b)
        OnEnter
            b = false;
        OnUpdateWhen(OnNthUpdate(1))
            Expectations expect;
            expect(b == false);
            expect(!(b == true));
            b = true;
            expect(!b == false);
            expect(!(b != true));
            ChangeState(expect.AllHeld() ? STATE_Chain4 : STATE_Broken);

    DeclareState(STATE_Chain4)
        DeclareStateObjectID(i)
        OnEnter
            i = m_owner->GetID();
        OnUpdateWhen(OnNthUpdate(1))
            ChangeState(i != m_owner->GetID() ? STATE_Broken : STATE_Chain5);

    // The variable holds only an untyped address. The state owns the Vector3: it is created on
    // enter and deleted on exit, whichever state comes next.
    DeclareState(STATE_Chain5)
        DeclareStatePointer(p)
        OnEnter
            p = new Vector3(5.0f, 5.0f, 5.0f);
        OnUpdateWhen(OnNthUpdate(1))
            ChangeState(static_cast<Vector3*>(p.Get())->y == 5.0f ? STATE_Chain6 : STATE_Broken);
        // The cast back to Vector3* is required, as deleting through a void pointer is undefined.
        OnExit
            delete static_cast<Vector3*>(p.Get());

    DeclareState(STATE_Chain6)
        DeclareStateVector2(m)
        DeclareStateVector3(n)
        OnEnter
            Vector2* made = new Vector2(0.0f, 0.0f);
            m = made;
            // Both ways of reading the pointer, Get() and the conversion, must give the address
            // that was stored.
            if (m.Get() != made || static_cast<Vector2*>(m) != made)
                ChangeState(STATE_Broken);
            m->x = 5.0f;
            n = new Vector3(10.0f, 10.0f, 10.0f);
        // Reads through the stored pointers, so x must show the 5 written through m after the
        // assignment, not the 0 it was built with.
        OnUpdateWhen(OnNthUpdate(1))
            ChangeState(m->x == 5.0f && n->z == 10.0f ? STATE_Chain7 : STATE_Broken);
        OnExit
            delete m.Get();
            delete n.Get();

    // Keeps s at 5 across two substates that declare variables of their own; a substate variable
    // written over it would show in the final check.
    DeclareState(STATE_Chain7)
        DeclareStateInt(s)
        OnEnter
            s = 5;
            ChangeSubstate(SUBSTATE_Inside1);
        OnUpdate
            // Reached once SUBSTATE_Inside2 has had its first update.
            ChangeState(s == 5 ? STATE_Chain8 : STATE_Broken);

        DeclareSubstate(SUBSTATE_Inside1)
            DeclareStateInt(i)
            DeclareStateBool(b)
            DeclareStateFloat(f)
            DeclareStateObjectID(id)
            OnEnter
                i = 10;
                b = true;
                f = 1.0f;
                id = m_owner->GetID();
            OnUpdateWhen(OnNthUpdate(1))
                if (i == 10 && b == true && f == 1.0f && !(id != m_owner->GetID()))
                    ChangeSubstate(SUBSTATE_Inside2);
                else
                    ChangeState(STATE_Broken);

        // Declares four integers where SUBSTATE_Inside1 had an integer, a bool, a float and an
        // object id. The update count starts again with the substate, so its first update is
        // handled here and the next one falls to the state's OnUpdate.
        DeclareSubstate(SUBSTATE_Inside2)
            DeclareStateInt(first)
            DeclareStateInt(second)
            DeclareStateInt(third)
            DeclareStateInt(fourth)
            OnEnter
                first = 20;
            OnUpdateWhen(OnNthUpdate(1))
                if (first != 20) ChangeState(STATE_Broken);

    // State and substate use the same variable names for separate variables; inside the substate
    // its own declarations hide the state's. The first update checks the state's values and
    // replaces them, the second checks the replacements, and updates 3 to 5 belong to the
    // substate.
    DeclareState(STATE_Chain8)
        DeclareStateBool(b)
        DeclareStateFloat(f)
        DeclareStateInt(i)
        DeclareStateObjectID(id)
        OnEnter
            b = true;
            f = 1.0f;
            i = 10;
            id = m_owner->GetID();
            ChangeSubstate(SUBSTATE_Inside1);
        // Updates 1 and 2 come here: the substate has no handler for them.
        OnUpdateWhen(OnNthUpdate(1))
            if (b == true && f == 1.0f && i == 10 && !(id != m_owner->GetID())) {
                b = false;
                f = -1.0f;
                i = -10;
                id = INVALID_OBJECT_ID;
            } else {
                ChangeState(STATE_Broken);
            }
        OnUpdateWhen(OnNthUpdate(2))
            if (!(b == false && f == -1.0f && i == -10 && !(id != INVALID_OBJECT_ID)))
                ChangeState(STATE_Broken);

        DeclareSubstate(SUBSTATE_Inside1)
            DeclareStateInt(i)
            DeclareStateBool(b)
            OnUpdateWhen(OnNthUpdate(3))
                i = 10;
            // Declared after a handler: declarations need not all stand at the top of the block.
            DeclareStateFloat(f)
            DeclareStateObjectID(id)
            OnUpdateWhen(OnNthUpdate(4))
                i = 10;
                b = true;
                f = 1.0f;
            OnUpdateWhen(OnNthUpdate(5))
                // The object id was never set: it still reads as created.
                if (i == 10 && b == true && f == 1.0f && !(id != INVALID_OBJECT_ID))
                    ChangeState(STATE_Success);
                else
                    ChangeState(STATE_Broken);

    DeclareState(STATE_Success)
        DeclareStateInt(pairs)
        OnEnter
            pairs = 0;
            WriteSelfTestResult("UnitTest5 Success\n");
        OnUpdateWhen(OnNthUpdate(1))
            SendMsgDelayedToState(0.1f, MSG_UnitTestMessage2);
        OnUpdateWhen(OnNthUpdate(2))
            SendMsgDelayedToState(0.1f, MSG_UnitTestMessage3);
        // The two messages leave on successive updates, so the pair is complete only when the
        // second one arrives.
        OnMsgPair(MSG_UnitTestMessage2, MSG_UnitTestMessage3)
            ++pairs;

    DeclareState(STATE_Broken)
        OnEnter
            WriteSelfTestResult("UnitTest5 Broken\n");

EndStateMachine
}

}  // namespace astar::selftest
