#pragma once
// Result lines of the self-test machines.
//
// A self-test reports by writing one line ("UnitTest1 Success\n") to the
// debugger output, the same channel the state machine debug log writes to.
// While a result line is being written IsWritingSelfTestResult() is true, so
// a debugger output sink can tell the results from the log's lines.

namespace astar::selftest {

// Writes line (with its line break) to the debugger output as a result.
void WriteSelfTestResult(const char* line);

// True only inside WriteSelfTestResult, i.e. while the sink receives a result.
bool IsWritingSelfTestResult();

}  // namespace astar::selftest
