// The delivery pass: what it may deliver and when it stops. A message that
// arrives while the pass runs waits for a later pass, so timers with no
// period, next-frame messages late in a long session and handlers that keep
// sending can neither recurse nor keep one pass going; the real-time budget
// cuts a long pass short.
#include <algorithm>
#include <functional>

#include "fsm_fixture.h"

namespace astar::test {
namespace {

// A clock whose high-resolution time moves by a fixed step at every reading,
// as if each reading took that long; the game clock follows the world's
// manual clock.
class ReadTickingClock : public ClockSource {
public:
    ReadTickingClock(const ManualClock& base, double secondsPerRead) : m_base(base), m_perRead(secondsPerRead) {}
    uint32_t Milliseconds() const override { return m_base.Milliseconds(); }
    double HighResSeconds() const override { return m_base.HighResSeconds() + static_cast<double>(++m_reads) * m_perRead; }

private:
    const ManualClock& m_base;
    double m_perRead;
    mutable long m_reads = 0;
};

class DeliveryPassTest : public FsmTest {
protected:
    void SetUp() override {
        hero = MakeObject("Hero1");
        machine = PushScripted(hero);
        other = MakeObject("Other");
        otherMachine = PushScripted(other, STATE_MACHINE_QUEUE_0, &m_otherTrace);
        m_trace.clear();
        // Every message that reaches either machine is counted in the frame it arrives in.
        const auto count = [this](ScriptedMachine& m, MSG_Object& msg) {
            arrivals.push_back(m_world.GetFrameCount() + 1);  // the frame now running
            payloads.push_back(msg.GetMsgData().IsInt() ? msg.GetMsgData().GetInt() : -1);
            if (arrivals.size() > 1000) m.KillTimer(MSG_UnitTestTimer);  // bounded, should a pass not end
            return true;
        };
        machine->onMsg = count;
        otherMachine->onMsg = count;
    }
    // Frames of the game clock late in a session, where a tenth of a
    // millisecond is less than half the float spacing of the time.
    void GoLate() {
        m_world.GetClock().Advance(3000.0);
        Frames(1);
        ASSERT_EQ(Now() + NEXT_FRAME_DELAY, Now());
    }
    long Arrived(long frame) const { return std::count(arrivals.begin(), arrivals.end(), frame); }

