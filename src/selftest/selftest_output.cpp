#include "selftest/selftest_output.h"

#include "core/debug_output.h"

namespace astar::selftest {
namespace {
bool g_writingResult = false;
}

void WriteSelfTestResult(const char* line) {
    // Single-threaded and not re-entrant: the sink only records or prints.
    g_writingResult = true;
    DebugOutput(line);
    g_writingResult = false;
}

bool IsWritingSelfTestResult() { return g_writingResult; }

}  // namespace astar::selftest
