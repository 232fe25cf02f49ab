// astar-lab selftest [NAME...] [--health N] [--time-limit S] [--log]
//
// Runs the framework's self-test state machines, each run in a fresh
// headless world, and prints on standard output the lines the tests write to
// the debugger output (with --log the state machine debug log's lines too, in
// the order they were written). Exit code: 0 when every test wrote its success
// line or lines and none wrote a broken or failure line, 1 otherwise, 2 for
// bad arguments. A test that stalls (no result within --time-limit seconds of
// game time, 120 unless given) is named on standard error.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "lab_output.h"
#include "lab_text.h"
#include "selftest/selftest_runner.h"

namespace astar::lab {
namespace {

// Every name a success line prints. UnitTest2b and UnitTest2c are pushed by
// UnitTest2a, and UnitTest3a and UnitTest3b talk to each other, so each of
// those names starts its whole run.
std::string KnownNames() {
    return "UnitTest1, UnitTest2a, UnitTest2b, UnitTest2c (2a, 2b and 2c run together), UnitTest3a, UnitTest3b "
           "(they run together), UnitTest4, UnitTest5, UnitTest6";
}

}  // namespace

int SelftestCommand(int argc, char** argv) {
    using namespace astar::selftest;

    std::vector<std::string> runs;
    SelfTestOptions options;
    bool withLog = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--log") {
            withLog = true;
        } else if (arg == "--health") {
            if (i + 1 >= argc) return ReportBadInput("selftest", "--health needs a value");
            ++i;
            if (!ParseInt(argv[i], options.health))
                return ReportBadInput("selftest", Expects(arg, "a whole number", argv[i]));
        } else if (arg == "--time-limit") {
            if (i + 1 >= argc) return ReportBadInput("selftest", "--time-limit needs a value");
            ++i;
            if (!ParseFloat(argv[i], options.timeLimit) || !(options.timeLimit > 0.0f))
                return ReportBadInput("selftest", Expects(arg, "a positive number of seconds", argv[i]));
        } else if (arg.starts_with("-")) {
            std::fprintf(stderr,
                         "astar-lab selftest: unknown option '%s' (usage: selftest [NAME...] [--health N] "
                         "[--time-limit S] [--log])\n",
                         argv[i]);
            return 2;
        } else {
            const std::string_view run = FindSelfTestRun(arg);
            if (run.empty()) {
                std::fprintf(stderr, "astar-lab selftest: unknown test '%s' (known: %s)\n", argv[i],
                             KnownNames().c_str());
                return 2;
            }
            if (std::find(runs.begin(), runs.end(), run) == runs.end()) runs.emplace_back(run);
        }
    }
    if (runs.empty()) runs = SelfTestRunNames();

    options.echo = [withLog](std::string_view text, bool isResult) {
        if (isResult || withLog) std::fwrite(text.data(), 1, text.size(), stdout);
    };

    int failedRuns = 0;
    for (const std::string& run : runs) {
        const SelfTestReport report = RunSelfTest(run, options);
        if (report.Passed()) continue;
        ++failedRuns;
        std::fflush(stdout);
        if (!report.ended) {
            for (const std::string& test : report.Missing())
                std::fprintf(stderr, "astar-lab selftest: %s stalled: no success line within %g s of game time\n",
                             test.c_str(), static_cast<double>(options.timeLimit));
        } else {
            std::fprintf(stderr, "astar-lab selftest: %s failed\n", run.c_str());
        }
    }
    return FinishOutput("selftest", failedRuns == 0 ? kExitOk : kExitFailed);
}

}  // namespace astar::lab
