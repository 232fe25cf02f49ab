/*
 * Plays a list of named self-tests one at a time. Start loads the names and rewinds the index,
 * each Step runs one and appends its judged lines, and AllPassed gives its verdict once the index
 * reaches the end.
 */
#include "snapshot/selftest_session.h"

#include <algorithm>
#include <cstdio>

#include "selftest/selftest_runner.h"

namespace astar::inspect {

void SelfTestSession::Start() {
    m_runs = selftest::SelfTestRunNames();
    m_next = 0;
    m_lines.clear();
}

bool SelfTestSession::Step() {
    if (!IsRunning()) return false;
    const std::string& run = m_runs[m_next++];
    const selftest::SelfTestReport report = selftest::RunSelfTest(run, selftest::SelfTestOptions{});
    for (const selftest::SelfTestLine& line : report.lines) {
        const bool expected =
            std::find(report.expected.begin(), report.expected.end(), line.text) != report.expected.end();
        // A failure line is marked failed even when the report expected that very text.
        m_lines.push_back({line.text, expected && !selftest::IsFailureLine(line.text)});
    }
    if (!report.ended) {
        // A run that stalled: say which tests never reported.
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", static_cast<double>(selftest::SelfTestOptions{}.timeLimit));
        for (const std::string& test : report.Missing())
            m_lines.push_back({test + ": no result in " + limit + " s", false});
    }
    return true;
}

void SelfTestSession::RunAll() {
    Start();
    while (Step()) {
    }
}

bool SelfTestSession::AllPassed() const {
    // all_of is true for an empty list, so without the emptiness test a session that gathered no
    // lines would pass.
    return HasStarted() && !IsRunning() && !m_lines.empty() &&
           std::all_of(m_lines.begin(), m_lines.end(), [](const SelfTestResultLine& line) { return line.success; });
}

}  // namespace astar::inspect
