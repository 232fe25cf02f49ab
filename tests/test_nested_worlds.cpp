// Worlds inside worlds: a second instance of a manager takes over while it
// lives and gives the registration back to the one it replaced when it goes,
// so a headless world (a self-test run, say) can run inside a running one.
// A headless world nests on purpose and says so; any other second instance
// is still reported.
#include <thread>

#include "fsm/debug_log.h"
#include "fsm/msg_route.h"
#include "fsm_fixture.h"
#include "selftest/selftest_runner.h"
#include "terrain/terrain.h"

namespace astar::test {
namespace {

struct Probe : Singleton<Probe> {};

TEST(NestedSingletons, EachInstanceRestoresTheOneItReplaced) {
    CheckCapture checks;
    Probe outer;
    {
        Probe middle;
        {
            Probe inner;
            EXPECT_EQ(&Probe::GetSingleton(), &inner);
        }
        EXPECT_EQ(&Probe::GetSingleton(), &middle);
    }
    EXPECT_EQ(&Probe::GetSingleton(), &outer);
    // Two accidental second instances, each reported once when made.
    EXPECT_EQ(checks.Messages(), (std::vector<std::string>{"Singleton constructor", "Singleton constructor"}));
}

TEST(NestedSingletons, InstanceDestroyedOutOfOrderIsTakenOutOfTheChain) {
    CheckCapture checks;
    auto outer = std::make_unique<Probe>();
    auto middle = std::make_unique<Probe>();
    auto inner = std::make_unique<Probe>();
    middle.reset();  // not the registered one: the others stay as they are
    EXPECT_EQ(&Probe::GetSingleton(), inner.get());
    inner.reset();  // gives the registration to the one below the gap
    EXPECT_EQ(&Probe::GetSingleton(), outer.get());
    outer.reset();
    EXPECT_FALSE(Probe::HasSingleton());
    EXPECT_EQ(checks.Count("Singleton destructor"), 0u);
}

TEST(NestedSingletons, AnnouncedNestingIsNotReported) {
    CheckCapture checks;
    Probe outer;
    {
        std::unique_ptr<Probe> inner;
        {
            SingletonNesting nesting;
            inner = std::make_unique<Probe>();
        }
        EXPECT_EQ(&Probe::GetSingleton(), inner.get());
        Probe accidental;  // made after the announcement ended
    }
    EXPECT_EQ(&Probe::GetSingleton(), &outer);
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{"Singleton constructor"});
}

// The outer world: the hero on the open map, a few frames in.
class NestedWorldTest : public ::testing::Test {
protected:
    NestedWorldTest() : outer(true) { outer.RunFrames(30); }

    void ExpectOuterWorldIsBack() {
        EXPECT_EQ(&GetClockSource(), &outer.GetClock());
        ASSERT_EQ(Database::GetSingleton().GetObjectCount(), 1u);
        GameObject* hero = Database::GetSingleton().Find(2);
        ASSERT_NE(hero, nullptr);
        EXPECT_STREQ(hero->GetName(), "Hero1");
        EXPECT_EQ(Time::GetSingleton().GetCurTime(), 0.5f);  // 30 frames of the outer clock
        EXPECT_EQ(Terrain::GetSingleton().GetMapIndex(), 14);
        // And it runs on: the hero walks to a goal.
        Database::GetSingleton().SendMsgToAllObjects(MSG_SetGoal, MSG_Data(Vector3(0.6f, 0.0f, 0.6f)));
        outer.RunFrames(600);
        EXPECT_NEAR(hero->GetBody()->GetPos().x, 0.625f, 0.02f);
        EXPECT_NEAR(hero->GetBody()->GetPos().z, 0.625f, 0.02f);
    }

    HeadlessWorld outer;
};

TEST_F(NestedWorldTest, HeadlessWorldInsideARunningOneNestsQuietlyAndGivesItBack) {
    CheckCapture checks;
    {
        HeadlessWorld inner(false);
        EXPECT_EQ(Database::GetSingleton().GetObjectCount(), 0u);
        EXPECT_EQ(Time::GetSingleton().GetCurTime(), 0.0f);
        inner.RunFrames(10);
    }
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{});
    ExpectOuterWorldIsBack();
}

