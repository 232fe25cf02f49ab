// State changes under re-entrant calls: an immediate message to the own
// machine runs its handlers inside the current event. A change is carried
// out once, however often exit handlers send, and a state variable written
// before the change never lands in a cell of the block entered by it.
#include <algorithm>
#include <functional>

#include "fsm_fixture.h"

namespace astar::test {
namespace {

using SM = ScriptedMachine;

// How an exit handler gets an immediate message back to its own machine.
struct SendBackCase {
    const char* label;
    std::function<void(SM& self, objectID other)> send;
    MSG_Name arrives;  // what the machine receives
};
void PrintTo(const SendBackCase& c, std::ostream* out) { *out << c.label; }

class ExitThatSendsBack : public FsmTest, public ::testing::WithParamInterface<SendBackCase> {
protected:
    void SetUp() override {
        hero = MakeObject("Hero1");
        machine = PushScripted(hero);
        GameObject* other = MakeObject("Echo");
        otherId = other->GetID();
        // The other object answers a ping at once.
        auto* echo = new ScriptedMachine(*other, nullptr);
        echo->onMsg = [this](SM& self, MSG_Object& msg) {
            if (msg.GetMsgName() == MSG_UnitTestPing) self.SendMsgNow(MSG_UnitTestAck, hero->GetID());
            return true;
        };
        other->GetStateMachineManager()->PushStateMachine(echo, STATE_MACHINE_QUEUE_0, true);
        m_trace.clear();
    }
    void ChangeTo(int state) {
        machine->ChangeState(state);
        machine->ProcessEvent(EVENT_CCMessage, nullptr);  // no block handles it: only the change runs
    }

    GameObject* hero = nullptr;
    ScriptedMachine* machine = nullptr;
    objectID otherId = INVALID_OBJECT_ID;
};

TEST_P(ExitThatSendsBack, OnceCarriesOutTheChangeOnce) {
    CheckCapture checks;
    bool sent = false;
    machine->onExit = [&](SM& m, int, int) {
        if (sent) return;
        sent = true;
        GetParam().send(m, otherId);
    };
    const int before = machine->GetStateChangeCount();
    ChangeTo(SM::STATE_B);
    const std::string arrived = std::string("msg 0 ") + MessageName(GetParam().arrives);
    EXPECT_EQ(m_trace, (std::vector<std::string>{"exit 0", arrived, "enter 1"}));
    EXPECT_EQ(machine->GetStateChangeCount() - before, 1);
    EXPECT_EQ(machine->GetState(), SM::STATE_B);
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{});
}

TEST_P(ExitThatSendsBack, EveryTimeStillCarriesOutEachChangeOnce) {
    CheckCapture checks;
    machine->onExit = [&](SM& m, int, int) { GetParam().send(m, otherId); };
    const int before = machine->GetStateChangeCount();
    ChangeTo(SM::STATE_B);
    ChangeTo(SM::STATE_C);
    EXPECT_EQ(machine->GetStateChangeCount() - before, 2);
    EXPECT_EQ(machine->GetState(), SM::STATE_C);
    EXPECT_EQ(std::count(m_trace.begin(), m_trace.end(), "exit 0"), 1);
    EXPECT_EQ(std::count(m_trace.begin(), m_trace.end(), "exit 1"), 1);
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Runtime, ExitThatSendsBack,
    ::testing::Values(
        SendBackCase{"ToItsMachineNow", [](SM& m, objectID) { m.SendMsgToStateMachineNow(MSG_UnitTestMessage); },
                     MSG_UnitTestMessage},
        SendBackCase{"ToAllQueuesNow", [](SM& m, objectID) { m.SendMsgToAllQueuesNow(MSG_UnitTestMessage2); },
                     MSG_UnitTestMessage2},
        SendBackCase{"ThroughAnotherObjectThatAnswersAtOnce",
                     [](SM& m, objectID other) { m.SendMsgNow(MSG_UnitTestPing, other); }, MSG_UnitTestAck}),
    [](const ::testing::TestParamInfo<SendBackCase>& param) { return param.param.label; });

TEST_F(FsmTest, SubstateAndStateExitsThatBothSendCarryOutOneChange) {
    GameObject* hero = MakeObject("Hero1");
    ScriptedMachine* machine = PushScripted(hero);
    machine->ChangeState(SM::STATE_B);
    machine->ProcessEvent(EVENT_CCMessage, nullptr);
    machine->ChangeSubstate(SM::SUBSTATE_X);
    machine->ProcessEvent(EVENT_CCMessage, nullptr);
    m_trace.clear();
    CheckCapture checks;
    machine->onExit = [](SM& m, int, int) { m.SendMsgToStateMachineNow(MSG_UnitTestMessage); };
    machine->ChangeState(SM::STATE_D);
    machine->ProcessEvent(EVENT_CCMessage, nullptr);
    // Both messages still find the substate: the change is carried out only
    // after the exits.
    EXPECT_EQ(m_trace, (std::vector<std::string>{"exit 1.0", "msg 1.0 MSG_UnitTestMessage", "exit 1",
                                                 "msg 1.0 MSG_UnitTestMessage", "enter 3"}));
    EXPECT_EQ(machine->GetState(), SM::STATE_D);
    EXPECT_EQ(machine->GetSubstate(), -1);
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{});
}

