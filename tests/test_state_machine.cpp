// The runtime: entering, chained changes, exit rules, the flip-flop guard,
// the state stack, substates and update dispatch.
#include "fsm_fixture.h"

namespace astar::test {
namespace {

using SM = ScriptedMachine;

// Tests of one scripted machine on one object. The machine writes its handler calls to m_trace as
// "enter 1" for a state or "enter 1.0" for state and substate, and its onEnter and onExit hooks
// let a test request changes from inside a handler.
class StateMachineTest : public FsmTest {
protected:
    // Pushing the machine already enters state 0, so the trace starts with "enter 0". Tests that
    // compare a whole trace later clear it first.
    void SetUp() override {
        object = MakeObject("Hero1");
        machine = PushScripted(object);
    }
    // An event no block handles: it only makes the runtime carry out the
    // changes requested from outside any handler.
    void Nudge() { machine->ProcessEvent(EVENT_CCMessage, nullptr); }
    // ChangeState only records a request; the exit and enter handlers run during the event that
    // follows. Tests that need the moment between the two call ChangeState and Nudge themselves.
    void Change(int state) {
        machine->ChangeState(state);
        Nudge();
    }
    // Works like Change, but stays in the current state, so its exit and enter handlers do not
    // run.
    void ChangeSub(int substate) {
        machine->ChangeSubstate(substate);
        Nudge();
    }
    GameObject* object = nullptr;
    ScriptedMachine* machine = nullptr;
};

// Entering by reset has no exit before it, and a substate of -1 means that none is active. The
// registrations form a bit mask of the kinds of event the machine handles.
TEST_F(StateMachineTest, ResetEntersStateZeroOnceAndRegistersItsHandlers) {
    EXPECT_EQ(m_trace, std::vector<std::string>{"enter 0"});
    EXPECT_EQ(machine->GetState(), SM::STATE_A);
    EXPECT_EQ(machine->GetSubstate(), -1);
    EXPECT_EQ(machine->GetRegistrations(), STATE_ENTER | STATE_EXIT | STATE_UPDATE);
    EXPECT_STREQ(machine->GetStateName(), "STATE_A");
}

// The request made inside "enter 1" waits until that handler returns, then runs within the same
// event. The count is 2, for 0 to 1 and 1 to 2, so the entry at reset is not counted as a change.
TEST_F(StateMachineTest, ChangeFromEnterHandlerChainsWithinOneEvent) {
    machine->onEnter = [](SM& m, int state, int) {
        if (state == SM::STATE_B) m.ChangeState(SM::STATE_C);
    };
    m_trace.clear();
    Change(SM::STATE_B);
    EXPECT_EQ(m_trace, (std::vector<std::string>{"exit 0", "enter 1", "exit 1", "enter 2"}));
    EXPECT_EQ(machine->GetState(), SM::STATE_C);
    EXPECT_EQ(machine->GetStateChangeCount(), 2);
}

// A request from an exit handler is dropped with a report, and the change already under way goes
// on to its own target: B in the first half, C in the second.
TEST_F(StateMachineTest, ChangeInsideExitHandlerIsRefused) {
    CheckCapture checks;
    machine->onExit = [](SM& m, int, int) { m.ChangeState(SM::STATE_D); };
    Change(SM::STATE_B);
    EXPECT_TRUE(checks.Saw("StateMachine::ChangeState - State change not allowed in OnExit."));
    EXPECT_EQ(machine->GetState(), SM::STATE_B);
    machine->onExit = [](SM& m, int, int) { m.ChangeStateDelayed(0.5f, SM::STATE_D); };
    Change(SM::STATE_C);
    EXPECT_TRUE(checks.Saw("StateMachine::ChangeStateDelayed - State change not allowed in OnExit."));
    // A delayed change waits in the router as a pending message, so 0 shows that the refused
    // request left nothing behind to fire later.
    EXPECT_EQ(Router().GetPendingCount(), 0u);
}

TEST_F(StateMachineTest, ReportOfAChangeInAnExitHandlerSaysWhereAndComesAlone) {
    CheckCapture checks;
    Change(SM::STATE_B);
    machine->ChangeSubstate(SM::SUBSTATE_X);
    Nudge();
    // Leaving a state with an active substate calls this hook twice, first with the substate and
    // then with -1. Testing for substate >= 0 limits the forbidden request to the first call.
    machine->onExit = [](SM& m, int, int substate) {
        if (substate >= 0) m.ChangeState(SM::STATE_D);  // the substate's exit handler only
    };
    Change(SM::STATE_C);
    // One report: that a change is pending in an exit handler follows from being there.
    ASSERT_EQ(checks.Messages(), std::vector<std::string>{"StateMachine::ChangeState - State change not allowed in OnExit."});
    // The place is put together while the exit is still going on, so it names the state and
    // substate being left, not the target C.
    EXPECT_EQ(checks.Failures()[0].where, "Hero1 (id 2), queue 0, state STATE_B, substate SUBSTATE_X");
}

// One request slot exists, and the last writer wins: B is overwritten before any event runs, so
// the machine goes from A to C directly.
TEST_F(StateMachineTest, SecondRequestReplacesTheFirstAndIsReported) {
    CheckCapture checks;
    machine->ChangeState(SM::STATE_B);
    machine->ChangeState(SM::STATE_C);
    Nudge();
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{"StateMachine::ChangeState - State change already requested."});
    EXPECT_EQ(machine->GetState(), SM::STATE_C);
}

TEST_F(StateMachineTest, FlipFloppingStopsAfterTwentyChanges) {
    CheckCapture checks;
    // Each of the two states asks for the other on entry, so a single event would never come to an
    // end without a limit.
    machine->onEnter = [](SM& m, int state, int) {
        if (state == SM::STATE_B) m.ChangeState(SM::STATE_C);
        if (state == SM::STATE_C) m.ChangeState(SM::STATE_B);
    };
    const int before = machine->GetStateChangeCount();
    Change(SM::STATE_B);
    // The first change enters B and the second C, so odd changes land in B and even ones in C. The
    // twentieth ends in C with a request for B still waiting.
    EXPECT_EQ(machine->GetStateChangeCount() - before, 20);
    EXPECT_EQ(checks.Count("StateMachine::PerformStateChanges - States are flip-flopping in an infinite loop."), 1u);
    // The twenty-first change stays pending and runs at the next event.
    machine->onEnter = nullptr;
    // With the hook gone, entering B asks for nothing more, so the waiting change adds exactly one
    // to the count.
    Nudge();
    EXPECT_EQ(machine->GetStateChangeCount() - before, 21);
}

// After A, B, C the stack holds 0 and 1. A pop does not remember the state it leaves; if it did,
// the second pop would go back to C instead of on to A.
TEST_F(StateMachineTest, PopReturnsThroughPreviousStatesThenReportsTheBottom) {
    Change(SM::STATE_B);
    Change(SM::STATE_C);
    m_trace.clear();
    machine->PopState();
    Nudge();
    EXPECT_EQ(m_trace, (std::vector<std::string>{"exit 2", "enter 1"}));
    machine->PopState();
    Nudge();
    EXPECT_EQ(machine->GetState(), SM::STATE_A);

    // Capturing starts here so that the list holds the reports of the pop on the empty stack
    // alone.
    CheckCapture checks;
    m_trace.clear();
    machine->PopState();
    Nudge();
    EXPECT_EQ(checks.Messages(),
              std::vector<std::string>{"StateMachine::PerformStateChanges - Hit bottom of state stack. Can't pop state."});
    EXPECT_EQ(machine->GetState(), SM::STATE_A);
    // With nothing to return to, the pop becomes a change to the current state: A is left and
    // entered again.
    EXPECT_EQ(m_trace, (std::vector<std::string>{"exit 0", "enter 0"}));
}

TEST_F(StateMachineTest, StateStackKeepsTheTenMostRecentStates) {
    // 12 changes of state: A B C D A B C D A B C D; the stack holds the 10
    // states left most recently.
    for (int i = 1; i <= 12; ++i) Change(i % 4);
    // The states left are 0 1 2 3 three times over. The limit of ten drops the oldest two, 0 and
    // 1, so the list begins with 2 and has the latest at its back.
    EXPECT_EQ(machine->GetStateStack(), (std::list<int>{2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
    CheckCapture checks;
    // Ten pops take the list from the back, 3 2 1 0 3 2 1 0 3 2, and end in state 2 with the stack
    // empty. The eleventh is the first to be reported.
    for (int i = 0; i < 10; ++i) {
        machine->PopState();
        Nudge();
    }
    EXPECT_TRUE(checks.Failures().empty());
    EXPECT_EQ(machine->GetState(), 2);
    machine->PopState();
    Nudge();
    EXPECT_EQ(checks.Failures().size(), 1u);
}

// A change to the current state is a full change and not a no-op: the substate is left first, then
// the state, and the state is entered without a substate. Variables made during the earlier stay
// are gone.
TEST_F(StateMachineTest, ChangingToTheOwnStateLeavesSubstateAndStateAndFreesVariables) {
    Change(SM::STATE_B);
    ChangeSub(SM::SUBSTATE_Y);
    machine->CreateStateVariable(0, 0);
    machine->CreateStateVariable(0, 1);
    EXPECT_STREQ(machine->GetSubstateName(), "SUBSTATE_Y");
    m_trace.clear();
    Change(SM::STATE_B);
    EXPECT_EQ(m_trace, (std::vector<std::string>{"exit 1.1", "exit 1", "enter 1"}));
    EXPECT_EQ(machine->GetSubstate(), -1);
    EXPECT_EQ(machine->GetStateVariableCount(0), 0u);
    EXPECT_EQ(machine->GetStateVariableCount(1), 0u);
    EXPECT_STREQ(machine->GetSubstateName(), "");
}

// Moving between substates runs neither exit nor enter of state 1. The first trace entry has no
// exit before it because no substate was active, and the stack keeps just the 0 from the move to
// B.
TEST_F(StateMachineTest, SubstateChangeKeepsStateAndItsVariablesAndCountsOnlySubstates) {
    Change(SM::STATE_B);
    machine->CreateStateVariable(0, 0);
    const int states = machine->GetStateChangeCount();
    const int substates = machine->GetSubstateChangeCount();
    m_trace.clear();
    ChangeSub(SM::SUBSTATE_X);
    ChangeSub(SM::SUBSTATE_Y);
    EXPECT_EQ(m_trace, (std::vector<std::string>{"enter 1.0", "exit 1.0", "enter 1.1"}));
    EXPECT_EQ(machine->GetStateChangeCount(), states);
    EXPECT_EQ(machine->GetSubstateChangeCount(), substates + 2);
    EXPECT_EQ(machine->GetStateVariableCount(0), 1u);
    EXPECT_TRUE(machine->GetStateStack() == std::list<int>{0});  // substate changes are not remembered
}

// Substate X has no update handler, so the state's handler takes the event and the trace reads
// "update 1" without a substate. Passing it on still counts as one update.
TEST_F(StateMachineTest, UpdatePassesFromSubstateWithoutHandlerToState) {
    Change(SM::STATE_B);
    ChangeSub(SM::SUBSTATE_X);
    m_trace.clear();
    machine->Update();
    EXPECT_EQ(m_trace, std::vector<std::string>{"update 1"});
    EXPECT_EQ(machine->GetUpdateCount(), 1);
}

TEST_F(StateMachineTest, DelayedChangeHappensOnlyIfTheStateLastsThatLong) {
    machine->ChangeStateDelayed(1.0f, SM::STATE_C);
    machine->ChangeStateDelayed(0.5f, SM::STATE_B);
    // The first 40 frames have to reach past 0.5 seconds, and the 80 together past 1 second.
    // Otherwise the last check would pass merely because the change to C was not yet due.
    Frames(40);
    EXPECT_EQ(machine->GetState(), SM::STATE_B);
    Frames(40);
    EXPECT_EQ(machine->GetState(), SM::STATE_B);  // the change to C died with state A
}

// The move to X discards the waiting change to Y although state B itself goes on. The second half
// repeats the delay undisturbed, which shows that 60 frames are enough for it to happen.
TEST_F(StateMachineTest, DelayedSubstateChangeDiesWithAnyOtherChange) {
    Change(SM::STATE_B);
    machine->ChangeSubstateDelayed(0.5f, SM::SUBSTATE_Y);
    ChangeSub(SM::SUBSTATE_X);
    Frames(60);
    EXPECT_EQ(machine->GetSubstate(), SM::SUBSTATE_X);
    machine->ChangeSubstateDelayed(0.5f, SM::SUBSTATE_Y);
    Frames(60);
    EXPECT_EQ(machine->GetSubstate(), SM::SUBSTATE_Y);
}

// Once the owner is marked, events are dropped before any handler runs. The request for B is
// therefore not carried out, and the update is not even counted.
TEST_F(StateMachineTest, OwnerMarkedForDeletionIgnoresAllEvents) {
    object->MarkForDeletion();
    m_trace.clear();
    machine->ChangeState(SM::STATE_B);
    machine->ProcessEvent(EVENT_Message, nullptr);
    machine->Update();
    EXPECT_TRUE(m_trace.empty());
    EXPECT_EQ(machine->GetUpdateCount(), 0);
}

TEST_F(StateMachineTest, ConstructionWithoutManagerIsReported) {
    CheckCapture checks;
    // Built directly instead of through MakeObject, so it has no state machine manager when the
    // machine's constructor looks for one.
    GameObject bare(50, 1, "Bare");
    {
        // The inner scope destroys the machine while the object it refers to still exists and the
        // capture is still listening, so a report from its destruction would show up in the list
        // too.
        ScriptedMachine orphan(bare, nullptr);
    }
    EXPECT_EQ(checks.Messages(),
              std::vector<std::string>{"StateMachine::StateMachine - StateMachineManager not set yet in GameObject"});
}

// A machine whose only update handler is global, and one with none at all.
class GlobalUpdateMachine : public StateMachine {
public:
    using StateMachine::StateMachine;
    // Separate counters for the global and the state's handlers show which level took an event.
    int globalUpdates = 0;
    int globalEnters = 0;
    int stateEnters = 0;

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        // Handlers written before the first DeclareState belong to the whole machine; those after
        // it belong to that state. OnEnter appears at both levels here, OnUpdate only at the
        // global one.
        BeginStateMachine
            OnEnter ++globalEnters;
            OnUpdate ++globalUpdates;
            DeclareState(0)
                OnEnter ++stateEnters;
        EndStateMachine
    }
};

// Has an enter handler and nothing else, so an update finds no handler in the state or globally.
class NoUpdateMachine : public StateMachine {
public:
    using StateMachine::StateMachine;
    bool firstUpdateSeen = false;

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            DeclareState(0)
                OnEnter firstUpdateSeen = OnNthUpdate(1);
        EndStateMachine
    }
};

TEST_F(FsmTest, GlobalUpdateRunsWhenTheStateHasNoneAndGlobalEnterNotOnReset) {
    GameObject* object = MakeObject("G");
    auto* machine = new GlobalUpdateMachine(*object);
    object->GetStateMachineManager()->PushStateMachine(machine, STATE_MACHINE_QUEUE_0, true);
    // The push enters state 0 at once, before any frame, and calls the state's enter handler but
    // not the global one.
    EXPECT_EQ(machine->stateEnters, 1);
    EXPECT_EQ(machine->globalEnters, 0);
    Frames(3);
    // State 0 has no update handler, so each of the three frames falls through to the global
    // handler once.
    EXPECT_EQ(machine->globalUpdates, 3);
    EXPECT_EQ(machine->stateEnters, 1);
    EXPECT_EQ(machine->globalEnters, 0);
}

TEST_F(FsmTest, MachineWithoutUpdateHandlersDoesNotCountUpdates) {
    GameObject* object = MakeObject("N");
    auto* machine = new NoUpdateMachine(*object);
    object->GetStateMachineManager()->PushStateMachine(machine, STATE_MACHINE_QUEUE_0, true);
    Frames(5);
    // Updates are counted only for a machine that handles them. The count stays at 0 after five
    // frames, so asking for the first update is false as well.
    EXPECT_EQ(machine->GetUpdateCount(), 0);
    EXPECT_FALSE(machine->OnNthUpdate(1));
}

// State 0 with one substate; counts what runs.
class BottomPopMachine : public StateMachine {
public:
    using StateMachine::StateMachine;
    int stateEnters = 0;
    int stateUpdates = 0;
    int substateEnters = 0;

protected:
    // The update handler sits on the state and the substate has only an enter handler, so the
    // counters tell which of the two was entered.
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            DeclareState(0)
                OnEnter ++stateEnters;
                OnUpdate ++stateUpdates;
                DeclareSubstate(0)
                    OnEnter ++substateEnters;
        EndStateMachine
    }
};

TEST_F(FsmTest, PopAtTheBottomFromASubstateEntersTheStateAgain) {
    GameObject* object = MakeObject("P");
    auto* machine = new BottomPopMachine(*object);
    object->GetStateMachineManager()->PushStateMachine(machine, STATE_MACHINE_QUEUE_0, true);
    // A substate change is not put on the stack, so the machine is inside a substate while the
    // stack is still empty, which the pop below needs.
    machine->ChangeSubstate(0);
    machine->ProcessEvent(EVENT_CCMessage, nullptr);
    ASSERT_EQ(machine->substateEnters, 1);
    ASSERT_TRUE(machine->GetStateStack().empty());

    CheckCapture checks;
    machine->PopState();
    machine->ProcessEvent(EVENT_CCMessage, nullptr);
    EXPECT_EQ(checks.Messages(),
              std::vector<std::string>{"StateMachine::PerformStateChanges - Hit bottom of state stack. Can't pop state."});
    // Left (substate, then state) and entered again as the state alone.
    EXPECT_EQ(machine->GetState(), 0);
    EXPECT_EQ(machine->GetSubstate(), -1);
    // One entry came from the push and one from the pop. The substate is not restored, so the
    // machine ends in the state alone.
    EXPECT_EQ(machine->stateEnters, 2);
    EXPECT_STREQ(machine->GetSubstateName(), "");
    // No frame has run before this point, so three updates show that the machine keeps working
    // normally after the reported pop.
    Frames(3);
    EXPECT_EQ(machine->stateUpdates, 3);
}

}  // namespace
}  // namespace astar::test
