/*
 * Starts a named set of state machines in a fresh headless world and collects the result lines
 * they write. A static table holds, for each run, the test names that lead to it, a setup function
 * and the lines to expect. RunSelfTest fills in the expectations, builds the world, routes the
 * debugger output into the report and only then starts the machines, so even a line written at
 * once is recorded. The previous output sink comes back when the run returns, so runs must follow
 * one another and not overlap.
 */
#include "selftest/selftest_runner.h"

#include <algorithm>
#include <cmath>

#include "core/debug_output.h"
#include "fsm/state_machine_manager.h"
#include "selftest/selftest_output.h"
#include "selftest/unittest1.h"
#include "selftest/unittest2a.h"
#include "selftest/unittest3a.h"
#include "selftest/unittest3b.h"
#include "selftest/unittest4.h"
#include "selftest/unittest5.h"
#include "selftest/unittest6.h"
#include "world/database.h"
#include "world/frame_driver.h"
#include "world/time.h"

namespace astar::selftest {
namespace {

constexpr unsigned int kSelfTestObjectType = 1;
constexpr int kDefaultHealth = 100;

template <typename Machine>
void Start(GameObject* object) {
    object->GetStateMachineManager()->PushStateMachine(new Machine(*object), STATE_MACHINE_QUEUE_0, true);
}

// The function pointers are plain, so the lambdas in the table cannot capture; the health option
// reaches them as an argument. Only the UnitTest2a row uses it, the other rows start at
// kDefaultHealth.
struct RunDefinition {
    const char* name;
    std::vector<std::string_view> testNames;  // names that start this run
    void (*setup)(int health);
    std::vector<std::string> (*expected)(int health);
};

const std::vector<RunDefinition>& Runs() {
    static const std::vector<RunDefinition> runs = {
        {"UnitTest1", {"UnitTest1"}, [](int) { Start<UnitTest1>(MakeSelfTestObject("UnitTest1", kDefaultHealth)); },
         [](int) { return std::vector<std::string>{"UnitTest1 Success"}; }},
        {"UnitTest2a", {"UnitTest2a", "UnitTest2b", "UnitTest2c"}, [](int health) { Start<UnitTest2a>(MakeSelfTestObject("UnitTest2", health)); },
         [](int health) {
             // With health 100 UnitTest2a never pushes UnitTest2b.
             if (health == 100) return std::vector<std::string>{"UnitTest2a Success"};
             // Innermost machine first: UnitTest2b reports after UnitTest2c has popped itself,
             // UnitTest2a last. Passed() compares in this order.
             return std::vector<std::string>{"UnitTest2c Success", "UnitTest2b Success", "UnitTest2a Success"};
         }},
        {"UnitTest3a", {"UnitTest3a", "UnitTest3b"},
         [](int) {
             GameObject* a = MakeSelfTestObject("UnitTest3a", kDefaultHealth);
             GameObject* b = MakeSelfTestObject("UnitTest3b", kDefaultHealth);
             // UnitTest3a waits one second before its ping, so UnitTest3b, though started second,
             // is already in STATE_Chain1 to answer it.
             Start<UnitTest3a>(a);
             Start<UnitTest3b>(b);
         },
         [](int) { return std::vector<std::string>{"UnitTest3a Success", "UnitTest3b Success"}; }},
        {"UnitTest4", {"UnitTest4"}, [](int) { Start<UnitTest4>(MakeSelfTestObject("UnitTest4", kDefaultHealth)); },
         [](int) { return std::vector<std::string>{"UnitTest4 Success"}; }},
        {"UnitTest5", {"UnitTest5"}, [](int) { Start<UnitTest5>(MakeSelfTestObject("UnitTest5", kDefaultHealth)); },
         [](int) { return std::vector<std::string>{"UnitTest5 Success"}; }},
        {"UnitTest6", {"UnitTest6"}, [](int) { Start<UnitTest6>(MakeSelfTestObject("UnitTest6", kDefaultHealth)); },
         [](int) { return std::vector<std::string>{"UnitTest6 Success"}; }},
    };
    return runs;
}

const RunDefinition* FindRun(std::string_view run) {
    for (const RunDefinition& definition : Runs())
        if (run == definition.name) return &definition;
    return nullptr;
}

bool Wrote(const SelfTestReport& report, std::string_view text) {
    return std::any_of(report.lines.begin(), report.lines.end(),
                       [&](const SelfTestLine& line) { return line.text == text; });
}

// Ignores order and repeats, unlike Passed(): "UnitTest3b Success" before "UnitTest3a Success"
// ends the run, yet the report does not pass. An empty expected list counts as over at once.
bool RunIsOver(const SelfTestReport& report) {
    const bool allOut = std::all_of(report.expected.begin(), report.expected.end(),
                                    [&](const std::string& line) { return Wrote(report, line); });
    const bool failed = std::any_of(report.lines.begin(), report.lines.end(),
                                    [](const SelfTestLine& line) { return IsFailureLine(line.text); });
    return allOut || failed;
}

// Routes the debugger output of one run to the report while alive.
class OutputRouting {
public:
    // The sink keeps references to both arguments, so they must outlive this object.
    OutputRouting(SelfTestReport& report, const SelfTestOptions& options) {
        m_previous = SetDebugOutputSink([&report, &options](std::string_view text) {
            const bool isResult = IsWritingSelfTestResult();
            if (isResult) {
                std::string_view line = text;
                // The expected lines carry no line break, so one is cut off before the comparison;
                // echo still gets the text unchanged.
                if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
                report.lines.push_back({std::string(line), Time::GetSingleton().GetCurTime()});
            }
            if (options.echo) options.echo(text, isResult);
        });
    }
    ~OutputRouting() { SetDebugOutputSink(std::move(m_previous)); }
    OutputRouting(const OutputRouting&) = delete;
    OutputRouting& operator=(const OutputRouting&) = delete;

private:
    DebugOutputSink m_previous;
};

}  // namespace

bool SelfTestReport::Passed() const {
    if (lines.size() != expected.size()) return false;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text != expected[i]) return false;
    return true;
}

