// The state machine framework at scale: the cost of one message as the
// number of objects grows, for immediate, next-frame, delayed, scoped and
// timer messages. Every object is a game object with a manager and one
// machine; the debug log records every event as in the demo, its printed
// lines go to a sink that only counts them. One iteration is one frame.
//
// Counter "ns/msg": wall time of the frames divided by the messages handled
// (for scoped traffic, most messages die with their state before delivery).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/debug_output.h"
#include "fsm/state_machine_language.h"
#include "fsm/state_machine_manager.h"
#include "world/database.h"
#include "world/frame_driver.h"

namespace astar::bench {
namespace {

enum class Traffic { Immediate, NextFrame, Delayed, Scoped, Timer };

struct Shared {
    Traffic traffic = Traffic::NextFrame;
    std::vector<objectID> ids;
    std::mt19937 rng{12345};
    long handled = 0;
    int sequence = 0;
    objectID Other(objectID self) {
        for (;;) {
            const objectID id = ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(rng)];
            if (id != self || ids.size() == 1) return id;
        }
    }
    float Delay() { return std::uniform_real_distribution<float>(0.05f, 0.5f)(rng); }
};

// Each update sends four messages (or, for timers, keeps one timer running);
// every message is handled by the receiver's state block.
class Chatter : public StateMachine {
public:
    enum { STATE_Talk, STATE_Listen };
    Chatter(GameObject& owner, Shared& shared) : StateMachine(owner), m_shared(shared) {}

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            DeclareState(STATE_Talk)
                OnEnter
                    if (m_shared.traffic == Traffic::Timer) SetTimerState(0.05f + 0.01f * (GetID() % 8), MSG_UnitTestTimer);
                OnUpdate
                    Talk();
                OnMsg(MSG_UnitTestMessage)
                    ++m_shared.handled;
                OnMsg(MSG_UnitTestTimer)
                    ++m_shared.handled;

            DeclareState(STATE_Listen)
                OnUpdate
                    Talk();
                OnMsg(MSG_UnitTestMessage)
                    ++m_shared.handled;
        EndStateMachine
    }

private:
    objectID GetID() const { return m_owner->GetID(); }
    void Talk() {
        const objectID self = GetID();
        for (int i = 0; i < 4; ++i) {
            const MSG_Data payload(m_shared.sequence++);
            switch (m_shared.traffic) {
                case Traffic::Immediate: SendMsgNow(MSG_UnitTestMessage, m_shared.Other(self), payload); break;
                case Traffic::NextFrame: SendMsg(MSG_UnitTestMessage, m_shared.Other(self), payload); break;
                case Traffic::Delayed:
                    SendMsgDelayed(m_shared.Delay(), MSG_UnitTestMessage, m_shared.Other(self), payload);
                    break;
                case Traffic::Scoped: SendMsgDelayedToState(m_shared.Delay(), MSG_UnitTestMessage, payload); break;
                case Traffic::Timer: return;
            }
        }
        // Scoped messages die with the state: a change every 20 updates.
        if (m_shared.traffic == Traffic::Scoped && OnEveryNthUpdate(20))
            ChangeState(GetState() == STATE_Talk ? STATE_Listen : STATE_Talk);
    }
    Shared& m_shared;
};

void RunTraffic(benchmark::State& state, Traffic traffic) {
    long lines = 0;
    DebugOutputSink previous = SetDebugOutputSink([&lines](std::string_view) { ++lines; });
    {
        HeadlessWorld world(false);
        Shared shared;
        shared.traffic = traffic;
        const int objects = static_cast<int>(state.range(0));
        Database& database = Database::GetSingleton();
        for (int i = 0; i < objects; ++i) {
            GameObject* object = database.CreateObject(1, ("Chatter" + std::to_string(i)).c_str());
            shared.ids.push_back(object->GetID());
            object->GetStateMachineManager()->PushStateMachine(new Chatter(*object, shared), STATE_MACHINE_QUEUE_0,
                                                               true);
        }
        world.RunFrames(60);  // delayed traffic and timers reach their steady state
        shared.handled = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) world.RunFrame();
        const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
        state.counters["ns/msg"] = spent.count() / static_cast<double>(shared.handled > 0 ? shared.handled : 1);
        state.counters["msgs/frame"] =
            static_cast<double>(shared.handled) / static_cast<double>(state.iterations());
    }
    SetDebugOutputSink(std::move(previous));
    benchmark::DoNotOptimize(lines);
}

void ObjectCounts(benchmark::internal::Benchmark* b) {
    for (int n : {10, 100, 1000, 3000, 10000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

// The probe: four SendMsg an update to random other objects, delivered the next frame.
void BM_MessagesNextFrame(benchmark::State& state) { RunTraffic(state, Traffic::NextFrame); }
void BM_MessagesImmediate(benchmark::State& state) { RunTraffic(state, Traffic::Immediate); }
void BM_MessagesDelayed(benchmark::State& state) { RunTraffic(state, Traffic::Delayed); }
void BM_MessagesScoped(benchmark::State& state) { RunTraffic(state, Traffic::Scoped); }
void BM_MessagesTimers(benchmark::State& state) { RunTraffic(state, Traffic::Timer); }

BENCHMARK(BM_MessagesNextFrame)->Apply(ObjectCounts);
BENCHMARK(BM_MessagesImmediate)->Apply(ObjectCounts);
BENCHMARK(BM_MessagesDelayed)->Apply(ObjectCounts);
BENCHMARK(BM_MessagesScoped)->Apply(ObjectCounts);
BENCHMARK(BM_MessagesTimers)->Apply(ObjectCounts);

}  // namespace
}  // namespace astar::bench
