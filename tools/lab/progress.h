#pragma once
// A progress line for long runs, on standard error and only when standard
// error is a terminal: "scen: 1200 / 5000 queries (24%)", redrawn in place
// at most ten times a second and cleared at the end. Output that goes to a
// file or a pipe never sees it.

#include <chrono>
#include <cstdio>
#include <string>

namespace astar::lab {

class Progress {
public:
    // what: "scen: ... queries"; total: the count at which the work is done.
    Progress(std::string command, std::string unit, long total);
    ~Progress();  // clears the line
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(long done);
    // Takes the line away before other output goes to the same terminal;
    // the next Update draws it again.
    void Clear();
    // Clear() when standard output is the same kind of place (a terminal),
    // so that its lines do not run into the progress line.
    void BeforeOutput() {
        if (m_stdoutIsTerminal) Clear();
    }
    bool IsShown() const { return m_enabled; }

    // Whether progress would be shown: standard error is a terminal.
    static bool StderrIsTerminal();

private:
    void Draw(long done);

    std::string m_command;
    std::string m_unit;
    long m_total;
    bool m_enabled;
    bool m_stdoutIsTerminal;
    bool m_drawn = false;
    std::chrono::steady_clock::time_point m_lastDraw;
};

}  // namespace astar::lab
