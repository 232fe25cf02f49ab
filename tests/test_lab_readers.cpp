// The lab's Moving AI map and scenario readers given hostile files: sizes
// that would exhaust memory, things that are not regular files, repeated
// header keys and stray carriage returns.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_lab_support.h"

namespace astar::test {
namespace {

// Two rows of three cells with a blocked one in the middle of the lower row. The scenario goes
// from (0,0) to (2,1), x before y, in 3 straight steps over (1,0) and (2,0); cutting the corner of
// the blocked cell would be shorter, about 2.41.
const std::string kGoodMap = "type octile\nheight 2\nwidth 3\nmap\n...\n.@.\n";
const std::string kGoodScen = "version 1\n0\tm.map\t3\t2\t0\t0\t2\t1\t3\n";

// Per process: ctest runs the tests of a suite side by side.
std::string Temp(const std::string& name) {
    // The same name gives the same path throughout a process, so Scen can rebuild the paths when
    // it runs the lab and when it cleans up.
    return ::testing::TempDir() + "astar_lab_readers_" + std::to_string(::getpid()) + "_" + name;
}

// Runs `scen` on the two texts written to temporary files.
LabResult Scen(const std::string& map, const std::string& scen, const std::string& options = "") {
    WriteFile(Temp("x.map"), map);
    WriteFile(Temp("x.scen"), scen);
    // `options` is joined on without a separator, so a caller that passes any must begin them with
    // a space.
    const LabResult result = RunLab("scen " + Temp("x.map") + " " + Temp("x.scen") + options);
    // RunLab returns only after the lab has exited and its output has been read, so the inputs can
    // go now.
    std::remove(Temp("x.map").c_str());
    std::remove(Temp("x.scen").c_str());
    return result;
}

// The message is looked for as a substring: cases can start at "x.map:2:" and leave out the
// temporary folder and process id that come before it.
void ExpectRefused(const LabResult& result, const std::string& what, const std::string& message) {
    ExpectBadInput(result, what);
    EXPECT_NE(result.err.find(message), std::string::npos) << what << ": " << result.err;
}

// --- sizes ----------------------------------------------------------------

TEST(LabMapSize, HeadersBeyondTheLimitsAreRefusedBeforeAnyRowIsRead) {
    struct Case {
        const char* name;
        std::string header;
        std::string message;  // file and line, then what is wrong
    };
    const Case cases[] = {
        {"both sides two billion", "type octile\nheight 2000000000\nwidth 2000000000\nmap\n",
         "x.map:2: height expects a whole number from 1 to 16384, not '2000000000'"},
        {"one side beyond the limit", "type octile\nheight 2\nwidth 16385\nmap\n",
         "x.map:3: width expects a whole number from 1 to 16384, not '16385'"},
        {"too many cells", "type octile\nwidth 4096\nheight 4097\nmap\n",
         "x.map:4: 4097 rows of 4096 cells are more than the 16777216 cells a map may have"},
        {"beyond int", "type octile\nheight 99999999999\nwidth 3\nmap\n",
         "x.map:2: height expects a whole number from 1 to 16384, not '99999999999'"},
        {"zero", "type octile\nheight 0\nwidth 3\nmap\n", "x.map:2: height expects a whole number from 1 to 16384"},
    };
    for (const Case& c : cases) ExpectRefused(Scen(c.header, "version 1\n"), c.name, c.message);
}

TEST(LabMapSize, AHeaderPromisingMoreRowsThanTheFileHoldsIsRefusedAtItsEnd) {
    ExpectRefused(Scen("type octile\nheight 4096\nwidth 4096\nmap\n", "version 1\n"), "4096 x 4096 without rows",
                  "x.map:5: map ends after 0 of 4096 rows");
}

TEST(LabMapSize, MapsAtTheLimitsAreRead) {
    // One row at the widest side allowed. The goal is the last column, 16383, so the straight path
    // from column 0 is 16383 long.
    const std::string row(16384, '.');
    const LabResult wide = Scen("type octile\nheight 1\nwidth 16384\nmap\n" + row + "\n",
                                "version 1\n0\tm.map\t16384\t1\t0\t0\t16383\t0\t16383\n");
    EXPECT_EQ(wide.exitCode, 0) << wide.err;
    EXPECT_EQ(test::LastLine(wide.out), "1 passed, 0 failed");
}

TEST(LabMapSize, HelpDocumentsTheLimits) {
    const std::string help = RunLab("--help").out;
    for (const char* limit : {"16384", "16777216", "64 MiB"}) EXPECT_NE(help.find(limit), std::string::npos) << limit;
}

// --- what is read ---------------------------------------------------------

TEST(LabInputFiles, OnlyRegularFilesAreRead) {
    const std::string fifo = Temp("fifo");
    ::unlink(fifo.c_str());
    // Must succeed before the cases run, or the FIFO case would meet a missing file instead.
    // Opening a FIFO for reading normally blocks until a writer comes, so a lab that did so would
    // hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string directory = ::testing::TempDir();
    const std::string map = Temp("ok.map");
    WriteFile(map, kGoodMap);
    struct Case {
        const char* name;
        std::string arguments;
        std::string message;
    };
    // Each case pairs the odd file with the good map. Where the map argument is the odd one, the
    // good map stands in for the scenarios, and the single error line must still be about the
    // first argument.
    const Case cases[] = {
        {"map is a directory", directory + " " + map, directory + ": is a directory"},
        {"scenarios in a directory", map + " " + directory, directory + ": is a directory"},
        {"map is a device", "/dev/null " + map, "/dev/null: not a regular file"},
        {"map is an endless device", "/dev/urandom " + map, "/dev/urandom: not a regular file"},
        {"scenarios from a FIFO without a writer", map + " " + fifo, fifo + ": not a regular file"},
    };
    for (const Case& c : cases) ExpectRefused(RunLab("scen " + c.arguments), c.name, c.message);
    ::unlink(fifo.c_str());
    std::remove(map.c_str());
}

TEST(LabInputFiles, FilesLargerThanTheLimitAreRefusedUnread) {
    const std::string big = Temp("big.map");
    WriteFile(big, "");
    // 64 * 1048576 + 1 = 67108865 bytes, the smallest size over the limit. truncate() does not
    // create files, so the empty one has to be written first.
    ASSERT_EQ(::truncate(big.c_str(), (64L << 20) + 1), 0);  // sparse: costs no disk
    const std::string map = Temp("ok.map");
    WriteFile(map, kGoodMap);
    ExpectRefused(RunLab("scen " + big + " " + map), "map over 64 MiB", big + ": larger than 64 MiB");
    // The map is valid this time, so the refusal can only come from the size of the scenario file.
    ExpectRefused(RunLab("scen " + map + " " + big), "scenarios over 64 MiB", big + ": larger than 64 MiB");
    std::remove(big.c_str());
    std::remove(map.c_str());
}

TEST(LabInputFiles, AMissingFileIsNamed) {
    // Neither file exists; the one error line allowed has to name the map.
    ExpectRefused(RunLab("scen " + Temp("missing.map") + " " + Temp("missing.scen")), "missing",
                  "missing.map: cannot be read: No such file or directory");
}

// --- header keys and line breaks --------------------------------------------

TEST(LabMapHeader, ARepeatedKeyIsNamedWithItsLine) {
    struct Case {
        const char* name;
        std::string map;
        std::string message;
    };
    // The line in front is that of the repeat, the one in brackets that of the first use.
    // Repeating the same value is refused as well, so the check is on the key and not on
    // conflicting values.
    const Case cases[] = {
        {"height twice, same value", "type octile\nheight 2\nwidth 3\nheight 2\nmap\n...\n.@.\n",
         "x.map:4: 'height' given twice (first on line 2)"},
        {"width twice, other value", "type octile\nwidth 3\nheight 2\nwidth 4\nmap\n...\n.@.\n",
         "x.map:4: 'width' given twice (first on line 2)"},
        {"type twice", "type octile\nheight 2\ntype octile\nwidth 3\nmap\n...\n.@.\n",
         "x.map:3: 'type' given twice (first on line 1)"},
    };
    for (const Case& c : cases) ExpectRefused(Scen(c.map, kGoodScen), c.name, c.message);
}

// Both sides of the rule: a full row must not grow by its carriage returns, and a short one must
// not be filled up by them. ".@\r\r\r" is five characters raw, but has to count as 2.
TEST(LabMapHeader, CarriageReturnsBeforeALineBreakBelongToTheBreak) {
    // A file whose CRLF breaks were converted once more ends its lines in "\r\r\n".
    const LabResult doubled = Scen("type octile\r\r\nheight 2\r\r\nwidth 3\r\r\nmap\r\r\n...\r\r\n.@.\r\r\n",
                                   "version 1\r\r\n0\tm.map\t3\t2\t0\t0\t2\t1\t3\r\r\n");
    // Removing just one '\r' would leave "...\r", four characters where the width says 3, and the
    // map would be refused.
    EXPECT_EQ(doubled.exitCode, 0) << doubled.err;
    EXPECT_EQ(test::LastLine(doubled.out), "1 passed, 0 failed");
    // A row that is short stays short, whatever ends it.
    ExpectRefused(Scen("type octile\nheight 2\nwidth 3\nmap\n...\n.@\r\r\r\n", kGoodScen), "short row",
                  "x.map:6: row has 2 characters, expected 3");
}

}  // namespace
}  // namespace astar::test
