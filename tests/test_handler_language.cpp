// The handler language: registration on probe, the order handlers are
// tried in, escapes, pair and time handlers, and what each logs.
#include <algorithm>

#include "fsm/debug_log.h"
#include "fsm_fixture.h"

namespace astar::test {
namespace {

// Runs state machines written with the handler macros and compares two traces with what is
// expected: the lines the handlers append to a vector, and the entries the debug log records. The
// fixture pushes one machine onto an object and feeds it either single events through ProcessEvent
// or whole frames. A requested state change is carried out while a later event is processed, so
// the helper that changes state sends an empty carbon copy event and then clears the handlers'
// lines. A second machine, made of catch-all handlers, checks that delayed changes still get past
// them.
class FormsMachine : public StateMachine {
public:
    enum { STATE_Plain, STATE_Pairs, STATE_Timed, STATE_Nested };
    enum { SUBSTATE_Inside };
    using StateMachine::StateMachine;

    std::vector<std::string> ran;

protected:
    // Called for one event at a time. The handlers of the current state are tried before the
    // global ones above the first DeclareState, although the global ones stand first in the text.
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            OnMsg(MSG_UnitTestMessage)
                ran.push_back("global MSG_UnitTestMessage");

            DeclareState(STATE_Plain)
                OnEnter ran.push_back("enter");
                OnExit ran.push_back("exit");
                // Has to stand above the plain OnUpdate: handlers are tried from top to bottom and
                // the first that applies takes the event, so the second update adds just this
                // line.
                OnUpdateWhen(OnNthUpdate(2)) ran.push_back("second update");
                OnUpdate ran.push_back("update");
                OnMsg(MSG_UnitTestMessage)
                    ran.push_back("state MSG_UnitTestMessage");
                    // Hands the message on as if it had not been handled. Without it the state
                    // would consume the message and the global handler would not run.
                    EscapeWithoutConsumingMsg;
                OnMsg(MSG_UnitTestMessage2, MSG_UnitTestMessage3)
                    ran.push_back(std::string("either ") + MessageName(msg->GetMsgName()));
                OnCCMsg(MSG_UnitTestDone)
                    ran.push_back("cc MSG_UnitTestDone");

            DeclareState(STATE_Pairs)
                OnMsgPair(MSG_UnitTestMessage4, MSG_UnitTestMessage5)
                    ran.push_back("pair");
                // Stands below the pair handler, so it gets what the pair leaves over: the first
                // message of a pair lands here, the one that completes the pair does not.
                OnAnyMsg
                    ran.push_back(std::string("any ") + MessageName(msg->GetMsgName()));

            DeclareState(STATE_Timed)
                OnTimeInState(0.1f)
                    ran.push_back("once at " + std::to_string(Time::GetSingleton().GetCurTime()));
                OnPeriodicTimeInState(0.25f)
                    ran.push_back("every");

            DeclareState(STATE_Nested)
                OnEnter ChangeSubstate(SUBSTATE_Inside);
                DeclareSubstate(SUBSTATE_Inside)
                    OnUpdate EscapeWithoutConsumingUpdate;
        EndStateMachine
    }
};

class LanguageTest : public FsmTest {
protected:
    // Pushing the machine enters STATE_Plain at once, so `ran` already holds "enter" when a test
    // starts. A test that compares the whole list clears it first or expects that line.
    void SetUp() override {
        object = MakeObject("Hero1");
        machine = new FormsMachine(*object);
        object->GetStateMachineManager()->PushStateMachine(machine, STATE_MACHINE_QUEUE_0, true);
    }
    // ChangeState records the request and processing an event carries it out. The carbon copy
    // event has no message and serves just to trigger the change. Lines from the exit and entry
    // handlers are then dropped.
    void To(int state) {
        machine->ChangeState(state);
        machine->ProcessEvent(EVENT_CCMessage, nullptr);
        machine->ran.clear();
    }
    void Deliver(MSG_Name name, StateMachineEvent event = EVENT_Message) {
        MSG_Object msg(Now(), name, SYSTEM_OBJECT_ID, object->GetID(), NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL,
                       MSG_Data(), false, event == EVENT_CCMessage);
        machine->ProcessEvent(event, &msg);
    }
    // The event texts the debug log recorded since `mark`, with handled flags.
    std::vector<std::string> LoggedSince(size_t mark) {
        std::vector<std::string> lines;
        size_t i = 0;
        // `mark` is an earlier entry count, so the entries from that index on are the new ones.
        for (const auto& e : DebugLog::GetSingleton().GetEntries())
            if (i++ >= mark)
                lines.push_back(std::string(e->stateName[0] ? e->stateName : e->substateName) + " " + e->eventName +
                                (e->handled ? "" : " (not handled)"));
        return lines;
    }
    size_t Mark() { return DebugLog::GetSingleton().GetEntries().size(); }