    GameObject* hero = nullptr;
    GameObject* other = nullptr;
    ScriptedMachine* machine = nullptr;
    ScriptedMachine* otherMachine = nullptr;
    std::vector<std::string> m_otherTrace;
    std::vector<long> arrivals;  // frame number of each arrival
    std::vector<int> payloads;
};

// --- Timers without a period -----------------------------------------------

struct PeriodCase {
    const char* label;
    float period;
};
void PrintTo(const PeriodCase& c, std::ostream* out) { *out << c.label; }

class TimerWithoutPeriod : public DeliveryPassTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(TimerWithoutPeriod, FiresOnceAtOnceThenOnceAFrameUntilKilled) {
    CheckCapture checks;
    int fired = 0;
    machine->onMsg = [&](ScriptedMachine& m, MSG_Object& msg) {
        EXPECT_EQ(msg.GetMsgName(), MSG_UnitTestTimer);
        arrivals.push_back(m_world.GetFrameCount() + 1);
        if (++fired == 6) m.KillTimer(MSG_UnitTestTimer);
        return true;
    };
    machine->SetTimer(GetParam().period, MSG_UnitTestTimer, NO_SCOPE);
    EXPECT_EQ(fired, 1);                       // routed at once, like any send without delay
    EXPECT_EQ(Router().GetPendingCount(), 1u);  // the re-armed instance waits in the list
    Frames(10);
    // Frame 1's pass delivers the instance armed before it; each pass then
    // leaves the instance it re-arms to the next one.
    EXPECT_EQ(arrivals, (std::vector<long>{1, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Router().GetPendingCount(), 0u);
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Router, TimerWithoutPeriod,
                         ::testing::Values(PeriodCase{"Zero", 0.0f}, PeriodCase{"Negative", -0.5f}),
                         [](const ::testing::TestParamInfo<PeriodCase>& param) { return param.param.label; });

TEST_F(DeliveryPassTest, TimerWithoutPeriodSetDuringAPassFiresInTheNextFrame) {
    int fired = 0;
    machine->onMsg = [&](ScriptedMachine& m, MSG_Object& msg) {
        arrivals.push_back(m_world.GetFrameCount() + 1);
        if (msg.GetMsgName() == MSG_UnitTestMessage) m.SetTimer(0.0f, MSG_UnitTestTimer, SCOPE_TO_STATE);
        if (msg.GetMsgName() == MSG_UnitTestTimer && ++fired == 3) m.ChangeState(ScriptedMachine::STATE_C);
        return true;
    };
    machine->SendMsgToStateMachine(MSG_UnitTestMessage);
    Frames(6);
    // Frame 1: the message and the timer's first, immediate delivery; then
    // one a frame until the state it was scoped to ends.
    EXPECT_EQ(arrivals, (std::vector<long>{1, 1, 2, 3}));
    EXPECT_EQ(Router().GetPendingCount(), 0u);
}

// --- Next-frame messages late in a session ----------------------------------

struct NextFrameCase {
    const char* label;
    std::function<void(ScriptedMachine& sender, objectID other)> send;
};
void PrintTo(const NextFrameCase& c, std::ostream* out) { *out << c.label; }

class LateNextFrame : public DeliveryPassTest, public ::testing::WithParamInterface<NextFrameCase> {};

TEST_P(LateNextFrame, MessageSentInAnUpdateArrivesInTheNextFrame) {
    GoLate();
    bool armed = true;
    machine->onUpdate = [&](ScriptedMachine& m, int, int) {
        if (armed) GetParam().send(m, other->GetID());
        armed = false;
    };
    const long sentIn = m_world.GetFrameCount() + 1;
    Frames(1);
    EXPECT_EQ(Arrived(sentIn), 0);
    Frames(1);
    EXPECT_EQ(Arrived(sentIn + 1), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Router, LateNextFrame,
    ::testing::Values(
        NextFrameCase{"ToTheOwnMachine", [](ScriptedMachine& m, objectID) { m.SendMsgToStateMachine(MSG_UnitTestMessage); }},
        NextFrameCase{"ToTheOwnState", [](ScriptedMachine& m, objectID) { m.SendMsgToState(MSG_UnitTestMessage); }},
        NextFrameCase{"ToAnotherObject", [](ScriptedMachine& m, objectID other) { m.SendMsg(MSG_UnitTestMessage, other); }},
        NextFrameCase{"TimerAtTheShortestPeriod",
                      [](ScriptedMachine& m, objectID) { m.SetTimerState(0.0f, MSG_UnitTestTimer); }},
        NextFrameCase{"DelayShorterThanTheClockCanShow",
                      [](ScriptedMachine& m, objectID) { m.SendMsgDelayedToStateMachine(1e-6f, MSG_UnitTestMessage); }}),
    [](const ::testing::TestParamInfo<NextFrameCase>& param) { return param.param.label; });

TEST_F(DeliveryPassTest, PassEndsWhenEveryDeliverySendsAgainAndTheClockStandsStill) {
    GoLate();  // the manual clock's high-resolution time does not move within a frame
    int resent = 0;
    machine->onMsg = [&](ScriptedMachine& m, MSG_Object&) {
        arrivals.push_back(m_world.GetFrameCount() + 1);
        if (++resent < 1000) m.SendMsgToStateMachine(MSG_UnitTestMessage);  // bounded, should the pass not end
        return true;
    };
    machine->SendMsgToStateMachine(MSG_UnitTestMessage);
    const long first = m_world.GetFrameCount() + 1;
    Frames(4);
    EXPECT_EQ(arrivals, (std::vector<long>{first, first + 1, first + 2, first + 3}));
}

// --- The real-time budget ---------------------------------------------------

TEST_F(DeliveryPassTest, BudgetOfOneTwelveHundredthSecondStopsAPassAndKeepsTheRestInOrder) {
    // Each reading of the high-resolution clock takes 0.3 ms: the pass starts
    // at 0, has spent 0.3 and 0.6 ms after its first two messages (within
    // 1/1200 s) and 0.9 ms after the third, where it stops.
    ReadTickingClock ticking(m_world.GetClock(), 0.0003);
    SetClockSource(&ticking);
    for (int i = 0; i < 7; ++i)
        Router().SendMsg(0.010f + 0.001f * static_cast<float>(i), MSG_UnitTestMessage, hero->GetID(),
                         SYSTEM_OBJECT_ID, NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, MSG_Data(i), false, false);
    Frames(4);
    SetClockSource(&m_world.GetClock());
    EXPECT_EQ(arrivals, (std::vector<long>{1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(payloads, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(Router().VerifyDelayedMessageOrder());
}

TEST_F(DeliveryPassTest, BudgetIsNotSpentByAClockThatStandsStill) {
    for (int i = 0; i < 50; ++i)
        Router().SendMsg(0.010f, MSG_UnitTestMessage, hero->GetID(), SYSTEM_OBJECT_ID, NO_SCOPE, 0,
                         STATE_MACHINE_QUEUE_ALL, MSG_Data(i), false, false);
    Frames(1);
    EXPECT_EQ(Arrived(1), 50);
}

}  // namespace
}  // namespace astar::test
