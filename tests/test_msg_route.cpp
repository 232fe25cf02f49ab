// The router: delayed delivery order, duplicates, scopes, timers, cancelling,
// broadcast and carbon copies.
#include "fsm/debug_log.h"
#include "fsm_fixture.h"

namespace astar::test {
namespace {

// The duplicate test compares the reported check message with this text exactly, so any change of
// wording or spacing must be made in the router's check as well.
const char* const kDuplicateMessage =
    "MsgRoute::SendMsg - Message already in list. This assert is designed to promote good coding practices. If you "
    "know what you're doing, you can certainly remove this assert and have the engine silently ignore redundant "
    "messages.";

// One hero with one scripted machine whose handler records what arrives. A test that sets its own
// `onMsg` replaces that recorder, so `received` and `payloads` stay empty unless the new handler
// fills them.
class MsgRouteTest : public FsmTest {
protected:
    void SetUp() override {
        hero = MakeObject("Hero1");
        machine = PushScripted(hero);
        m_trace.clear();
        // Both vectors grow together, so the same index means the same message. A payload that is
        // not an int is stored as -1, which keeps them aligned.
        machine->onMsg = [this](ScriptedMachine&, MSG_Object& msg) {
            received.push_back(msg.GetMsgName());
            payloads.push_back(msg.GetMsgData().IsInt() ? msg.GetMsgData().GetInt() : -1);
            return true;
        };
    }
    // Addresses every queue of the hero, with the system as sender and no scope, so the tests
    // using it depend on delay, name and payload alone.
    void Send(float delay, MSG_Name name, const MSG_Data& data = MSG_Data()) {
        Router().SendMsg(delay, name, hero->GetID(), SYSTEM_OBJECT_ID, NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, data,
                         false, false);
    }

    GameObject* hero = nullptr;
    ScriptedMachine* machine = nullptr;
    std::vector<MSG_Name> received;
    std::vector<int> payloads;
};

TEST_F(MsgRouteTest, ZeroDelayDeliversBeforeSendReturns) {
    // No frame runs between the send and the checks, so the handler must have been called inside
    // the send itself.
    Send(0.0f, MSG_UnitTestMessage);
    EXPECT_EQ(received, std::vector<MSG_Name>{MSG_UnitTestMessage});
    EXPECT_EQ(Router().GetPendingCount(), 0u);
}

TEST_F(MsgRouteTest, NextFrameDelayNeverArrivesInTheFrameOfSending) {
    // The count guard sends once. Without it the second frame's update would send again and blur
    // which frame delivered what.
    machine->onUpdate = [&](ScriptedMachine& m, int, int) {
        if (m.GetUpdateCount() == 1) m.SendMsgToStateMachine(MSG_UnitTestMessage);
    };
    Frames(1);  // sent during the update, before this frame's delivery pass
    EXPECT_TRUE(received.empty());
    Frames(1);
    EXPECT_EQ(received, std::vector<MSG_Name>{MSG_UnitTestMessage});
}

// Sent as 2.0, 1.0, 1.5, so that one message has to go in front of the list and one into its
// middle. The 180 frames cover 3 s, past the latest delay.
TEST_F(MsgRouteTest, DelayedMessagesArriveInTimeOrder) {
    Send(2.0f, MSG_UnitTestMessage3);
    Send(1.0f, MSG_UnitTestMessage);
    Send(1.5f, MSG_UnitTestMessage2);
    EXPECT_TRUE(Router().VerifyDelayedMessageOrder());
    Frames(60 * 3);
    EXPECT_EQ(received, (std::vector<MSG_Name>{MSG_UnitTestMessage, MSG_UnitTestMessage2, MSG_UnitTestMessage3}));
}

// A message as early as the head of the list goes in front of it, so 2 overtakes 1. The payloads
// differ because two equal ones would be refused as duplicates.
TEST_F(MsgRouteTest, EqualTimesOnEmptyListArriveNewestFirst) {
    Send(1.0f, MSG_UnitTestMessage, MSG_Data(1));
    Send(1.0f, MSG_UnitTestMessage, MSG_Data(2));
    Frames(70);
    EXPECT_EQ(payloads, (std::vector<int>{2, 1}));
}

// With the 0.5 s message at the head, the second 1.0 s message goes behind the first. Together
// with the test above this shows that the order of equal times depends on what heads the list, so
// senders can't rely on it.
TEST_F(MsgRouteTest, EqualTimesBehindAnEarlierMessageArriveOldestFirst) {
    Send(0.5f, MSG_UnitTestMessage, MSG_Data(0));
    Send(1.0f, MSG_UnitTestMessage, MSG_Data(1));
    Send(1.0f, MSG_UnitTestMessage, MSG_Data(2));
    Frames(70);
    EXPECT_EQ(payloads, (std::vector<int>{0, 1, 2}));
}

TEST_F(MsgRouteTest, DuplicatePendingMessageIsRefused) {
    CheckCapture checks;
    Send(1.0f, MSG_UnitTestMessage, MSG_Data(5));
    Send(2.5f, MSG_UnitTestMessage, MSG_Data(5));  // any delay: time is not compared
    // The refusal is reported and the first message stays pending: the count is 1, not 0 or 2.
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{kDuplicateMessage});
    EXPECT_EQ(Router().GetPendingCount(), 1u);
    Send(1.0f, MSG_UnitTestMessage, MSG_Data(6));  // another payload is another message
    EXPECT_EQ(Router().GetPendingCount(), 2u);
    EXPECT_EQ(checks.Failures().size(), 1u);
}

TEST_F(MsgRouteTest, MessageForMissingObjectIsDroppedSilently) {
    CheckCapture checks;
    // No object has this ID. The 40 frames, about 0.67 s, run past the delay, so the message must
    // be gone by then without a check report.
    Router().SendMsg(0.5f, MSG_UnitTestMessage, 99, SYSTEM_OBJECT_ID, NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL,
                     MSG_Data(), false, false);
    Frames(40);
    EXPECT_EQ(Router().GetPendingCount(), 0u);
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{});
}