    GameObject* object = nullptr;
    FormsMachine* machine = nullptr;
};

TEST_F(LanguageTest, ProbeRegistersEnterExitUpdateAndIsNeverConsumed) {
    EXPECT_EQ(machine->GetRegistrations(), STATE_ENTER | STATE_EXIT | STATE_UPDATE);
    const size_t mark = Mark();
    To(FormsMachine::STATE_Plain);  // re-entry: exit, change, probe, enter
    // The event finds no handler in the state, then none in the global block, and after that the
    // pending change runs. The probe is reported as not handled since it passes through the block
    // to register the handlers, whose kinds GetRegistrations then returns.
    EXPECT_EQ(LoggedSince(mark), (std::vector<std::string>{
                                     "STATE_Plain EVENT_CCMessage (not handled)",
                                     "STATE_Global EVENT_CCMessage (not handled)",
                                     "STATE_Plain EVENT_Exit",
                                     "0 STATE_CHANGE",
                                     "STATE_Plain EVENT_Probe (not handled)",
                                     "STATE_Plain EVENT_Enter",
                                 }));
}

TEST_F(LanguageTest, GuardedUpdateHandlerAppliesOnlyWhenItsConditionHolds) {
    Frames(3);
    // "enter" comes from SetUp. Of the three frames the second runs the guarded handler in place
    // of the plain one.
    EXPECT_EQ(machine->ran, (std::vector<std::string>{"enter", "update", "second update", "update"}));
}

TEST_F(LanguageTest, EscapedMessageGoesOnToTheGlobalHandler) {
    machine->ran.clear();
    Deliver(MSG_UnitTestMessage);
    EXPECT_EQ(machine->ran, (std::vector<std::string>{"state MSG_UnitTestMessage", "global MSG_UnitTestMessage"}));
}

TEST_F(LanguageTest, EitherMessageAndCarbonCopyHandlers) {
    machine->ran.clear();
    Deliver(MSG_UnitTestMessage3);
    Deliver(MSG_UnitTestDone, EVENT_CCMessage);
    Deliver(MSG_UnitTestDone);  // the plain message is not the copy
    EXPECT_EQ(machine->ran, (std::vector<std::string>{"either MSG_UnitTestMessage3", "cc MSG_UnitTestDone"}));
}

TEST_F(LanguageTest, UnhandledMessageIsLoggedByEveryLevel) {
    To(FormsMachine::STATE_Nested);
    EXPECT_EQ(machine->GetSubstate(), FormsMachine::SUBSTATE_Inside);
    size_t mark = Mark();
    Deliver(MSG_UnitTestBroken);
    EXPECT_EQ(LoggedSince(mark), (std::vector<std::string>{"SUBSTATE_Inside MSG_UnitTestBroken (not handled)",
                                                           "STATE_Nested MSG_UnitTestBroken (not handled)",
                                                           "STATE_Global MSG_UnitTestBroken (not handled)"}));
    To(FormsMachine::STATE_Timed);
    mark = Mark();
    Deliver(MSG_UnitTestBroken);
    // STATE_Timed has no substate, so the state and the global block are the two levels that log
    // the message.
    EXPECT_EQ(LoggedSince(mark).size(), 2u);
}

TEST_F(LanguageTest, EscapedUpdateIsLoggedHandledThenNotHandled) {
    To(FormsMachine::STATE_Nested);
    DebugLogFilter withUpdates;
    withUpdates.keepUpdates = true;
    DebugLog::GetSingleton().SetFilter(withUpdates);
    const size_t mark = Mark();
    machine->Update();
    // One update gives two entries: handled when the handler applies, then not handled because its
    // body escapes.
    EXPECT_EQ(LoggedSince(mark), (std::vector<std::string>{"SUBSTATE_Inside EVENT_Update",
                                                           "SUBSTATE_Inside EVENT_Update (not handled)"}));
}

TEST_F(LanguageTest, PairHandlerNeedsBothMessagesInAnyOrder) {
    struct Row {
        const char* name;
        std::vector<MSG_Name> sequence;
        std::vector<std::string> ran;
    };
    const Row rows[] = {
        {"A then B", {MSG_UnitTestMessage4, MSG_UnitTestMessage5}, {"any MSG_UnitTestMessage4", "pair"}},
        {"B then A", {MSG_UnitTestMessage5, MSG_UnitTestMessage4}, {"any MSG_UnitTestMessage5", "pair"}},
        {"A twice", {MSG_UnitTestMessage4, MSG_UnitTestMessage4},
         {"any MSG_UnitTestMessage4", "any MSG_UnitTestMessage4"}},
        {"starts over after applying",
         {MSG_UnitTestMessage4, MSG_UnitTestMessage5, MSG_UnitTestMessage4},
         {"any MSG_UnitTestMessage4", "pair", "any MSG_UnitTestMessage4"}},
    };
    for (const Row& row : rows) {
        To(FormsMachine::STATE_Pairs);
        for (MSG_Name name : row.sequence) Deliver(name);
        EXPECT_EQ(machine->ran, row.ran) << row.name;
    }
}

TEST_F(LanguageTest, TimeHandlersFireAfterEntryAndDieWithTheState) {
    To(FormsMachine::STATE_Timed);
    // At 60 frames a second 62 frames last about 1.03 s, which takes in the periodic times 0.25,
    // 0.5, 0.75 and 1.0: four calls.
    Frames(62);  // just over one second
    ASSERT_FALSE(machine->ran.empty());
    EXPECT_EQ(machine->ran[0].rfind("once at ", 0), 0u);
    // The prefix is 8 characters long and the rest is the clock's time. It can be compared with
    // 0.1 because the state was entered before any frame had run. One frame's length is allowed
    // since the handler fires on a frame.
    const float firedAt = std::stof(machine->ran[0].substr(8));
    EXPECT_NEAR(firedAt, 0.1f, 1.0f / 60.0f + 1e-4f);
    EXPECT_EQ(std::count(machine->ran.begin(), machine->ran.end(), "every"), 4);

    To(FormsMachine::STATE_Timed);
    // Three frames are 0.05 s, half of the shorter delay.
    Frames(3);
    To(FormsMachine::STATE_Plain);  // left before the timers were due
    Frames(60);
    for (const std::string& line : machine->ran) EXPECT_EQ(line.find("once"), std::string::npos);
    // Leaving the state must also clear its timers out of the router, not just keep them from
    // being handled.
    EXPECT_EQ(Router().GetPendingCount(), 0u);
}

TEST_F(LanguageTest, MissingBlockReportsInvalidState) {
    CheckCapture checks;
    // No block declares state 9; the report comes when the event below carries out the change.
    machine->ChangeState(9);
    machine->ProcessEvent(EVENT_CCMessage, nullptr);
    EXPECT_TRUE(checks.Saw("Invalid State"));
}

TEST_F(LanguageTest, EscapeOutsideItsEventIsReported) {
    // An escape checks the event kind before leaving the body.
    class Misuse : public StateMachine {
    public:
        using StateMachine::StateMachine;

    protected:
        bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
            BeginStateMachine
                DeclareState(0)
                    OnEnter EscapeWithoutConsumingMsg;
            EndStateMachine
        }
    };
    CheckCapture checks;
    // Entering state 0 runs its OnEnter during the push, so the capture has to exist before it.
    // The other queue keeps this machine apart from the fixture's own.
    object->GetStateMachineManager()->PushStateMachine(new Misuse(*object), STATE_MACHINE_QUEUE_1, true);
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{"EscapeWithoutConsumingMsg - event is not a message"});
}

