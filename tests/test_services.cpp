// Services that handlers call: the send family, update counters and random
// delays.
#include "core/random.h"
#include "fsm_fixture.h"

namespace astar::test {
namespace {

// Tests drive one scripted state machine and compare what comes back. SetUp pushes the machine
// onto a fresh object and gives it a handler that turns an arriving message into a line of text in
// got. The tests then send messages or run frames and compare got, or their own records, with
// exact lists. Where a call breaks a rule, a CheckCapture created beforehand collects the report
// texts.
class ServicesTest : public FsmTest {
protected:
    void SetUp() override {
        object = MakeObject("Hero1");
        machine = PushScripted(object);
        // State and queue are read from the receiving machine at delivery, so the text shows where
        // a message arrived, not where it was sent.
        machine->onMsg = [this](ScriptedMachine& m, MSG_Object& msg) {
            got.push_back(std::string(MessageName(msg.GetMsgName())) + " in " + std::to_string(m.GetState()) +
                          " queue " + std::to_string(m.GetQueue()));
            return true;
        };
    }
    GameObject* object = nullptr;
    ScriptedMachine* machine = nullptr;
    std::vector<std::string> got;
};

TEST_F(ServicesTest, StateScopedSendDiesWithTheChangeMachineScopedArrives) {
    // Both sends happen in STATE_A, before the change made in the same update. The state guard
    // stops the sends from repeating in STATE_B, so the one expected entry, in state 1, is the
    // machine-scoped message.
    machine->onUpdate = [](ScriptedMachine& m, int state, int) {
        if (state != ScriptedMachine::STATE_A) return;
        m.SendMsgToState(MSG_UnitTestMessage);
        m.SendMsgToStateMachine(MSG_UnitTestMessage2);
        m.ChangeState(ScriptedMachine::STATE_B);
    };
    Frames(3);
    EXPECT_EQ(got, std::vector<std::string>{"MSG_UnitTestMessage2 in 1 queue 0"});
}

TEST_F(ServicesTest, NowVariantsRunTheHandlersBeforeReturning) {
    // No frame runs before the check, so the entries can be there only if the handlers ran inside
    // these calls.
    machine->SendMsgToStateMachineNow(MSG_UnitTestMessage);
    machine->SendMsgToAllQueuesNow(MSG_UnitTestMessage2);
    EXPECT_EQ(got, (std::vector<std::string>{"MSG_UnitTestMessage in 0 queue 0", "MSG_UnitTestMessage2 in 0 queue 0"}));
}

TEST_F(ServicesTest, SendsToOwnObjectThroughOtherPathsAreReportedButStillSent) {
    CheckCapture checks;
    machine->SendMsgNow(MSG_UnitTestMessage, object->GetID());
    // This call breaks two rules, a delay of 0 and its own object as the target, and so adds two
    // of the three reports.
    machine->SendMsgDelayed(0.0f, MSG_UnitTestMessage2, object->GetID());
    EXPECT_EQ(checks.Messages(),
              (std::vector<std::string>{
                  "StateMachine::SendMsg - Do not use to send messages to your own state machine. Use the other "
                  "variations, such as SendMsgToState or SendMsgToStateMachine.",
                  "StateMachine::SendMsgDelayed - Argument delay must be > 0.0f, or else consider using SendMsg",
                  "StateMachine::SendMsgDelayed - Do not use to send messages to your own state machine. Use the "
                  "other variations, such as SendMsgDelayedToState or SendMsgDelayedToStateMachine."}));
    // Both messages have arrived without a frame being run, the one with zero delay included.
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(ServicesTest, SingleQueueSendsCheckTheirQueue) {
    CheckCapture checks;
    // The machine itself sits in queue 0, hence the advice to use SendMsgToStateMachine.
    machine->SendMsgToSingleQueue(MSG_UnitTestMessage, STATE_MACHINE_QUEUE_0);
    // The all-queues value is reported twice, once with the better call to use and once as out of
    // bounds.
    machine->SendMsgDelayedToSingleQueue(0.5f, MSG_UnitTestMessage, STATE_MACHINE_QUEUE_ALL);
    EXPECT_EQ(checks.Messages(),
              (std::vector<std::string>{
                  "StateMachine::SendMsgToSingleQueue - Use SendMsgToStateMachine instead",
                  "StateMachine::SendMsgDelayedToSingleQueue - Use SendMsgDelayedToAllQueues instead",
                  "StateMachine::SendMsgDelayedToSingleQueue - Argument queue out of bounds"}));
    // A report does not cancel the send: both messages are waiting in the router.
    EXPECT_EQ(Router().GetPendingCount(), 2u);
}

TEST_F(ServicesTest, AllOtherQueuesGetOneMessageEachInAscendingOrder) {
    // The copied handler still writes to the same got, so the list shows the order of delivery
    // across queues. Queue 2 stays empty.
    PushScripted(object, STATE_MACHINE_QUEUE_1)->onMsg = machine->onMsg;
    PushScripted(object, STATE_MACHINE_QUEUE_3)->onMsg = machine->onMsg;
    // The sender sits in queue 1, so the expected list goes from queue 0 straight to queue 3.
    static_cast<ScriptedMachine*>(object->GetStateMachineManager()->GetStateMachine(STATE_MACHINE_QUEUE_1))
        ->SendMsgToAllOtherQueuesNow(MSG_UnitTestMessage);
    EXPECT_EQ(got, (std::vector<std::string>{"MSG_UnitTestMessage in 0 queue 0", "MSG_UnitTestMessage in 0 queue 3"}));
}

TEST_F(ServicesTest, UpdateCountersFollowTheUpdatesSinceTheLastChange) {
    std::vector<int> nth, every3, odd;
    CheckCapture checks;
    machine->onUpdate = [&](ScriptedMachine& m, int, int) {
        if (m.OnNthUpdate(1)) nth.push_back(m.GetUpdateCount());
        if (m.OnEveryNthUpdate(3)) every3.push_back(m.GetUpdateCount());
        if (m.OnOddUpdate()) odd.push_back(m.GetUpdateCount());
        // The change comes after the counter checks, so update 9 is still recorded. The tenth
        // frame is then update 1 of STATE_B, which gives the second 1 in nth and the last 1 in
        // odd.
        if (m.GetUpdateCount() == 9) m.ChangeState(ScriptedMachine::STATE_B);
    };
    Frames(10);
    EXPECT_EQ(nth, (std::vector<int>{1, 1}));  // once in each state
    EXPECT_EQ(every3, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(odd, (std::vector<int>{1, 3, 5, 7, 9, 1}));
    // Arguments below 1 yield false as well as a report.
    EXPECT_FALSE(machine->OnNthUpdate(0));
    EXPECT_FALSE(machine->OnEveryNthUpdate(-2));
    EXPECT_EQ(checks.Messages(), (std::vector<std::string>{"StateMachine::OnNthUpdate - Argument must be > 0.",
                                                           "StateMachine::OnEveryNthUpdate - Argument must be > 0."}));
}

TEST_F(ServicesTest, RandDelayStaysWithinItsBounds) {
    EXPECT_EQ(machine->RandDelay(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 200; ++i) {
        const float d = machine->RandDelay(0.0f, 1.0f);
        EXPECT_GE(d, 0.0f);
        EXPECT_LE(d, 1.0f);
    }
    SeedRandom(1);
    const int first = Random();
    // Seeding again replays the draw stored in first, so RandDelay must take that same draw and
    // divide it by 32767.
    SeedRandom(1);
    EXPECT_EQ(machine->RandDelay(0.0f, 1.0f), static_cast<float>(first) / 32767.0f);  // the process-wide generator
    CheckCapture checks;
    // -1 is negative and also greater than -2, so one call breaks both rules, and the first report
    // does not suppress the second.
    machine->RandDelay(-1.0f, -2.0f);
    EXPECT_EQ(checks.Messages(), (std::vector<std::string>{"RandDelay - min must be greater than or equal to zero",
                                                           "RandDelay - min must be less than or equal to max"}));
}

TEST_F(ServicesTest, SetQueueBeyondTheFourQueuesIsReportedAndStored) {
    CheckCapture checks;
    machine->SetQueue(STATE_MACHINE_QUEUE_NULL);
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{"StateMachine::SetQueue - invalid queue"});
    EXPECT_EQ(machine->GetQueue(), STATE_MACHINE_QUEUE_NULL);
    // Queue 0 is where the machine was pushed, so its stored queue is right again before the
    // fixture is torn down.
    machine->SetQueue(STATE_MACHINE_QUEUE_0);
}

}  // namespace
}  // namespace astar::test
