// Every number the lab reads, on the command line or in a file, goes through
// one parser: a decimal number with an optional '-', nothing before or after
// it. An error names the option or field and the value as given.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_lab_support.h"

namespace astar::test {
namespace {

// Per process: ctest runs the tests of a suite side by side.
std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "astar_lab_numbers_" + std::to_string(::getpid()) + "_" + name;
}

// One command line and the text its refusal must contain. The message is matched as a part of
// standard error, so the lab may print more around it.
struct NumberCase {
    const char* name;
    std::string arguments;
    std::string message;  // the option or field, then the value
};

// Takes a half-open range, with end one past the last case, so arrays of different lengths can
// share it. Each case must pass the common bad-input check and also show its own message, which
// proves that the run was refused for the intended reason.
void ExpectRefusals(const NumberCase* begin, const NumberCase* end) {
    for (const NumberCase* c = begin; c != end; ++c) {
        const LabResult result = RunLab(c->arguments);
        ExpectBadInput(result, c->name);
        EXPECT_NE(result.err.find(c->message), std::string::npos) << c->name << ": " << result.err;
    }
}

TEST(LabNumbers, APlusSignIsRefusedByEveryCommand) {
    const std::string map = DataFile("small8.map");
    // The expected messages differ in the range they state, but each repeats the value with its
    // plus sign. For a cell the whole pair is quoted, '+2,2', although only the row is malformed.
    const NumberCase cases[] = {
        {"run --frames", "run --frames +5", "--frames expects a whole number of at least 0, not '+5'"},
        {"map", "map +1", "expected one map number from 0 to 13, not '+1'"},
        {"plan --map", "plan --map +1 --from 2,2 --to 3,3", "--map expects a map number from 0 to 13, not '+1'"},
        {"plan --from", "plan --map 0 --from +2,2 --to 3,3", "--from expects ROW,COL, not '+2,2'"},
        {"plan --weight", "plan --map 0 --from 2,2 --to 3,3 --weight +1",
         "--weight expects a number of at least 0, not '+1'"},
        {"scen --weight", "scen " + map + " " + map + ".scen --weight +1",
         "--weight expects a number of at least 0, not '+1'"},
        {"selftest --health", "selftest UnitTest1 --health +5", "--health expects a whole number, not '+5'"},
    };
    ExpectRefusals(std::begin(cases), std::end(cases));
}

TEST(LabNumbers, SpacesAroundANumberAreRefused) {
    // The inner quotes keep the space within the argument. The long number has twenty nines, more
    // than an unsigned 64-bit integer can hold, and must be refused with the same message as
    // malformed text instead of wrapping round. An option with nothing after it gets a message of
    // its own.
    const NumberCase cases[] = {
        {"leading space", "run --frames ' 5'", "--frames expects a whole number of at least 0, not ' 5'"},
        {"trailing space", "selftest --health '5 '", "--health expects a whole number, not '5 '"},
        {"beyond the range", "run --frames 99999999999999999999",
         "--frames expects a whole number of at least 0, not '99999999999999999999'"},
        {"no value", "selftest --health", "--health needs a value"},
    };
    ExpectRefusals(std::begin(cases), std::end(cases));
}

TEST(LabNumbers, FileFieldsAreNamedWithTheirValue) {
    // The temporary names end in m.map and m.scen, which is why the messages can be matched from
    // there, as in "m.scen:2", without the folder and process number in front.
    const std::string map = Temp("m.map");
    WriteFile(map, "type octile\nheight 2\nwidth 3\nmap\n...\n.@.\n");
    const std::string scen = Temp("m.scen");
    struct Case {
        const char* name;
        std::string mapText, scenText;
        std::string message;
    };
    // The map is two rows of three cells with the middle cell of the lower row blocked. Scenario
    // cases that use it can fail only over their own fields.
    const std::string goodMap = "type octile\nheight 2\nwidth 3\nmap\n...\n.@.\n";
    const Case cases[] = {
        {"height with a plus", "type octile\nheight +2\nwidth 3\nmap\n...\n.@.\n", "version 1\n",
         "m.map:2: height expects a whole number from 1 to 16384, not '+2'"},
        {"bucket", goodMap, "version 1\nx\tm.map\t3\t2\t0\t0\t2\t1\t2.4\n",
         "m.scen:2: bucket expects a whole number, not 'x'"},
        {"map width", goodMap, "version 1\n0\tm.map\t3.0\t2\t0\t0\t2\t1\t2.4\n",
         "m.scen:2: map width expects a whole number, not '3.0'"},
        {"map height", goodMap, "version 1\n0\tm.map\t3\t+2\t0\t0\t2\t1\t2.4\n",
         "m.scen:2: map height expects a whole number, not '+2'"},
        {"start x", goodMap, "version 1\n0\tm.map\t3\t2\t+0\t0\t2\t1\t2.4\n",
         "m.scen:2: start x expects a whole number, not '+0'"},
        {"start y", goodMap, "version 1\n0\tm.map\t3\t2\t0\tx\t2\t1\t2.4\n",
         "m.scen:2: start y expects a whole number, not 'x'"},
        {"goal x", goodMap, "version 1\n0\tm.map\t3\t2\t0\t0\t2e0\t1\t2.4\n",
         "m.scen:2: goal x expects a whole number, not '2e0'"},
        {"goal y", goodMap, "version 1\n0\tm.map\t3\t2\t0\t0\t2\t-\t2.4\n",
         "m.scen:2: goal y expects a whole number, not '-'"},
        {"optimal length", goodMap, "version 1\n0\tm.map\t3\t2\t0\t0\t2\t1\t+2.4\n",
         "m.scen:2: optimal length expects a number of at least 0, not '+2.4'"},
        {"optimal length not finite", goodMap, "version 1\n0\tm.map\t3\t2\t0\t0\t2\t1\tinf\n",
         "m.scen:2: optimal length expects a number of at least 0, not 'inf'"},
        {"version", goodMap, "version +1\n", "m.scen:1: expected 'version 1'"},
    };
    for (const Case& c : cases) {
        // Both files are written again for each case, so nothing spoiled by the previous case
        // carries over.
        WriteFile(map, c.mapText);
        WriteFile(scen, c.scenText);
        const LabResult result = RunLab("scen " + map + " " + scen);
        ExpectBadInput(result, c.name);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    }
    std::remove(map.c_str());
    std::remove(scen.c_str());
}

TEST(LabNumbers, NegativeZeroAndExponentsAreNumbersWhereFractionsAreAllowed) {
    // Row -0 means row 0, so the start is cell 0,2, and 1e0 is a weight of 1. Exit code 0 shows
    // that both were read as numbers.
    const LabResult plan = RunLab("plan --map 0 --from -0,2 --to 3,3 --weight 1e0");
    EXPECT_EQ(plan.exitCode, 0) << plan.err;
    const std::string map = DataFile("small8.map");
    const LabResult scen = RunLab("scen " + map + " " + map + ".scen --weight 1.0e0");
    EXPECT_EQ(scen.exitCode, 0) << scen.err;
}

}  // namespace
}  // namespace astar::test
