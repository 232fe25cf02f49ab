#pragma once
// Contract checks.
//
// A check is a condition and a message. When the condition is false the
// failure (condition text, message, source file, line) goes to the one
// report handler, and then the operation carries on as documented, as a rule
// by skipping the faulty step. Checks never throw.
//
// The default handler writes one line to standard error. With the environment
// variable ASTAR_ABORT_ON_CHECK=1 it aborts instead ("stop there"). Tests
// install a capturing handler (see CheckCapture in the tests).

#include <functional>
#include <string>

namespace astar {

struct CheckFailure {
    std::string condition;  // the condition as written in the source
    std::string message;    // the check's message text
    std::string file;       // source file of the check
    int line = 0;           // source line of the check
    // Where in the running program, when the check knows: for a state
    // machine's checks the object's name and id, the queue and the state,
    // e.g. "Guard1 (id 2), queue 0, state STATE_Patrol". Empty otherwise.
    std::string where;
};

using CheckHandler = std::function<void(const CheckFailure&)>;

// Replaces the report handler; returns the previous one. An empty handler
// restores the default.
CheckHandler SetCheckHandler(CheckHandler handler);

// Reports one failed check through the current handler.
void ReportCheckFailure(const char* condition, const char* message, const char* file, int line);
void ReportCheckFailure(const char* condition, const char* message, const char* file, int line, std::string where);

}  // namespace astar

// Evaluates to the condition's truth, reporting when it is false, so callers
// can write `if (!ASTAR_CHECK(ok, "...")) return;`.
#define ASTAR_CHECK(cond, msg) \
    ((cond) ? true : (::astar::ReportCheckFailure(#cond, (msg), __FILE__, __LINE__), false))