// Catch-all handlers in a state and in its substates.
class CatchAllMachine : public StateMachine {
public:
    enum { STATE_Catching, STATE_Reached };
    enum { SUBSTATE_Catching, SUBSTATE_Reached };
    using StateMachine::StateMachine;

    std::vector<std::string> caught;

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            DeclareState(STATE_Catching)
                OnAnyMsg caught.push_back(std::string("state ") + MessageName(msg->GetMsgName()));
                DeclareSubstate(SUBSTATE_Catching)
                    OnAnyMsg caught.push_back(std::string("substate ") + MessageName(msg->GetMsgName()));
                DeclareSubstate(SUBSTATE_Reached)
                    OnAnyMsg caught.push_back(std::string("reached ") + MessageName(msg->GetMsgName()));
            // An empty block is enough to make the state a valid target; without it the change
            // would be reported as an invalid state.
            DeclareState(STATE_Reached)
        EndStateMachine
    }
};

TEST_F(FsmTest, CatchAllHandlersLeaveDelayedChangesToTheGlobalBlock) {
    GameObject* object = MakeObject("Catcher");
    auto* machine = new CatchAllMachine(*object);
    object->GetStateMachineManager()->PushStateMachine(machine, STATE_MACHINE_QUEUE_0, true);

    machine->ChangeSubstate(CatchAllMachine::SUBSTATE_Catching);
    machine->ProcessEvent(EVENT_CCMessage, nullptr);
    machine->ChangeSubstateDelayed(0.1f, CatchAllMachine::SUBSTATE_Reached);
    Frames(10);
    EXPECT_EQ(machine->GetSubstate(), CatchAllMachine::SUBSTATE_Reached);

    machine->ChangeStateDelayed(0.1f, CatchAllMachine::STATE_Reached);
    Frames(10);
    EXPECT_EQ(machine->GetState(), CatchAllMachine::STATE_Reached);
    // The delayed changes travel as messages, yet no OnAnyMsg handler may record them; if one took
    // such a message the change would be lost.
    EXPECT_EQ(machine->caught, std::vector<std::string>{});

    // Every other message is still theirs.
    machine->ChangeState(CatchAllMachine::STATE_Catching);
    machine->ProcessEvent(EVENT_CCMessage, nullptr);
    Database::GetSingleton().SendMsgToObject(object, MSG_UnitTestMessage, MSG_Data());
    // The state change left no substate current, so the state's own handler is the one that
    // catches it.
    EXPECT_EQ(machine->caught, std::vector<std::string>{"state MSG_UnitTestMessage"});
}

}  // namespace
}  // namespace astar::test