TEST_F(NestedWorldTest, SelfTestRunInsideARunningWorldPassesWithoutReports) {
    CheckCapture checks;
    const selftest::SelfTestReport report = selftest::RunSelfTest("UnitTest4", selftest::SelfTestOptions{});
    EXPECT_TRUE(report.Passed());
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{});
    ExpectOuterWorldIsBack();
}

TEST_F(NestedWorldTest, SecondPlainWorldIsReportedButStillGivesTheOuterOneBack) {
    CheckCapture checks;
    {
        World second;
        second.CreateSingletons();
        EXPECT_EQ(Database::GetSingleton().GetObjectCount(), 0u);
    }
    EXPECT_EQ(checks.Messages(), std::vector<std::string>(6, "Singleton constructor"));
    checks.Clear();
    ExpectOuterWorldIsBack();
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{});
}

// --- Two worlds alive at once ------------------------------------------------

const char* const kNotLive =
    "HeadlessWorld::RunFrame - not the live world: a world made after this one is still alive, or this one was "
    "made on another thread";

// An object with a machine that counts its updates, in the live world.
int* CountUpdates() {
    class Counter : public StateMachine {
    public:
        Counter(GameObject& owner, int& updates) : StateMachine(owner), m_updates(updates) {}

    protected:
        bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
            BeginStateMachine
                DeclareState(0)
                    OnUpdate
                        ++m_updates;
            EndStateMachine
        }

    private:
        int& m_updates;
    };
    static std::vector<std::unique_ptr<int>> counts;
    counts.push_back(std::make_unique<int>(0));
    GameObject* object = Database::GetSingleton().CreateObject(1, "Guard");
    object->GetStateMachineManager()->PushStateMachine(new Counter(*object, *counts.back()), STATE_MACHINE_QUEUE_0,
                                                       true);
    return counts.back().get();
}

TEST(TwoWorlds, RunningTheOneThatIsNotLiveIsRefusedAndRunsNothing) {
    OutputCapture quiet;
    CheckCapture checks;
    HeadlessWorld a;
    int* aUpdates = CountUpdates();
    HeadlessWorld b;
    int* bUpdates = CountUpdates();
    a.RunFrame();
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{kNotLive});
    EXPECT_EQ(a.GetFrameCount(), 0);
    EXPECT_EQ(*bUpdates, 0);  // before, A's frame drove B's managers
    b.RunFrames(2);
    EXPECT_EQ(*bUpdates, 2);
    EXPECT_EQ(*aUpdates, 0);
    EXPECT_TRUE(b.IsLive());
    EXPECT_FALSE(a.IsLive());
}

TEST(TwoWorlds, EndedOutOfOrderTheFirstRestoresNothingTheSecondRestoresTheStart) {
    CheckCapture checks;
    ClockSource* const start = &GetClockSource();
    auto a = std::make_unique<HeadlessWorld>();
    auto b = std::make_unique<HeadlessWorld>();
    a.reset();
    EXPECT_EQ(&GetClockSource(), &b->GetClock());  // before, B's clock became the system clock
    b->RunFrames(60);
    EXPECT_FLOAT_EQ(Time::GetSingleton().GetCurTime(), 1.0f);
    b.reset();
    EXPECT_EQ(&GetClockSource(), start);
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{});
}

TEST(TwoWorlds, WorldOnASecondThreadIsRefusedWithAClearReport) {
    OutputCapture quiet;
    CheckCapture checks;
    HeadlessWorld a;
    int* aUpdates = CountUpdates();
    std::thread other([] {
        HeadlessWorld b(true);
        b.RunFrames(3);
    });
    other.join();
    EXPECT_EQ(checks.Messages(),
              (std::vector<std::string>{"World::CreateSingletons - a world is alive on another thread; the managers "
                                        "are single instances, so all worlds of a program run on one thread",
                                        kNotLive, kNotLive, kNotLive}));
    EXPECT_TRUE(a.IsLive());
    EXPECT_EQ(&GetClockSource(), &a.GetClock());
    EXPECT_EQ(Database::GetSingleton().GetObjectCount(), 1u);  // no hero of the other thread's
    a.RunFrames(2);
    EXPECT_EQ(*aUpdates, 2);
}

}  // namespace
}  // namespace astar::test
