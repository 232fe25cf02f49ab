// The manager's queues: push, pop, queue, requeue, replace, reset, the
// request guard and message delivery to queues.
#include <algorithm>
#include <map>

#include "fsm_fixture.h"

namespace astar::test {
namespace {

// Gives each test a fresh "Hero1" object and its state machine manager, and lets the tests check
// the manager by the order in which things happen. Machines built by Make write their enter,
// update and deletion into m_trace, and Queue turns a queue's pointers back into names. Many tests
// clear the trace after setting up, so that what they compare holds only the effects of the step
// under test.
class ManagerTest : public FsmTest {
protected:
    void SetUp() override {
        object = MakeObject("Hero1");
        manager = object->GetStateMachineManager();
    }
    // A scripted machine that names itself in a shared trace.
    ScriptedMachine* Make(const std::string& name) {
        // The machine is a bare pointer because the test hands it over with the request; from then
        // on the manager decides when to delete it.
        auto* machine = new ScriptedMachine(*object, nullptr);
        // The name is captured by value because the handlers run long after Make has returned.
        machine->onEnter = [this, name](ScriptedMachine&, int state, int) {
            m_trace.push_back(name + " enter " + std::to_string(state));
        };
        machine->onUpdate = [this, name](ScriptedMachine& m, int, int) {
            m_trace.push_back(name + " update " + std::to_string(m.GetUpdateCount()));
        };
        machine->onDestroy = [this, name](ScriptedMachine&) { m_trace.push_back(name + " deleted"); };
        // Entries are not removed when a machine dies, so the map must be read only through
        // pointers that a queue still holds. If a later machine gets the same address, this
        // assignment renames the entry.
        names[machine] = name;
        return machine;
    }
    std::vector<std::string> Queue(StateMachineQueue q = STATE_MACHINE_QUEUE_0) {
        std::vector<std::string> order;
        // The order runs from the bottom machine to the top one, so the last name is the current
        // machine.
        for (StateMachine* m : manager->GetQueueMachines(q)) order.push_back(names[m]);
        return order;
    }

    GameObject* object = nullptr;
    StateMachineManager* manager = nullptr;
    std::map<StateMachine*, std::string> names;
};

TEST_F(ManagerTest, PushedMachineIsEnteredThenUpdatedInTheSameManagerUpdate) {
    ScriptedMachine* a = Make("A");
    // With true as the last argument the push happens inside the call: the enter is traced before
    // any manager update.
    manager->PushStateMachine(a, STATE_MACHINE_QUEUE_0, true);
    EXPECT_EQ(m_trace, std::vector<std::string>{"A enter 0"});
    m_trace.clear();
    // Pushing through the machine only files a request, which the next manager update carries out.
    a->PushStateMachine(Make("B"));
    manager->Update();
    // Only the top machine is updated: A stays in the queue below B but adds no line.
    EXPECT_EQ(m_trace, (std::vector<std::string>{"B enter 0", "B update 1"}));
    EXPECT_EQ(Queue(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ManagerTest, PopDeletesTheCurrentAndResetsTheOneBelowBeforeItsUpdate) {
    ScriptedMachine* a = Make("A");
    manager->PushStateMachine(a, STATE_MACHINE_QUEUE_0, true);
    ScriptedMachine* b = Make("B");
    manager->PushStateMachine(b, STATE_MACHINE_QUEUE_0, true);
    m_trace.clear();
    // B may ask for its own removal because the deletion waits for the manager's update and does
    // not happen inside this call.
    b->PopStateMachine();
    manager->Update();
    EXPECT_EQ(m_trace, (std::vector<std::string>{"B deleted", "A enter 0", "A update 1"}));
    EXPECT_EQ(Queue(), std::vector<std::string>{"A"});
}

TEST_F(ManagerTest, LastMachineCannotBePopped) {
    CheckCapture checks;
    manager->PushStateMachine(Make("A"), STATE_MACHINE_QUEUE_0, true);
    // The pop is refused with a report, and A stays in place, so a queue that has held a machine
    // is not emptied this way.
    manager->PopStateMachine(STATE_MACHINE_QUEUE_0);
    EXPECT_EQ(checks.Messages(),
              std::vector<std::string>{"StateMachineManager::PopStateMachine - Can't pop last state machine."});
    EXPECT_EQ(Queue(), std::vector<std::string>{"A"});
}

TEST_F(ManagerTest, QueueAndRequeueRotateAboveTheBottomMachine) {
    manager->PushStateMachine(Make("A"), STATE_MACHINE_QUEUE_0, true);
    manager->PushStateMachine(Make("B"), STATE_MACHINE_QUEUE_0, true);
    m_trace.clear();
    // X goes in just above the bottom machine, not on top: A, B becomes A, X, B, and B stays
    // current.
    manager->QueueStateMachine(Make("X"), STATE_MACHINE_QUEUE_0);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"A", "X", "B"}));
    EXPECT_TRUE(m_trace.empty());  // queued, not reset