// Cuts each expected line at its first space: "UnitTest2b Success" gives "UnitTest2b". It looks
// for the text anywhere in the report, so a line written out of order is not missing.
std::vector<std::string> SelfTestReport::Missing() const {
    std::vector<std::string> missing;
    for (const std::string& line : expected)
        if (!Wrote(*this, line)) missing.push_back(line.substr(0, line.find(' ')));
    return missing;
}

const std::vector<std::string>& SelfTestRunNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const RunDefinition& definition : Runs()) list.emplace_back(definition.name);
        return list;
    }();
    return names;
}

// Maps a test to the run that covers it, "UnitTest3b" to "UnitTest3a" for example. RunSelfTest
// itself accepts only run names. The view points into the static table and stays valid.
std::string_view FindSelfTestRun(std::string_view testName) {
    for (const RunDefinition& definition : Runs())
        for (std::string_view name : definition.testNames)
            if (name == testName) return definition.name;
    return {};
}

SelfTestReport RunSelfTest(std::string_view run, const SelfTestOptions& options) {
    SelfTestReport report;
    const RunDefinition* definition = FindRun(run);
    if (!definition) return report;
    report.name = definition->name;
    report.expected = definition->expected(options.health);

    HeadlessWorld world(false);
    // Declared after world and so destroyed before it: output from the world's teardown goes to
    // the previous sink, not into the report.
    OutputRouting routing(report, options);
    definition->setup(options.health);

    // Rounds to the nearest frame, since a float quotient may land just below a whole number. With
    // a step of 1/60 s, 120 s gives 7200 frames.
    const auto frames = [&world](float seconds) { return std::lround(seconds / world.GetStep()); };
    report.ended = world.RunUntil([&report] { return RunIsOver(report); }, frames(options.timeLimit));
    // The routing is still active here, so an extra result line written while lingering is
    // recorded and makes Passed() false, though ended stays true.
    if (options.lingerTime > 0.0f) world.RunFrames(frames(options.lingerTime));
    report.endTime = Time::GetSingleton().GetCurTime();
    return report;
}

GameObject* MakeSelfTestObject(const char* name, int health) {
    Database& database = Database::GetSingleton();
    auto* object = new GameObject(database.GetNewObjectID(), kSelfTestObjectType, name);
    object->CreateBody(health, Vector3(0.5f, 0.0f, 0.5f));
    database.Store(object);
    object->CreateStateMachineManager();
    return object;
}

bool IsFailureLine(std::string_view text) {
    const auto endsWith = [text](std::string_view suffix) {
        // The length test comes first because the unsigned subtraction would wrap around for a
        // text shorter than the suffix.
        return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
    };
    return endsWith(" Broken") || endsWith(" Failure");
}

}  // namespace astar::selftest
