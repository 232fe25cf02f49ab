#include "platform/timer.h"

#include <chrono>

namespace astar::front {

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

}  // namespace astar::front
