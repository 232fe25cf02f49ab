// The self-test state machines, run headless on the framework: each run
// writes exactly its success lines, in order, with no contract check report,
// and no broken line shows up in the seconds after the run has ended.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/random.h"
#include "fsm/state_machine_manager.h"
#include "selftest/selftest_runner.h"
#include "selftest/unittest3a.h"
#include "test_support.h"
#include "world/database.h"
#include "world/frame_driver.h"

namespace astar::selftest {
namespace {

std::vector<std::string> Texts(const SelfTestReport& report) {
    std::vector<std::string> texts;
    for (const SelfTestLine& line : report.lines) texts.push_back(line.text);
    return texts;
}

// Runs one run with a few seconds of game time after it has ended, so that a
// timeout or a stray message that should have died would still be seen.
SelfTestReport RunWatched(const char* run, int health = 50) {
    SelfTestOptions options;
    options.health = health;
    options.lingerTime = 3.0f;
    return RunSelfTest(run, options);
}

struct RunCase {
    const char* label;
    const char* run;
    int health;  // start health of UnitTest2a's object
    std::vector<std::string> lines;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.label; }

class SelfTestRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(SelfTestRun, WritesItsSuccessLinesInOrderAndNothingElse) {
    const RunCase& c = GetParam();
    test::CheckCapture checks;
    const SelfTestReport report = RunWatched(c.run, c.health);
    EXPECT_TRUE(report.ended) << "stalled; missing: " << ::testing::PrintToString(report.Missing());
    EXPECT_EQ(Texts(report), c.lines);
    EXPECT_TRUE(report.Passed());
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Framework, SelfTestRun,
    ::testing::Values(
        RunCase{"UnitTest1", "UnitTest1", 50, {"UnitTest1 Success"}},
        RunCase{"UnitTest2aPushQueueRequeuePop", "UnitTest2a", 50,
                {"UnitTest2c Success", "UnitTest2b Success", "UnitTest2a Success"}},
        RunCase{"UnitTest2aStartingAtHealth100", "UnitTest2a", 100, {"UnitTest2a Success"}},
        RunCase{"UnitTest3aWithUnitTest3b", "UnitTest3a", 50, {"UnitTest3a Success", "UnitTest3b Success"}},
        RunCase{"UnitTest4", "UnitTest4", 50, {"UnitTest4 Success"}},
        RunCase{"UnitTest5", "UnitTest5", 50, {"UnitTest5 Success"}},
        RunCase{"UnitTest6", "UnitTest6", 50, {"UnitTest6 Success"}}),
    [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.label); });

TEST(SelfTestTiming, UnitTest2aAtHealth100SucceedsTwoSecondsAfterItStarts) {
    const SelfTestReport report = RunWatched("UnitTest2a", 100);
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_NEAR(report.lines[0].time, 2.0f, 0.05f);
}

TEST(SelfTestTiming, UnitTest3bSucceedsHalfASecondAfterUnitTest3a) {
    const SelfTestReport report = RunWatched("UnitTest3a");
    ASSERT_EQ(Texts(report), (std::vector<std::string>{"UnitTest3a Success", "UnitTest3b Success"}));
    EXPECT_NEAR(report.lines[1].time - report.lines[0].time, 0.5f, 0.05f);
}

// UnitTest1's first delay is RandDelay(0.5, 1.0) from the process-wide
// generator. Among the advances tried are those that make it draw the
// smallest and the largest value of the next few thousand.
TEST(SelfTestRandomDelay, UnitTest1SucceedsWhateverItsFirstDelayDraws) {
    constexpr uint32_t kSeed = 20240611;
    SeedRandom(kSeed);
    std::vector<int> draws(4000);
    for (int& draw : draws) draw = Random();
    const long smallestAt = std::min_element(draws.begin(), draws.end()) - draws.begin();
    const long largestAt = std::max_element(draws.begin(), draws.end()) - draws.begin();

    std::vector<float> successTimes;
    for (long advance : {0L, 1L, 2L, 13L, smallestAt, largestAt}) {
        SCOPED_TRACE("generator advanced by " + std::to_string(advance));
        SeedRandom(kSeed);
        for (long i = 0; i < advance; ++i) Random();
        const SelfTestReport report = RunWatched("UnitTest1");
        ASSERT_TRUE(report.Passed()) << ::testing::PrintToString(Texts(report));
        successTimes.push_back(report.lines[0].time);
    }
    // The rest of the chain takes the same time, so the success times spread
    // over almost the whole half second of the delay's range.
    const auto [earliest, latest] = std::minmax_element(successTimes.begin(), successTimes.end());
    EXPECT_GT(*latest - *earliest, 0.45f);
}

TEST(SelfTestAlone, UnitTest3aWithoutAPartnerWaitsInChain1) {
    HeadlessWorld world(false);
    test::OutputCapture output;
    // An object without a state machine manager cannot answer the ping.
    Database& database = Database::GetSingleton();
    auto* bystander = new GameObject(database.GetNewObjectID(), 1, "Bystander");
    bystander->CreateBody(100, Vector3(0.2f, 0.0f, 0.2f));
    database.Store(bystander);
    GameObject* object = MakeSelfTestObject("UnitTest3a", 100);
    auto* machine = new UnitTest3a(*object);
    object->GetStateMachineManager()->PushStateMachine(machine, STATE_MACHINE_QUEUE_0, true);

    world.RunFrames(120 * 60);

    EXPECT_EQ(machine->GetState(), UnitTest3a::STATE_Chain1);
    for (const std::string& line : output.Lines()) EXPECT_EQ(line.find("UnitTest3a Success"), std::string::npos);
}

TEST(SelfTestRunner, TellsResultLinesFromTheDebugLog) {
    std::vector<std::string> results, others;
    SelfTestOptions options;
    options.echo = [&](std::string_view text, bool isResult) {
        (isResult ? results : others).emplace_back(text);
    };
    RunSelfTest("UnitTest4", options);
    EXPECT_EQ(results, std::vector<std::string>{"UnitTest4 Success\n"});
    ASSERT_FALSE(others.empty());
    for (const std::string& line : others) EXPECT_EQ(line.find("UnitTest4 Success"), std::string::npos) << line;
}

struct NameCase {
    const char* name;
    const char* run;  // empty: not a test name
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class SelfTestNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SelfTestNames, MapToTheirRun) { EXPECT_EQ(FindSelfTestRun(GetParam().name), GetParam().run); }

INSTANTIATE_TEST_SUITE_P(Runner, SelfTestNames,
                         ::testing::Values(NameCase{"UnitTest1", "UnitTest1"}, NameCase{"UnitTest2a", "UnitTest2a"},
                                           NameCase{"UnitTest2b", "UnitTest2a"}, NameCase{"UnitTest2c", "UnitTest2a"},
                                           NameCase{"UnitTest3a", "UnitTest3a"}, NameCase{"UnitTest3b", "UnitTest3a"},
                                           NameCase{"UnitTest6", "UnitTest6"}, NameCase{"UnitTest7", ""},
                                           NameCase{"unittest1", ""}, NameCase{"", ""}),
                         [](const ::testing::TestParamInfo<NameCase>& param) {
                             const NameCase& c = param.param;
                             return std::string(*c.name ? c.name : "Empty") + "Runs" + (*c.run ? c.run : "Nothing");
                         });

// The command-line front end, as a user runs it.
struct LabResult {
    std::string output;
    int exitCode = -1;
};

LabResult RunLab(const std::string& arguments) {
    LabResult result;
    FILE* pipe = popen((std::string(ASTAR_LAB_PATH) + " " + arguments).c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(SelfTestCommand, PrintsExactlyTheResultLinesOfAllTestsAndSucceeds) {
    const LabResult result = RunLab("selftest 2>/dev/null");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output,
              "UnitTest1 Success\nUnitTest2c Success\nUnitTest2b Success\nUnitTest2a Success\n"
              "UnitTest3a Success\nUnitTest3b Success\nUnitTest4 Success\nUnitTest5 Success\n"
              "UnitTest6 Success\n");
}

TEST(SelfTestCommand, ATestThatStallsIsNamedAndFailsTheRun) {
    // UnitTest1 takes longer than a second of game time: within that limit it stalls.
    const LabResult stalled = RunLab("selftest UnitTest1 UnitTest5 --time-limit 1 2>&1");
    EXPECT_EQ(stalled.exitCode, 1);
    EXPECT_NE(stalled.output.find("astar-lab selftest: UnitTest1 stalled: no success line within 1 s of game time\n"),
              std::string::npos)
        << stalled.output;
    EXPECT_EQ(stalled.output.find("UnitTest5 stalled"), std::string::npos) << stalled.output;
    const LabResult enough = RunLab("selftest UnitTest1 --time-limit 120 2>&1");
    EXPECT_EQ(enough.exitCode, 0) << enough.output;
    EXPECT_EQ(enough.output, "UnitTest1 Success\n");
    for (const char* limit : {"0", "-1", "soon"}) {
        const LabResult bad = RunLab(std::string("selftest UnitTest1 --time-limit ") + limit + " 2>&1");
        EXPECT_EQ(bad.exitCode, 2) << limit << ": " << bad.output;
    }
}

TEST(SelfTestCommand, RejectsAnUnknownNameWithOneLineAndExitCode2) {
    const LabResult result = RunLab("selftest UnitTest2d 2>&1");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
}

}  // namespace
}  // namespace astar::selftest