TEST_F(MsgRouteTest, StateScopedMessageDiesWithItsStateUnscopedOneArrives) {
    // Three names for three scopes, so that the survivor can be told by name. Leaving the state
    // ends its substate too, which is why the third message dies with the first.
    machine->SendMsgDelayedToState(0.5f, MSG_UnitTestMessage);
    machine->SendMsgDelayedToStateMachine(0.5f, MSG_UnitTestMessage2);
    machine->SendMsgDelayedToSubstate(0.5f, MSG_UnitTestMessage3);
    machine->ChangeState(ScriptedMachine::STATE_C);
    machine->ProcessEvent(EVENT_Update, nullptr);  // carries the change out
    Frames(60);
    EXPECT_EQ(received, std::vector<MSG_Name>{MSG_UnitTestMessage2});
}

TEST_F(MsgRouteTest, SubstateScopedMessageDiesAtSubstateChangeStateScopedSurvives) {
    machine->ChangeState(ScriptedMachine::STATE_B);
    machine->ProcessEvent(EVENT_Update, nullptr);
    machine->ChangeSubstate(ScriptedMachine::SUBSTATE_X);
    machine->ProcessEvent(EVENT_Update, nullptr);
    // Both are sent after the machine has entered SUBSTATE_X, since a scope binds to the state or
    // substate current at sending. Only the substate changes afterwards, so the state's message
    // lives on.
    machine->SendMsgDelayedToSubstate(0.5f, MSG_UnitTestMessage);
    machine->SendMsgDelayedToState(0.5f, MSG_UnitTestMessage2);
    machine->ChangeSubstate(ScriptedMachine::SUBSTATE_Y);
    machine->ProcessEvent(EVENT_Update, nullptr);
    Frames(60);
    EXPECT_EQ(received, std::vector<MSG_Name>{MSG_UnitTestMessage2});
}

