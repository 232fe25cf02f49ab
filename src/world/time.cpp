/*
 * Counts game seconds from the clock reading taken at construction; GetCurTime stays fixed between
 * Updates, while GetHighResTime reads the source afresh.
 */
#include "world/time.h"

#include "world/clock.h"

namespace astar {

Time::Time() : m_start(GetClockSource().Milliseconds()) {}

void Time::Update() {
    uint32_t elapsedMs = GetClockSource().Milliseconds() - m_start;  // unsigned: survives wrap-around
    m_currentTime = static_cast<float>(elapsedMs) / 1000.0f;
}

double Time::GetHighResTime() const { return GetClockSource().HighResSeconds(); }

}  // namespace astar
