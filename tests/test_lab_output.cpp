// Output that cannot be written is an error: every command that writes
// reports a full disk or a closed pipe on standard error and exits 1.

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "test_lab_support.h"

namespace astar::test {
namespace {

// Runs the lab with its output going somewhere that fails, and checks that the loss is reported.
// The same list of commands is sent first to a full device and then into a pipe whose reader has
// gone, so a command added to the list gets both checks. The remaining tests cover the log file,
// the default signal behaviour and a run where nothing fails.
struct OutputCase {
    const char* name;
    std::string arguments;
};

// One case per command, each with output on standard output.
std::vector<OutputCase> EveryCommand() {
    const std::string map = DataFile("small8.map");
    // The demo logs to /dev/null, which accepts all writes, so that its standard output is what
    // fails.
    return {
        {"help", "--help"},
        {"run", "run --frames 3"},
        {"demo", "demo --log /dev/null"},
        {"selftest", "selftest UnitTest1"},
        {"map", "map 0"},
        {"plan", "plan --map 0 --from 2,2 --to 17,15"},
        {"scen", "scen " + map + " " + map + ".scen"},
    };
}

TEST(LabOutput, AFullDiskOnStandardOutputIsAnError) {
    for (const OutputCase& c : EveryCommand()) {
        const LabResult result = RunLab(c.arguments, "/dev/full");
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_NE(result.err.find("cannot write standard output: No space left on device"), std::string::npos)
            << c.name << ": " << result.err;
        // The failure must be reported once, even if several writes or the final flush fail.
        EXPECT_EQ(Lines(result.err).size(), 1u) << c.name << ": " << result.err;
    }
}

TEST(LabOutput, AFullDiskUnderTheLogFileIsAnError) {
    for (const char* arguments : {"run --frames 3 --log /dev/full", "demo --log /dev/full"}) {
        const LabResult result = RunLab(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments;
        EXPECT_NE(result.err.find("cannot write the log file '/dev/full': No space left on device"),
                  std::string::npos)
            << arguments << ": " << result.err;
    }
}

TEST(LabOutput, AClosedPipeIsAnErrorWhenBrokenPipeSignalsAreIgnored) {
    for (const OutputCase& c : EveryCommand()) {
        // With the signal ignored, writing to the pipe returns an error that the lab can report.
        // Passing true asks for that.
        const PipeResult result = RunLabIntoClosedPipe(c.arguments, true);
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_NE(result.err.find("cannot write standard output: Broken pipe"), std::string::npos)
            << c.name << ": " << result.err;
    }
}

TEST(LabOutput, AClosedPipeEndsTheLabBySignalByDefault) {
    const PipeResult result = RunLabIntoClosedPipe("map 0", false);
    // A process killed by a signal has no exit code of its own, so -1 stands in for it and the
    // signal is checked separately.
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_EQ(result.signal, SIGPIPE);
}

TEST(LabOutput, NothingIsReportedWhenEverythingWasWritten) {
    const LabResult result = RunLab("map 0", "/dev/null");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace astar::test
