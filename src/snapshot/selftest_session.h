#pragma once
// The inspector's self-test button: runs the nine self-test machines, each
// run in a fresh headless world of its own made beside the running one, and
// collects their result lines, success or not.
//
// One run per Step() so that a frame never waits for all of them:
//
//   SelfTestSession session;
//   session.Start();
//   ... every frame: if (session.IsRunning()) session.Step();
//   for (const SelfTestResultLine& line : session.GetLines()) ...
//
// The running world is left as it was: each run makes and destroys its own
// managers and clock, and its debug log goes to its report, not to the
// running world's output.

#include <string>
#include <vector>

namespace astar::inspect {

struct SelfTestResultLine {
    std::string text;      // "UnitTest1 Success", "UnitTest4 Failure", "UnitTest2b: no result in 120 s"
    bool success = false;  // an expected success line
};

class SelfTestSession {
public:
    // Forgets earlier results and begins with the first run.
    void Start();
    bool IsRunning() const { return m_next < m_runs.size(); }
    // Carries out the next run; false when none was left.
    bool Step();
    // Start, then every run at once.
    void RunAll();

    const std::vector<SelfTestResultLine>& GetLines() const { return m_lines; }
    int GetRunCount() const { return static_cast<int>(m_runs.size()); }
    int GetFinishedRunCount() const { return static_cast<int>(m_next); }
    // Every run has finished and every line is a success line.
    bool AllPassed() const;
    bool HasStarted() const { return !m_runs.empty(); }

private:
    std::vector<std::string> m_runs;
    size_t m_next = 0;
    std::vector<SelfTestResultLine> m_lines;
};

}  // namespace astar::inspect
