// State variables: lifetimes per state and substate, proxies and checks.
#include "fsm_fixture.h"

namespace astar::test {
namespace {

// State 0 holds an int; state 1 holds an int and has substates 0 and 1,
// each with an int. Enter handlers store fixed values; the test reads the
// cells directly.
class VariableMachine : public StateMachine {
public:
    using StateMachine::StateMachine;
    // No handler stores -1 in a cell, so it means OnUpdate has not run yet and can't be confused
    // with the 0 of a new cell.
    int seenInUpdate = -1;
    int substateSeen = -1;

protected:
    // Cell ids count from 0 in each scope, in order of declaration: value and outer are id 0 of
    // the state scope, and both inner cells are id 0 of the substate scope. The tests read cells
    // by these ids, so a new declaration placed above one of them would shift it.
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            DeclareState(0)
                DeclareStateInt(value)
                OnEnter
                    seenOnEnter = value;
                    // Stored after the read above, so a cell that outlived its state would show 5
                    // on the next entry.
                    value = 5;
                OnUpdate
                    seenInUpdate = value;

            DeclareState(1)
                DeclareStateInt(outer)
                OnEnter
                    outer = 7;
                    ChangeSubstate(0);

                DeclareSubstate(0)
                    DeclareStateInt(inner)
                    OnEnter
                        substateSeen = inner;
                        inner = 3;
                // Its cell has the same name and id as the one in substate 0 and stores nothing,
                // so a leftover 3 would show in substateSeen.
                DeclareSubstate(1)
                    DeclareStateInt(inner)
                    OnEnter
                        substateSeen = inner;
        EndStateMachine
    }

public:
    int seenOnEnter = -1;
};

class StateVariableTest : public FsmTest {
protected:
    void SetUp() override {
        object = MakeObject("V");
        machine = new VariableMachine(*object);
        // State 0 has been entered by the end of SetUp: the first test checks what OnEnter saw
        // before it runs a frame.
        object->GetStateMachineManager()->PushStateMachine(machine, STATE_MACHINE_QUEUE_0, true);
    }
    // VariableMachine has no handler for this event. The tests send it after each requested change
    // so that the change is carried out before they look.
    void Nudge() { machine->ProcessEvent(EVENT_CCMessage, nullptr); }
    GameObject* object = nullptr;
    VariableMachine* machine = nullptr;
};

TEST_F(StateVariableTest, ValueLastsAsLongAsItsState) {
    EXPECT_EQ(machine->seenOnEnter, 0);  // a new cell holds 0
    Frames(1);
    EXPECT_EQ(machine->seenInUpdate, 5);
    machine->ChangeState(0);  // leave and re-enter
    Nudge();
    EXPECT_EQ(machine->seenOnEnter, 0);
}

TEST_F(StateVariableTest, SubstateVariablesStartOverStateVariablesKeep) {
    machine->ChangeState(1);
    Nudge();
    EXPECT_EQ(machine->GetSubstate(), 0);
    // The last argument picks the scope, 0 for the state's cells and 1 for the substate's, so this
    // reads inner.
    EXPECT_EQ(machine->GetStateVariableInt(0, 1), 3);
    machine->ChangeSubstate(1);
    Nudge();
    EXPECT_EQ(machine->substateSeen, 0);
    // outer is still 7 because the machine has stayed in state 1.
    EXPECT_EQ(machine->GetStateVariableInt(0, 0), 7);
    machine->ChangeSubstate(0);
    Nudge();
    EXPECT_EQ(machine->substateSeen, 0);
}

TEST_F(StateVariableTest, ProxyWritesBackOnlyWhenChanged) {
    machine->SetStateVariableInt(3, 0, 0);
    {
        StateVariableInt readOnly(0, machine, 0, false);
        EXPECT_EQ(readOnly, 3);
        // The proxy took its copy, 3, when it was built. Writing that back at the closing brace
        // would wipe out this 9.
        machine->SetStateVariableInt(9, 0, 0);  // changed behind the proxy's back
    }
    EXPECT_EQ(machine->GetStateVariableInt(0, 0), 9);
    {
        StateVariableInt same(0, machine, 0, false);
        same = 9;  // the value it already had still counts as a change
        machine->SetStateVariableInt(4, 0, 0);
    }
    EXPECT_EQ(machine->GetStateVariableInt(0, 0), 9);
}

TEST_F(StateVariableTest, PostfixIncrementYieldsOldValueAndWritesNew) {
    machine->SetStateVariableInt(3, 0, 0);
    {
        StateVariableInt v(0, machine, 0, false);
        // The increment works on the proxy's own copy; the cell gets the 4 when v is destroyed.
        EXPECT_EQ(v++, 3);
        EXPECT_EQ(v, 4);
        EXPECT_EQ(machine->GetStateVariableInt(0, 0), 3);  // not yet written
    }
    EXPECT_EQ(machine->GetStateVariableInt(0, 0), 4);
}

TEST_F(StateVariableTest, OutOfRangeIdsAreReportedAndHarmless) {
    CheckCapture checks;
    machine->DeleteStateVariables();
    // The requested id is not kept: the list was just emptied, so the cell becomes id 0 and id 5
    // stays out of range below.
    machine->CreateStateVariable(5, 0);
    EXPECT_EQ(machine->GetStateVariableCount(0), 1u);  // appended as id 0
    EXPECT_EQ(machine->GetStateVariableInt(5, 0), 0);
    machine->SetStateVariableFloat(1.0f, -1, 1);
    EXPECT_EQ(machine->GetStateVariableVector3(2, 1), nullptr);
    EXPECT_EQ(checks.Messages(), (std::vector<std::string>{"StateMachine::GetStateVariableInt - id out of range",
                                                           "StateMachine::SetStateVariableFloat - id out of range",
                                                           "StateMachine::GetStateVariableVector3 - id out of range"}));
    // The condition text shows which list was checked: the state's for scope 0, the substate's for
    // scope 1.
    EXPECT_EQ(checks.Failures()[0].condition, "id >= 0 && id < (int)m_stateVariables.size()");
    EXPECT_EQ(checks.Failures()[1].condition, "id >= 0 && id < (int)m_substateVariables.size()");
}

TEST_F(StateVariableTest, TypedProxiesRoundTrip) {
    // State 0 declares no substate cells, so these are appended from id 0 and each id matches i.
    for (int i = 0; i < 6; ++i) machine->CreateStateVariable(i, 1);
    // Declared outside the block because the pointer cell still holds its address when it is
    // checked after the proxies are gone.
    Vector3 target(1, 2, 3);
    {
        StateVariableFloat f(0, machine, 1, false);
        StateVariableBool b(1, machine, 1, false);
        StateVariableObjectID id(2, machine, 1, false);
        StateVariablePointer p(3, machine, 1, false);
        StateVariableVector3 v(4, machine, 1, false);
        f = 2;
        f *= 1.5;  // a double literal works too
        b = !b;
        id = objectID{42};
        p = &target;
        v = &target;
        v->z = 9.0f;
    }
    EXPECT_EQ(machine->GetStateVariableFloat(0, 1), 3.0f);
    EXPECT_TRUE(machine->GetStateVariableBool(1, 1));
    EXPECT_EQ(machine->GetStateVariableObjectID(2, 1), 42u);
    EXPECT_EQ(machine->GetStateVariablePointer(3, 1), &target);
    EXPECT_EQ(machine->GetStateVariableVector3(4, 1)->z, 9.0f);
}

}  // namespace
}  // namespace astar::test
