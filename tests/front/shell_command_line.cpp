// astar-demo's command line: every option, both spellings of a value, and
// errors that name the option and the value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/demo_command_line.h"

namespace astar::front {
namespace {

// Feeds argument lists to the demo's parser and checks the DemoCommandLine that comes back, first
// ok() or error, then the options read. Parse puts a program name in front, because the parser
// expects the layout main() receives, with the options starting at index 1. It takes its vector by
// value, so the insertion leaves a test's own table as it was. No null pointer follows the last
// argument, so the count alone marks the end. The last test goes one step further and hands the
// parsed line to OffscreenEndError, which also needs to know whether the script quits.
DemoCommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "astar-demo");
    return ParseDemoCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(ShellCommandLine, NoOptionsGiveTheDefaults) {
    const DemoCommandLine line = Parse({});
    ASSERT_TRUE(line.ok()) << line.error;
    EXPECT_FALSE(line.help);
    EXPECT_EQ(line.width, 640);
    EXPECT_EQ(line.height, 480);
    EXPECT_TRUE(line.mediaDir.empty());
    EXPECT_TRUE(line.logFile.empty());
    // fixedDt and frames are optionals: an option that was not given stays empty, which differs
    // from every number a user could pass.
    EXPECT_FALSE(line.fixedDt);
    EXPECT_FALSE(line.frames);
    EXPECT_FALSE(line.noVsync || line.fullRedraw || line.stats || line.noMessageBox || line.baseline);
    EXPECT_TRUE(line.screenshotFile.empty() && line.scriptFile.empty() && line.recordFile.empty());
    EXPECT_TRUE(line.meshFile.empty());
    EXPECT_TRUE(line.mapFiles.empty() && line.reportFile.empty());
}

TEST(ShellCommandLine, EveryOptionIsRead) {
    // Both spellings are mixed on purpose: --height, --record and --report carry their value after
    // '=', the others take it from the next argument. --baseline has to stay out, since it is
    // refused together with --script, --screenshot, --record, --mesh, --map, --report and
    // --hero-detail.
    const DemoCommandLine line =
        Parse({"--width", "800", "--height=450", "--media", "/opt/media", "--log", "log.txt", "--fixed-dt",
               "0.0166667", "--frames", "120", "--no-vsync", "--full-redraw", "--stats", "--screenshot", "end.png",
               "--script", "in.txt", "--record=out.txt", "--no-message-box", "--mesh", "models/hero.fbx",
               "--map", "a.map", "--report=out.json", "--no-help", "--hero-detail", "full"});
    ASSERT_TRUE(line.ok()) << line.error;
    EXPECT_EQ(line.width, 800);
    EXPECT_EQ(line.height, 450);
    EXPECT_EQ(line.mediaDir, "/opt/media");
    EXPECT_EQ(line.logFile, "log.txt");
    // ASSERT rather than EXPECT: it leaves the test here, because reading an empty optional on the
    // next line would be undefined.
    ASSERT_TRUE(line.fixedDt);
    EXPECT_DOUBLE_EQ(*line.fixedDt, 0.0166667);
    ASSERT_TRUE(line.frames);
    EXPECT_EQ(*line.frames, 120);
    EXPECT_TRUE(line.noVsync && line.fullRedraw && line.stats && line.noMessageBox);
    EXPECT_FALSE(line.baseline);
    EXPECT_EQ(line.screenshotFile, "end.png");
    EXPECT_EQ(line.scriptFile, "in.txt");
    EXPECT_EQ(line.recordFile, "out.txt");
    EXPECT_EQ(line.meshFile, "models/hero.fbx");
    EXPECT_EQ(line.mapFiles, std::vector<std::string>{"a.map"});
    EXPECT_EQ(line.reportFile, "out.json");
    EXPECT_TRUE(line.noHelp);
    EXPECT_EQ(line.heroDetail, HeroDetail::Full);
    EXPECT_EQ(Parse({"--hero-detail=coarse"}).heroDetail, HeroDetail::Coarse);
    // Without the option heroDetail is empty, so a caller can tell "not given" from both Full and
    // Coarse.
    EXPECT_FALSE(Parse({}).heroDetail);
}

TEST(ShellCommandLine, HelpStopsTheParse) {
    // --bogus would be an unknown option if the parser reached it, so ok() shows that nothing
    // after --help is looked at.
    const DemoCommandLine line = Parse({"--help", "--bogus"});
    EXPECT_TRUE(line.ok());
    EXPECT_TRUE(line.help);
    const std::string usage = DemoUsage();
    // A new option has to be added to this list by hand to be checked against the usage text;
    // --version and --offscreen are checked in their own tests.
    for (const char* option : {"--help", "--width", "--height", "--media", "--log", "--fixed-dt", "--frames",
                               "--no-vsync", "--full-redraw", "--stats", "--screenshot", "--script", "--record",
                               "--no-message-box",
                               "--baseline", "--mesh", "--map", "--report", "--no-help", "--hero-detail"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(ShellCommandLine, VersionStopsTheParseAndTakesNoValue) {
    const DemoCommandLine line = Parse({"--version", "--bogus"});
    EXPECT_TRUE(line.ok()) << line.error;
    EXPECT_TRUE(line.version);
    EXPECT_FALSE(line.help);
    EXPECT_FALSE(Parse({}).version);
    EXPECT_NE(std::string(DemoUsage()).find("--version"), std::string::npos);
    // A value attached to --version is an error and does not count as a request for the version.
    // The whole message is compared here, not just its beginning.
    EXPECT_EQ(Parse({"--version=2"}).error, "--version takes no value (got '2')");
}

TEST(ShellCommandLine, ABadOptionOrValueIsAnErrorNamingBoth) {
    // args leaves out the program name, which Parse adds; error holds only the beginning of the
    // expected message.
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // Each row has one fault, so the message can only come from that. The numbers cover both ends
    // of a range: a width of 99999 is too large and a height of 0 too small, while 1e400 overflows
    // a double and nan is no usable step. A --baseline conflict is worded with --baseline first,
    // whichever option came first. The name '.json' is refused although it ends in .json, because
    // nothing stands before the ending.
    const Case cases[] = {
        {{"--width", "wide"}, "--width: 'wide' is not a size in pixels"},
        {{"--height", "0"}, "--height: '0' is not a size in pixels"},
        {{"--width", "-640"}, "--width: '-640' is not a size in pixels"},
        {{"--width=99999"}, "--width: '99999' is not a size in pixels"},
        {{"--width"}, "--width needs a value"},
        {{"--fixed-dt", "0"}, "--fixed-dt: '0' is not a frame step in seconds"},
        {{"--fixed-dt", "-0.01"}, "--fixed-dt: '-0.01' is not a frame step"},
        {{"--fixed-dt", "nan"}, "--fixed-dt: 'nan' is not a frame step"},
        {{"--fixed-dt", "1e400"}, "--fixed-dt: '1e400' is not a frame step"},
        {{"--fixed-dt", "2"}, "--fixed-dt: '2' is not a frame step"},
        {{"--fixed-dt", "0.01s"}, "--fixed-dt: '0.01s' is not a frame step"},
        // The lab's number syntax: no '+', no hexadecimal, no spaces.
        {{"--fixed-dt", "+0.01"}, "--fixed-dt: '+0.01' is not a frame step"},
        {{"--fixed-dt", "0x1p-4"}, "--fixed-dt: '0x1p-4' is not a frame step"},
        {{"--fixed-dt", " 0.01"}, "--fixed-dt: ' 0.01' is not a frame step"},
        {{"--width", "+640"}, "--width: '+640' is not a size in pixels"},
        {{"--frames", "+3"}, "--frames: '+3' is not a number of frames"},
        // What the baseline window cannot honour.
        {{"--baseline", "--script", "s.txt"}, "--baseline cannot be combined with --script"},
        {{"--screenshot", "a.png", "--baseline"}, "--baseline cannot be combined with --screenshot"},
        {{"--baseline", "--record", "r.txt"}, "--baseline cannot be combined with --record"},
        {{"--baseline", "--mesh", "m.x"}, "--baseline cannot be combined with --mesh"},
        {{"--baseline", "--map", "a.map"}, "--baseline cannot be combined with --map"},
        {{"--report", "r.json", "--baseline"}, "--baseline cannot be combined with --report"},
        {{"--baseline", "--hero-detail", "full"}, "--baseline cannot be combined with --hero-detail"},
        {{"--hero-detail", "fine"}, "--hero-detail: 'fine' is not full or coarse"},
        {{"--hero-detail"}, "--hero-detail needs a value (full or coarse)"},
        {{"--frames", "0"}, "--frames: '0' is not a number of frames"},
        {{"--frames", "1e3"}, "--frames: '1e3' is not a number of frames"},
        {{"--screenshot", "end.jpg"}, "--screenshot: 'end.jpg' is not a file name ending in .png"},
        {{"--script", ""}, "--script needs a value (a file), not an empty one"},
        {{"--media="}, "--media needs a value (a folder), not an empty one"},
        {{"--mesh"}, "--mesh needs a value (a mesh file)"},
        {{"--mesh="}, "--mesh needs a value (a mesh file), not an empty one"},
        {{"--map"}, "--map needs a value (a .map file)"},
        {{"--map", "a.map", "--map="}, "--map needs a value (a .map file), not an empty one"},
        {{"--report"}, "--report needs a value (a .json file)"},
        // The rule of a script's report line: a name ending in .json.
        {{"--report", "r.txt"}, "--report: 'r.txt' is not a file name ending in .json"},
        {{"--report=.json"}, "--report: '.json' is not a file name ending in .json"},
        {{"--stats=yes"}, "--stats takes no value (got 'yes')"},
        {{"--full-redraw=1"}, "--full-redraw takes no value (got '1')"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"-w", "800"}, "unknown option '-w'"},
        {{"level1"}, "unexpected argument 'level1'"},
    };
    for (const Case& c : cases) {
        const DemoCommandLine line = Parse(c.args);
        EXPECT_FALSE(line.ok()) << c.error;
        // rfind with position 0 can match only at the start, so it returns 0 when the message
        // begins with the expected text. That lets a row stop at "is not a frame step" although
        // the full message goes on with "in seconds".
        EXPECT_EQ(line.error.rfind(c.error, 0), 0u) << line.error;
    }
}

TEST(ShellCommandLine, NumbersInTheLabsSyntaxAreTaken) {
    // 0800 is read as decimal 800, not as octal, and 1e-2 gives 0.01. An exponent suits the frame
    // step only: the table above refuses 1e3 for --frames. The line also shows that --baseline
    // goes together with --stats, a size, a step and a frame count.
    const DemoCommandLine line = Parse({"--fixed-dt", "1e-2", "--width", "0800", "--frames=600", "--baseline", "--stats"});
    ASSERT_TRUE(line.ok()) << line.error;
    EXPECT_DOUBLE_EQ(*line.fixedDt, 0.01);
    EXPECT_EQ(line.width, 800);
    EXPECT_EQ(*line.frames, 600);
    EXPECT_TRUE(line.baseline && line.stats);
}

TEST(ShellCommandLine, ALaterOptionReplacesAnEarlierOne) {
    const DemoCommandLine line = Parse({"--width", "800", "--width=1024"});
    ASSERT_TRUE(line.ok());
    EXPECT_EQ(line.width, 1024);
}

TEST(ShellCommandLine, MapFilesAddUpInTheOrderGiven) {
    // Unlike --width, a repeated --map appends. The second b.map stays in the list, so duplicates
    // are not merged and the order is not sorted.
    const DemoCommandLine line = Parse({"--map", "b.map", "--map=a.map", "--map", "b.map"});
    ASSERT_TRUE(line.ok()) << line.error;
    EXPECT_EQ(line.mapFiles, (std::vector<std::string>{"b.map", "a.map", "b.map"}));
}

TEST(ShellCommandLine, OffscreenIsAFlagThatNeedsAnEnd) {
    EXPECT_FALSE(Parse({}).offscreen);
    EXPECT_NE(std::string(DemoUsage()).find("--offscreen"), std::string::npos);
    EXPECT_EQ(Parse({"--offscreen=yes"}).error, "--offscreen takes no value (got 'yes')");
    // scriptQuits is handed to OffscreenEndError as a plain fact, so no in.txt has to exist for
    // these cases.
    struct Case {
        std::vector<const char*> args;
        bool scriptQuits;
        bool refused;
    };
    // The second and third rows have the same arguments and differ only in scriptQuits, which
    // turns the refusal into acceptance. --frames 30 is an end by itself and needs no script.
    const std::vector<Case> cases = {
        {{"--offscreen"}, false, true},
        {{"--offscreen", "--script", "in.txt"}, false, true},  // a script without quit never ends
        {{"--offscreen", "--script", "in.txt"}, true, false},
        {{"--offscreen", "--frames", "30"}, false, false},
        {{}, false, false},  // a window ends when it is closed
    };
    for (const Case& c : cases) {
        const DemoCommandLine line = Parse(c.args);
        // Even a bare --offscreen parses without an error; the refusal comes only from the
        // separate check below, so a caller has to make both.
        ASSERT_TRUE(line.ok()) << line.error;
        const std::string error = OffscreenEndError(line, c.scriptQuits);
        // An empty string means accepted. Only whether there is a message is compared, not its
        // wording.
        EXPECT_EQ(!error.empty(), c.refused) << c.args.size() << " arguments, quit " << c.scriptQuits << ": " << error;
    }
}

}  // namespace
}  // namespace astar::front
