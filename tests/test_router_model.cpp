// The router against a reference model: a plain list that follows the rules
// of pending delivery word for word (walk for duplicates, insert in front of
// equal times only at the front, deliver from the front while due, drop what
// has no receiver or a spent scope). Random sequences of sends with equal and
// different delays, cancels, purges and removals of receivers run on both;
// every delivery, duplicate report and pending count must agree.
#include <list>
#include <memory>
#include <random>

#include "fsm/pending_messages.h"
#include "fsm_fixture.h"

namespace astar::test {
namespace {

struct Sent {
    float time;
    MSG_Name name;
    objectID receiver;
    objectID sender;
    MSG_Scope scope;
    unsigned int scopeState;
    StateMachineQueue queue;
    int payload;
    bool Same(const Sent& o) const {
        return name == o.name && receiver == o.receiver && sender == o.sender && scope == o.scope &&
               scopeState == o.scopeState && queue == o.queue && payload == o.payload;
    }
};

struct Delivery {
    objectID receiver;
    MSG_Name name;
    int payload;
    bool operator==(const Delivery&) const = default;
};
void PrintTo(const Delivery& d, std::ostream* out) {
    *out << "{to " << d.receiver << " " << MessageName(d.name) << " " << d.payload << "}";
}

class ReferenceRouter {
public:
    // Returns false for a duplicate.
    bool Send(const Sent& m) {
        std::list<Sent>::iterator at = pending.end();
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->Same(m)) return false;
            if (at == pending.end() && it->time > m.time) at = it;
        }
        if (pending.empty() || m.time <= pending.front().time)
            pending.push_front(m);
        else
            pending.insert(at, m);
        return true;
    }
    template <typename Pred>
    void EraseIf(Pred p) {
        pending.remove_if(p);
    }
    // live(receiver) tells whether the receiver still exists.
    template <typename Live>
    void Deliver(float now, Live live, std::vector<Delivery>& out) {
        while (!pending.empty() && now >= pending.front().time) {
            const Sent m = pending.front();
            pending.pop_front();
            // Receivers' machines (queue 0 only) never change state here: count 0 passes.
            if (live(m.receiver) && (m.scope == NO_SCOPE || (m.queue == STATE_MACHINE_QUEUE_0 && m.scopeState == 0)))
                out.push_back({m.receiver, m.name, m.payload});
        }
    }
    std::list<Sent> pending;
};

class RouterModelTest : public FsmTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            GameObject* object = MakeObject("Receiver");
            objects.push_back(object);
            ScriptedMachine* machine = PushScripted(object);
            machine->onMsg = [this, object](ScriptedMachine&, MSG_Object& msg) {
                delivered.push_back({object->GetID(), msg.GetMsgName(), msg.GetMsgData().GetInt()});
                return true;
            };
        }
    }
    bool Live(objectID id) const { return Database::GetSingleton().Find(id) != nullptr; }

    OutputCapture quiet;  // the debug log's lines
    std::vector<GameObject*> objects;
    std::vector<Delivery> delivered;
};

