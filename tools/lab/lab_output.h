#pragma once
// Checked output. What a command writes counts as written only when the
// stream took all of it: a full disk or a closed pipe is an error, reported
// on standard error with exit code 1, never a silent success.
//
// (A closed pipe normally ends the lab by SIGPIPE at the first write, as it
// does any Unix tool; only when SIGPIPE is ignored does the write fail with
// EPIPE and reach these checks.)

#include <cstdio>
#include <string>

namespace astar::lab {

// Flushes the stream; false, with the reason (strerror text) in `reason`,
// when anything written to it since it was opened failed.
bool FlushStream(std::FILE* stream, std::string& reason);

// The end of every command: flushes standard output and returns `exitCode`,
// or, on a write error, writes "astar-lab COMMAND: cannot write standard
// output: REASON" ("astar-lab: ..." without a command) to standard error
// and returns kExitFailed.
int FinishOutput(const char* command, int exitCode);

}  // namespace astar::lab
