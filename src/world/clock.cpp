#include "world/clock.h"

#include <chrono>
#include <cmath>

namespace astar {
namespace {
ClockSource* g_source = nullptr;
}

uint32_t SystemClock::Milliseconds() const {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double SystemClock::HighResSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

uint32_t ManualClock::Milliseconds() const {
    // Round to the nearest millisecond so that k steps of 1/60 s read exactly
    // the same on every machine.
    return static_cast<uint32_t>(static_cast<uint64_t>(std::llround(m_seconds * 1000.0)));
}

void SetClockSource(ClockSource* source) { g_source = source; }

ClockSource& GetClockSource() {
    static SystemClock systemClock;
    return g_source ? *g_source : systemClock;
}

}  // namespace astar
