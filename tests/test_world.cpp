// The world: start-up, the hero, the clock and shutting down with work in
// flight.
#include "fsm/msg_route.h"
#include "fsm/state_machine_manager.h"
#include "fsm_fixture.h"
#include "terrain/terrain.h"

namespace astar::test {
namespace {

TEST(World, InitializeMakesTheHeroOnceOnTheOpenMap) {
    HeadlessWorld headless(false);
    World& world = headless.GetWorld();
    world.Initialize();
    world.Initialize();  // effective once
    Database& db = Database::GetSingleton();
    ASSERT_EQ(db.GetObjectCount(), 1u);
    GameObject* hero = db.Find(2);
    ASSERT_NE(hero, nullptr);
    EXPECT_STREQ(hero->GetName(), "Hero1");
    EXPECT_EQ(hero->GetType(), 8u);
    EXPECT_EQ(hero->GetBody()->GetHealth(), 100);
    EXPECT_EQ(hero->GetBody()->GetPos(), Vector3(0.1f, 0.0f, 0.1f));
    EXPECT_EQ(hero->GetBody()->GetDir(), Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(hero->GetBody()->GetSpeed(), 0.0f);
    EXPECT_FALSE(hero->HasModel());
    EXPECT_TRUE(hero->HasMovement());
    EXPECT_EQ(hero->GetStateMachineManager()->GetQueueMachines(STATE_MACHINE_QUEUE_0).size(), 1u);
    EXPECT_EQ(Terrain::GetSingleton().GetMapIndex(), 14);
    EXPECT_EQ(Terrain::GetSingleton().CountWalls(), 0);
}

TEST(World, GameClockIsZeroUntilTheFirstUpdateAndStepsPerFrame) {
    HeadlessWorld headless(false);
    EXPECT_EQ(Time::GetSingleton().GetCurTime(), 0.0f);
    headless.GetClock().Advance(0.5);
    EXPECT_EQ(Time::GetSingleton().GetCurTime(), 0.0f);  // only Update moves it
    headless.RunFrame();
    EXPECT_EQ(Time::GetSingleton().GetCurTime(), 0.517f);  // whole milliseconds, as the clock reads them
}

TEST(World, ManagersExistOnlyWhileTheWorldLives) {
    {
        HeadlessWorld headless(false);
        EXPECT_TRUE(MsgRoute::HasSingleton());
        EXPECT_TRUE(Terrain::HasSingleton());
    }
    EXPECT_FALSE(MsgRoute::HasSingleton());
    EXPECT_FALSE(Database::HasSingleton());
    CheckCapture checks;
    struct Probe : Singleton<Probe> {};
    {
        Probe first;
        {
            Probe second;  // replaces the first while it lives
            EXPECT_EQ(&Probe::GetSingleton(), &second);
        }
        EXPECT_EQ(&Probe::GetSingleton(), &first);  // and gives it back
    }
    EXPECT_FALSE(Probe::HasSingleton());
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{"Singleton constructor"});
}

// Destroying a world in the middle of things must free everything: pending
// delayed messages, repeating timers, requests and machines in several
// queues. The sanitizer build turns a leak here into a failure.
TEST_F(FsmTest, DestroyingTheWorldWithWorkInFlightFreesEverything) {
    GameObject* a = MakeObject("A");
    GameObject* b = MakeObject("B");
    for (StateMachineQueue q : {STATE_MACHINE_QUEUE_0, STATE_MACHINE_QUEUE_1, STATE_MACHINE_QUEUE_3}) {
        ScriptedMachine* m = PushScripted(a, q);
        m->SetTimerState(0.3f, MSG_GENERIC_TIMER);
        m->SendMsgDelayedToStateMachine(5.0f, MSG_UnitTestMessage);
        m->SendMsg(MSG_UnitTestPing, b->GetID());
    }
    ScriptedMachine* top = PushScripted(b);
    PushScripted(b);
    top->QueueStateMachine(new ScriptedMachine(*b, nullptr));  // a request still pending
    Frames(30);
    EXPECT_GT(Router().GetPendingCount(), 3u);
}

TEST(World, LateInASessionTheDoubleTimeKeepsTheStepTheGameClockCannot) {
    HeadlessWorld world;
    EXPECT_EQ(Database::GetSingleton().GetObjectCount(), 0u);  // no hero unless asked for
    world.GetClock().Set(4 * 86400.0);
    world.RunFrame();
    for (int i = 0; i < 6; ++i) {
        const float before = Time::GetSingleton().GetCurTime();
        const double seconds = world.GetSeconds();
        world.RunFrame();
        const float step = Time::GetSingleton().GetCurTime() - before;
        EXPECT_TRUE(step == 0.0f || step == 0.03125f) << step;
        EXPECT_NEAR(world.GetSeconds() - seconds, world.GetStep(), 1e-9);
    }
}

}  // namespace
}  // namespace astar::test