TEST_P(RouterModelTest, EveryDeliveryMatchesTheReferenceInOrder) {
    std::mt19937 rng(GetParam());
    const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const MSG_Name names[] = {MSG_UnitTestMessage, MSG_UnitTestMessage2, MSG_UnitTestMessage3};
    // Few delays, so that equal delivery times meet at the front and behind;
    // the long ones wait while many shorter ones come and go.
    const float delays[] = {NEXT_FRAME_DELAY, 0.02f, 0.05f, 0.05f, 0.1f, 0.25f, 2.0f, 4.5f};
    ReferenceRouter model;
    std::vector<Delivery> expected;
    CheckCapture checks;
    size_t duplicates = 0;

    for (int step = 0; step < 3000; ++step) {
        const int action = pick(20);
        const objectID receiver = objects[pick(static_cast<int>(objects.size()))]->GetID();
        const objectID sender = pick(2) ? SYSTEM_OBJECT_ID : objects[pick(static_cast<int>(objects.size()))]->GetID();
        const MSG_Name name = names[pick(3)];
        if (action < 14) {
            const MSG_Scope scope = pick(3) == 0 ? SCOPE_TO_STATE : NO_SCOPE;
            const unsigned int scopeState = scope == NO_SCOPE ? 0u : static_cast<unsigned int>(pick(2));
            const StateMachineQueue queue = pick(4) == 0 ? STATE_MACHINE_QUEUE_ALL : STATE_MACHINE_QUEUE_0;
            const int payload = pick(3);
            const float delay = delays[pick(8)];
            // A scoped message names one queue; queue 1 has no machine, so it dies there.
            const StateMachineQueue scopedQueue = pick(4) == 0 ? STATE_MACHINE_QUEUE_1 : STATE_MACHINE_QUEUE_0;
            const Sent m{Now() + delay, name, receiver, sender, scope, scopeState,
                         scope == NO_SCOPE ? queue : scopedQueue, payload};
            if (!model.Send(m)) ++duplicates;
            Router().SendMsg(delay, m.name, m.receiver, m.sender, m.scope, m.scopeState, m.queue, MSG_Data(payload),
                             false, false);
        } else if (action < 15) {
            model.EraseIf([&](const Sent& m) { return m.name == name && m.receiver == receiver && m.sender == sender; });
            Router().RemoveMsg(name, receiver, sender, false);
        } else if (action < 16) {
            const StateMachineQueue queue = pick(3) == 0 ? STATE_MACHINE_QUEUE_1 : STATE_MACHINE_QUEUE_0;
            model.EraseIf([&](const Sent& m) { return m.receiver == receiver && m.queue == queue && m.scope != NO_SCOPE; });
            Router().PurgeScopedMsg(receiver, queue);
        } else if (action < 17 && step % 7 == 0 && objects.size() > 2) {
            // A receiver leaves the database; its pending messages are dropped at delivery.
            const size_t which = static_cast<size_t>(pick(static_cast<int>(objects.size())));
            GameObject* leaving = objects[which];
            objects.erase(objects.begin() + static_cast<long>(which));
            Database::GetSingleton().Remove(leaving->GetID());
            delete leaving;
            if (objects.size() < 3) {
                GameObject* object = MakeObject("Receiver");
                objects.push_back(object);
                PushScripted(object)->onMsg = [this, object](ScriptedMachine&, MSG_Object& msg) {
                    delivered.push_back({object->GetID(), msg.GetMsgName(), msg.GetMsgData().GetInt()});
                    return true;
                };
            }
        } else {
            Frames(1);
            model.Deliver(Now(), [this](objectID id) { return Live(id); }, expected);
            ASSERT_EQ(delivered, expected) << "seed " << GetParam() << ", step " << step;
            ASSERT_EQ(Router().GetPendingCount(), model.pending.size()) << "step " << step;
        }
    }
    Frames(300);
    model.Deliver(Now(), [this](objectID id) { return Live(id); }, expected);
    EXPECT_EQ(delivered, expected);
    EXPECT_EQ(checks.Failures().size(), duplicates);
    EXPECT_GT(duplicates, 0u);
    EXPECT_GT(expected.size(), 500u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RouterModelTest, ::testing::Values(1u, 2u, 3u, 4u));

// A long run of steady traffic: random delays, a third of the messages
// cancelled before they are due. The slots held settle to a level set by what
// is pending, not by how many messages have passed.
TEST(PendingMessagesMemory, StaysBoundedInALongRun) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> delay(0.05f, 0.5f);
    PendingMessages pending;
    float now = 0.0f;
    int payload = 0;
    size_t settled = 0;
    for (int frame = 1; frame <= 3000; ++frame) {
        now = static_cast<float>(frame) / 60.0f;
        for (int i = 0; i < 400; ++i) {
            const objectID receiver = 1 + static_cast<objectID>(rng() % 100);
            const MSG_Object msg(now + delay(rng), MSG_UnitTestMessage, 0, receiver, NO_SCOPE, 0,
                                 STATE_MACHINE_QUEUE_0, MSG_Data(payload++), false, false);
            pending.Insert(msg, false);
        }
        for (objectID cancelled = 1 + frame % 10; cancelled <= 100; cancelled += 10)
            pending.EraseForReceiver(cancelled, [&](const MSG_Object& m) { return m.GetMsgData().GetInt() % 3 == 0; });
        pending.BeginPass();
        PendingMessages::Handle next;
        while (pending.NextDue(next) && pending.Message(next).GetDeliveryTime() <= now) {
            pending.BeginDelivery(next);
            pending.Erase(next);
        }
        pending.EndPass();
        if (frame == 300) settled = pending.SlotCapacity();
    }
    EXPECT_LT(pending.Size(), 20000u);
    EXPECT_LE(pending.SlotCapacity(), settled * 3 / 2) << "settled at " << settled;
}

}  // namespace
}  // namespace astar::test