TEST_F(MsgRouteTest, TimerRepeatsWithIntPayloadZeroUntilItsStateEnds) {
    std::vector<float> times;
    machine->onMsg = [&](ScriptedMachine&, MSG_Object& msg) {
        EXPECT_TRUE(msg.GetMsgData().IsInt());
        EXPECT_EQ(msg.GetMsgData().GetInt(), 0);
        times.push_back(Now());
        return true;
    };
    machine->SetTimerState(0.5f, MSG_GENERIC_TIMER);
    Frames(60 * 2 + 5);  // a little past 2 s
    // 125 frames are about 2.08 s, which holds firings near 0.5, 1.0, 1.5 and 2.0 s. The five
    // extra frames absorb a slip of up to one frame per firing.
    ASSERT_EQ(times.size(), 4u);
    // Deliveries fall on frames, so a gap may be off by one frame; the small extra term allows for
    // float rounding.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.5f, 1.0f / 60.0f + 1e-4f);
    machine->ChangeState(ScriptedMachine::STATE_C);
    machine->ProcessEvent(EVENT_Update, nullptr);
    Frames(120);
    EXPECT_EQ(times.size(), 4u);
    EXPECT_EQ(Router().GetPendingCount(), 0u);
}

TEST_F(MsgRouteTest, TimerKilledByItsOwnHandlerIsNotDeliveredAgain) {
    int count = 0;
    machine->onMsg = [&](ScriptedMachine& m, MSG_Object&) {
        ++count;
        // Killed during its own delivery, the timer must not be queued for another round. The 120
        // frames would otherwise hold about ten firings.
        m.KillTimer(MSG_UnitTestTimer);
        return true;
    };
    machine->SetTimerStateMachine(0.2f, MSG_UnitTestTimer);
    Frames(120);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Router().GetPendingCount(), 0u);
}

TEST_F(MsgRouteTest, KillTimerOfUnknownNameDoesNothing) {
    machine->SendMsgDelayedToStateMachine(1.0f, MSG_GENERIC_TIMER);
    machine->KillTimer(MSG_GENERIC_TIMER);  // a plain message, not a timer
    machine->KillTimer(MSG_UnitTestTimer);
    EXPECT_EQ(Router().GetPendingCount(), 1u);
}

TEST_F(MsgRouteTest, SameTimerTwiceIsADuplicateOtherPeriodRunsTwice) {
    CheckCapture checks;
    machine->SetTimerState(0.5f, MSG_GENERIC_TIMER);
    machine->SetTimerState(0.5f, MSG_GENERIC_TIMER);
    // A pending timer carries its period as payload, so 0.5 twice is the same message, while 0.7
    // below is a different one.
    EXPECT_EQ(checks.Count(kDuplicateMessage), 1u);
    machine->SetTimerState(0.7f, MSG_GENERIC_TIMER);
    EXPECT_EQ(Router().GetPendingCount(), 2u);
}

TEST_F(MsgRouteTest, TinyTimerPeriodIsRaisedToNextFrameDelay) {
    machine->SetTimerSubstate(0.0f, MSG_GENERIC_TIMER);
    ASSERT_EQ(Router().GetPendingCount(), 1u);
    // The payload is the period while the timer waits, though handlers receive int 0.
    EXPECT_EQ(Router().GetPending().front()->GetMsgData().GetFloat(), NEXT_FRAME_DELAY);
}

TEST_F(MsgRouteTest, PurgeRemovesOnlyScopedMessagesOfThatQueue) {
    machine->SendMsgDelayedToState(1.0f, MSG_UnitTestMessage);
    machine->SendMsgDelayedToSubstate(1.0f, MSG_UnitTestMessage2);
    machine->SendMsgDelayedToStateMachine(1.0f, MSG_UnitTestMessage3);
    // The hero's machine sits in queue 0, so purging queue 1 must leave all three messages.
    Router().PurgeScopedMsg(hero->GetID(), STATE_MACHINE_QUEUE_1);
    EXPECT_EQ(Router().GetPendingCount(), 3u);
    Router().PurgeScopedMsg(hero->GetID(), STATE_MACHINE_QUEUE_0);
    ASSERT_EQ(Router().GetPendingCount(), 1u);
    EXPECT_EQ(Router().GetPending().front()->GetMsgName(), MSG_UnitTestMessage3);
}