// A state (or substate) whose message handler writes its variable, requests
// a change and then sends itself a message at once, which carries the change
// out before the handler ends and its variable's proxy writes back.
class WriteThenChangeMachine : public StateMachine {
public:
    enum { STATE_Writing, STATE_Entered };
    enum { SUBSTATE_Writing, SUBSTATE_Entered };
    using StateMachine::StateMachine;

    int readOnEnter = -1;       // the entered state's variable, as its enter handler read it
    int readOnSubEnter = -1;    // the entered substate's variable, likewise
    int readAfterwards = -1;    // the entered block's variable at the next message

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            DeclareState(STATE_Writing)
                DeclareStateInt(written)
                OnMsg(MSG_UnitTestMessage)
                    written = 7;
                    ChangeState(STATE_Entered);
                    SendMsgToStateMachineNow(MSG_UnitTestMessage2);
                OnMsg(MSG_UnitTestMessage3)
                    ChangeSubstate(SUBSTATE_Writing);
                OnMsg(MSG_UnitTestMessage6)
                    written = 5;
                    ChangeSubstate(SUBSTATE_Entered);
                    SendMsgToStateMachineNow(MSG_UnitTestMessage2);

                DeclareSubstate(SUBSTATE_Writing)
                    DeclareStateInt(subWritten)
                    OnMsg(MSG_UnitTestMessage4)
                        subWritten = 9;
                        ChangeSubstate(SUBSTATE_Entered);
                        SendMsgToStateMachineNow(MSG_UnitTestMessage2);

                DeclareSubstate(SUBSTATE_Entered)
                    DeclareStateInt(fresh)
                    OnEnter readOnSubEnter = fresh;
                    OnMsg(MSG_UnitTestMessage5) readAfterwards = fresh;

            DeclareState(STATE_Entered)
                DeclareStateInt(fresh)
                OnEnter readOnEnter = fresh;
                OnMsg(MSG_UnitTestMessage5) readAfterwards = fresh;
        EndStateMachine
    }
};

class WriteThenChange : public FsmTest {
protected:
    void SetUp() override {
        object = MakeObject("Writer");
        machine = new WriteThenChangeMachine(*object);
        object->GetStateMachineManager()->PushStateMachine(machine, STATE_MACHINE_QUEUE_0, true);
    }
    void Deliver(MSG_Name name) { Database::GetSingleton().SendMsgToObject(object, name, MSG_Data()); }

    GameObject* object = nullptr;
    WriteThenChangeMachine* machine = nullptr;
};

TEST_F(WriteThenChange, StateVariableWrittenBeforeTheChangeStaysWithTheLeftState) {
    Deliver(MSG_UnitTestMessage);
    EXPECT_EQ(machine->GetState(), WriteThenChangeMachine::STATE_Entered);
    EXPECT_EQ(machine->readOnEnter, 0);
    EXPECT_EQ(machine->GetStateVariableInt(0, 0), 0);  // the entered state's cell
    Deliver(MSG_UnitTestMessage5);
    EXPECT_EQ(machine->readAfterwards, 0);
}

TEST_F(WriteThenChange, SubstateVariableWrittenBeforeTheChangeStaysWithTheLeftSubstate) {
    Deliver(MSG_UnitTestMessage3);
    ASSERT_EQ(machine->GetSubstate(), WriteThenChangeMachine::SUBSTATE_Writing);
    Deliver(MSG_UnitTestMessage4);
    EXPECT_EQ(machine->GetSubstate(), WriteThenChangeMachine::SUBSTATE_Entered);
    EXPECT_EQ(machine->readOnSubEnter, 0);
    EXPECT_EQ(machine->GetStateVariableInt(0, 1), 0);
    Deliver(MSG_UnitTestMessage5);
    EXPECT_EQ(machine->readAfterwards, 0);
}

TEST_F(WriteThenChange, StateVariableWrittenBeforeASubstateChangeIsKept) {
    // A change of substate keeps the state's cells, so the state variable
    // written before it is written back as usual.
    Deliver(MSG_UnitTestMessage6);
    EXPECT_EQ(machine->GetSubstate(), WriteThenChangeMachine::SUBSTATE_Entered);
    EXPECT_EQ(machine->GetStateVariableInt(0, 0), 5);
}

}  // namespace
}  // namespace astar::test
