// The inspector's self-test button: nine self-test machines, each run in a
// fresh world of its own, with success lines told from the rest, alone and
// beside a running world whose hero must not notice.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "snapshot/selftest_session.h"
#include "test_movement_support.h"

namespace astar::test {
namespace {

const std::set<std::string> kNineSuccesses = {
    "UnitTest1 Success",  "UnitTest2a Success", "UnitTest2b Success", "UnitTest2c Success", "UnitTest3a Success",
    "UnitTest3b Success", "UnitTest4 Success",  "UnitTest5 Success",  "UnitTest6 Success",
};

std::set<std::string> SuccessTexts(const inspect::SelfTestSession& session) {
    std::set<std::string> texts;
    for (const inspect::SelfTestResultLine& line : session.GetLines())
        if (line.success) texts.insert(line.text);
    return texts;
}

TEST(InspectSelfTests, TheButtonsRunWritesTheNineSuccessLines) {
    OutputCapture output;
    CheckCapture checks;
    inspect::SelfTestSession session;
    EXPECT_FALSE(session.HasStarted());
    session.RunAll();
    EXPECT_FALSE(session.IsRunning());
    EXPECT_EQ(session.GetLines().size(), 9u);
    EXPECT_EQ(SuccessTexts(session), kNineSuccesses);
    EXPECT_TRUE(session.AllPassed());
    EXPECT_TRUE(checks.Messages().empty());
    // The runs' own debug logs are not written to the program's output.
    EXPECT_TRUE(output.Lines().empty());
}

TEST(InspectSelfTests, RunsOneRunPerStep) {
    OutputCapture output;
    inspect::SelfTestSession session;
    session.Start();
    EXPECT_TRUE(session.IsRunning());
    const int runs = session.GetRunCount();
    EXPECT_EQ(runs, 6);  // UnitTest2a..2c and UnitTest3a..3b run together
    for (int i = 1; i <= runs; ++i) {
        EXPECT_TRUE(session.Step());
        EXPECT_EQ(session.GetFinishedRunCount(), i);
        EXPECT_FALSE(session.AllPassed() && i < runs);
    }
    EXPECT_FALSE(session.Step());
    EXPECT_TRUE(session.AllPassed());
}

TEST(InspectSelfTests, StartingAgainForgetsTheLastResults) {
    OutputCapture output;
    inspect::SelfTestSession session;
    session.RunAll();
    session.Start();
    EXPECT_TRUE(session.GetLines().empty());
    EXPECT_FALSE(session.AllPassed());
}

// The run happens while the hero walks: its world, log and clock are
// untouched and it arrives where it would have arrived without the run.
class InspectSelfTestsBesideAWorld : public HeroWorld {};

TEST_F(InspectSelfTestsBesideAWorld, LeavesTheRunningWorldAndItsHeroAlone) {
    ClickCell(15, 15);
    m_world.RunFrames(30);
    Database* database = &Database::GetSingleton();
    const size_t logBefore = m_log.Lines().size();
    const Vector3 before = HeroBody().GetPos();

    inspect::SelfTestSession session;
    session.Start();
    while (session.IsRunning()) {
        session.Step();
        m_world.RunFrame();  // the hero walks on between runs
    }
    EXPECT_EQ(SuccessTexts(session), kNineSuccesses);
    EXPECT_TRUE(session.AllPassed());

    ASSERT_TRUE(Database::HasSingleton());
    EXPECT_EQ(&Database::GetSingleton(), database);
    EXPECT_EQ(Database::GetSingleton().GetObjectCount(), 1u);
    EXPECT_NE(HeroBody().GetPos(), before);
    // None of the runs' log lines reached the running world's output.
    for (size_t i = logBefore; i < m_log.Lines().size(); ++i)
        EXPECT_NE(m_log.Lines()[i].find("Hero1"), std::string::npos) << m_log.Lines()[i];
    ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
    EXPECT_NEAR(HeroBody().GetPos().x, GetTerrain().GetCoordinates(15, 15).x, 0.01f);
    EXPECT_NEAR(HeroBody().GetPos().z, GetTerrain().GetCoordinates(15, 15).z, 0.01f);
}

}  // namespace
}  // namespace astar::test
