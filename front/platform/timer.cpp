/*
 * Keeps a frame time that Advance moves on, either by the fixed step or to the clock's reading
 * since Start. Call Start first: in real time, Advance measures from m_start.
 */
#include "platform/timer.h"

#include <time.h>

#include <chrono>

namespace astar::front {

// A zero or negative step selects real time.
FrameTimer::FrameTimer(double fixedStep) : m_fixedStep(fixedStep > 0.0 ? fixedStep : 0.0) {}

void FrameTimer::Start() {
    m_start = Now();
    m_time = 0.0;
}

double FrameTimer::Advance() {
    const double previous = m_time;
    if (IsFixed()) {
        m_time = previous + m_fixedStep;
    } else {
        m_time = Now() - m_start;
    }
    return m_time - previous;
}

double FrameTimer::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double FrameTimer::ThreadCpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace astar::front