    // Requeue takes the top machine and puts it back just above the bottom one: A, X, B becomes A,
    // B, X. The machine that thereby comes to the top is entered anew, here X and the next time B.
    manager->RequeueStateMachine(STATE_MACHINE_QUEUE_0);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"A", "B", "X"}));
    EXPECT_EQ(m_trace, std::vector<std::string>{"X enter 0"});
    manager->RequeueStateMachine(STATE_MACHINE_QUEUE_0);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"A", "X", "B"}));
    EXPECT_EQ(m_trace.back(), "B enter 0");
}

TEST_F(ManagerTest, QueueOnASingleMachineGoesOnTopWithoutReset) {
    manager->PushStateMachine(Make("A"), STATE_MACHINE_QUEUE_0, true);
    m_trace.clear();
    // With A alone, the place above the bottom is also the top, so X becomes current at once, yet
    // without the enter that a push would bring.
    manager->QueueStateMachine(Make("X"), STATE_MACHINE_QUEUE_0);
    manager->Update();
    EXPECT_EQ(Queue(), (std::vector<std::string>{"A", "X"}));
    EXPECT_TRUE(m_trace.empty());  // no handlers registered: no enter, no update
}

TEST_F(ManagerTest, ReplaceAndResetRequests) {
    ScriptedMachine* a = Make("A");
    manager->PushStateMachine(a, STATE_MACHINE_QUEUE_0, true);
    // Asking for another state first gives the reset something to undo; otherwise STATE_A at the
    // end would prove nothing.
    a->ChangeState(ScriptedMachine::STATE_C);
    a->ProcessEvent(EVENT_CCMessage, nullptr);
    // Two messages with the same delay but a different scope, one bound to the state and one to
    // the whole machine. The reset drops the first and keeps the second.
    a->SendMsgDelayedToState(1.0f, MSG_UnitTestMessage);
    a->SendMsgDelayedToStateMachine(1.0f, MSG_UnitTestMessage2);
    m_trace.clear();
    a->ResetStateMachine();
    manager->Update();
    EXPECT_EQ(a->GetState(), ScriptedMachine::STATE_A);
    EXPECT_EQ(m_trace, (std::vector<std::string>{"A enter 0", "A update 1"}));
    // This is an ASSERT because the next line takes the front of the list, which must not be
    // empty.
    ASSERT_EQ(Router().GetPendingCount(), 1u);  // the scoped message was purged
    EXPECT_EQ(Router().GetPending().front()->GetMsgName(), MSG_UnitTestMessage2);

    m_trace.clear();
    // Replacing works on the only machine of a queue, where a pop would be refused. The old
    // machine is deleted before the new one is entered.
    a->ReplaceStateMachine(Make("R"));
    manager->Update();
    EXPECT_EQ(m_trace, (std::vector<std::string>{"A deleted", "R enter 0", "R update 1"}));
    EXPECT_EQ(Queue(), std::vector<std::string>{"R"});
}

TEST_F(ManagerTest, SecondRequestInOneFrameReplacesTheFirst) {
    CheckCapture checks;
    ScriptedMachine* a = Make("A");
    manager->PushStateMachine(a, STATE_MACHINE_QUEUE_0, true);
    a->PushStateMachine(Make("B"));
    // The second request is reported but still wins: C takes the place of B in the pending
    // request, and B, which never reached the queue, is deleted.
    a->PushStateMachine(Make("C"));
    EXPECT_EQ(checks.Messages(),
              std::vector<std::string>{"StateMachineManager::RequestStateMachineChange - Change already requested."});
    EXPECT_EQ(checks.Failures()[0].where, "Hero1 (id 2), queue 0, state STATE_A");
    manager->Update();
    EXPECT_EQ(Queue(), (std::vector<std::string>{"A", "C"}));
    EXPECT_NE(std::find(m_trace.begin(), m_trace.end(), "B deleted"), m_trace.end());  // not leaked
}

TEST_F(ManagerTest, RequestLoopStopsAfterTwentyRequests) {
    CheckCapture checks;
    ScriptedMachine* base = Make("A");
    manager->PushStateMachine(base, STATE_MACHINE_QUEUE_0, true);
    // Every pushed machine pops itself from its enter handler; the base then
    // pushes a new one from its own enter handler, and so on.
    std::function<void(ScriptedMachine&, int, int)> pusher;
    pusher = [&](ScriptedMachine& m, int, int) {
        auto* next = new ScriptedMachine(*object, nullptr);
        next->onEnter = [](ScriptedMachine& self, int, int) { self.PopStateMachine(); };
        m.PushStateMachine(next);
    };
    // This overwrites the tracing handler that Make installed, so entering the base now pushes
    // instead of writing to the trace.
    base->onEnter = pusher;
    // The base was already entered with its old handler, so the first push is made by hand. From
    // then on each request carried out in the update below files the next one, and only the
    // manager's limit ends the loop.
    pusher(*base, 0, -1);
    manager->Update();
    EXPECT_EQ(checks.Count("StateMachineManager::ProcessStateMachineChangeRequests - State machiens are flip-flopping "
                           "in an infinite loop."),
              1u);
}

