// Worlds inside worlds: a second instance of a manager takes over while it
// lives and gives the registration back to the one it replaced when it goes,
// so a headless world (a self-test run, say) can run inside a running one.
// A headless world nests on purpose and says so; any other second instance
// is still reported.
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

}  // namespace
}  // namespace astar::test