TEST_F(MsgRouteTest, HandlerMayCancelAndChangeStateWhileItsMessageIsDelivered) {
    machine->onMsg = [&](ScriptedMachine& m, MSG_Object& msg) {
        if (msg.GetMsgName() == MSG_UnitTestMessage) {
            Router().RemoveMsg(MSG_UnitTestMessage, hero->GetID(), hero->GetID(), false);
            Router().PurgeScopedMsg(hero->GetID(), STATE_MACHINE_QUEUE_0);
            m.ChangeState(ScriptedMachine::STATE_D);
        }
        // The name is read after the handler has cancelled and purged its own message, so the
        // router must keep the message object alive until the handler returns. The purge also
        // takes the 0.6 s message, hence the single entry expected below.
        received.push_back(msg.GetMsgName());
        return true;
    };
    machine->SendMsgDelayedToState(0.5f, MSG_UnitTestMessage);
    machine->SendMsgDelayedToState(0.6f, MSG_UnitTestMessage2);
    Frames(60);
    EXPECT_EQ(machine->GetState(), ScriptedMachine::STATE_D);
    EXPECT_EQ(received, std::vector<MSG_Name>{MSG_UnitTestMessage});
    EXPECT_EQ(Router().GetPendingCount(), 0u);
}

TEST_F(MsgRouteTest, BroadcastReachesEveryOtherManagedObjectOfTheMask) {
    std::vector<std::string> traceB, traceC;
    GameObject* b = MakeObject("B", 2);
    GameObject* c = MakeObject("C", 4);
    // Matches the mask but has no state machine manager, so the broadcast has to pass over it.
    MakeObject("NoManager", 2, false);
    PushScripted(b, STATE_MACHINE_QUEUE_0, &traceB);
    PushScripted(c, STATE_MACHINE_QUEUE_2, &traceC);
    traceB.clear();
    traceC.clear();

    machine->SendMsgBroadcast(MSG_UnitTestPing, 2);
    EXPECT_EQ(traceB, std::vector<std::string>{"msg 0 MSG_UnitTestPing"});
    EXPECT_TRUE(traceC.empty());
    EXPECT_TRUE(received.empty());  // never to the sender

    // A mask of 0 filters nothing out, so C with its type 4 is reached as well.
    machine->SendMsgBroadcast(MSG_UnitTestPing, 0);
    EXPECT_EQ(traceC, std::vector<std::string>{"msg 0 MSG_UnitTestPing"});
}

TEST_F(MsgRouteTest, BroadcastListSkipsOwnIdAndArrivesNextFrame) {
    std::vector<std::string> traceB;
    GameObject* b = MakeObject("B");
    PushScripted(b, STATE_MACHINE_QUEUE_0, &traceB);
    traceB.clear();
    CheckCapture checks;
    machine->SendMsgBroadcastToList(MSG_UnitTestAck);
    EXPECT_TRUE(checks.Saw("StateMachine::SendMsgBroadcastToList - No objects in broadcast list."));
    // The sender's own ID is listed on purpose: it must be skipped at sending, not kept out of the
    // list.
    machine->AddToBroadcastList(hero->GetID());
    machine->AddToBroadcastList(b->GetID());
    machine->SendMsgBroadcastToList(MSG_UnitTestAck);
    EXPECT_TRUE(traceB.empty());
    Frames(1);
    EXPECT_EQ(traceB.back(), "msg 0 MSG_UnitTestAck");
    EXPECT_TRUE(received.empty());
}

TEST_F(MsgRouteTest, CarbonCopyReachesTheReceiverFirstAsCCEvent) {
    GameObject* watcher = MakeObject("Watcher");
    PushScripted(watcher);
    machine->SetCCReceiver(watcher->GetID());
    // The scripted machine has no CC handlers, so the copy is logged as not
    // handled by the watcher's state and global blocks: the log shows the order.
    const size_t before = DebugLog::GetSingleton().GetEntries().size();
    Send(0.0f, MSG_UnitTestDone);
    std::vector<std::string> events;
    // Counts past the entries logged before the send. This holds only while the log drops no old
    // entries in between.
    size_t index = 0;
    for (const auto& e : DebugLog::GetSingleton().GetEntries())
        if (index++ >= before) events.push_back(std::string(e->objectName) + ":" + e->eventName);
    EXPECT_EQ(events, (std::vector<std::string>{"Watcher:EVENT_CCMessage", "Watcher:EVENT_CCMessage",
                                                "Hero1:MSG_UnitTestDone"}));
    EXPECT_EQ(received, std::vector<MSG_Name>{MSG_UnitTestDone});
}

}  // namespace
}  // namespace astar::test