TEST_F(ManagerTest, MessagesReachTheNamedQueueOrEveryQueueInOrder) {
    manager->PushStateMachine(Make("Q0"), STATE_MACHINE_QUEUE_0, true);
    manager->PushStateMachine(Make("Q3"), STATE_MACHINE_QUEUE_3, true);
    std::vector<int> queues;
    for (StateMachine* m : {manager->GetStateMachine(STATE_MACHINE_QUEUE_0), manager->GetStateMachine(STATE_MACHINE_QUEUE_3)})
        static_cast<ScriptedMachine*>(m)->onMsg = [&](ScriptedMachine& self, MSG_Object&) {
            queues.push_back(self.GetQueue());
            // Returning true in queue 0 does not keep the message from queue 3, as the delivery to
            // all queues below shows.
            return true;
        };
    // One message serves all three deliveries. The queue passed to DeliverMsg decides who gets it,
    // not the queue 2 given here.
    MSG_Object msg(0, MSG_UnitTestMessage, 1, object->GetID(), NO_SCOPE, 0, STATE_MACHINE_QUEUE_2, MSG_Data(), false,
                   false);
    manager->DeliverMsg(EVENT_Message, &msg, STATE_MACHINE_QUEUE_2);
    EXPECT_TRUE(queues.empty());
    manager->DeliverMsg(EVENT_Message, &msg, STATE_MACHINE_QUEUE_ALL);
    EXPECT_EQ(queues, (std::vector<int>{0, 3}));
    queues.clear();
    manager->DeliverMsg(EVENT_Message, &msg, STATE_MACHINE_QUEUE_3);
    EXPECT_EQ(queues, std::vector<int>{3});
}

TEST_F(ManagerTest, BadQueueNumbersAreReportedAndIgnored) {
    CheckCapture checks;
    manager->PushStateMachine(Make("A"), STATE_MACHINE_NUM_QUEUES, true);
    manager->PopStateMachine(STATE_MACHINE_QUEUE_NULL);
    EXPECT_EQ(checks.Messages(), (std::vector<std::string>{"StateMachineManager::PushStateMachine - queue out of bounds",
                                                           "StateMachineManager::PopStateMachine - queue out of bounds"}));
    // The trace has no "A enter 0" either: the rejected machine was deleted without ever being
    // entered.
    EXPECT_EQ(m_trace, std::vector<std::string>{"A deleted"});  // handed over, so not leaked
}

TEST_F(ManagerTest, MachineHandedWithARequestThatTakesNoneIsDeleted) {
    manager->PushStateMachine(Make("A"), STATE_MACHINE_QUEUE_0, true);
    manager->PushStateMachine(Make("B"), STATE_MACHINE_QUEUE_0, true);
    struct Row {
        const char* label;
        StateMachineChange kind;
    };
    // Pop has to come last. Reset and requeue leave A and B in the queue, while pop removes B,
    // which gives the single A checked at the end.
    const Row rows[] = {{"reset", STATE_MACHINE_CHANGE_RESET},
                        {"requeue", STATE_MACHINE_CHANGE_REQUEUE},
                        {"pop", STATE_MACHINE_CHANGE_POP}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // The trace is not cleared between rows, so each row needs a name of its own to find its
        // own deletion.
        const std::string name = std::string("X for ") + row.label;
        manager->RequestStateMachineChange(Make(name), row.kind, STATE_MACHINE_QUEUE_0);
        manager->Update();
        EXPECT_NE(std::find(m_trace.begin(), m_trace.end(), name + " deleted"), m_trace.end());
        EXPECT_NE(Queue().back(), name);
    }
    EXPECT_EQ(Queue(), std::vector<std::string>{"A"});
}

TEST_F(ManagerTest, MachineHandedOverByAMachineWithoutManagerIsDeleted) {
    // The capture must exist before the first machine is built, since the constructors themselves
    // report the missing manager.
    CheckCapture checks;
    GameObject bare(50, 1, "Bare");
    // The orphan lives on the stack and is handed to nobody; it is destroyed before the object it
    // refers to.
    ScriptedMachine orphan(bare, nullptr);
    using Request = void (StateMachine::*)(StateMachine*);
    const Request requests[] = {&StateMachine::PushStateMachine, &StateMachine::ReplaceStateMachine,
                                &StateMachine::QueueStateMachine};
    int deleted = 0;
    for (Request request : requests) {
        auto* handed = new ScriptedMachine(bare, nullptr);
        handed->onDestroy = [&deleted](ScriptedMachine&) { ++deleted; };
        (orphan.*request)(handed);
    }
    // No manager update runs here, so each request must have deleted its machine within the call.
    EXPECT_EQ(deleted, 3);
    // Only the constructions without a manager were reported.
    EXPECT_EQ(checks.Count("StateMachine::StateMachine - StateMachineManager not set yet in GameObject"), 4u);
    // Four reports in all, one for the orphan and three for the handed machines, so the requests
    // themselves added none.
    EXPECT_EQ(checks.Failures().size(), 4u);
}

}  // namespace
}  // namespace astar::test
