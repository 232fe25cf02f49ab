// The lab's entry point and its run and demo commands.
#include <algorithm>
#include <cstdio>

#include "path/planner_result.h"
#include "test_lab_support.h"

namespace astar::test {
namespace {

TEST(LabRun, HelpListsEveryCommand) {
    const LabResult help = RunLab("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command : {"run --frames N", "demo", "selftest", "map N", "plan --map N", "scen MAPFILE"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
}

// The names come from kAllPlanners, so a planner added there fails this test until both help texts
// mention it.
TEST(LabRun, HelpNamesEveryPlannerWhereItListsThem) {
    for (const char* command : {"plan", "compare"}) {
        const std::string help = RunLab(std::string(command) + " --help").out;
        for (PlannerKind kind : kAllPlanners)
            EXPECT_NE(help.find(PlannerName(kind)), std::string::npos) << command << " --help: " << PlannerName(kind);
    }
}

TEST(LabRun, EveryCommandTakesHelpAndShowsItsOwnPart) {
    const std::string whole = RunLab("--help").out;
    for (const char* command : {"run", "demo", "selftest", "map", "plan", "scen", "compare", "generate"}) {
        // --help anywhere after the command, even after other arguments.
        for (const std::string& arguments : {std::string(command) + " --help", std::string(command) + " 3 -h"}) {
            const LabResult help = RunLab(arguments);
            EXPECT_EQ(help.exitCode, 0) << arguments << ": " << help.err;
            EXPECT_TRUE(help.err.empty()) << arguments << ": " << help.err;
            // Its own part of the whole text, and no other command's.
            const std::string own = "\n  " + std::string(command) + " ";
            // An assertion, since npos + 1 below would wrap to 0 and compare the text from its
            // start.
            ASSERT_NE(help.out.find(own), std::string::npos) << arguments << ": " << help.out;
            // The match begins with the line break before the command; + 1 skips it, so the part
            // starts at its indentation. It ends at the next blank line, and has to appear word
            // for word in the full help.
            const size_t from = help.out.find(own) + 1;
            const size_t to = help.out.find("\n\n", from);
            ASSERT_NE(to, std::string::npos) << help.out;
            EXPECT_NE(whole.find(help.out.substr(from, to - from)), std::string::npos) << arguments;
            // The command's own heading is left out by looking for its name between spaces: "run"
            // skips "  run --frames". For "map" nothing is skipped, as "--map" has no space before
            // the name, so all four must be absent.
            for (const char* other : {"  run --frames", "  plan --map", "  scen MAPFILE", "  generate random"})
                if (std::string(other).find(std::string(" ") + command + " ") == std::string::npos) {
                    EXPECT_EQ(help.out.find(other), std::string::npos) << arguments << " shows " << other;
                }
        }
    }
}

TEST(LabRun, RunPrintsTheDebugLogOfTheHeadlessWorld) {
    const LabResult run = RunLab("run --frames 3");
    EXPECT_EQ(run.exitCode, 0);
    // Compared whole, including the space before the line break. Three frames still give one line,
    // the state's enter at time 0.
    EXPECT_EQ(run.out, "0.000-[Hero1,2] STATE_Initialize:EVENT_Enter \n");
    EXPECT_EQ(run.err, "");
}

TEST(LabRun, LogOptionWritesTheLinesToAFile) {
    const std::string path = test::TestFolder() + "run.log";
    const LabResult run = RunLab("run --frames 1 --log " + path);
    EXPECT_EQ(run.exitCode, 0);
    // With --log the lines go to the file instead of standard output, not to both.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(path), "0.000-[Hero1,2] STATE_Initialize:EVENT_Enter \n");
    std::remove(path.c_str());
}

TEST(LabRun, BadInputIsOneLineAndExitCodeTwo) {
    // (A log file that cannot be opened is lost output, exit 1:
    // test_lab_names_and_outputs.cpp.)
    const char* const cases[] = {"", "frobnicate", "run", "run --frames -4", "run --frames 3x", "run --frames 2 --bogus",
                                 "run --frames 2 --goal 3", "run --frames 2 --goal +3,4"};
    // The empty string runs the lab with no command at all. "--goal 3" lacks the second
    // coordinate, and "+3,4" shows that a leading plus sign is refused too.
    for (const char* arguments : cases) {
        const LabResult run = RunLab(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_FALSE(run.err.empty()) << arguments;
    }
    const std::string err = RunLab("run --frames 3x").err;
    // The loop asks only for some text on standard error; here exactly one line break is required.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(LabRun, DemoWalksTheHeroToItsGoals) {
    // The log is sent away because its lines carry state names: one about STATE_MoveToGoal in
    // standard output would fail the last check, even if the hero had arrived.
    const LabResult demo = RunLab("demo --log /dev/null");
    EXPECT_EQ(demo.exitCode, 0);
    EXPECT_NE(demo.out.find("demo: 4320 frames"), std::string::npos);
    EXPECT_EQ(demo.out.find("STATE_MoveToGoal"), std::string::npos) << "every goal was reached:\n" << demo.out;
}

}  // namespace
}  // namespace astar::test
