// The lab as its help and the README describe it: a picture or trace that
// cannot be opened or written is lost output (exit 1, the file named), the
// demo's map numbers and heuristic name are taken beside the lab's own, every
// self-test name a success line prints starts its run, and `run --goal`
// gives the hero something to do.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_lab_support.h"

namespace astar::test {
namespace {

// A complete query that the tests below extend by appending options, so differences in output come
// from the option alone.
constexpr const char* kPlan = "plan --map 3 --from 3,1 --to 17,15";

// Covers output that fails on opening, on writing and on creating a directory. All of them must
// end with exit code 1, apart from the 2 that bad arguments give in the tests below.
TEST(LabUnwritableOutput, APictureOrTraceThatCannotBeOpenedOrWrittenIsExitOneNamingTheFile) {
    struct Case {
        const char* name;
        std::string arguments;
        const char* file;
    };
    // Despite the variable's name this is a regular file, so creating "sub" beneath it has to
    // fail.
    const std::string folder = LabTempBase() + "-plain";
    WriteFile(folder, "not a folder");
    // A picture's name ends in .png: /dev/full under such a name.
    const std::string fullDisk = LabTempBase() + "-full.png";
    // On Linux, /dev/full can be opened but refuses writes as if the disk were full, so this case
    // reaches the write error. The link supplies the .png ending that a picture name needs.
    std::filesystem::create_symlink("/dev/full", fullDisk);
    // The file member is a bare pointer, here into fullDisk for the first case, so that string
    // must outlive the table.
    const Case cases[] = {
        {"picture on a full disk", std::string(kPlan) + " --png " + fullDisk, fullDisk.c_str()},
        {"picture in a missing folder", std::string(kPlan) + " --png /nonexistent-dir/x.png", "/nonexistent-dir/x.png"},
        {"run trace in a missing folder", "run --frames 3 --trace /nonexistent-dir/x.json", "/nonexistent-dir/x.json"},
        {"demo trace in a missing folder", "demo --trace /nonexistent-dir/x.json", "/nonexistent-dir/x.json"},
        {"log in a missing folder", "run --frames 3 --log /nonexistent-dir/x.log", "/nonexistent-dir/x.log"},
        {"failure pictures under a file", "scen " + DataFile("small8.map") + " " + DataFile("small8.map.scen") +
                                              " --png-dir " + folder + "/sub",
         "picture directory"},
    };
    for (const Case& c : cases) {
        const LabResult result = RunLab(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.name << ": " << result.err;
        EXPECT_NE(result.err.find(c.file), std::string::npos) << c.name << ": " << result.err;
    }
    std::remove(folder.c_str());
    // Removes the link itself, not the device it points to.
    std::remove(fullDisk.c_str());
}

TEST(LabPictureNames, APictureIsWrittenOnlyUnderANameEndingInPng) {
    // The pictures are PNG data: another name would hold another format than it says.
    const std::string folder = TestFolder();
    const std::string scen = DataFile("small8.map") + " " + DataFile("small8.map.scen");
    // One name for each near miss: another format, the ending in capitals, .png in the middle, and
    // png without its dot. The match is thus case-sensitive and tied to the end of the name.
    for (const char* name : {"x.jpg", "x.PNG", "x.png.txt", "png"}) {
        // Both options that write pictures, --png of plan and --plot of compare, must apply the
        // same rule.
        for (const std::string& arguments : {std::string(kPlan) + " --png " + folder + name,
                                             "compare " + scen + " --planner jps --plot " + folder + name}) {
            const LabResult result = RunLab(arguments);
            ExpectBadInput(result, arguments);
            EXPECT_NE(result.err.find("a file name ending in .png"), std::string::npos) << result.err;
            // The refusal must come before anything is created, so no file may remain under the
            // rejected name.
            EXPECT_FALSE(std::filesystem::exists(folder + name)) << arguments;
        }
    }
}

TEST(LabMapNumbers, TheDemosMapIndexIsTheLabsMapPlusOne) {
    // Both ends of the range and one map between: maps 0, 3 and 13 are indices 1, 4 and 14.
    for (int map : {0, 3, 13}) {
        const std::string index = std::to_string(map + 1);
        EXPECT_EQ(RunLab("map --map-index " + index).out, RunLab("map " + std::to_string(map)).out) << map;
        const LabResult byIndex = RunLab(std::string("plan --map-index ") + index + " --from 3,1 --to 17,15");
        const LabResult byNumber = RunLab("plan --map " + std::to_string(map) + " --from 3,1 --to 17,15");
        // The two runs are compared with each other and not with 0, so the test does not depend on
        // the fixed start and goal suiting each map.
        EXPECT_EQ(byIndex.exitCode, byNumber.exitCode) << map << byIndex.err;
        EXPECT_EQ(byIndex.out, byNumber.out) << map;
        // Two empty outputs would count as equal above, so a run that reports success must also
        // have printed something.
        EXPECT_FALSE(byIndex.out.empty() && byIndex.exitCode == 0) << map;
    }
    // 0 and 15 lie just outside the range on either side; plan must refuse index 0 as map does.
    for (const char* arguments : {"map --map-index 0", "map --map-index 15", "plan --map-index 0 --from 3,1 --to 4,4"}) {
        const LabResult result = RunLab(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_NE(result.err.find("--map-index expects the demo's map index from 1 to 14"), std::string::npos)
            << result.err;
    }
}

TEST(LabHeuristicNames, TheDemosCardinalIntercardinalIsOctile) {
    const std::string octile = RunLab(std::string(kPlan) + " --heuristic octile").out;
    const std::string euclidean = RunLab(std::string(kPlan) + " --heuristic euclidean").out;
    // If both heuristics printed the same, the alias checks below could not tell which one a name
    // had selected.
    ASSERT_NE(octile, euclidean);  // the two heuristics search differently on this map
    for (const char* name : {"cardinal/intercardinal", "Cardinal/Intercardinal", "cardinal-intercardinal"})
        EXPECT_EQ(RunLab(std::string(kPlan) + " --heuristic " + name).out, octile) << name;
    // An unknown name is a usage error with exit code 2, and the message must offer the demo's
    // name too.
    const LabResult unknown = RunLab(std::string(kPlan) + " --heuristic manhattan");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("cardinal/intercardinal"), std::string::npos) << unknown.err;
}

// Any name of a group runs the whole group, in the group's own order: asking for UnitTest2a still
// prints 2c first. Two names of one group run it once, so the last case expects three lines, not
// six.
TEST(LabSelftestNames, EveryNameASuccessLinePrintsStartsItsRun) {
    const std::string group2 = "UnitTest2c Success\nUnitTest2b Success\nUnitTest2a Success\n";
    const std::string group3 = "UnitTest3a Success\nUnitTest3b Success\n";
    const std::pair<const char*, std::string> cases[] = {
        {"UnitTest2a", group2}, {"UnitTest2b", group2}, {"UnitTest2c", group2},
        {"UnitTest3a", group3}, {"UnitTest3b", group3}, {"UnitTest2b UnitTest2c", group2},
    };
    for (const auto& [names, lines] : cases) {
        const LabResult result = RunLab(std::string("selftest ") + names);
        EXPECT_EQ(result.exitCode, 0) << names << ": " << result.err;
        EXPECT_EQ(result.out, lines) << names;
    }
}

TEST(LabRunGoal, AGoalMakesTheHeroPlanAndWalk) {
    const LabResult idle = RunLab("run --frames 600");
    // Without a goal the 600 frames produce a single line of output; this is the baseline that
    // shows the later state changes come from --goal.
    EXPECT_EQ(std::count(idle.out.begin(), idle.out.end(), '\n'), 1) << idle.out;
    const LabResult walking = RunLab("run --frames 600 --goal 10,10");
    ASSERT_EQ(walking.exitCode, 0) << walking.err;
    EXPECT_NE(walking.out.find("STATE_MoveToGoal"), std::string::npos) << walking.out;
    EXPECT_NE(walking.out.find("MSG_Arrived"), std::string::npos) << walking.out;
    // A goal off the grid must be refused as a bad argument, with the option named in the message.
    const LabResult offGrid = RunLab("run --frames 3 --goal 20,0");
    EXPECT_EQ(offGrid.exitCode, 2);
    EXPECT_NE(offGrid.err.find("--goal"), std::string::npos) << offGrid.err;
}

}  // namespace
}  // namespace astar::test
