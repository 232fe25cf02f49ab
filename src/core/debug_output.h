#pragma once
// The debugger output channel: one sink for every line the system writes for
// developers (state machine log lines, self-test results, footstep notes).
// Default: standard error. Programs may redirect it to a file; tests capture it.

#include <functional>
#include <string_view>

namespace astar {

using DebugOutputSink = std::function<void(std::string_view text)>;

// Replaces the sink; returns the previous one. An empty sink restores stderr.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

// Writes text as one piece (callers include the line break).
void DebugOutput(std::string_view text);

}  // namespace astar
