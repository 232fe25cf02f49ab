#pragma once
// Runs the self-test state machines without a display.
//
// Each run gets a fresh headless world (60 frames per second, no hero) with
// the object or objects its machines need, and goes on until the test has
// written its expected result lines (or a broken or failure line), or until
// the time limit of game time has passed. The runs:
//   UnitTest1   UnitTest1 on one object.
//   UnitTest2a  UnitTest2a on one object whose Body health starts at
//               options.health; with any value but 100 UnitTest2a pushes
//               UnitTest2b, which queues UnitTest2c, and all three report.
//   UnitTest3a  UnitTest3a and UnitTest3b on two objects (also run by the
//               name UnitTest3b).
//   UnitTest4, UnitTest5, UnitTest6   each on one object.
//
//   SelfTestReport report = RunSelfTest("UnitTest1", SelfTestOptions{});
//   if (!report.Passed()) ...

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace astar {
class GameObject;
}

namespace astar::selftest {

// One result line as a test wrote it (without the line break) and the game
// time at which it was written.
struct SelfTestLine {
    std::string text;
    float time = 0.0f;
};

struct SelfTestOptions {
    int health = 50;           // start health of UnitTest2a's object
    float timeLimit = 120.0f;  // game seconds after which a run counts as stalled
    float lingerTime = 0.0f;   // game seconds to keep running after the run has ended
    // Sees every piece of debugger output of a run as it is written;
    // isResult tells a self-test's result line from the debug log's lines.
    std::function<void(std::string_view text, bool isResult)> echo;
};

struct SelfTestReport {
    std::string name;                   // the run, e.g. "UnitTest2a"
    std::vector<std::string> expected;  // the success lines the run must write, in order
    std::vector<SelfTestLine> lines;    // the result lines it wrote, in order
    bool ended = false;                 // expected lines (or a failure line) out within the time limit
    float endTime = 0.0f;               // game time at which the run stopped

    // Wrote exactly the expected lines, in order, and nothing else.
    bool Passed() const;
    // The tests whose success line is missing ("UnitTest2b", ...).
    std::vector<std::string> Missing() const;
};

// The runs in their default order.
const std::vector<std::string>& SelfTestRunNames();

// The run that a test name starts, or an empty view for an unknown name.
std::string_view FindSelfTestRun(std::string_view testName);

// Runs one run by its name (see FindSelfTestRun); an unknown name gives an
// empty report that has not ended.
SelfTestReport RunSelfTest(std::string_view run, const SelfTestOptions& options);

// A game object of the kind the runs use: a Body with the given health,
// stored in the Database, with a state machine manager. Needs a live world.
GameObject* MakeSelfTestObject(const char* name, int health);

// True for a result line that reports a broken test or a failure.
bool IsFailureLine(std::string_view text);

}  // namespace astar::selftest
