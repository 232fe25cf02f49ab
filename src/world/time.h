#pragma once
// The game clock: seconds since start, advanced once per move step, the same
// for every reader within a frame.

#include <cstdint>

#include "core/singleton.h"

namespace astar {

class Time : public Singleton<Time> {
public:
    Time();
    void Update();
    float GetCurTime() const { return m_currentTime; }
    double GetHighResTime() const;

private:
    uint32_t m_start;
    float m_currentTime = 0.0f;
};

}  // namespace astar
